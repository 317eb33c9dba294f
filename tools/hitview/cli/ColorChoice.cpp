// A TERM that is not set says as little about colours as a dumb one.
#include "ColorChoice.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool ColorWanted(const std::string& mode, std::FILE* out) {
    if (mode == "always") {
        return true;
    }
    if (mode == "never") {
        return false;
    }
    const char* term = std::getenv("TERM");
    const char* noColor = std::getenv("NO_COLOR");
    return ::isatty(::fileno(out)) && !(noColor && *noColor) && term &&
           std::strcmp(term, "dumb") != 0;
}
