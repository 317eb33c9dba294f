// The host side of an engine window: a host window that answers the engine's questions, its
// creation record with the display callback, and the record of every failure status posted.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "tqxmlview.h"

namespace hostkit {

// One message as the host window receives it.
struct HostMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted; // known only for messages dispatched by this kit's pump
};

// What a host window does beyond the defaults. answer sees every message first (after the
// status record has noted it) and answers it by returning true with *result set; otherwise
// the engine's questions get the defaults: no view kind (the engine takes 1), viewName,
// no display value, and every other message of the engine 0.
struct HostBehaviour {
    std::string viewName = "host";
    std::function<bool(const HostMessage& message, LRESULT* result)> answer;
    // The display callback; without it the record is left as the engine filled it.
    std::function<void(HostCreateRecord* record, DisplayCallbackRecord* display)> onDisplay;
};

// A top-level host window of this module; it keeps its behaviour until it is destroyed.
HWND CreateHostWindow(const HostBehaviour& behaviour = HostBehaviour(), const char* title = "host");
// The creation record of an engine window for host: its window, this module (where the
// viewer class is looked for first) and the display callback that reaches its behaviour.
// The caller keeps it alive while the engine window lives.
HostCreateRecord MakeHostRecord(HWND host);

// The failure statuses (HM_NOTIFY, HN_STATUS, HN_STATUS_FAILED) every host window of the kit
// has received since the last ClearFailureReports. A viewer's event 1 relayed with another
// value shares the numbers of HN_STATUS, so only the failure value counts. A counter, so that
// recording takes no memory.
size_t FailureReports();
void ClearFailureReports();

} // namespace hostkit
