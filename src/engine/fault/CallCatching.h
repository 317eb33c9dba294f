// The C++ side of the Windows fault guards: a C++ exception ends the guarded work as a fault does.
#pragma once

namespace {

inline bool CallCatching(void (*body)(void* context), void* context) {
    try {
        body(context);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace
