// Notifications relayed to the parent, the host and the viewer's focus window.
#pragma once

#include <windows.h>

struct EngineInstance;

LRESULT OnNotify(HWND window, NMHDR* header);
bool OnKeyDown(HWND window, WPARAM virtualKey, LPARAM keyData); // true: the parent consumed it
void OnChar(HWND window, WPARAM character);
LRESULT RelayToFocusWindow(EngineInstance* instance, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnControl(EngineInstance* instance, HWND window, WPARAM subCode, LPARAM lParam);
