// The variables are read in the order the C library gives them weight.
#include "Utf8Locale.h"

#include "base/AsciiCase.h"

#include <cstdlib>
#include <string>

bool LocaleIsUtf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string lower;
            for (const char* p = value; *p; ++p) {
                lower.push_back(char(AsciiLower(*p)));
            }
            return lower.find("utf-8") != std::string::npos ||
                   lower.find("utf8") != std::string::npos;
        }
    }
    return false;
}
