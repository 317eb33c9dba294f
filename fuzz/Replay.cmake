# CTest entries for the targets of a separate fuzz build (TQ_FUZZ_BUILD_DIR), one pair per
# fuzz/<name>_fuzz.cpp: replay of the committed corpus fuzz/corpus/<name>/, then a bounded
# fuzzing run that starts from a fresh copy of that corpus in a folder of the run's own, so
# that two runs of the suite never grow the same copy. What a run finds is kept under this
# build folder's fuzz-artifacts/<name>/. The entries wait for build.fuzz
# (cmake/PeerBuilds.cmake).
# Run as a script (cmake -DCORPUS=... -DSCRATCH=... -DFUZZER=... -DSECONDS=...
# -DARTIFACTS=... -P Replay.cmake) it makes that copy and fuzzes it.

if(CMAKE_SCRIPT_MODE_FILE)
  file(MAKE_DIRECTORY ${SCRATCH}/corpus ${ARTIFACTS})
  if(EXISTS ${CORPUS})
    file(COPY ${CORPUS}/ DESTINATION ${SCRATCH}/corpus)
  endif()
  execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
      -artifact_prefix=${ARTIFACTS}/ ${SCRATCH}/corpus
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${FUZZER} ended with status ${status}; its findings are in ${ARTIFACTS}")
  endif()
  return()
endif()

set(TQ_FUZZ_SECONDS 60 CACHE STRING "Length of each bounded fuzzing run in the test suite")

file(GLOB TQ_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
foreach(source ${TQ_FUZZ_TARGETS})
  get_filename_component(target ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${target})
  set(binary ${TQ_FUZZ_BUILD_DIR}/bin/${target})
  set(corpus ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts/${name})
  file(MAKE_DIRECTORY ${artifacts})

  # Inputs named one by one: libFuzzer runs each once and writes nothing beside them.
  file(GLOB seeds CONFIGURE_DEPENDS ${corpus}/*)
  if(seeds)
    tq_peer_test(fuzz NAME fuzz.${name}.replay COMMAND ${CMAKE_SOURCE_DIR}/scripts/scratch-run
      ${binary} -timeout=10 -rss_limit_mb=2048 -artifact_prefix=${artifacts}/ ${seeds})
    set_tests_properties(fuzz.${name}.replay PROPERTIES LABELS fuzz)
  endif()

  tq_peer_test(fuzz NAME fuzz.${name}.explore COMMAND ${CMAKE_SOURCE_DIR}/scripts/scratch-run
    ${CMAKE_COMMAND} -DCORPUS=${corpus} -DSCRATCH=@SCRATCH@ -DFUZZER=${binary}
      -DSECONDS=${TQ_FUZZ_SECONDS} -DARTIFACTS=${artifacts} -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(fuzz.${name}.explore PROPERTIES LABELS fuzz TIMEOUT 300)
endforeach()
