// A host window, an engine window of the native build and a viewer that only counts hits.
#include "BenchWindows.h"

#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"

int64_t viewerHitCount = 0;

namespace {

const char kHostClass[] = "tqBenchHost";

// The host answers every query with 0: the engine then takes its defaults.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HM_NOTIFY)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK CountingViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == VWM_ADD_HIT) {
        ++viewerHitCount;
        return 0;
    }
    if (message >= WM_USER)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce(HINSTANCE module, const char* name, WNDPROC procedure) {
    WNDCLASSA existing;
    if (GetClassInfoA(module, name, &existing))
        return;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

HINSTANCE RegisteredModule() {
    static const HINSTANCE module = [] {
        HINSTANCE self = GetModuleHandleA(nullptr);
        RegisterEngineClass(self);
        RegisterOnce(self, TQ_VIEWER_CLASS, CountingViewerProc);
        RegisterOnce(self, kHostClass, HostProc);
        return self;
    }();
    return module;
}

} // namespace

BenchEngine::BenchEngine() {
    HINSTANCE module = RegisteredModule();
    host = CreateWindowExA(0, kHostClass, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                           nullptr, module, nullptr);
    if (!host)
        return;
    record.hostWindow = host;
    record.moduleHandle = module;
    engine = CreateWindowExA(0, TQ_ENGINE_CLASS, "", WS_CHILD, 0, 0, 800, 600, host, nullptr,
                             module, &record);
}

BenchEngine::~BenchEngine() {
    if (engine)
        DestroyWindow(engine);
    if (host)
        DestroyWindow(host);
    // Whatever the windows posted (a display tick, a failure status) goes with them.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

LRESULT BenchEngine::Open(const char* highlightPath) {
    OpenPathRecord path = {highlightPath};
    OpenRequest request = {0, &path};
    return SendMessageA(engine, VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&request));
}

LRESULT BenchEngine::SendChunk(LONG baseOffset, const char* text, DWORD length) {
    TextChunk chunk = {baseOffset, length, text};
    return SendMessageA(engine, VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
}

size_t BenchEngine::TermCount() const {
    size_t count = 0;
    for (const TermEntry* entry = InstanceOf(engine)->dictionary.entries; entry;
         entry = entry->next)
        ++count;
    return count;
}
