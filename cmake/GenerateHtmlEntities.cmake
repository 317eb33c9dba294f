# `generate-html-entities` (also part of generate-tables) rewrites the committed table of HTML character references from
# the copy Python's html module keeps; the build itself only reads the committed file.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_custom_target(generate-html-entities
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/generate/html_entities.py
      --output ${CMAKE_SOURCE_DIR}/viewer/HtmlEntityTable.inc
    COMMENT "Writing viewer/HtmlEntityTable.inc"
    VERBATIM)
endif()
