// Failure plans: which call of an operation a test wants to fail, once or from then on.
#pragma once

struct FailurePlan {
    long failAt;     // the call to fail, counted from 1 since the plan was set; 0: none
    bool persistent; // every call from failAt on fails, not only that one
};

// The calls of one operation under its plan. One thread only, as the engine itself: the
// counts are plain integers.
class FailureSeam {
  public:
    void Set(FailurePlan newPlan) {
        plan = newPlan;
        calls = 0;
        injected = 0;
    }
    void Reset() { Set({0, false}); }

    // Counts one call; true when the plan has it fail.
    bool Fails() {
        ++calls;
        if (plan.failAt <= 0) {
            return false;
        }
        const bool fail = plan.persistent ? calls >= plan.failAt : calls == plan.failAt;
        if (fail) {
            ++injected;
        }
        return fail;
    }

    long Calls() const { return calls; }       // since the plan was set
    long Injected() const { return injected; } // calls failed since the plan was set

  private:
    FailurePlan plan = {0, false};
    long calls = 0;
    long injected = 0;
};
