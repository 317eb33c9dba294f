// The buffered writer's decimal numbers.
#include <gtest/gtest.h>

#include "print/HitLines.h"
#include "print/OutputWriter.h"
#include "hitview/HitviewRun.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

TEST(HitviewOutput, NumbersAtEveryDigitCount) {
    std::string expected;
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        for (int64_t value : {int64_t(0), int64_t(-1), INT64_MAX, INT64_MIN}) {
            out.WriteNumber(value);
            out.Put(' ');
            expected += std::to_string(value) + " ";
        }
        // Every count of digits, at both ends of its range, in hit lines as in numbers; the
        // words' lengths run past those of the lines written in one piece.
        size_t lines = 0;
        for (uint64_t power = 1; power <= uint64_t(1e17); power *= 10) {
            for (uint64_t value : {power, power * 10 - 1}) {
                std::string word(1 + (++lines * 37) % 300, 'w');
                out.WriteNumber(int64_t(value));
                WriteHitLine(out, HitFormat::Text, int64_t(value), uint32_t(word.size()),
                             word.c_str());
                expected += std::to_string(value) + std::to_string(value) + " " +
                            std::to_string(word.size()) + " " + word + "\n";
            }
        }
    }
    EXPECT_EQ(ReadAll(file), expected);
    std::fclose(file);
}
