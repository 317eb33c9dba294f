// The display on the first timer tick after an open, and the viewer options replayed after it.
#pragma once

#include <windows.h>

struct EngineInstance;
struct OptionCache;

#define TQ_DISPLAY_TIMER_ID 1
#define TQ_DISPLAY_TIMER_MS 10

void OnDisplayTimer(EngineInstance* instance, HWND window, UINT_PTR timerId);
// VEC_DISPLAY_NOW: the display a tick would start, run within the host's message.
LRESULT DisplayNow(EngineInstance* instance, HWND window);
LRESULT OnOption(EngineInstance* instance, WPARAM subCode, LPARAM value);
void ReplayOptions(EngineInstance* instance);
void ReleaseOptionCache(OptionCache* options);
