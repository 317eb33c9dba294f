// Failure plans: which call of an operation a test wants to fail, once or from then on.
#pragma once

#include <atomic>

struct FailurePlan {
    long failAt;     // the call to fail, counted from 1 since the plan was set; 0: none
    bool persistent; // every call from failAt on fails, not only that one
};

// The calls of one operation under its plan. Engine windows on several threads may call at
// once, so the counts are atomic, but each step is a load and a store, not a locked add, as a
// stream counts every byte it reads: a count is exact while one thread calls, which every test
// that sets a plan or reads a count keeps to.
class FailureSeam {
  public:
    FailureSeam() = default;
    // A seam put back to a fresh one by assignment, as the tests do.
    FailureSeam(const FailureSeam& other) { *this = other; }
    FailureSeam& operator=(const FailureSeam& other) {
        plan = other.plan;
        calls.store(other.Calls(), std::memory_order_relaxed);
        injected.store(other.Injected(), std::memory_order_relaxed);
        return *this;
    }

    void Set(FailurePlan newPlan) {
        plan = newPlan;
        calls.store(0, std::memory_order_relaxed);
        injected.store(0, std::memory_order_relaxed);
    }
    void Reset() { Set({0, false}); }

    // Counts one call; true when the plan has it fail.
    bool Fails() {
        const long call = calls.load(std::memory_order_relaxed) + 1;
        calls.store(call, std::memory_order_relaxed);
        if (plan.failAt <= 0) {
            return false;
        }
        const bool fail = plan.persistent ? call >= plan.failAt : call == plan.failAt;
        if (fail) {
            injected.store(injected.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        return fail;
    }

    // Since the plan was set.
    long Calls() const { return calls.load(std::memory_order_relaxed); }
    // Calls failed since the plan was set.
    long Injected() const { return injected.load(std::memory_order_relaxed); }

  private:
    FailurePlan plan = {0, false};
    std::atomic<long> calls{0};
    std::atomic<long> injected{0};
};
