// Both libraries freed and loaded again at another address, as a host that unloads them
// between uses does: each takes its window class back when it is freed, so the next load
// registers its own and the bundled example is marked as before.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/ReferenceViewerSettings.h"
#include "kit/EngineWindows.h"
#include "kit/HostWindow.h"
#include "kit/MessagePump.h"
#include "support/Records.h"

namespace {

#ifdef _WIN32
struct Road {
    LRESULT opened = 0;
    std::vector<LONG> hits;
    std::vector<LRESULT> displays;
    size_t failures = 0;
};

void CALLBACK NoteHit(void* context, LONG offset, DWORD, const char*) {
    static_cast<Road*>(context)->hits.push_back(offset);
}

void CALLBACK NoteDisplay(void* context, HWND, LRESULT answer) {
    static_cast<Road*>(context)->displays.push_back(answer);
}

// The bundled example opened and displayed through the engine and the reference viewer.
Road MarkTheExample(const hostkit::EngineClass& engine, HINSTANCE viewerModule) {
    Road road;
    hostkit::ClearFailureReports();
    hostkit::HostBehaviour behaviour;
    behaviour.onDisplay = [](HostCreateRecord*, DisplayCallbackRecord* display) {
        const std::string path = std::string(TQ_VIEWER_EXAMPLES) + "/" + display->documentPath;
        if (path.size() < TQ_DOCUMENT_PATH_SIZE) {
            std::memcpy(display->documentPath, path.c_str(), path.size() + 1);
        }
    };
    HWND host = hostkit::CreateHostWindow(behaviour);
    ReferenceViewerSettings settings = ReferenceViewerDefaults();
    settings.flags = RVF_STREAM;
    settings.hitSink = NoteHit;
    settings.displayNotify = NoteDisplay;
    settings.context = &road;
    HostCreateRecord record = hostkit::MakeHostRecord(host);
    record.moduleHandle = viewerModule;
    PutRecord(record.viewerData, settings);
    HWND window = hostkit::CreateEngineWindow(engine, host, &record, 400, 300);
    const std::string path = std::string(TQ_VIEWER_EXAMPLES) + "/report.hl";
    road.opened = window ? hostkit::OpenHighlightFile(window, path.c_str()) : 0;
    if (road.opened) {
        hostkit::PumpUntil([&road] { return !road.displays.empty(); }, 5000);
    }
    hostkit::Drain();
    road.failures = hostkit::FailureReports();
    DestroyWindow(host);
    hostkit::Drain();
    return road;
}

SIZE_T ImageSize(HMODULE module) {
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.SizeOfImage;
}

std::string Describe(const Road& road) {
    std::string text = "open answered " + std::to_string(road.opened) + ", " +
                       std::to_string(road.displays.size()) + " displays (";
    for (LRESULT answer : road.displays) {
        text += " " + std::to_string(answer);
    }
    return text + " ), " + std::to_string(road.hits.size()) + " hits, " +
           std::to_string(road.failures) + " failure statuses";
}

// What the child process checks; an empty answer when everything held.
std::string LoadUseFreeAndLoadElsewhere() {
    hostkit::EngineClass engine = hostkit::LoadEngineLibrary("tqxmlview.dll");
    HMODULE viewer = LoadLibraryA("tqvapi.dll");
    if (!engine || !viewer) {
        return "the libraries cannot be loaded: " + engine.error;
    }
    const Road first = MarkTheExample(engine, viewer);
    if (first.opened != 1 || first.displays != std::vector<LRESULT>{1} || first.hits.size() != 7 ||
        first.failures != 0) {
        return "first load: " + Describe(first);
    }

    HMODULE oldEngine = engine.module;
    HMODULE oldViewer = viewer;
    const SIZE_T engineSize = ImageSize(oldEngine);
    const SIZE_T viewerSize = ImageSize(oldViewer);
    if (!FreeLibrary(oldEngine) || !FreeLibrary(oldViewer) || GetModuleHandleA("tqxmlview.dll") ||
        GetModuleHandleA("tqvapi.dll")) {
        return "the libraries stay loaded after FreeLibrary";
    }
    WNDCLASSA left;
    if (GetClassInfoA(oldEngine, TQ_ENGINE_CLASS, &left)) {
        return "the " TQ_ENGINE_CLASS " class outlives tqxmlview.dll";
    }
    if (GetClassInfoA(oldViewer, TQ_VIEWER_CLASS, &left)) {
        return "the " TQ_VIEWER_CLASS " class outlives tqvapi.dll";
    }
    // Holding the addresses they had makes the loader put them elsewhere.
    if (!VirtualAlloc(oldEngine, engineSize, MEM_RESERVE, PAGE_NOACCESS) ||
        !VirtualAlloc(oldViewer, viewerSize, MEM_RESERVE, PAGE_NOACCESS)) {
        return "the freed libraries' addresses cannot be held";
    }

    engine = hostkit::LoadEngineLibrary("tqxmlview.dll");
    viewer = LoadLibraryA("tqvapi.dll");
    if (!engine || !viewer) {
        return "the libraries cannot be loaded again: " + engine.error;
    }
    if (engine.module == oldEngine || viewer == oldViewer) {
        return "a library was loaded again at its old address";
    }
    const Road second = MarkTheExample(engine, viewer);
    if (second.opened != 1 || second.displays != first.displays || second.hits != first.hits ||
        second.failures != 0) {
        return "loaded again elsewhere: " + Describe(second);
    }
    return "";
}

// In a process of its own: the libraries of this program's other tests stay loaded for its
// whole run, and a class one of them registered would be found instead.
TEST(LibraryReload, BothLibrariesWorkAgainWhenLoadedElsewhereAfterBeingFreed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failure = LoadUseFreeAndLoadElsewhere();
            std::fprintf(stderr, "%s\n", failure.empty() ? "reloaded" : failure.c_str());
            std::fflush(stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "reloaded");
}
#endif

} // namespace
