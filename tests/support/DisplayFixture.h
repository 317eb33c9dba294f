// An engine window with a highlight file whose document holds one hit, ready to display.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/OpenFixture.h"

struct DisplayFixture : OpenFixture {
    std::string document;
    std::string highlightFile;

    void SetUp() override {
        OpenFixture::SetUp();
        document = WriteTempFile("shown.txt", "a budget here");
        highlightFile = WriteTempFile(
            "shown.xml", HighlightFileText(HrefFor(document),
                                           "<HIGHLIGHT><LOCATION CONTENT=\"budget\"></HIGHLIGHT>"));
    }

    void OpenAndDisplay() {
        ASSERT_EQ(SendOpen(engine, highlightFile.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
        Drain();
    }

    // The viewer messages after its creation: (message, wParam) pairs of the WM_USER range.
    std::vector<std::pair<UINT, WPARAM>> ViewerSequence() const {
        std::vector<std::pair<UINT, WPARAM>> sequence;
        for (const Received& entry : viewerLog.Only(WM_USER, 0xFFFF)) {
            if (entry.message != VWM_ADD_HIT) {
                sequence.push_back({entry.message, entry.wParam});
            }
        }
        return sequence;
    }

    std::vector<std::pair<WPARAM, LPARAM>> ReplayedOptions() const {
        std::vector<std::pair<WPARAM, LPARAM>> options;
        for (const Received& entry : viewerLog.Only(VWM_OPTION)) {
            options.push_back({entry.wParam, entry.lParam});
        }
        return options;
    }
};
