// The engine and the reference viewer as a test program reaches them: linked into it, or, in
// the Windows program of the tests that only send messages, loaded from tqxmlview.dll and
// tqvapi.dll as a host loads them.
#pragma once

#include <windows.h>

#include <memory>

#include "kit/EngineWindows.h"

// The engine class the tests create their engine windows of; made ready on first use.
const hostkit::EngineClass& TestEngine();

// The reference viewer's tqVAPI class for as long as the object lives. A host names Module()
// as the viewer's module in its creation record; the scripted viewer is back afterwards.
class ReferenceViewerClass {
  public:
    ReferenceViewerClass();
    ~ReferenceViewerClass();
    ReferenceViewerClass(const ReferenceViewerClass&) = delete;
    ReferenceViewerClass& operator=(const ReferenceViewerClass&) = delete;

    HINSTANCE Module() const { return module; }

  private:
    struct Registration;
    std::unique_ptr<Registration> registration;
    HINSTANCE module = nullptr;
};
