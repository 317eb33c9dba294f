// A host window of the host kit, an engine window (of the native build, or of tqxmlview.dll
// on Windows) and the scripted viewer, made to only count hits.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/ScriptedViewer.h"
#include "tqxmlview.h"

// VWM_ADD_HIT messages the scripted viewer has received, under the benchmarks' name.
inline int64_t& viewerHitCount = viewerHits;

// An engine window inside a host window, torn down with the object. Check Ready() first.
class BenchEngine {
  public:
    BenchEngine();
    ~BenchEngine();
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    bool Ready() const { return engine != nullptr; }
    HWND Window() const { return engine; }
    // The open command's answer.
    LRESULT Open(const char* highlightPath);
    // VWN_TEXT, or with a code page VWN_TEXT_ENCODED.
    LRESULT SendChunk(LONG baseOffset, const char* text, DWORD length, WPARAM codePage = 0);
#ifndef _WIN32
    // Distinct terms the engine's dictionary holds, as the tests see it from inside the engine.
    size_t TermCount() const;
#endif

  private:
    HWND host = nullptr;
    HostCreateRecord record = {};
    HWND engine = nullptr;
};
