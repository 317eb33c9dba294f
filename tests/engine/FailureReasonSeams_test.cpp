// The reasons VEC_FAILURE_REASON gives for what only a failing system call or allocation
// brings about: no display timer, no memory for the reader or for the UTF-8 paths.
#include <windows.h>

#include <string>

#include "base/Memory.h"
#include "engine/DisplayTimer.h"
#include "kit/EngineWindows.h"
#include "support/OpenFixture.h"

namespace {

using FailureReasonSeams = OpenFixture;

TEST_F(FailureReasonSeams, TheTimerAndMemoryFailuresNameTheirReasons) {
    const std::string path = WriteTempFile("seams.hl", HighlightFileText("doc.txt", ""));
    const struct {
        const char* name;
        WPARAM form;
        bool failTimer;
        FailurePlan memory;
        LONG reason;
    } rows[] = {
        {"the display timer", VEC_OPEN, true, {0, false}, TQ_FAILURE_NO_TIMER},
        {"memory for the reader", VEC_OPEN, false, {1, true}, TQ_FAILURE_OUT_OF_MEMORY},
        {"memory for the UTF-8 paths", VEC_OPEN_UTF8, false, {1, true}, TQ_FAILURE_OUT_OF_MEMORY},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HWND window = CreateEngineWindow(host, &record);
        DisplayTimerFailures().Set({row.failTimer ? 1 : 0, false});
        MemFaultSet(row.memory);
        const LRESULT answer = hostkit::OpenHighlightFile(window, path.c_str(), row.form);
        MemFaultReset();
        DisplayTimerFailures().Reset();
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(hostkit::FailureReason(window), row.reason);
        DestroyWindow(window);
    }
}

} // namespace
