// Work spread over threads is delivered in its order, however its threads finish.
#include <gtest/gtest.h>

#include "run/Workers.h"

#include <chrono>
#include <set>
#include <thread>
#include <vector>

TEST(HitviewWorkers, DeliversInOrderWhateverFinishesFirst) {
    // One worker runs without overlap, while 64 are more than the 40 items.
    for (unsigned workers : {1u, 3u, 8u, 64u}) {
        SCOPED_TRACE(workers);
        const size_t count = 40;
        std::vector<int> results(count, -1);
        std::vector<size_t> delivered;
        std::set<std::thread::id> threads;
        std::mutex lock;
        RunOnWorkers(
            count, workers,
            [&](size_t i) {
                // The early ones finish last.
                std::this_thread::sleep_for(std::chrono::microseconds((count - i) * 50));
                // Each call writes its own element, so this needs no lock; the shared set of
                // thread ids does.
                results[i] = int(i);
                std::lock_guard<std::mutex> held(lock);
                threads.insert(std::this_thread::get_id());
            },
            [&](size_t i) {
                EXPECT_EQ(results[i], int(i));
                // Appended without the lock, so the test counts on deliveries not overlapping.
                delivered.push_back(i);
            });
        ASSERT_EQ(delivered.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(delivered[i], i);
        }
        // An upper bound only: with 64 workers, 40 items cannot occupy them all.
        EXPECT_LE(threads.size(), size_t(workers));
    }
    // With no items, neither callback may be called.
    RunOnWorkers(
        0, 4, [](size_t) { FAIL(); }, [](size_t) { FAIL(); });
}
