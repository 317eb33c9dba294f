# What a host author gets from a Windows build: `cmake --install` lays out one architecture's
# part of the package, and CPack zips the parts of the build folders named in
# TQ_PACKAGE_BUILD_DIRS (the presets name both architectures) into
# tqxmlview-<version>-windows.zip:
#
#   x86/ x64/   tqxmlview.dll, tqvapi.dll, hitview-demo.exe
#   x86/lib/ x64/lib/  import libraries: tqxmlview.lib, tqvapi.lib (MSVC), libtqxmlview.dll.a,
#               libtqvapi.dll.a (mingw)
#   include/    tqxmlview.h, ReferenceViewerSettings.h, tqversion.h
#   cmake/      tqxmlviewConfig.cmake and its version file, for find_package(tqxmlview CONFIG)
#   samples/    the sources of the minimal C host (c/) and of the demo host (demo/)
#   examples/   the highlight files and their documents
#   LICENSE, CHANGELOG.md, HOSTS.md (the host and viewer guides of the README)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TQ_PACKAGE_ARCH x64)
else()
  set(TQ_PACKAGE_ARCH x86)
endif()

# The import libraries the link step writes name the exports as they stand, undecorated,
# which a 32-bit caller's __stdcall names (_VEWndProc@16) reach only by the linker's guess:
# the package's own are made from lists with the decorated names, and -k makes the name
# looked up in the DLL the undecorated one. llvm-dlltool writes the short format that MSVC's
# lib.exe writes; mingw's dlltool the archive its ld reads.
install(TARGETS tqxmlview tqvapi hitview-demo RUNTIME DESTINATION ${TQ_PACKAGE_ARCH})
find_program(TQ_LLVM_DLLTOOL llvm-dlltool)
if(NOT TQ_LLVM_DLLTOOL OR NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "the package's import libraries need llvm-dlltool (Debian package llvm) "
    "and mingw's dlltool: run scripts/setup")
endif()
if(TQ_PACKAGE_ARCH STREQUAL x86)
  set(TQ_DLLTOOL_MACHINE i386)
  set(TQ_STDCALL_ARGUMENTS_VEWndProc @16)
  set(TQ_STDCALL_ARGUMENTS_RegisterReferenceViewer @4)
else()
  set(TQ_DLLTOOL_MACHINE i386:x86-64)
endif()
set(TQ_IMPORT_LIBRARIES)
foreach(pair "tqxmlview|VEWndProc" "tqvapi|RegisterReferenceViewer")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 library)
  list(GET pair 1 export)
  set(def ${CMAKE_BINARY_DIR}/import/${library}.def)
  file(CONFIGURE OUTPUT ${def} CONTENT
    "LIBRARY ${library}.dll\nEXPORTS\n    ${export}${TQ_STDCALL_ARGUMENTS_${export}}\n")
  set(msvc ${CMAKE_BINARY_DIR}/import/${library}.lib)
  set(gnu ${CMAKE_BINARY_DIR}/import/lib${library}.dll.a)
  add_custom_command(OUTPUT ${msvc} ${gnu}
    COMMAND ${TQ_LLVM_DLLTOOL} -m ${TQ_DLLTOOL_MACHINE} -k -d ${def} -l ${msvc}
    COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -l ${gnu}
    DEPENDS ${def} COMMENT "import libraries of ${library}.dll" VERBATIM)
  list(APPEND TQ_IMPORT_LIBRARIES ${msvc} ${gnu})
endforeach()
add_custom_target(tq_import_libraries ALL DEPENDS ${TQ_IMPORT_LIBRARIES})
install(FILES ${TQ_IMPORT_LIBRARIES} DESTINATION ${TQ_PACKAGE_ARCH}/lib)

install(FILES ${CMAKE_SOURCE_DIR}/include/tqxmlview.h
  ${CMAKE_SOURCE_DIR}/viewer/ReferenceViewerSettings.h ${CMAKE_BINARY_DIR}/generated/tqversion.h
  DESTINATION include)
include(CMakePackageConfigHelpers)
# One config file serves both architectures, so its version file checks no pointer size.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tqxmlviewConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/PackageConfig.cmake DESTINATION cmake
  RENAME tqxmlviewConfig.cmake)
install(FILES ${CMAKE_BINARY_DIR}/tqxmlviewConfigVersion.cmake DESTINATION cmake)
install(FILES ${CMAKE_SOURCE_DIR}/hosts/c/MinimalHost.c ${CMAKE_SOURCE_DIR}/hosts/c/CMakeLists.txt
  DESTINATION samples/c)
install(FILES ${CMAKE_SOURCE_DIR}/hosts/demo/HitviewDemo.cpp DESTINATION samples/demo)
file(GLOB TQ_PACKAGE_EXAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.hl
  ${CMAKE_SOURCE_DIR}/examples/*.txt ${CMAKE_SOURCE_DIR}/examples/*.html)
install(FILES ${TQ_PACKAGE_EXAMPLES} DESTINATION examples)

set(TQ_HOST_GUIDE ${CMAKE_BINARY_DIR}/HOSTS.md)
set(TQ_HOST_GUIDE_SECTIONS "Getting the package|Using the DLL from a host|Writing a viewer")
add_custom_command(OUTPUT ${TQ_HOST_GUIDE}
  COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/README.md -DOUT=${TQ_HOST_GUIDE}
    -DVERSION=${PROJECT_VERSION} "-DSECTIONS=${TQ_HOST_GUIDE_SECTIONS}"
    -P ${CMAKE_SOURCE_DIR}/cmake/HostGuide.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/HostGuide.cmake
  COMMENT "HOSTS.md from the README's host and viewer guides" VERBATIM)
add_custom_target(tq_host_guide ALL DEPENDS ${TQ_HOST_GUIDE})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${TQ_HOST_GUIDE}
  DESTINATION .)

set(TQ_PACKAGE_BUILD_DIRS ${CMAKE_BINARY_DIR} CACHE STRING
  "The Windows build folders whose installs make up the package, one per architecture")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tqxmlview)
set(CPACK_PACKAGE_VENDOR "the tqxmlview authors")
set(CPACK_PACKAGE_FILE_NAME tqxmlview-${PROJECT_VERSION}-windows)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The builds keep their debug information; the package does not.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_INSTALL_CMAKE_PROJECTS)
foreach(folder ${TQ_PACKAGE_BUILD_DIRS})
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${folder} ${PROJECT_NAME} ALL /)
endforeach()
include(CPack)
