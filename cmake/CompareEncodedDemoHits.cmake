# Makes, in WORK, a plain-text document in ENCODING (an iconv name) from the real text of PAGE
# (a gzipped manual page in UTF-8), with a byte order mark when MARK is set (FFFE or FEFF),
# or with LABEL an HTML page that declares it (the viewer on Windows has no detector: plain
# text it reads by its mark alone), and a highlight file of TERMS (UTF-8, separated by commas) that links it; then checks as
# CompareDemoHits.cmake does that the demo host under Wine prints the hits hitview prints
# natively: the same offsets and lengths, which count bytes of the file.
file(MAKE_DIRECTORY ${WORK})
set(body ${WORK}/body)
if(LABEL)
  # The page's text in a pre element, its & and < written as references.
  set(page "printf '<html><head><meta charset=\"%s\"></head><body><pre>' \"$4\"; \
    gzip -dc \"$1\" | sed -e 's/&/\\&amp;/g' -e 's/</\\&lt;/g'; printf '</pre></body></html>\\n'")
  set(extension html)
else()
  set(page "gzip -dc \"$1\"")
  set(extension txt)
endif()
execute_process(COMMAND sh -c "{ ${page}; } | iconv -c -f UTF-8 -t \"$2\" > \"$3\""
  sh ${PAGE} ${ENCODING} ${body} "${LABEL}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PAGE} could not be made into ${ENCODING}: status ${status}")
endif()
set(document ${WORK}/document.${extension})
if(MARK STREQUAL "FFFE")
  execute_process(COMMAND sh -c "printf '\\377\\376' > \"$2\"; cat \"$1\" >> \"$2\""
    sh ${body} ${document})
elseif(MARK STREQUAL "FEFF")
  execute_process(COMMAND sh -c "printf '\\376\\377' > \"$2\"; cat \"$1\" >> \"$2\""
    sh ${body} ${document})
else()
  file(RENAME ${body} ${document})
endif()
set(locations "")
string(REPLACE "," ";" terms "${TERMS}")
foreach(term IN LISTS terms)
  string(APPEND locations "<LOCATION CONTENT=\"${term}\">\n")
endforeach()
file(WRITE ${WORK}/document.hl "<XML>\n<HEAD>\n<LINK HREF=\"document.${extension}\" TITLE=\"${ENCODING}\">\n"
  "</HEAD>\n<BODY>\n<HIGHLIGHT>\n${locations}</HIGHLIGHT>\n</BODY>\n</XML>\n")
set(FILE ${WORK}/document.hl)
include(${CMAKE_CURRENT_LIST_DIR}/CompareDemoHits.cmake)
