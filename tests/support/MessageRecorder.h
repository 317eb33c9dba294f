// A window class whose procedure records what its windows receive, so that tests can compare
// message sequences with expected tables on both builds (real Win32 under Wine, and our layer).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam; // for WM_NCCREATE and WM_CREATE: lpCreateParams, not the CREATESTRUCT
};

struct Placement {
    int x;
    int y;
    int width;
    int height;
};

// The messages the engine acts on; the rest (WM_NCCALCSIZE, WM_WINDOWPOSCHANGING, WM_ACTIVATE,
// ...) differ between Win32 and our layer and are left out of the descriptions.
bool IsEngineMessage(UINT message);

// Windows of the recorder class report to the recorder that lives; one at a time.
class MessageRecorder {
  public:
    MessageRecorder();
    ~MessageRecorder(); // destroys the windows it made that still exist
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    static const char* ClassName(); // registered on first use, main module, 8 extra bytes
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A window of the recorder class; messages it gets while being made already carry the role.
    HWND Create(const std::string& role, HWND parent, DWORD style, Placement place, LONG_PTR id = 0,
                void* param = nullptr);
    void Name(HWND window, const std::string& role);
    std::string RoleOf(HWND window) const;
    void DestroyAll();

    // The engine's messages so far, one line each, e.g. "child WM_SIZE 0 100,50" or
    // "c2 WM_SETFOCUS c1 0"; empties the record.
    std::vector<std::string> Take();
    // As Take, but only role and message name.
    std::vector<std::string> TakeNames();
    void Clear() { messages.clear(); }
    const std::vector<RecordedMessage>& Messages() const { return messages; }

    // Runs for each message after it is recorded; answering true replaces DefWindowProcA's
    // answer with *answer.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> react;

  private:
    std::string Describe(const RecordedMessage& message, bool withParameters) const;

    std::vector<RecordedMessage> messages;
    std::vector<std::pair<HWND, std::string>> roles;
    std::vector<HWND> created;
    std::string pendingRole;
};
