# Tables generated from their sources by committed generators. The generated files are
# committed too, so the builds need neither Python nor the sources; after a source update,
# `cmake --build --preset native --target generate-tables` writes them all again.
set(TQ_UNICODE_DATA /usr/share/unicode/UnicodeData.txt CACHE FILEPATH
  "UnicodeData.txt of the Unicode Character Database (Debian package unicode-data)")
set(TQ_UNICODE_SCRIPTS /usr/share/unicode/Scripts.txt CACHE FILEPATH
  "Scripts.txt of the Unicode Character Database, ScriptExtensions.txt beside it")
set(TQ_CP1252_CHARMAP /usr/share/i18n/charmaps/CP1252.gz CACHE FILEPATH
  "Windows-1252 charmap (Debian package locales)")

find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_custom_target(generate-tables
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/generate/word_classes.py
      --unicode-data ${TQ_UNICODE_DATA}
      --output ${CMAKE_SOURCE_DIR}/src/text/UnicodeWordTable.inc
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/generate/unspaced_scripts.py
      --scripts ${TQ_UNICODE_SCRIPTS}
      --output ${CMAKE_SOURCE_DIR}/src/text/UnspacedScriptTable.inc
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/generate/folding.py
      --unicode-data ${TQ_UNICODE_DATA}
      --output ${CMAKE_SOURCE_DIR}/src/text/FoldingTable.inc
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/generate/windows_1252.py
      --charmap ${TQ_CP1252_CHARMAP}
      --output ${CMAKE_SOURCE_DIR}/src/text/Windows1252Table.inc
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/generate/html_entities.py
      --output ${CMAKE_SOURCE_DIR}/viewer/HtmlEntityTable.inc
    COMMENT "Writing src/text/UnicodeWordTable.inc and src/text/FoldingTable.inc from ${TQ_UNICODE_DATA} (and CaseFolding.txt beside it), src/text/UnspacedScriptTable.inc from ${TQ_UNICODE_SCRIPTS}, src/text/Windows1252Table.inc from ${TQ_CP1252_CHARMAP} and viewer/HtmlEntityTable.inc"
    VERBATIM)
endif()
