// Puts the reference viewer under the class name "tqVAPI" for one test and gives back the
// scripted viewer class that the engine tests register once per process.
#pragma once

#include "viewer/window/ReferenceViewer.h"

#include <tqxmlview.h>

class ViewerClassSwap {
  public:
    ViewerClassSwap() {
        HINSTANCE module = GetModuleHandleA(nullptr);
        hadOther = GetClassInfoA(module, TQ_VIEWER_CLASS, &saved) &&
                   saved.lpfnWndProc != ReferenceViewerProc;
        if (hadOther) {
            UnregisterClassA(TQ_VIEWER_CLASS, module);
        }
        RegisterReferenceViewer(module);
    }
    ~ViewerClassSwap() {
        HINSTANCE module = GetModuleHandleA(nullptr);
        UnregisterClassA(TQ_VIEWER_CLASS, module);
        if (hadOther) {
            saved.lpszClassName = TQ_VIEWER_CLASS;
            RegisterClassA(&saved);
        }
    }
    ViewerClassSwap(const ViewerClassSwap&) = delete;
    ViewerClassSwap& operator=(const ViewerClassSwap&) = delete;

  private:
    WNDCLASSA saved{};
    bool hadOther = false;
};
