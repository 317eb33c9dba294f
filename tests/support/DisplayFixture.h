// An engine window with a highlight file whose document holds one hit, ready to display.
#pragma once

#include <string>
#include <vector>

#include "support/MessageSequence.h"
#include "support/OpenFixture.h"
#include "support/Records.h"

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

    // What the viewer was asked after its creation: its messages of the WM_USER range but
    // the hits.
    static std::vector<Received> ViewerRequests() {
        std::vector<Received> requests;
        for (const Received& entry : viewerLog.Only(WM_USER, 0xFFFF)) {
            if (entry.message != VWM_ADD_HIT) {
                requests.push_back(entry);
            }
        }
        return requests;
    }
};
