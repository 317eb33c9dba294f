// The host's open command: a viewer window, the terms of a highlight file, a document path.
#pragma once

#include <windows.h>

struct EngineInstance;
struct OpenRequest;

LRESULT OnOpen(HWND window, EngineInstance* instance, const OpenRequest* request);
