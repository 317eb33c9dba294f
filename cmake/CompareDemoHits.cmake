# Runs the Windows demo host DEMO under Wine (RUNNER) with --print-hits on the highlight file
# FILE and checks that it prints the hits hitview (HITVIEW) finds: OFFSET LENGTH, line for line.
# With BUNDLED the demo is given no file and finds FILE as its bundled example itself. Wine
# sees this system's / as drive Z:.
# With FAILS_WITH it checks instead that the demo ends with that status and one line of reason.
string(REPLACE "/" "\\" windows_file "Z:${FILE}")
if(FAILS_WITH)
  execute_process(COMMAND ${RUNNER} ${DEMO} --print-hits ${windows_file} RESULT_VARIABLE status
    OUTPUT_VARIABLE printed ERROR_VARIABLE err TIMEOUT 120)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT status STREQUAL FAILS_WITH OR NOT err MATCHES "^hitview-demo: " OR NOT count EQUAL 1)
    message(FATAL_ERROR "${DEMO} --print-hits ${windows_file}: status ${status}, expected "
      "${FAILS_WITH} with one line of reason; stderr: ${err}")
  endif()
  return()
endif()

execute_process(COMMAND ${HITVIEW} hits ${FILE} RESULT_VARIABLE status OUTPUT_VARIABLE expected
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "hitview hits ${FILE}: exit status ${status}: ${err}")
endif()
# OFFSET LENGTH WORD -> OFFSET LENGTH
string(REGEX REPLACE "([0-9]+ [0-9]+) [^\n]*" "\\1" expected "${expected}")

if(BUNDLED)
  set(windows_file)
endif()
execute_process(COMMAND ${RUNNER} ${DEMO} --print-hits ${windows_file} RESULT_VARIABLE status
  OUTPUT_VARIABLE printed ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${DEMO} --print-hits ${windows_file}: exit status ${status}: ${err}")
endif()
if(expected STREQUAL "")
  message(FATAL_ERROR "hitview found no hit in ${FILE}: nothing to compare")
endif()
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "${DEMO} printed other hits than hitview.\nhitview:\n${expected}\ndemo:\n${printed}")
endif()
string(REGEX MATCHALL "\n" lines "${printed}")
list(LENGTH lines count)
message(STATUS "${count} hits, the same as hitview's")
