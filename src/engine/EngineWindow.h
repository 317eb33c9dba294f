// The tqXMLVIEW window class: registration, creation, teardown, size, focus, fault report.
#pragma once

#include <windows.h>

#include "tqxmlview.h"

struct EngineInstance;

// Registers tqXMLVIEW for the module unless it exists already; always answers 1.
int RegisterEngineClass(HINSTANCE module);

EngineInstance* InstanceOf(HWND window);
int OnCreate(HWND window, const CREATESTRUCTA* create);
void OnDestroy(EngineInstance* instance);
void OnSize(EngineInstance* instance, LPARAM size);
void OnSetFocus(EngineInstance* instance);
// Posts the host the failure status; VEC_FAILURE_REASON answers reason until the next.
void ReportFault(EngineInstance* instance, LONG reason = TQ_FAILURE_FAULT);

// Asks the viewer for its focus window; null when there is no viewer or it names none.
HWND QueryViewerFocusWindow(EngineInstance* instance);

// A message to a window that does not exist counts as answered 0.
LRESULT SendToViewer(EngineInstance* instance, UINT message, WPARAM wParam, LPARAM lParam);
