// The host's open command: a viewer window, the terms of a highlight file, a document path.
#pragma once

#include <windows.h>

struct EngineInstance;
struct OpenRequest;

// With utf8 the path is UTF-8 and may be up to TQ_LONG_PATH_SIZE bytes long, and so may the
// link it holds.
LRESULT OnOpen(HWND window, EngineInstance* instance, const OpenRequest* request, bool utf8);
// Drops the terms and their counts; false while hits are being sent from them.
bool ClearTerms(EngineInstance* instance);
