# The package as a host author gets it: packs the Windows builds with CPACK_CONFIG into WORK,
# unpacks tqxmlview-VERSION-windows.zip, checks that it holds exactly what it should, each
# file as built or as in SOURCE, and that HOSTS.md names no file it lacks. Then, under Wine
# (RUNNER), for each architecture: the demo host on the bundled example, and the minimal C
# host built from the unpacked zip alone, by its CMake package with mingw's gcc and ld
# (warnings fatal, so a decorated name resolved by guess fails it) and against the MSVC
# import libraries with clang and lld, each printing the hits hitview (HITVIEW) finds.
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
  include/tqversion.h include/tqxmlview.h cmake/tqxmlviewConfig.cmake
  cmake/tqxmlviewConfigVersion.cmake samples/c/CMakeLists.txt samples/c/MinimalHost.c
  samples/demo/HitviewDemo.cpp ${examples})
foreach(arch x86 x64)
  list(APPEND expected ${arch}/hitview-demo.exe ${arch}/tqvapi.dll ${arch}/tqxmlview.dll)
  foreach(library tqxmlview tqvapi)
    list(APPEND expected ${arch}/lib/${library}.lib ${arch}/lib/lib${library}.dll.a)
  endforeach()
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
    "CHANGELOG.md|CHANGELOG.md" "examples/report.hl|examples/report.hl"
    "cmake/tqxmlviewConfig.cmake|cmake/PackageConfig.cmake"
    "samples/c/MinimalHost.c|hosts/c/MinimalHost.c" "samples/c/CMakeLists.txt|hosts/c/CMakeLists.txt"
    "samples/demo/HitviewDemo.cpp|hosts/demo/HitviewDemo.cpp")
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

# Every file the guide names, as a path or by its name alone, is in the zip.
string(REGEX MATCHALL "`[^`\n]+`" quoted "${guide}")
foreach(token ${quoted})
  string(REGEX REPLACE "^`(.*)`$" "\\1" token "${token}")
  string(REPLACE "\\" "/" token "${token}")
  if(token MATCHES "[ :%<>*=(]" OR NOT token MATCHES
      "(/|[A-Za-z0-9_-]\\.(h|c|cpp|cmake|dll|exe|lib|a|hl|txt|html|md|def))$")
    continue()
  endif()
  if(token MATCHES "/")
    if(NOT EXISTS ${WORK}/unpacked/${token})
      message(FATAL_ERROR "HOSTS.md names ${token}, which the package does not hold")
    endif()
  else()
    file(GLOB_RECURSE named ${WORK}/unpacked/*/${token} ${WORK}/unpacked/${token})
    if(NOT named)
      message(FATAL_ERROR "HOSTS.md names ${token}, which the package does not hold")
    endif()
  endif()
endforeach()

execute_process(COMMAND ${HITVIEW} hits ${WORK}/unpacked/examples/report.hl RESULT_VARIABLE status
  OUTPUT_VARIABLE hitview_hits ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR hitview_hits STREQUAL "")
  message(FATAL_ERROR "hitview hits on the bundled example: status ${status}: ${err}")
endif()
string(REGEX REPLACE "([0-9]+ [0-9]+) [^\n]*" "\\1" hitview_hits "${hitview_hits}")
string(REPLACE "/" "\\" bundled "Z:${WORK}/unpacked/examples/report.hl")

# check_host(EXE): EXE on the bundled example prints hitview's hits.
function(check_host exe)
  execute_process(COMMAND ${RUNNER} ${exe} ${bundled} RESULT_VARIABLE status
    OUTPUT_VARIABLE printed ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 0 OR NOT printed STREQUAL hitview_hits)
    message(FATAL_ERROR "${exe}: status ${status}, ${err}\nhitview:\n${hitview_hits}"
      "host:\n${printed}")
  endif()
endfunction()

foreach(arch x86 x64)
  if(arch STREQUAL x86)
    set(triplet i686-w64-mingw32)
  else()
    set(triplet x86_64-w64-mingw32)
  endif()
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

  # The C host by its CMake package, the compiler's pointer size choosing the architecture.
  set(build ${WORK}/unpacked/build-${arch})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/unpacked/samples/c -B ${build} -G Ninja
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=${triplet}-gcc-posix
    "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror" -DCMAKE_EXE_LINKER_FLAGS=-Wl,--fatal-warnings
    -DCMAKE_PREFIX_PATH=${WORK}/unpacked RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(status EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE status
      OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${arch}: the C host from the package does not build:\n${out}${err}")
  endif()
  check_host(${build}/minimal-host.exe)

  # Against the MSVC import libraries, linked by lld.
  set(build ${WORK}/unpacked/build-${arch}-lld)
  file(MAKE_DIRECTORY ${build})
  execute_process(COMMAND ${triplet}-gcc-posix -print-libgcc-file-name OUTPUT_VARIABLE libgcc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(libgcc_folder "${libgcc}" DIRECTORY)
  execute_process(COMMAND clang --target=${triplet} -fuse-ld=lld -Wall -Wextra -Werror
    "-DTQ_IMPORT=__declspec(dllimport)" -I${WORK}/unpacked/include
    ${WORK}/unpacked/samples/c/MinimalHost.c ${WORK}/unpacked/${arch}/lib/tqxmlview.lib
    ${WORK}/unpacked/${arch}/lib/tqvapi.lib -L${libgcc_folder} -o ${build}/minimal-host.exe
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${arch}: the C host does not link against the .lib files:\n${out}${err}")
  endif()
  file(COPY ${WORK}/unpacked/${arch}/tqxmlview.dll ${WORK}/unpacked/${arch}/tqvapi.dll
    DESTINATION ${build})
  check_host(${build}/minimal-host.exe)
  message(STATUS "${arch}: the C host built from the package, by ld and by lld, finds hitview's hits")
endforeach()

# The demo host's source builds from the package's headers alone.
execute_process(COMMAND x86_64-w64-mingw32-g++-posix -Wall -Wextra -Werror
  -I${WORK}/unpacked/include ${WORK}/unpacked/samples/demo/HitviewDemo.cpp
  -o ${WORK}/unpacked/build-demo.exe RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "samples/demo/HitviewDemo.cpp does not build from the package:\n${out}${err}")
endif()
