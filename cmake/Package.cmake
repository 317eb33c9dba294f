# What a host author gets from a Windows build: `cmake --install` lays out one architecture's
# part of the package, and CPack zips the parts of the build folders named in
# TQ_PACKAGE_BUILD_DIRS (the presets name both architectures) into
# tqxmlview-<version>-windows.zip:
#
#   x86/ x64/   tqxmlview.dll, tqvapi.dll, hitview-demo.exe
#   include/    tqxmlview.h, ReferenceViewerSettings.h
#   examples/   the highlight files and their documents
#   LICENSE, CHANGELOG.md, HOSTS.md (the host and viewer guides of the README)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TQ_PACKAGE_ARCH x64)
else()
  set(TQ_PACKAGE_ARCH x86)
endif()

# The DLLs alone: a host loads them with LoadLibrary, so their import libraries stay out of
# every install that names no component.
install(TARGETS tqxmlview tqvapi hitview-demo RUNTIME DESTINATION ${TQ_PACKAGE_ARCH}
  ARCHIVE DESTINATION ${TQ_PACKAGE_ARCH}/lib COMPONENT import-libraries EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/include/tqxmlview.h
  ${CMAKE_SOURCE_DIR}/viewer/ReferenceViewerSettings.h DESTINATION include)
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
