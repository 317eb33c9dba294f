// A host window of the host kit, an engine window (of the native build, or of tqxmlview.dll
// on Windows) and a viewer that only counts hits.
#include "BenchWindows.h"

#include "kit/EngineWindows.h"
#include "kit/HostWindow.h"
#include "kit/MessagePump.h"
#ifndef _WIN32
#include "kit/linked/LinkedEngine.h"
#include "support/EngineInsides.h"
#endif

// Sets up a real engine window in a host window and counts the hits it reports. The first
// BenchEngine registers the counting viewer class and obtains the engine class; later ones reuse
// both. Hits from every engine add to this one counter, so a benchmark zeroes it before its loop.
int64_t viewerHitCount = 0;

namespace {

LRESULT CALLBACK CountingViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Tested before the range check below, which could otherwise swallow the message uncounted.
    if (message == VWM_ADD_HIT) {
        ++viewerHitCount;
        return 0;
    }
    if (message >= WM_USER) {
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

const hostkit::EngineClass& RegisteredEngine() {
    // Runs once per process, and its result is kept even if it is a failure.
    static const hostkit::EngineClass engine = [] {
        HINSTANCE self = GetModuleHandleA(nullptr);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = CountingViewerProc;
        windowClass.hInstance = self;
        windowClass.lpszClassName = TQ_VIEWER_CLASS;
        RegisterClassA(&windowClass);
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
