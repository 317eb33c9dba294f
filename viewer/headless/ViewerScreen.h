// The reference viewer without a screen (our Win32 layer): nothing is painted, so every
// change of the document or its hits is only kept, and window-system messages go on.
#pragma once

#include <windows.h>

#include <cstdint>

class ViewerDocument;

class ViewerScreen {
  public:
    explicit ViewerScreen(HWND) {}
    void DocumentChanged(const ViewerDocument&) {}
    void HitsChanged() {}
    void GoTo(const ViewerDocument&, int64_t) {}
    bool OnWindowMessage(const ViewerDocument&, UINT, WPARAM, LRESULT*) { return false; }
};
