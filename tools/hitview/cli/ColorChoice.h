// Whether show marks its hits in colours: asked for, or left to the terminal.
#pragma once

#include <cstdio>
#include <string>

// mode: always, never or auto. auto colours only a terminal that is not dumb, and not when
// NO_COLOR is set and not empty.
bool ColorWanted(const std::string& mode, std::FILE* out);
