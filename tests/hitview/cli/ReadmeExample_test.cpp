// The highlight file the README shows is the bundled example, byte for byte, so that what a
// reader copies from it is what hitview runs without arguments.
#include <gtest/gtest.h>

#include "hitview/HitviewRun.h"

#include <sstream>
#include <string>

namespace {

// The block indented by four spaces that follows the line introducing it, unindented.
std::string IndentedBlockAfter(const std::string& text, const std::string& introduction) {
    size_t at = text.find(introduction + "\n");
    if (at == std::string::npos) {
        return std::string();
    }
    std::istringstream lines(text.substr(at + introduction.size() + 1));
    std::string line;
    std::string block;
    while (std::getline(lines, line)) {
        if (line.empty() && block.empty()) {
            continue;
        }
        if (line.compare(0, 4, "    ") != 0) {
            break;
        }
        block += line.substr(4) + "\n";
    }
    return block;
}

} // namespace

TEST(HitviewReadme, HighlightFileExampleIsTheBundledOne) {
    const std::string readme = ReadFile(std::string(TQ_EXAMPLES) + "/../README.md");
    const std::string shown = IndentedBlockAfter(
        readme, "A highlight file names one document and the words to mark in it "
                "(`examples/report.hl`):");
    ASSERT_FALSE(shown.empty()) << "the README no longer introduces its example that way";
    EXPECT_EQ(shown, ReadFile(Example("report.hl")));
}
