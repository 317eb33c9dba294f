# Writes OUT, the guide for host authors that the Windows package carries, from the sections
# of README (the host and viewer guides) named in SECTIONS ("|"-separated "## " headings).
string(REPLACE "|" ";" sections "${SECTIONS}")
file(READ ${README} readme)
set(guide "# tqxmlview ${VERSION} for host authors\n\n")
string(APPEND guide "The host and viewer guides of tqxmlview's README, for the files of this\n"
  "package: x86/ and x64/ hold each architecture's tqxmlview.dll, tqvapi.dll and\n"
  "hitview-demo.exe, include/ the headers, examples/ the bundled highlight files with their\n"
  "documents.\n")
foreach(section ${sections})
  string(FIND "${readme}" "\n## ${section}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no section \"## ${section}\" for ${OUT}")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(LENGTH "## ${section}\n" heading_length)
  string(SUBSTRING "${rest}" ${heading_length} -1 body)
  string(FIND "${body}" "\n## " end)
  if(NOT end EQUAL -1)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${body}" 0 ${end} body)
  endif()
  string(APPEND guide "\n## ${section}\n${body}")
endforeach()
string(REGEX REPLACE "\n+$" "\n" guide "${guide}")
file(WRITE ${OUT}.new "${guide}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
