// hits -c: the number of hits, one line, and only for a run that went through.
#pragma once

#include "OutputWriter.h"
#include "Sink.h"

#include <cstdint>
#include <cstdio>

class CountPrinter final : public Sink {
  public:
    explicit CountPrinter(std::FILE* target) : out(target) {}

    void Begin(const SinkDocument&) override {}
    void Matched(const Hit&) override { ++count; }
    bool Finish(const SinkSummary& summary) override {
        // A count cut short by a failure would read as the whole.
        if (summary.complete) {
            out.WriteNumber(int64_t(count));
            out.Put('\n');
        }
        return out.Flush();
    }

  private:
    OutputWriter out;
    uint64_t count = 0;
};
