# One folder, one static library: every .cpp of the folder, nothing cut out. Includes are
# written from src/ ("base/Memory.h"), so every library exports src/ and the public header.
function(tq_folder_library name)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${TQ_SRC} ${CMAKE_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${TQ_WARNINGS})
  if(L_DEPENDS)
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  endif()
endfunction()
