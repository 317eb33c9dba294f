// Each worker is a thread of its own, so each has its own message queue: the engine windows a
// worker makes live and are pumped on it alone.
#include "Workers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

void RunOnKeepingWorkers(size_t count, unsigned workers,
                         const std::function<std::function<void(size_t)>()>& makeWork,
                         const std::function<void(size_t)>& deliver) {
    std::mutex lock;
    std::condition_variable doneChanged;
    std::vector<bool> done(count, false);
    size_t next = 0;
    size_t waitedFor = 0; // under the lock
    auto worker = [&] {
        std::function<void(size_t)> work = makeWork();
        for (;;) {
            size_t index;
            {
                std::lock_guard<std::mutex> held(lock);
                if (next == count) {
                    return;
                }
                index = next++;
            }
            work(index);
            bool awaited;
            {
                std::lock_guard<std::mutex> held(lock);
                done[index] = true;
                awaited = index == waitedFor;
            }
            // Only the one the delivering thread waits for wakes it: a wake for every
            // document would switch to it and back for each.
            if (awaited) {
                doneChanged.notify_one();
            }
        }
    };
    std::vector<std::thread> threads;
    const size_t started = std::min<size_t>(std::max(workers, 1u), count);
    for (size_t i = 0; i < started; ++i) {
        threads.emplace_back(worker);
    }
    for (size_t index = 0; index < count; ++index) {
        std::unique_lock<std::mutex> held(lock);
        waitedFor = index;
        doneChanged.wait(held, [&] { return done[index]; });
        held.unlock();
        deliver(index);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

unsigned DefaultWorkers() {
    return std::max(std::thread::hardware_concurrency(), 1u);
}

void RunOnWorkers(size_t count, unsigned workers, const std::function<void(size_t)>& work,
                  const std::function<void(size_t)>& deliver) {
    RunOnKeepingWorkers(
        count, workers, [&work] { return work; }, deliver);
}
