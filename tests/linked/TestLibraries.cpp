// The engine and the reference viewer linked into the test program.
#include "support/TestLibraries.h"

#include "kit/linked/LinkedEngine.h"
#include "support/ViewerClassSwap.h"

const hostkit::EngineClass& TestEngine() {
    static const hostkit::EngineClass engine = hostkit::LinkedEngine();
    return engine;
}

struct ReferenceViewerClass::Registration {
    ViewerClassSwap swap;
};

ReferenceViewerClass::ReferenceViewerClass()
    : registration(new Registration), module(GetModuleHandleA(nullptr)) {}

ReferenceViewerClass::~ReferenceViewerClass() = default;
