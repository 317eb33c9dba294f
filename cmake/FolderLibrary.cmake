# Folders depend one way, and the build holds them to it: a library exports only its own
# folder, under the folder's name, so that "reader/TagReader.h" is found only by what links
# tq_reader. Each library gets a folder of its own in the build holding one link, named as
# its includes name it, to its sources.

# tq_export_folder(<target> <folder> <name> [INTERFACE]): <target> exports <folder> as
# <name>/.
function(tq_export_folder target folder name)
  set(scope PUBLIC)
  if(ARGC GREATER 3)
    set(scope ${ARGV3})
  endif()
  set(exports ${CMAKE_BINARY_DIR}/exports/${target})
  file(MAKE_DIRECTORY ${exports})
  file(CREATE_LINK ${folder} ${exports}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${exports})
endfunction()

# The public headers (include/), for every library that speaks the messages or names a limit.
if(NOT TARGET tq_public_headers)
  add_library(tq_public_headers INTERFACE)
  target_include_directories(tq_public_headers INTERFACE ${CMAKE_SOURCE_DIR}/include)
endif()

# One folder of src/, one static library: every .cpp of the folder, nothing cut out.
function(tq_folder_library name)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  tq_export_folder(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
  target_compile_options(${name} PRIVATE ${TQ_WARNINGS})
  if(L_DEPENDS)
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  endif()
endfunction()
