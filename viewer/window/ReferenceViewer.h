// The reference tqVAPI viewer window: shows a plain-text or HTML document, hands the engine
// its text in chunks and marks the hits it is sent back.
#pragma once

#include <windows.h>

#include "viewer/ReferenceViewerSettings.h"

class ViewerDocument;

// Registers the window class "tqVAPI"; 1 when it is registered, by this call or before.
extern "C" BOOL WINAPI RegisterReferenceViewer(HINSTANCE instance);
// The same class under another name, for a program that has a tqVAPI class of its own.
BOOL RegisterReferenceViewerClass(HINSTANCE instance, const char* className);
LRESULT CALLBACK ReferenceViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// For a host in the same program, on the thread the viewer window lives on: the document of a
// viewer window, or null when the window is not a live reference viewer. Viewers live on
// several threads at once.
const ViewerDocument* GetViewerDocument(HWND viewer);
