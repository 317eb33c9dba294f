// The tqXMLVIEW window class: registration, creation, teardown, size, focus, fault report.
#include "engine/EngineWindow.h"

#include <new>
#include <string.h>

#include "engine/DeferredDisplay.h"
#include "engine/EngineInstance.h"
#include "engine/MatchingOptions.h"
#include "base/Memory.h"
#include "tqxmlview.h"

// Registers the window class whose procedure is VEWndProc and looks after the EngineInstance that
// each of its windows carries in its extra bytes. OnCreate allocates that record zeroed and stores
// its address in the slot, InstanceOf reads it back, and OnDestroy tears the record down and
// clears the slot. The remaining functions work on the record: size, focus and queries go to the
// viewer window and come to nothing while there is none, while a fault is reported to the host.
int RegisterEngineClass(HINSTANCE module) {
    WNDCLASSA existing;
    if (GetClassInfoA(module, TQ_ENGINE_CLASS, &existing)) {
        return 1;
    }
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = VEWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = TQ_WINDOW_EXTRA_BYTES;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = TQ_ENGINE_CLASS;
    RegisterClassA(&windowClass); // a failure shows as the host's CreateWindowExA failing
    return 1;
}

// Null until OnCreate has stored the record, because Windows zeroes the extra bytes of a new
// window, and null again once OnDestroy has cleared the slot.
EngineInstance* InstanceOf(HWND window) {
    return reinterpret_cast<EngineInstance*>(GetWindowLongPtrA(window, TQ_INSTANCE_SLOT));
}

LRESULT SendToViewer(EngineInstance* instance, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!instance->viewerWindow) {
        return 0;
    }
    return SendMessageA(instance->viewerWindow, message, wParam, lParam);
}

// The viewer answers by writing through the pointer, which works because the send returns only
// after the message is handled.
HWND QueryViewerFocusWindow(EngineInstance* instance) {
    HWND focus = nullptr;
    SendToViewer(instance, VWM_QUERY, VWQ_FOCUS_WINDOW, reinterpret_cast<LPARAM>(&focus));
    return focus;
}

static void AskHostForViewName(EngineInstance* instance) {
    LONG* viewKind = &instance->viewKind;
    if (!SendMessageA(instance->hostWindow, HM_NOTIFY, HQ_VIEW_KIND,
                      reinterpret_cast<LPARAM>(viewKind))) {
        *viewKind = 1;
    }

    SizedText name;
    memset(&name, 0, sizeof name);
    name.capacity = TQ_VIEW_NAME_CAPACITY;
    SendMessageA(instance->hostWindow, HM_NOTIFY, *viewKind ? HQ_VIEW_NAME_2 : HQ_VIEW_NAME_1,
                 reinterpret_cast<LPARAM>(&name));

    // The copy stops at the first zero byte or at either buffer's limit, so an unterminated answer
    // still yields at most 63 characters and the terminator.
    size_t length = 0;
    while (length < TQ_VIEW_NAME_CAPACITY && length < TQ_VIEW_NAME_SIZE - 1 && name.text[length]) {
        ++length;
    }
    memcpy(instance->viewName, name.text, length);
    instance->viewName[length] = '\0';
}

int OnCreate(HWND window, const CREATESTRUCTA* create) {
    void* block = MemAllocZero(sizeof(EngineInstance));
    if (!block) {
        return 0;
    }
    EngineInstance* instance = static_cast<EngineInstance*>(block);
    instance->engineWindow = window;
    // The block is raw zeroed memory, so the dictionary is constructed in place; OnDestroy must
    // therefore call its destructor by hand before freeing the block.
    new (&instance->dictionary) TermDictionary();
    SetWindowLongPtrA(window, TQ_INSTANCE_SLOT, reinterpret_cast<LONG_PTR>(instance));

    HostCreateRecord* host =
        create ? static_cast<HostCreateRecord*>(create->lpCreateParams) : nullptr;
    // Without creation parameters the window still gets a record, but its host fields stay null
    // and the host slot is copied from the parent window.
    if (!host) {
        SetWindowLongA(window, TQ_HOST_SLOT, GetWindowLongA(GetParent(window), TQ_HOST_SLOT));
        return 1;
    }
    instance->moduleHandle = host->moduleHandle;
    instance->hostWindow = host->hostWindow;
    instance->hostRecord = host;

    memset(&instance->highlightStyle, 0, sizeof instance->highlightStyle);
    instance->highlightStyle.textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
    instance->highlightStyle.backgroundColor = GetSysColor(COLOR_HIGHLIGHT);

    AskHostForViewName(instance);
    return 1;
}

void OnDestroy(EngineInstance* instance) {
    if (!instance) {
        return;
    }
    if (instance->viewerWindow) {
        HWND viewer = instance->viewerWindow;
        // Cleared before the viewer is destroyed, so that a message arriving during DestroyWindow
        // finds no viewer to send to.
        instance->viewerWindow = nullptr;
        DestroyWindow(viewer);
    }
    instance->dictionary.~TermDictionary();
    ReleaseMatching(instance);
    // Comes after the viewer is gone, since the viewer may hold the last option array it was
    // handed until then.
    ReleaseOptionCache(&instance->options);
    MemFree(instance->longPaths);
    SetWindowLongPtrA(instance->engineWindow, TQ_INSTANCE_SLOT, 0);
    MemFree(instance);
}

void OnSize(EngineInstance* instance, LPARAM size) {
    if (instance->viewerWindow) {
        MoveWindow(instance->viewerWindow, 0, 0, LOWORD(size), HIWORD(size), FALSE);
    }
}

void OnSetFocus(EngineInstance* instance) {
    if (!instance->viewerWindow) {
        return;
    }
    HWND focus = QueryViewerFocusWindow(instance);
    if (focus) {
        SetFocus(focus);
    }
}

void ReportFault(EngineInstance* instance, LONG reason) {
    instance->failureReason = reason;
    InvalidateRect(instance->engineWindow, nullptr, TRUE);
    // Posted rather than sent, so the host handles the failure later from its message loop and not
    // inside this call.
    PostMessageA(instance->hostWindow, HM_NOTIFY, HN_STATUS, HN_STATUS_FAILED);
}
