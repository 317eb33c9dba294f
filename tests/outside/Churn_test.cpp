// Many caught faults in a row and many engine windows made, shown and destroyed: memory and
// windows stay flat. On Windows the windows come from the real DLL and run a real message loop.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/OpenFixture.h"
#include "support/WindowCount.h"

#ifndef _WIN32
#include "base/Memory.h"
#endif

namespace {

const char kDocument[] = "budget budget forecast budget budget";
const size_t kHitsPerDisplay = 3; // budget 1 and 3, and the forecast

#ifdef _WIN32
// Bytes in use in every heap of the process: the engine's blocks, the run-time's and ours.
size_t HeapBytesInUse() {
    HANDLE heaps[256];
    DWORD count = GetProcessHeaps(256, heaps);
    size_t total = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i])) {
            continue;
        }
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                total += entry.cbData;
            }
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

// Committed private memory of the process, region by region: it sees the large blocks that
// heaps take straight from the system, which a heap walk may not list.
size_t PrivateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* at = nullptr;
    while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            total += region.RegionSize;
        }
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) {
            break;
        }
        at = next;
    }
    return total;
}
#endif

// What is measured to stay flat: the engine's live blocks natively, the process's heaps and
// committed private memory on Windows (where the DLL's blocks are not ours to count).
struct Footprint {
#ifdef _WIN32
    size_t heapBytes = HeapBytesInUse();
    size_t privateBytes = PrivateBytes();
#else
    long blocks = MemLiveBlocks();
#endif
    int windows = ThreadWindowCount();
};

#ifdef _WIN32
// Growth allowed after the warm-up. Measured under Wine 8 over many runs, the churn tests alone
// and in the whole suite shuffled: heap bytes in use grew by 0 every time, committed private
// memory by 0 and once by one 64 KiB granule of the system's allocations. A block of 32 bytes
// lost per cycle (a window, or a fault) is four times the heap margin; private memory catches
// the large blocks a heap takes straight from the system.
const long kHeapBytesPerCycle = 8;
const long kPrivateMargin = 64 << 10;
#endif

void ExpectFlat(const Footprint& before, const Footprint& after, const char* what, long cycles) {
    SCOPED_TRACE(what);
    EXPECT_EQ(after.windows, before.windows);
#ifdef _WIN32
    long heapGrowth = static_cast<long>(after.heapBytes) - static_cast<long>(before.heapBytes);
    long privateGrowth =
        static_cast<long>(after.privateBytes) - static_cast<long>(before.privateBytes);
    std::printf("[ figures  ] %s: heap bytes in use %+ld (of %zu), private bytes %+ld (of %zu)\n",
                what, heapGrowth, after.heapBytes, privateGrowth, after.privateBytes);
    EXPECT_LE(heapGrowth, cycles * kHeapBytesPerCycle);
    EXPECT_LE(privateGrowth, kPrivateMargin);
#else
    (void)cycles;
    EXPECT_EQ(after.blocks, before.blocks);
#endif
}

struct Churn : OpenFixture {
    std::string highlightFile;

    void SetUp() override {
        OpenFixture::SetUp();
        DestroyWindow(engine);
        engine = nullptr;
        highlightFile = WriteTempFile(
            "churn.xml", WorkedExample(HrefFor(WriteTempFile("churn.txt", kDocument))));
    }

    HWND MakeEngine() { return CreateEngineWindow(host, &record, 200, 100); }

    // A host's GetMessage loop until count displays have been asked for; a thread timer
    // bounds the wait.
    static bool LoopUntilDisplays(size_t count) {
        UINT_PTR heartbeat = SetTimer(nullptr, 0, 20, nullptr);
        DWORD start = GetTickCount();
        MSG msg;
        while (DisplayQueries() < count && GetTickCount() - start < 5000 &&
               GetMessageA(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        KillTimer(nullptr, heartbeat);
        return DisplayQueries() >= count;
    }

    // cycles windows, batch at a time: made, opened, shown through the loop, destroyed.
    void RunCycles(int cycles, int batch) {
        for (int done = 0; done < cycles && !HasFailure(); done += batch) {
            ResetScripts();
            std::vector<HWND> windows;
            for (int i = 0; i < batch; ++i) {
                HWND window = MakeEngine();
                ASSERT_NE(window, nullptr);
                ASSERT_EQ(SendOpen(window, highlightFile.c_str()), 1);
                windows.push_back(window);
            }
            ASSERT_TRUE(LoopUntilDisplays(windows.size()));
            EXPECT_EQ(Hits().size(), kHitsPerDisplay * windows.size());
            for (HWND window : windows) {
                EXPECT_TRUE(DestroyWindow(window));
            }
            Drain();
        }
        ResetScripts();
    }
};

TEST_F(Churn, AThousandWindowsMadeShownAndDestroyed) {
    const int kBatch = 10; // ten windows wait for their timers together
    RunCycles(50, kBatch);
    Footprint warm;
    RunCycles(950, kBatch);
    ExpectFlat(warm, Footprint(), "after 950 cycles more", 950);
}

TEST_F(Churn, TenThousandCaughtFaultsInARow) {
    HWND window = MakeEngine();
    ASSERT_NE(window, nullptr);
    // Records at an address that is never mapped: each command faults inside the engine.
    const LPARAM nowhere = 16;
    auto fault = [&](int i) {
        return i % 2 ? SendMessageA(window, VEM_SET_HIGHLIGHT_STYLE, 0, nowhere)
                     : SendMessageA(window, VEM_CMD_4507, 2, nowhere);
    };
    size_t reports = 0;
    hostLog.entries.reserve(1024); // the log's own growth is not the engine's
    auto faults = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(fault(i), 0);
            if (i % 500 == 499) { // a queue holds 10,000 posted messages
                reports += DrainAndCountFailures();
                hostLog.Clear();
            }
        }
        reports += DrainAndCountFailures();
        hostLog.Clear();
    };
    faults(100);
    Footprint warm;
    faults(9900);
    ExpectFlat(warm, Footprint(), "after 9,900 faults more", 9900);
    EXPECT_EQ(reports, 10000u) << "one failure status per caught fault";
    ExpectFailureReports(10000);

    // The window is as good as new.
    ResetScripts();
    ASSERT_EQ(SendOpen(window, highlightFile.c_str()), 1);
    ASSERT_TRUE(LoopUntilDisplays(1));
    EXPECT_EQ(Hits().size(), kHitsPerDisplay);
    EXPECT_EQ(DrainAndCountFailures(), 0u);
    EXPECT_TRUE(DestroyWindow(window));
}

} // namespace
