# hitview's rooms, one folder and one static library each, depending one way: input and
# check at the bottom, then print, page and run, and cli over them all. Includes across rooms
# name the room ("input/TermList.h"), so each library exports only this folder.
# The rooms below the engine's run need no window; the page fuzz target builds them too.
include_guard(DIRECTORY)
set(HITVIEW_ROOMS ${CMAKE_CURRENT_LIST_DIR})
include(${HITVIEW_ROOMS}/page/FindBar.cmake)

# hitview_room(<room> [DEPENDS <libraries>...]): the library hitview_<room>, of every .cpp
# of the room's folder.
function(hitview_room room)
  cmake_parse_arguments(R "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${HITVIEW_ROOMS}/${room}/*.cpp)
  add_library(hitview_${room} STATIC ${sources})
  tq_export_folder(hitview_${room} ${HITVIEW_ROOMS}/${room} ${room})
  target_compile_options(hitview_${room} PRIVATE ${TQ_WARNINGS})
  if(R_DEPENDS)
    target_link_libraries(hitview_${room} PUBLIC ${R_DEPENDS})
  endif()
endfunction()

hitview_room(input DEPENDS tq_reader tq_file tq_base)
hitview_room(check DEPENDS tq_public_headers hitview_input tq_reader tq_highlight tq_file tq_text
  tq_base tq_viewer_core tq_win32emu)
hitview_room(print DEPENDS hitview_check hitview_input tq_text tq_viewer_core)
hitview_room(page DEPENDS hitview_print tq_text tq_viewer_core tq_pdf)
# The find bar's script and style, embedded with the hash the page's Content-Security-Policy
# names.
hitview_find_bar_header(find_bar_header)
target_sources(hitview_page PRIVATE ${find_bar_header})
target_include_directories(hitview_page PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
