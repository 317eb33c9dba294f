// hitview-demo.exe: a small Windows host. It loads tqxmlview.dll and tqvapi.dll, puts a
// tqXMLVIEW window in a frame, opens a highlight file and shows the marked document. With
// --smoke it exits once the display has settled: 0 when it was shown and the engine posted
// no failure status, 1 otherwise. With --print-hits it shows nothing: the frame stays hidden,
// the viewer streams the document and every hit it is sent is printed, so the host doubles as
// a smoke test of both DLLs without a screen.
#include <windows.h>

#include <ReferenceViewerSettings.h>
#include <tqversion.h>
#include <tqxmlview.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

const char kFrameClass[] = "hitview.demo.frame";
const UINT kDisplayed = WM_APP + 1; // posted from the display callback
const UINT kSettled = WM_APP + 2;   // after everything the display posted
const UINT kPrinted = WM_APP + 3;   // wParam: the viewer's answer to the display
const UINT_PTR kExitTimer = 7;
const unsigned kSmokeTimeout = 10000; // milliseconds for a smoke run to settle
const UINT_PTR kPrintTimeout = 8;
const UINT kPrintTimeoutMs = 60000;
// An open that starts no display (a file that is no highlight file) answers 1 all the same.
// Timers fire in the order they fall due, so by this one the engine's 10 ms tick has come if
// it was started at all.
const UINT_PTR kDisplayStartCheck = 9;
const UINT kDisplayStartCheckMs = 1000;

// Exit statuses, as hitview's: done, the input cannot be used, a usage error, the engine or
// the viewer failed.
const int kExitOk = 0;
const int kExitInput = 1;
const int kExitUsage = 2;
const int kExitEngine = 3;

struct Demo {
    HWND frame = nullptr;
    HWND engine = nullptr;
    std::string highlightPath;
    std::string highlightFolder;
    std::string readyFile;
    bool smoke = false;
    bool displayed = false;
    bool printHits = false;
    bool displayAsked = false; // the engine's display timer has fired
    bool failed = false;
    HostCreateRecord record;
};
Demo demo;

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool IsAbsolute(const char* path) {
    return (std::strlen(path) >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
           path[0] == '\\' || path[0] == '/';
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : path;
}

bool Exists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string BundledExample() {
    char module[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    if (length == 0 || length >= sizeof module) {
        return std::string();
    }
    std::string folder = FolderOf(module);
    // Beside it, in the package (x86 and x64 beside examples), in a build folder.
    const char* const relative[] = {"\\examples", "\\..\\examples", "\\..\\..\\examples",
                                    "\\..\\..\\..\\examples"};
    for (const char* candidate : relative) {
        std::string path = FullPath(folder + candidate + "\\report.hl");
        if (Exists(path)) {
            return path;
        }
    }
    return std::string();
}

// The engine hands the viewer the link as written; a relative one is taken from the
// highlight file's folder, in the TQ_DOCUMENT_PATH_SIZE bytes the engine lends for it.
LONG CALLBACK OnDisplay(HostCreateRecord*, DisplayCallbackRecord* display) {
    if (display->documentPath && display->documentPath[0] && !IsAbsolute(display->documentPath)) {
        std::string resolved = FullPath(demo.highlightFolder + "\\" + display->documentPath);
        if (resolved.size() < TQ_DOCUMENT_PATH_SIZE) {
            std::memcpy(display->documentPath, resolved.c_str(), resolved.size() + 1);
        }
    }
    display->status = 1; // send the viewer the highlight style
    demo.displayed = true;
    PostMessageA(demo.frame, kDisplayed, 0, 0);
    return 0;
}

// The reference viewer keeps a current hit, which F3 and Shift+F3 (n, p) move; the title
// says where the reader is, asked through the engine's pass-through command.
void ShowHitInTitle() {
    if (!demo.engine || demo.printHits) {
        return;
    }
    LRESULT current = SendMessageA(demo.engine, VEM_CMD_4703, RVC_CURRENT_HIT, 0);
    LRESULT count = SendMessageA(demo.engine, VEM_CMD_4703, RVC_HIT_COUNT, 0);
    char where[64];
    if (current > 0) {
        std::snprintf(where, sizeof where, " - hit %ld of %ld", long(current), long(count));
    } else {
        std::snprintf(where, sizeof where, " - %ld hits", long(count));
    }
    std::string title = "hitview demo - " + demo.highlightPath + where;
    SetWindowTextA(demo.frame, title.c_str());
}

void MarkReady() {
    RedrawWindow(demo.frame, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (!demo.readyFile.empty()) {
        if (std::FILE* ready = std::fopen(demo.readyFile.c_str(), "wb")) {
            std::fputs(demo.failed ? "failed\n" : "painted\n", ready);
            std::fclose(ready);
        }
    }
}

// Told in the file's bytes, as hitview hits tells them: for plain text the viewer decoded
// they are not the text's.
void CALLBACK PrintHit(void*, LONG, DWORD, const char*, LONGLONG fileOffset, DWORD fileLength) {
    std::printf("%s %lu\n", std::to_string(static_cast<long long>(fileOffset)).c_str(),
                static_cast<unsigned long>(fileLength));
}

// Called inside the display, after the last chunk was answered: what the display posted is
// queued behind this, so the quit comes after it.
void CALLBACK PrintDone(void*, HWND, LRESULT answer) {
    PostMessageA(demo.frame, kPrinted, answer ? 1 : 0, 0);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case HM_NOTIFY:
        switch (wParam) {
        case HQ_VIEW_NAME_1:
        case HQ_VIEW_NAME_2: {
            SizedText* name = reinterpret_cast<SizedText*>(lParam);
            std::strcpy(name->text, "hitview-demo");
            return 1;
        }
        case HN_STATUS:
            if (lParam == HN_STATUS_FAILED) {
                demo.failed = true;
                std::fprintf(stderr, "hitview-demo: the engine could not show %s\n",
                             demo.highlightPath.c_str());
                SetWindowTextA(window, "hitview demo: the document could not be shown");
                PostMessageA(window, demo.printHits ? kPrinted : kSettled, 0, 0);
            }
            return 0;
        case HQ_DISPLAY_VALUE:
            demo.displayAsked = true;
            return 0; // no display value
        default:
            return 0; // no view kind
        }
    case kDisplayed:
        // Everything the display posted is queued behind this; settle after it.
        PostMessageA(window, kSettled, 0, 0);
        return 0;
    case kSettled:
        ShowHitInTitle();
        MarkReady();
        if (demo.smoke) {
            if (!demo.failed) {
                std::printf("hitview-demo: showed %s\n", demo.highlightPath.c_str());
            }
            DestroyWindow(window);
        }
        return 0;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == RVN_CURRENT_HIT) {
            ShowHitInTitle();
        }
        return 0;
    case kPrinted:
        if (!wParam) {
            demo.failed = true;
        }
        std::fflush(stdout);
        DestroyWindow(window);
        return 0;
    case WM_SIZE:
        if (demo.engine) {
            MoveWindow(demo.engine, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kExitTimer) {
            if (demo.smoke) {
                demo.failed = true;
                std::fprintf(stderr, "hitview-demo: %s was not shown within %u ms\n",
                             demo.highlightPath.c_str(), kSmokeTimeout);
            }
            DestroyWindow(window);
        } else if (wParam == kDisplayStartCheck) {
            KillTimer(window, kDisplayStartCheck);
            if (!demo.displayAsked) {
                std::fprintf(stderr,
                             "hitview-demo: nothing to display in %s (no highlight file?)\n",
                             demo.highlightPath.c_str());
                demo.failed = true;
                DestroyWindow(window);
            }
        } else if (wParam == kPrintTimeout) {
            std::fprintf(stderr, "hitview-demo: no display within %u s\n", kPrintTimeoutMs / 1000);
            demo.failed = true;
            DestroyWindow(window);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(demo.failed || (demo.smoke && !demo.displayed) ? kExitInput : kExitOk);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int Fail(int status, const char* message, const std::string& detail) {
    std::fprintf(stderr, "hitview-demo: %s%s\n", message, detail.c_str());
    return status;
}

const char kUsage[] =
    "usage: hitview-demo [--ready-file FILE] [--exit-after MS] [--at X,Y] [HIGHLIGHT-FILE]\n"
    "       hitview-demo --smoke HIGHLIGHT-FILE\n"
    "       hitview-demo --print-hits [HIGHLIGHT-FILE]\n"
    "       hitview-demo --version\n"
    "Shows the document of a highlight file with its hits marked (the bundled example without\n"
    "one); F3 and Shift+F3 (or n and p) move to the next and previous hit. --print-hits\n"
    "shows nothing and prints each hit as OFFSET LENGTH instead.\n";

} // namespace

int main(int argc, char** argv) {
    unsigned exitAfter = 0;
    int left = 0;
    int top = 0;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ready-file") == 0 && i + 1 < argc) {
            demo.readyFile = argv[++i];
        } else if (std::strcmp(argv[i], "--exit-after") == 0 && i + 1 < argc) {
            exitAfter = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--smoke") == 0 && i + 1 < argc) {
            demo.smoke = true;
            demo.highlightPath = FullPath(argv[++i]);
            named = true;
            exitAfter = kSmokeTimeout;
        } else if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d", &left, &top) != 2) {
                std::fprintf(stderr, "hitview-demo: --at wants X,Y, not %s\n%s", argv[i], kUsage);
                return kExitUsage;
            }
        } else if (std::strcmp(argv[i], "--print-hits") == 0) {
            demo.printHits = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("hitview-demo %s\n", TQ_VERSION_STRING);
            return kExitOk;
        } else if (argv[i][0] == '-' || named) {
            std::fprintf(stderr, "hitview-demo: unexpected argument %s\n%s", argv[i], kUsage);
            return kExitUsage;
        } else {
            demo.highlightPath = FullPath(argv[i]);
            named = true;
        }
    }
    if (demo.printHits) {
        // Lines end in LF alone, as hitview's do, so the two can be compared byte for byte.
        _setmode(_fileno(stdout), _O_BINARY);
    }
    if (demo.highlightPath.empty()) {
        demo.highlightPath = BundledExample();
        if (demo.highlightPath.empty()) {
            return Fail(kExitInput, "the bundled example was not found; name a highlight file", "");
        }
    }
    demo.highlightFolder = FolderOf(demo.highlightPath);

    HMODULE engineLibrary = LoadLibraryA("tqxmlview.dll");
    if (!engineLibrary) {
        return Fail(kExitEngine, "cannot load ", "tqxmlview.dll");
    }
    HMODULE viewerLibrary = LoadLibraryA("tqvapi.dll");
    if (!viewerLibrary) {
        return Fail(kExitEngine, "cannot load ", "tqvapi.dll");
    }

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA frameClass;
    std::memset(&frameClass, 0, sizeof frameClass);
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(COLOR_WINDOW + 1));
    frameClass.lpszClassName = kFrameClass;
    RegisterClassA(&frameClass);
    std::string title = "hitview demo - " + demo.highlightPath;
    demo.frame = CreateWindowExA(0, kFrameClass, title.c_str(), WS_OVERLAPPEDWINDOW, left, top, 900,
                                 640, nullptr, nullptr, instance, nullptr);
    if (!demo.frame) {
        return Fail(kExitEngine, "cannot create the frame window", "");
    }

    std::memset(&demo.record, 0, sizeof demo.record);
    demo.record.hostWindow = demo.frame;
    demo.record.moduleHandle = viewerLibrary;
    demo.record.displayCallback = OnDisplay;
    if (demo.printHits) {
        ReferenceViewerSettings settings = ReferenceViewerDefaults();
        settings.flags = RVF_STREAM | RVF_FILE_HITS;
        settings.fileHitSink = PrintHit;
        settings.displayNotify = PrintDone;
        static_assert(sizeof settings <= sizeof demo.record.viewerData, "settings fit");
        std::memcpy(demo.record.viewerData, &settings, sizeof settings);
    }
    RECT client;
    GetClientRect(demo.frame, &client);
    // The class is the library's: it is found under the library's module handle.
    demo.engine = CreateWindowExA(0, TQ_ENGINE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                  client.bottom, demo.frame, nullptr, engineLibrary, &demo.record);
    if (!demo.engine) {
        return Fail(kExitEngine, "cannot create the tqXMLVIEW window", "");
    }

    HighlightStyle style;
    std::memset(&style, 0, sizeof style);
    style.textColor = RGB(0, 0, 0);
    style.backgroundColor = RGB(255, 214, 0);
    SendMessageA(demo.engine, VEM_SET_HIGHLIGHT_STYLE, 0, reinterpret_cast<LPARAM>(&style));
    SendMessageA(demo.engine, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0);
    OpenPathRecord pathRecord;
    pathRecord.path = demo.highlightPath.c_str();
    OpenRequest request;
    request.reserved = 0;
    request.pathRecord = &pathRecord;
    if (!SendMessageA(demo.engine, VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&request))) {
        return Fail(kExitInput, "the engine did not open ", demo.highlightPath);
    }
    if (demo.printHits) {
        SetTimer(demo.frame, kPrintTimeout, kPrintTimeoutMs, nullptr);
        SetTimer(demo.frame, kDisplayStartCheck, kDisplayStartCheckMs, nullptr);
    } else {
        ShowWindow(demo.frame, SW_SHOW);
        UpdateWindow(demo.frame);
    }
    if (exitAfter) {
        SetTimer(demo.frame, kExitTimer, exitAfter, nullptr);
    }

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return int(message.wParam);
}
