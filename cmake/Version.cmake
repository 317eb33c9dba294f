# The version, from project(VERSION) alone: a header for the programs (tq_version) and a
# VERSIONINFO resource for each DLL.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${CMAKE_BINARY_DIR}/generated/tqversion.h
  @ONLY)
add_library(tq_version INTERFACE)
target_include_directories(tq_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# tq_version_resource(target "file description"): the target's DLL carries the version.
function(tq_version_resource target description)
  get_target_property(output_name ${target} OUTPUT_NAME)
  set(TQ_RC_INTERNAL_NAME ${output_name})
  set(TQ_RC_FILE_NAME ${output_name}.dll)
  set(TQ_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/generated/${output_name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
