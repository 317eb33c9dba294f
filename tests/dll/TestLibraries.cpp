// The engine and the reference viewer loaded from their libraries, as a host loads them.
#include "support/TestLibraries.h"

const hostkit::EngineClass& TestEngine() {
    static const hostkit::EngineClass engine = hostkit::LoadEngineLibrary("tqxmlview.dll");
    return engine;
}

// Loading tqvapi.dll registers its global tqVAPI class. The engine finds it under the
// library's handle; under this program's, the scripted viewer's local class comes first. The
// library stays loaded: its class would outlive it.
struct ReferenceViewerClass::Registration {};

ReferenceViewerClass::ReferenceViewerClass() : module(LoadLibraryA("tqvapi.dll")) {}

ReferenceViewerClass::~ReferenceViewerClass() = default;
