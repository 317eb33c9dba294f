# CTest entries for the targets of a separate fuzz build (TQ_FUZZ_BUILD_DIR), one set per
# fuzz/<name>_fuzz.cpp: replay of the committed corpus fuzz/corpus/<name>/, then a bounded
# fuzzing run that starts from a fresh scratch copy of that corpus under this build folder.
# The entries that run a target wait for build.fuzz (cmake/PeerBuilds.cmake).
# Run as a script (cmake -DCORPUS=... -DSCRATCH=... -P Replay.cmake) it makes that copy.

if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE ${SCRATCH}/corpus)
  file(MAKE_DIRECTORY ${SCRATCH}/corpus ${SCRATCH}/artifacts)
  if(EXISTS ${CORPUS})
    file(COPY ${CORPUS}/ DESTINATION ${SCRATCH}/corpus)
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
  set(scratch ${CMAKE_BINARY_DIR}/fuzz-scratch/${name})
  file(MAKE_DIRECTORY ${scratch}/artifacts)

  # Inputs named one by one: libFuzzer runs each once and writes nothing beside them.
  file(GLOB seeds CONFIGURE_DEPENDS ${corpus}/*)
  if(seeds)
    tq_peer_test(fuzz NAME fuzz.${name}.replay
      COMMAND ${binary} -timeout=10 -rss_limit_mb=2048 -artifact_prefix=${scratch}/artifacts/ ${seeds})
    set_tests_properties(fuzz.${name}.replay PROPERTIES LABELS fuzz)
  endif()

  add_test(NAME fuzz.${name}.scratch
    COMMAND ${CMAKE_COMMAND} -DCORPUS=${corpus} -DSCRATCH=${scratch} -P ${CMAKE_CURRENT_LIST_FILE})
  tq_peer_test(fuzz NAME fuzz.${name}.explore
    COMMAND ${binary} -max_total_time=${TQ_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
      -artifact_prefix=${scratch}/artifacts/ ${scratch}/corpus)
  set_tests_properties(fuzz.${name}.scratch PROPERTIES FIXTURES_SETUP fuzz.${name} LABELS fuzz)
  set_property(TEST fuzz.${name}.explore APPEND PROPERTY FIXTURES_REQUIRED fuzz.${name})
  set_tests_properties(fuzz.${name}.explore PROPERTIES LABELS fuzz TIMEOUT 300)
endforeach()
