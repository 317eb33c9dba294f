# hitview_find_bar_header(<var>): the build step that turns the find bar's script and style
# into a header, with the script's hash for the page's Content-Security-Policy, in the
# current build folder's generated/; <var> is set to the header's path.
function(hitview_find_bar_header var)
  set(source ${CMAKE_SOURCE_DIR}/tools/hitview/page)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/generated/FindBarResources.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=${source}/FindBar.js -DSTYLE=${source}/FindBar.css
      -DOUTPUT=${header} -P ${source}/EmbedFindBar.cmake
    DEPENDS ${source}/FindBar.js ${source}/FindBar.css ${source}/EmbedFindBar.cmake
    COMMENT "Embedding the find bar of hitview's HTML page"
    VERBATIM)
  set(${var} ${header} PARENT_SCOPE)
endfunction()
