// Work on many documents spread over threads, its results taken in the documents' order.
#pragma once

#include <cstddef>
#include <functional>

// Runs work(i) for every i below count on up to workers threads (at least one), each thread
// taking the next i as it is free, and calls deliver(i) on the calling thread in the order
// of i, each as soon as its work and every earlier one's is done.
void RunOnWorkers(size_t count, unsigned workers, const std::function<void(size_t)>& work,
                  const std::function<void(size_t)>& deliver);

// As RunOnWorkers, with work that each thread makes for itself: makeWork runs once on each
// thread before its first i, and what it made is dropped on that thread after its last, so
// that what a worker keeps from one document to the next (an engine window) lives and ends on
// the thread that owns it.
void RunOnKeepingWorkers(size_t count, unsigned workers,
                         const std::function<std::function<void(size_t)>()>& makeWork,
                         const std::function<void(size_t)>& deliver);

// The workers a run takes when not told: one per core.
unsigned DefaultWorkers();
