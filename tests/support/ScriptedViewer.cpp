// The one scripted tqVAPI viewer.
#include "support/ScriptedViewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

// Acts as the display window that an engine creates as its child, with behaviour driven by
// viewerScript. ViewerProc logs the messages it handles in viewerLog and then answers from the
// script. A display query makes it send the document to the parent window through HandOverDocument
// and SendChunk, and the hit requests the engine sends back arrive in the same procedure while
// that query is still open. The script, log and hit count are globals shared by all viewers, so a
// test calls ResetViewer before it sets up its own script.
MessageLog viewerLog;
ViewerScript viewerScript;
int64_t viewerHits = 0;

namespace {

// Kept in creation order, which ViewerOf relies on to find the newest viewer of an engine.
std::vector<HWND> liveViewers; // scripted viewers created and not yet destroyed

// Binary mode keeps line ends as they are stored, so chunk offsets count the bytes on disk. A null
// path answers false like a file that cannot be opened.
bool ReadWholeFile(const char* path, std::string* text) {
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        return false;
    }
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text->append(buffer, got);
    }
    std::fclose(file);
    return true;
}

// The sends are synchronous, so chunk may live on this stack and bytes need only last until the
// call returns. With a code page set, onChunkAnswer can run twice for one chunk: once for the
// encoded offer and once for the plain text that follows a 0 answer.
void SendChunk(HWND viewer, LONG offset, const char* bytes, uint32_t size) {
    TextChunk chunk = {offset, size, bytes};
    LRESULT encoded = 0;
    if (viewerScript.codePage) {
        encoded = SendMessageA(GetParent(viewer), VWN_TEXT_ENCODED, viewerScript.codePage,
                               reinterpret_cast<LPARAM>(&chunk));
        viewerScript.encodedAnswers.push_back(encoded);
        if (viewerScript.onChunkAnswer) {
            viewerScript.onChunkAnswer(VWN_TEXT_ENCODED, viewerScript.codePage, encoded);
        }
    }
    if (!encoded) {
        LRESULT answer =
            SendMessageA(GetParent(viewer), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        if (viewerScript.onChunkAnswer) {
            viewerScript.onChunkAnswer(VWN_TEXT, 0, answer);
        }
    }
}

// Walks the text once, taking the chunk sizes in rotation and cutting the last one to what is
// left: 10 bytes with sizes 3 and 5 go as 3 bytes at offset 0, 5 at offset 3 and 2 at offset 8.
void HandOverDocument(HWND viewer, const char* path) {
    std::string read;
    const bool fromFile = !viewerScript.document;
    // An unreadable or empty file sends nothing at all, whereas an empty scripted document still
    // sends one empty chunk, because the loop below tests its condition last.
    if (fromFile && (!ReadWholeFile(path, &read) || read.empty())) {
        return;
    }
    const std::string& text = fromFile ? read : *viewerScript.document;
    const std::vector<uint32_t>& sizes = viewerScript.chunkSizes;
    size_t done = 0;
    size_t turn = 0;
    do {
        uint32_t size = sizes.empty() ? 4096 : sizes[turn % sizes.size()];
        ++turn;
        // A file must advance by at least one byte in each turn, or a size of 0 would keep the
        // loop in place.
        if (size == 0 && fromFile) {
            size = 1;
        }
        size = static_cast<uint32_t>(std::min<size_t>(size, text.size() - done));
        std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
        std::memcpy(bytes.get(), text.data() + done, size);
        SendChunk(viewer, static_cast<LONG>(done), bytes.get(), size);
        done += size;
        if (size == 0 && turn > sizes.size()) {
            break; // only empty chunks were chosen
        }
    } while (done < text.size());
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Counted ahead of everything else, so that with recording off a hit costs no more than this
    // increment; inspect, onHit and chunkOnHit are then skipped as well.
    if (message == VWM_ADD_HIT) {
        ++viewerHits;
        if (!viewerScript.record) {
            return 0;
        }
    }
    if (message == WM_NCCREATE) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    bool ours = message == WM_CREATE || message == WM_DESTROY || message == WM_SIZE ||
                message == WM_SETFOCUS || message >= WM_USER;
    if (!ours) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Runs before the message is added, so viewerLog does not yet hold the message that inspect is
    // looking at.
    if (viewerScript.inspect) {
        viewerScript.inspect(window, message, wParam, lParam);
    }
    // The cases below write their copies through entry without asking whether recording is on;
    // when it is off, they fill this throwaway instead of the log.
    Received unrecorded{};
    Received& entry =
        viewerScript.record ? viewerLog.Add(window, message, wParam, lParam) : unrecorded;

    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        entry.record =
            CopyRecord<ViewerCreateRecord>(reinterpret_cast<LPARAM>(create->lpCreateParams));
        if (const ViewerCreateRecord* made =
                static_cast<const ViewerCreateRecord*>(create->lpCreateParams)) {
            // The second name wins when both are given, and the entry's text stays empty when
            // neither is.
            const char* name = made->name2 ? made->name2 : made->name1;
            if (name) {
                entry.text = name;
            }
        }
        // Answering -1 makes the window's creation fail, so the window must not enter liveViewers.
        if (viewerScript.failCreate) {
            return -1;
        }
        liveViewers.push_back(window);
        return 0;
    }
    case WM_DESTROY:
        liveViewers.erase(std::remove(liveViewers.begin(), liveViewers.end(), window),
                          liveViewers.end());
        return 0;
    case VWM_QUERY:
        if (wParam == VWQ_FOCUS_WINDOW) {
            if (viewerScript.nameFocusWindow) {
                *reinterpret_cast<HWND*>(lParam) =
                    viewerScript.focusWindow ? viewerScript.focusWindow : window;
            }
            return viewerScript.focusAnswer;
        }
        if (wParam == VWQ_DISPLAY) {
            const DisplayRequest* request = reinterpret_cast<const DisplayRequest*>(lParam);
            // The record and path are stored before the hand-over, since the chunks can bring hit
            // requests into this procedure before the query is answered.
            entry.record = CopyRecord<DisplayRequest>(lParam);
            entry.text = request->documentPath;
            if (viewerScript.sendDocumentOnDisplay) {
                HandOverDocument(window, request->documentPath);
            }
            return viewerScript.displayAnswer;
        }
        return 0;
    case VWM_OPTION:
        if (wParam == VWO_CACHED_2 && lParam) {
            const LONG* array = reinterpret_cast<const LONG*>(lParam);
            // The first LONG counts those that follow it, so a leading 3 gives (3 + 1) * 4 = 16
            // bytes to copy.
            entry.record = CopyRecord(lParam, (static_cast<size_t>(array[0]) + 1) * 4);
        }
        // Options 0 to 15 index the table; the bound keeps a larger number from reading past its
        // end.
        return wParam < std::size(viewerScript.optionAnswer) ? viewerScript.optionAnswer[wParam]
                                                             : viewerScript.otherOptionAnswer;
    case VWM_SET_HIGHLIGHT_STYLE:
        entry.record = CopyRecord<HighlightStyle>(lParam);
        return 0;
    case VWM_GOTO:
        // Only the engine's own posted record is known to be one; a host command may send
        // anything through.
        if (entry.posted) {
            entry.record = CopyRecord<GotoRecord>(lParam);
        }
        return 0;
    case VWM_ADD_HIT:
        // The current request is already in the log, so the first hit passes 1.
        if (viewerScript.onHit) {
            viewerScript.onHit(GetParent(window), static_cast<int>(viewerLog.Count(VWM_ADD_HIT)));
        }
        // Sent from within the hit request, this chunk reaches the engine while it still waits for
        // the answer to that hit.
        if (!viewerScript.chunkOnHit.empty()) {
            const std::string& more = viewerScript.chunkOnHit;
            TextChunk chunk = {viewerScript.chunkOnHitOffset, static_cast<DWORD>(more.size()),
                               more.data()};
            SendMessageA(GetParent(window), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        }
        return 0;
    default:
        // The recorded system messages without a case of their own, such as WM_SIZE and
        // WM_SETFOCUS, still need their default handling.
        if (message < WM_USER) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        if (viewerScript.faultOnCommand) {
            RaiseAccessViolation();
        }
        return viewerScript.commandAnswer;
    }
}

} // namespace

// The list of live viewers is left alone, because windows that outlast a reset must still be found
// by ViewerOf.
void ResetViewer() {
    viewerLog.Clear();
    viewerScript = ViewerScript();
    viewerHits = 0;
}

void RegisterScriptedViewer() {
    WNDCLASSA existing;
    HINSTANCE module = GetModuleHandleA(nullptr);
    // A global class of the name (a viewer library's) is found too, but is not ours.
    if (GetClassInfoA(module, TQ_VIEWER_CLASS, &existing) && existing.lpfnWndProc == ViewerProc) {
        return;
    }
    // Without CS_GLOBALCLASS the class belongs to this module alone, so it can be registered
    // beside a global class of the same name.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ViewerProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = TQ_VIEWER_CLASS;
    RegisterClassA(&windowClass);
}

HWND ViewerOf(HWND engine) {
    // Searched from the newest, so an engine that has replaced its viewer yields the later one.
    for (auto it = liveViewers.rbegin(); it != liveViewers.rend(); ++it) {
        if (GetParent(*it) == engine) {
            return *it;
        }
    }
    return nullptr;
}

void RaiseAccessViolation() {
    // A non-null address in the never-mapped first page: a real fault, not undefined
    // behaviour that a sanitizer would stop at first.
    volatile uintptr_t nowhere = 16;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
}
