/* minimal-host.exe: the least a host in C does to have the engine mark a document. It links
 * the import libraries of tqxmlview.dll and tqvapi.dll, opens the highlight file named on its
 * command line in a hidden window, and prints every hit as OFFSET LENGTH, one a line.
 * Exit status: 0 displayed, 1 the file could not be opened or displayed, 2 a usage error. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

#include <ReferenceViewerSettings.h>
#include <tqxmlview.h>

#define DISPLAYED (WM_APP + 1) /* wParam: the viewer's answer to the display */
#define GIVE_UP_TIMER 1
#define GIVE_UP_MS 30000

static HWND host;
static HostCreateRecord record; /* lives as long as the engine window */
static char folder[MAX_PATH];   /* the highlight file's, with its final backslash */
static int failed;

static int IsAbsolute(const char* path) {
    return path[0] == '\\' || path[0] == '/' ||
           (path[0] && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

/* The engine hands the viewer the link as written, and the viewer would take a relative one
 * from the current folder: it is made whole here, from the highlight file's folder. */
static LONG CALLBACK OnDisplay(HostCreateRecord* unused, DisplayCallbackRecord* display) {
    char whole[TQ_DOCUMENT_PATH_SIZE];
    (void)unused;
    if (display->documentPath[0] && !IsAbsolute(display->documentPath) &&
        strlen(folder) + strlen(display->documentPath) < sizeof whole) {
        strcpy(whole, folder);
        strcat(whole, display->documentPath);
        strcpy(display->documentPath, whole);
    }
    return 0;
}

static void CALLBACK PrintHit(void* context, LONG offset, DWORD length, const char* text) {
    (void)context;
    (void)text;
    printf("%ld %lu\n", (long)offset, (unsigned long)length);
}

/* Called inside the display: what the display posted is queued before this. */
static void CALLBACK DisplayAnswered(void* context, HWND viewer, LRESULT answer) {
    (void)context;
    (void)viewer;
    PostMessageA(host, DISPLAYED, answer == 1, 0);
}

/* The reference viewer reads its settings from the start of viewerData: stream the
 * document and hand every hit to PrintHit. */
static ReferenceViewerSettings ViewerSettings(void) {
    ReferenceViewerSettings settings = ReferenceViewerDefaults();
    settings.flags = RVF_STREAM;
    settings.hitSink = PrintHit;
    settings.displayNotify = DisplayAnswered;
    return settings;
}

static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HM_NOTIFY) {
        if (wParam == HQ_VIEW_NAME_1 || wParam == HQ_VIEW_NAME_2) {
            SizedText* name = (SizedText*)lParam;
            strcpy(name->text, "minimal-host");
        } else if (wParam == HN_STATUS && lParam == HN_STATUS_FAILED) {
            failed = 1;
            PostQuitMessage(1);
        }
        return 0; /* no view kind, no display value */
    }
    if (message == DISPLAYED) {
        PostQuitMessage(failed || !wParam);
        return 0;
    }
    if (message == WM_TIMER && wParam == GIVE_UP_TIMER) {
        fputs("minimal-host: no display came (not a highlight file, or no link?)\n", stderr);
        PostQuitMessage(1);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int main(int argc, char** argv) {
    HMODULE engineModule = NULL;
    HMODULE viewerModule = NULL;
    WNDCLASSA hostClass = {.lpfnWndProc = HostProc, .lpszClassName = "minimal-host"};
    OpenPathRecord pathRecord;
    OpenRequest request;
    char path[MAX_PATH];
    char* name = NULL;
    HWND engine;
    MSG message;
    ReferenceViewerSettings settings;

    if (argc != 2) {
        fputs("usage: minimal-host HIGHLIGHT-FILE\n", stderr);
        return 2;
    }
    if (!GetFullPathNameA(argv[1], sizeof path, path, &name) || !name ||
        strlen(path) >= TQ_HIGHLIGHT_PATH_SIZE) {
        fprintf(stderr, "minimal-host: %s: no usable path\n", argv[1]);
        return 1;
    }
    memcpy(folder, path, (size_t)(name - path));
    folder[name - path] = '\0';
    /* Hit lines end in LF alone, whatever the console. */
    _setmode(_fileno(stdout), _O_BINARY);

    /* Both libraries were loaded with the program, through their import libraries, and have
     * registered their classes. The engine's class is its library's own, found under the
     * handle of the module that holds VEWndProc. The viewer's is global; the call is all it
     * takes to have the loader bring tqvapi.dll. */
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)VEWndProc, &engineModule) ||
        !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)RegisterReferenceViewer, &viewerModule) ||
        !RegisterReferenceViewer(viewerModule)) {
        fputs("minimal-host: the libraries are not loaded\n", stderr);
        return 1;
    }

    hostClass.hInstance = GetModuleHandleA(NULL);
    RegisterClassA(&hostClass);
    host = CreateWindowExA(0, "minimal-host", "minimal-host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                           NULL, NULL, hostClass.hInstance, NULL);

    record.hostWindow = host;
    record.moduleHandle = viewerModule;
    record.displayCallback = OnDisplay;
    settings = ViewerSettings();
    memcpy(record.viewerData, &settings, sizeof settings);
    engine = CreateWindowExA(0, TQ_ENGINE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, host,
                             NULL, engineModule, &record);
    if (!host || !engine) {
        fputs("minimal-host: the windows cannot be created\n", stderr);
        return 1;
    }

    pathRecord.path = path;
    request.reserved = 0;
    request.pathRecord = &pathRecord;
    if (!SendMessageA(engine, VEM_CONTROL, VEC_OPEN, (LPARAM)&request)) {
        fprintf(stderr, "minimal-host: the engine did not open %s\n", path);
        return 1;
    }
    SetTimer(host, GIVE_UP_TIMER, GIVE_UP_MS, NULL);
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (failed) {
        fprintf(stderr, "minimal-host: the engine could not show %s\n", path);
    }
    fflush(stdout);
    DestroyWindow(host);
    return (int)message.wParam;
}
