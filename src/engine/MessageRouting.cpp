// Notifications relayed to the parent, the host and the viewer's focus window.
#include "engine/MessageRouting.h"

#include <commctrl.h>

#include "engine/DeferredDisplay.h"
#include "engine/OpenCommand.h"
#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"
#include "engine/MatchingOptions.h"
#include "tqxmlview.h"

// Passes notifications up to the parent window under the engine window's own handle and control
// id, sends other messages down to whichever window the viewer names as its focus, and dispatches
// the host's control sub-codes to the functions that carry them out. The id goes through ULONG so
// that it is not sign-extended where pointers are 8 bytes: an id of -1 becomes 0xFFFFFFFF.
static UINT_PTR ControlId(HWND window) {
    return static_cast<UINT_PTR>(static_cast<ULONG>(GetWindowLongA(window, GWL_ID)));
}

// The sender's header is rewritten in place, so the parent sees the engine window as the source
// while the code and any data after the header stay as they were.
LRESULT OnNotify(HWND window, NMHDR* header) {
    UINT_PTR id = ControlId(window);
    header->hwndFrom = window;
    header->idFrom = id;
    return SendMessageA(GetParent(window), WM_NOTIFY, id, reinterpret_cast<LPARAM>(header));
}

bool OnKeyDown(HWND window, WPARAM virtualKey, LPARAM keyData) {
    NMKEY key = {};
    key.hdr.hwndFrom = window;
    key.hdr.idFrom = ControlId(window);
    key.hdr.code = NM_KEYDOWN;
    key.nVKey = static_cast<UINT>(virtualKey);
    // The high word holds the scan code and key flags; the repeat count in the low word is
    // dropped, so 0x001E0001 gives 0x001E.
    key.uFlags = HIWORD(keyData);
    return SendMessageA(GetParent(window), WM_NOTIFY, key.hdr.idFrom,
                        reinterpret_cast<LPARAM>(&key)) != 0;
}

void OnChar(HWND window, WPARAM character) {
    NMCHAR notice = {};
    notice.hdr.hwndFrom = window;
    notice.hdr.idFrom = ControlId(window);
    notice.hdr.code = NM_CHAR;
    notice.ch = static_cast<UINT>(character);
    SendMessageA(GetParent(window), WM_NOTIFY, notice.hdr.idFrom,
                 reinterpret_cast<LPARAM>(&notice));
}

LRESULT RelayToFocusWindow(EngineInstance* instance, UINT message, WPARAM wParam, LPARAM lParam) {
    // Asked anew for each message, and checked with IsWindow because the handle named may no
    // longer belong to a window.
    HWND focus = QueryViewerFocusWindow(instance);
    // A viewer naming the engine window itself would send the relay round for ever.
    if (!focus || focus == instance->engineWindow || !IsWindow(focus)) {
        return 0;
    }
    return SendMessageA(focus, message, wParam, lParam);
}

LRESULT OnControl(EngineInstance* instance, HWND window, WPARAM subCode, LPARAM lParam) {
    switch (subCode) {
    case VEC_OPEN:
        // A null request is answered 0 here, before OnOpen is given it.
        if (!lParam) {
            return 0;
        }
        return OnOpen(window, instance, reinterpret_cast<const OpenRequest*>(lParam), false);
    case VEC_OPEN_UTF8:
        if (!lParam) {
            return 0;
        }
        return OnOpen(window, instance, reinterpret_cast<const OpenRequest*>(lParam), true);
    case VEC_SHOW_FIRST_HIT:
        // No sub-code here turns this off again; OnTextChunk then posts a single jump to the first
        // hit, held to one by firstHitSent.
        instance->showFirstHit = 1;
        return 1;
    case VEC_CLEAR_TERMS:
        return ClearTerms(instance) ? 1 : 0;
    case VEC_FAILURE_REASON:
        return instance->failureReason;
    case VEC_DISPLAY_NOW:
        return DisplayNow(instance, window);
    case VEC_SET_MATCHING:
        return SetMatching(instance, lParam);
    case VEC_MATCHING:
        return MatchingInForce(instance);
    default:
        return 0;
    }
}
