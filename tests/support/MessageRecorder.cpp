// The recording window class and the one-line descriptions of what it recorded.
#include "support/MessageRecorder.h"

#include "support/MessageSequence.h"

#include <cstdio>

namespace {

// Routes the messages of every window of one class to a single current recorder, which stores
// them, lets a test's callback answer them, and later prints them as lines. The window procedure
// is static and finds its recorder through this pointer; while it is null, messages just get the
// default handling. Windows are printed by role instead of by handle, so the lines stay equal from
// run to run.
MessageRecorder* active = nullptr;

struct KnownMessage {
    UINT message;
    const char* name;
};

// Serves both as the filter and as the source of names: a message added here also starts to appear
// in the lines of Take and TakeNames.
const KnownMessage engineMessages[] = {
    {WM_NCCREATE, "WM_NCCREATE"}, {WM_CREATE, "WM_CREATE"},       {WM_SIZE, "WM_SIZE"},
    {WM_MOVE, "WM_MOVE"},         {WM_DESTROY, "WM_DESTROY"},     {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_TIMER, "WM_TIMER"},
    {WM_NOTIFY, "WM_NOTIFY"},     {WM_KEYDOWN, "WM_KEYDOWN"},     {WM_CHAR, "WM_CHAR"},
    {WM_CLOSE, "WM_CLOSE"},
};

std::string NameOf(UINT message) {
    for (const KnownMessage& known : engineMessages) {
        if (known.message == message) {
            return known.name;
        }
    }
    return MessageName(message);
}

// Each half goes through short to keep its sign: a low word of 0xFFF6 prints as -10, not 65526.
std::string Coordinates(LPARAM lParam) {
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", int(short(LOWORD(lParam))),
                  int(short(HIWORD(lParam))));
    return text;
}

} // namespace

bool IsEngineMessage(UINT message) {
    for (const KnownMessage& known : engineMessages) {
        if (known.message == message) {
            return true;
        }
    }
    // Takes in 0x0400 to 0x7FFF, the range for private window class messages; WM_APP and
    // registered messages lie above it and are left out.
    return message >= WM_USER && message < 0x8000;
}

MessageRecorder::MessageRecorder() {
    active = this;
}

// The windows go first, while this recorder is still the active one, so their destruction messages
// are still recorded and reach react. The pointer is cleared only if no later recorder has taken
// it over.
MessageRecorder::~MessageRecorder() {
    DestroyAll();
    if (active == this) {
        active = nullptr;
    }
}

const char* MessageRecorder::ClassName() {
    static const char name[] = "tqTestRecorder";
    WNDCLASSA existing;
    HINSTANCE module = GetModuleHandleA(nullptr);
    // Registering a name twice fails, so the class is looked up first; this also lets every
    // recorder of the process share one registration.
    if (!GetClassInfoA(module, name, &existing)) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.cbWndExtra = 8;
        windowClass.hInstance = module;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(COLOR_WINDOW + 1));
        windowClass.lpszClassName = name;
        RegisterClassA(&windowClass);
    }
    return name;
}

LRESULT CALLBACK MessageRecorder::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    MessageRecorder* recorder = active;
    if (!recorder) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // CreateWindowExA sends messages before it returns the handle, so the first unknown window
    // seen meanwhile takes the pending role. RoleOf marks unknown windows with a leading question
    // mark, so a role must not begin with one.
    if (!recorder->pendingRole.empty() && recorder->RoleOf(window)[0] == '?') {
        recorder->Name(window, recorder->pendingRole);
    }
    LPARAM recorded = lParam;
    // The CREATESTRUCT lives only during the message and its address says nothing to a test, so
    // the creation parameter inside it is kept instead. The callback below still gets the original
    // lParam.
    if ((message == WM_NCCREATE || message == WM_CREATE) && lParam) {
        recorded =
            reinterpret_cast<LPARAM>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    }
    // Recorded before react runs, so messages the callback causes by sending come after the one
    // that triggered them.
    recorder->messages.push_back({window, message, wParam, recorded});
    LRESULT answer = 0;
    if (recorder->react && recorder->react(window, message, wParam, lParam, &answer)) {
        return answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MessageRecorder::Create(const std::string& role, HWND parent, DWORD style, Placement place,
                             LONG_PTR id, void* param) {
    pendingRole = role;
    HWND window =
        CreateWindowExA(0, ClassName(), nullptr, style, place.x, place.y, place.width, place.height,
                        parent, reinterpret_cast<HMENU>(id), GetModuleHandleA(nullptr), param);
    // Cleared even when creation fails, or the next unknown window would take this role.
    pendingRole.clear();
    if (window) {
        Name(window, role);
        created.push_back(window);
    }
    return window;
}

void MessageRecorder::Name(HWND window, const std::string& role) {
    // A known handle gets its role replaced, which also covers a handle the system reuses for a
    // new window.
    for (auto& entry : roles) {
        if (entry.first == window) {
            entry.second = role;
            return;
        }
    }
    roles.emplace_back(window, role);
}

std::string MessageRecorder::RoleOf(HWND window) const {
    if (!window) {
        return "null";
    }
    for (const auto& entry : roles) {
        if (entry.first == window) {
            return entry.second;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "?%p", static_cast<void*>(window));
    return text;
}

void MessageRecorder::DestroyAll() {
    // Newest first, so that children go before the parents that would take them along.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        // A window may already be gone, closed by the test or destroyed along with its parent.
        if (IsWindow(*it)) {
            DestroyWindow(*it);
        }
    }
    created.clear();
}

std::string MessageRecorder::Describe(const RecordedMessage& message, bool withParameters) const {
    std::string line = RoleOf(message.window) + " " + NameOf(message.message);
    if (!withParameters) {
        return line;
    }
    // In the focus messages wParam is the other window's handle, so it is printed as a role, or as
    // null when there is none.
    if (message.message == WM_SETFOCUS || message.message == WM_KILLFOCUS) {
        line += " " + RoleOf(reinterpret_cast<HWND>(message.wParam));
    } else {
        line += " " + std::to_string(static_cast<unsigned long long>(message.wParam));
    }
    if (message.message == WM_SIZE || message.message == WM_MOVE) {
        line += " " + Coordinates(message.lParam);
    } else {
        line += " " + std::to_string(static_cast<long long>(message.lParam));
    }
    return line;
}

std::vector<std::string> MessageRecorder::Take() {
    std::vector<std::string> lines;
    for (const RecordedMessage& message : messages) {
        if (IsEngineMessage(message.message)) {
            lines.push_back(Describe(message, true));
        }
    }
    // Empties the whole record, including the messages the filter passed over.
    messages.clear();
    return lines;
}

std::vector<std::string> MessageRecorder::TakeNames() {
    std::vector<std::string> lines;
    for (const RecordedMessage& message : messages) {
        if (IsEngineMessage(message.message)) {
            lines.push_back(Describe(message, false));
        }
    }
    messages.clear();
    return lines;
}
