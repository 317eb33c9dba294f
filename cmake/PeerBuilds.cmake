# Suites of other build folders that this build's CTest runs as well: the Windows suite under
# Wine (a mingw build of each architecture) and the suite built by clang with the fuzz targets
# (a fuzz build).
#
# A folder named here must hold its build: one that does not fails the configuration with the
# command that makes it, instead of losing its entries. Its entries never run stale programs:
# a setup entry, build.<preset>, brings the folder up to date before any of them starts.
# TQ_NATIVE_ONLY leaves every such suite out, for a quick run of this build's own tests.

option(TQ_NATIVE_ONLY "Run only this build's own tests, none of the Wine, clang or fuzz suites" OFF)

# tq_peer_build(<preset> <folder> <file>...): the folder that `cmake --preset <preset>` makes,
# with the files (relative to it) that its entries run. Sets TQ_PEER_<preset> when its entries
# are to be added.
function(tq_peer_build preset folder)
  if(TQ_NATIVE_ONLY OR NOT folder)
    message(STATUS "Tests: the suites of the ${preset} build are left out"
      " (${TQ_PEER_LEFT_OUT_REASON})")
    return()
  endif()
  foreach(file ${ARGN})
    if(NOT EXISTS ${folder}/${file})
      # Indented, so that CMake prints it as one line instead of wrapping it.
      message(FATAL_ERROR "  ${folder} has no ${file}: run cmake --preset ${preset} && "
        "cmake --build --preset ${preset} (or configure with -DTQ_NATIVE_ONLY=ON)")
    endif()
  endforeach()
  # Run alone: a build beside the timed waits of the suites would only make them late. A
  # second run of the suite side by side waits for the build on a lock in the folder.
  add_test(NAME build.${preset} COMMAND flock ${folder}/.tq-build.lock
    ${CMAKE_COMMAND} --build ${folder})
  set_tests_properties(build.${preset} PROPERTIES FIXTURES_SETUP peer.${preset} RUN_SERIAL ON
    TIMEOUT 3600 LABELS build)
  set(TQ_PEER_${preset} ON PARENT_SCOPE)
endfunction()

# tq_peer_test(<preset> NAME <name> COMMAND <command>...): an entry that runs a program of the
# build folder of <preset>, after that folder was brought up to date.
function(tq_peer_test preset)
  cmake_parse_arguments(T "" "NAME" "COMMAND" ${ARGN})
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  set_property(TEST ${T_NAME} APPEND PROPERTY FIXTURES_REQUIRED peer.${preset})
endfunction()

if(NOT WIN32)
  if(TQ_NATIVE_ONLY)
    set(TQ_PEER_LEFT_OUT_REASON "TQ_NATIVE_ONLY is ON")
  else()
    set(TQ_PEER_LEFT_OUT_REASON "no build folder named; the native preset names them")
  endif()
  tq_peer_build(mingw "${TQ_WINE_BUILD_DIR}" bin/tq_tests.exe bin/tq_dll_tests.exe
    bin/tqxmlview.dll bin/tqvapi.dll bin/hitview-demo.exe CPackConfig.cmake)
  tq_peer_build(mingw64 "${TQ_WINE64_BUILD_DIR}" bin/tq_tests.exe bin/tq_dll_tests.exe
    bin/tqxmlview.dll bin/tqvapi.dll bin/hitview-demo.exe)
  file(GLOB TQ_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  set(TQ_FUZZ_PROGRAMS bin/tq_tests)
  foreach(source ${TQ_FUZZ_SOURCES})
    get_filename_component(target ${source} NAME_WE)
    list(APPEND TQ_FUZZ_PROGRAMS bin/${target})
  endforeach()
  tq_peer_build(fuzz "${TQ_FUZZ_BUILD_DIR}" ${TQ_FUZZ_PROGRAMS})
endif()
