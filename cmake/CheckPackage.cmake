# The package as a host author gets it: packs the Windows builds with CPACK_CONFIG into WORK,
# unpacks tqxmlview-VERSION-windows.zip, checks that it holds exactly what it should, each
# file as built or as in SOURCE, and runs each architecture's demo host on the bundled example
# under Wine (RUNNER), comparing its hits with hitview's (HITVIEW).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/unpacked)
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config ${CPACK_CONFIG} -B ${WORK}/out
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(zip ${WORK}/out/tqxmlview-${VERSION}-windows.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip} (status ${status}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${WORK}/unpacked
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${zip} cannot be unpacked")
endif()

file(GLOB examples RELATIVE ${SOURCE} ${SOURCE}/examples/*.hl ${SOURCE}/examples/*.txt
  ${SOURCE}/examples/*.html)
set(expected CHANGELOG.md HOSTS.md LICENSE include/ReferenceViewerSettings.h
  include/tqxmlview.h ${examples})
foreach(arch x86 x64)
  list(APPEND expected ${arch}/hitview-demo.exe ${arch}/tqvapi.dll ${arch}/tqxmlview.dll)
endforeach()
list(SORT expected)
file(GLOB_RECURSE found RELATIVE ${WORK}/unpacked ${WORK}/unpacked/*)
list(SORT found)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found_lines "${found}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "${zip} holds\n  ${found_lines}\nexpected\n  ${expected_lines}")
endif()

foreach(pair "include/tqxmlview.h|include/tqxmlview.h"
    "include/ReferenceViewerSettings.h|viewer/ReferenceViewerSettings.h" "LICENSE|LICENSE"
    "CHANGELOG.md|CHANGELOG.md" "examples/report.hl|examples/report.hl")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 packed)
  list(GET pair 1 source)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/unpacked/${packed}
    ${SOURCE}/${source} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${packed} in the package is not ${source} of the sources")
  endif()
endforeach()
file(READ ${WORK}/unpacked/HOSTS.md guide)
foreach(heading "## Getting the package" "## Using the DLL from a host" "## Writing a viewer")
  string(FIND "${guide}" "\n${heading}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "HOSTS.md has no ${heading}")
  endif()
endforeach()

foreach(arch x86 x64)
  execute_process(COMMAND ${CHECK_DLL} ${arch} ${WORK}/unpacked/${arch}/tqxmlview.dll
    ${WORK}/unpacked/${arch}/tqvapi.dll RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${arch}/: ${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DHITVIEW=${HITVIEW}
    -DDEMO=${WORK}/unpacked/${arch}/hitview-demo.exe -DRUNNER=${RUNNER}
    -DFILE=${WORK}/unpacked/examples/report.hl -DBUNDLED=ON
    -P ${CMAKE_CURRENT_LIST_DIR}/CompareDemoHits.cmake RESULT_VARIABLE status
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${arch}/hitview-demo.exe from the package:\n${out}${err}")
  endif()
  message(STATUS "${arch}: ${out}")
endforeach()
