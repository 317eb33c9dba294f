// VEWndProc: decodes each message and hands it to its handler inside the fault guard.
#include <windows.h>

#include "engine/DeferredDisplay.h"
#include "engine/CommandTranslation.h"
#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"
#include "engine/FaultGuard.h"
#include "engine/MessageRouting.h"
#include "engine/HitEmission.h"
#include "tqxmlview.h"

namespace {

// RunGuarded passes its body a single pointer, so one message's arguments travel in this record
// and its answer comes back in it.
struct MessageCall {
    EngineInstance* instance; // as slot 4 held it on arrival
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Starts at 0 and is read only when the guarded work ran to its end.
    LRESULT result;
};

LRESULT PassOn(const MessageCall& call) {
    return DefWindowProcA(call.window, call.message, call.wParam, call.lParam);
}

// The instance can be null here only for WM_CREATE and WM_DESTROY, because VEWndProc answers every
// other message itself when the window has none. That is why the other cases use it unchecked; a
// new case may do the same.
LRESULT Dispatch(const MessageCall& call) {
    EngineInstance* instance = call.instance;
    const WPARAM wParam = call.wParam;
    const LPARAM lParam = call.lParam;

    switch (call.message) {
    case WM_CREATE:
        if (instance) { // created already: a second instance would orphan the first
            return PassOn(call);
        }
        if (!OnCreate(call.window, reinterpret_cast<const CREATESTRUCTA*>(lParam))) {
            // Answering WM_CREATE with -1 makes the system destroy the window, and the creating
            // call returns null.
            return -1;
        }
        return PassOn(call);
    case WM_DESTROY:
        OnDestroy(instance);
        return 0;
    case WM_SIZE:
        OnSize(instance, lParam);
        return PassOn(call);
    case WM_SETFOCUS:
        OnSetFocus(instance);
        return 0;
    case WM_NOTIFY:
        return OnNotify(call.window, reinterpret_cast<NMHDR*>(lParam));
    case WM_KEYDOWN:
        return OnKeyDown(call.window, wParam, lParam) ? 0 : PassOn(call);
    case WM_CHAR:
        OnChar(call.window, wParam);
        return PassOn(call);
    case WM_TIMER:
        OnDisplayTimer(instance, call.window, wParam);
        return 0;
    case VEM_FOCUS_RELAY_1:
    case VEM_FOCUS_RELAY_2:
        return RelayToFocusWindow(instance, call.message, wParam, lParam);
    case VWM_CMD_4001:
        // Any other wParam is swallowed: it gets 0 and reaches neither the viewer nor the default
        // procedure.
        if (wParam == 2) {
            SendToViewer(instance, VWM_CMD_4001, wParam, lParam);
        }
        return 0;
    case VWM_OPTION:
        return OnOption(instance, wParam, lParam);
    case VWN_EVENT:
        // The host's answer is dropped; the sender gets the default procedure's result whether or
        // not the host was told.
        if (wParam == 1 || wParam == 2) {
            SendMessageA(instance->hostWindow, HM_NOTIFY, wParam, lParam);
        }
        return PassOn(call);
    case VWN_EVENT_B:
        if (wParam == 1) {
            SendMessageA(instance->hostWindow, HM_EVENT_B, 1, lParam);
        }
        return 0;
    case VWN_TEXT:
        OnTextChunk(instance, reinterpret_cast<const TextChunk*>(lParam));
        return 0;
    case VWN_TEXT_ENCODED:
        return OnEncodedTextChunk(instance, wParam, reinterpret_cast<const TextChunk*>(lParam));
    case VWN_RELAY:
        SendMessageA(instance->hostWindow, HM_RELAY, wParam, lParam);
        return 0;
    case VEM_CONTROL:
        return OnControl(instance, call.window, wParam, lParam);
    default:
        if (IsTranslatedHostCommand(call.message)) {
            return TranslateHostCommand(instance, call.message, wParam, lParam);
        }
        return PassOn(call);
    }
}

void DispatchGuarded(void* context) {
    MessageCall* call = static_cast<MessageCall*>(context);
    call->result = Dispatch(*call);
}

} // namespace

extern "C" LRESULT CALLBACK VEWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EngineInstance* instance = InstanceOf(window);
    // Windows sends messages such as WM_NCCREATE before WM_CREATE, when no instance can exist yet.
    if (!instance && message != WM_CREATE && message != WM_DESTROY) {
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // Handlers send messages, so this procedure can be entered again while an outer call is still
    // emitting. If a nested message faults with wasEmitting 1, the flag stays 1 and ClearTerms
    // keeps refusing while the outer emission goes on; with wasEmitting 0 the flag is reset, or
    // ClearTerms would refuse from then on.
    const LONG wasEmitting = instance ? instance->emittingHits : 0;
    const LONG wasDisplaying = instance ? instance->displayRunning : 0;
    MessageCall call = {instance, window, message, wParam, lParam, 0};
    if (RunGuarded(DispatchGuarded, &call)) {
        return call.result;
    }
    // The fault may have struck after a teardown freed the instance; only a live one is
    // reported, and only the emission and the display this message began
    // are ended.
    if (instance && IsWindow(window) && InstanceOf(window) == instance) {
        if (!wasEmitting) {
            instance->emittingHits = 0;
        }
        if (!wasDisplaying) {
            instance->displayRunning = 0;
        }
        ReportFault(instance);
    }
    return 0;
}
