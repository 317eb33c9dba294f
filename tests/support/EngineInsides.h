// The one way a test looks inside an engine window of the linked engine: its instance record.
// Only the tests that must see what no message shows include it; the fuzz targets and the
// benchmarks use it for the same reason.
#pragma once

#include <windows.h>

#include <cstddef>

#include "base/Memory.h"
#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"

// The instance record of an engine window of the linked engine; null without one.
inline EngineInstance* Inspect(HWND engine) {
    return InstanceOf(engine);
}

// Distinct terms the window's dictionary holds.
inline size_t TermCount(HWND engine) {
    size_t count = 0;
    for (const TermEntry* entry = InstanceOf(engine)->dictionary.entries; entry;
         entry = entry->next) {
        ++count;
    }
    return count;
}

// A fixture of the message-only tests that may also look inside: the engine's instance
// record, and its memory seam reset after each test.
template <typename Fixture> struct Inspecting : Fixture {
    EngineInstance* Instance() const { return InstanceOf(this->engine); }
    size_t TermCount() const { return ::TermCount(this->engine); }

    void TearDown() override {
        MemFaultReset();
        Fixture::TearDown();
    }
};
