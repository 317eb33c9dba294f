// The document's CSS as the page keeps it: everything that styles the document, nothing that
// loads. A policy could only block a load once the browser had asked for it; here the load is
// never written.
#pragma once

#include <string>

// css rewritten: @import and @font-face rules go whole; url() (unless it names a part of
// the page, "#id"), image-set(), image(), cross-fade(), element() and src() become "none";
// comments go; every "<" is written as an escape, so the text cannot end the element it
// stands in, and so is every "&" that could begin a reference (inside svg the browser would
// decode it) and every control character but white space.
std::string SafeStyle(const std::string& css);
