// A host window of the host kit, an engine window (of the native build, or of tqxmlview.dll
// on Windows) and the scripted viewer, made to only count hits.
#include "BenchWindows.h"

#include <algorithm>
#include <iterator>

#include "kit/EngineWindows.h"
#include "kit/HostWindow.h"
#include "kit/MessagePump.h"
#ifndef _WIN32
#include "kit/linked/LinkedEngine.h"
#include "support/EngineInsides.h"
#endif

namespace {

// The scripted viewer as the benchmarks want it: it records nothing and answers everything
// with 0, so that a hit request costs no more than its count.
void ScriptCountingViewer() {
    ResetViewer();
    viewerScript.record = false;
    viewerScript.displayAnswer = 0;
    viewerScript.nameFocusWindow = false;
    viewerScript.focusAnswer = 0;
    std::fill(std::begin(viewerScript.optionAnswer), std::end(viewerScript.optionAnswer), 0);
    viewerScript.otherOptionAnswer = 0;
    viewerScript.commandAnswer = 0;
    viewerScript.sendDocumentOnDisplay = false;
}

const hostkit::EngineClass& RegisteredEngine() {
    static const hostkit::EngineClass engine = [] {
        ScriptCountingViewer();
        RegisterScriptedViewer();
#ifdef _WIN32
        return hostkit::LoadEngineLibrary();
#else
        return hostkit::LinkedEngine();
#endif
    }();
    return engine;
}

} // namespace

BenchEngine::BenchEngine() {
    const hostkit::EngineClass& engineClass = RegisteredEngine();
    if (!engineClass) {
        return;
    }
    host = hostkit::CreateHostWindow(hostkit::HostBehaviour(), "bench");
    if (!host) {
        return;
    }
    // The engine window is given the address of this member, so the record must stay in place
    // while the window lives; the class is not copyable.
    record = hostkit::MakeHostRecord(host);
    engine = hostkit::CreateEngineWindow(engineClass, host, &record, 800, 600);
}

BenchEngine::~BenchEngine() {
    // Engine before host: destroying a parent also destroys its child windows, which would leave
    // the engine handle stale.
    if (engine) {
        DestroyWindow(engine);
    }
    if (host) {
        DestroyWindow(host);
    }
    // Whatever the windows posted (a display tick, a failure status) goes with them.
    hostkit::Drain();
}

LRESULT BenchEngine::Open(const char* highlightPath) {
    return hostkit::OpenHighlightFile(engine, highlightPath);
}

LRESULT BenchEngine::SendChunk(LONG baseOffset, const char* text, DWORD length, WPARAM codePage) {
    // May live on the stack, as SendMessageA returns only once the message has been handled.
    TextChunk chunk = {baseOffset, length, text};
    return SendMessageA(engine, codePage ? VWN_TEXT_ENCODED : VWN_TEXT, codePage,
                        reinterpret_cast<LPARAM>(&chunk));
}

#ifndef _WIN32
size_t BenchEngine::TermCount() const {
    return ::TermCount(engine);
}
#endif
