// An engine window ready to open highlight files written by the test.
#pragma once

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/HitRequest.h"
#include "support/TempFiles.h"

struct OpenFixture : EngineFixture {
    static std::vector<HitRequest> Hits() { return HitsIn(viewerLog); }

    // Waits for one more display query than the log holds now.
    bool WaitForDisplay() {
        size_t before = DisplayQueries();
        return PumpUntil([before] { return DisplayQueries() > before; });
    }

    static size_t DisplayQueries() {
        size_t count = 0;
        for (const Received& entry : viewerLog.Only(VWM_QUERY)) {
            if (entry.wParam == VWQ_DISPLAY) {
                ++count;
            }
        }
        return count;
    }

    static bool HasDisplayQuery() { return DisplayQueries() > 0; }

    bool TimerRuns() {
        // A running display timer shows as a display attempt within a short wait.
        PumpFor(60);
        return HasDisplayQuery();
    }
};

// The example file of the format description, linking to documentHref.
inline std::string WorkedExample(const std::string& documentHref) {
    return "<XML>\n"
           "<!-- produced by the search -->\n"
           "<HEAD>\n"
           "<LINK HREF=\"" +
           documentHref +
           "\" TITLE=\"Quarterly report\">\n"
           "<META NAME=\"CONTENT-TYPE\" CONTENT=\"text/plain\">\n"
           "<META NAME=\"BYTES\" CONTENT=\"10240\">\n"
           "</HEAD>\n"
           "<BODY>\n"
           "<HIGHLIGHT WEIGHT=\"80\">\n"
           "<LOCATION CONTENT=\"budget\" INSTANCE=\"1\">\n"
           "<LOCATION CONTENT=\"budget\" INSTANCE=\"3\">\n"
           "</HIGHLIGHT>\n"
           "<HIGHLIGHT>\n"
           "<LOCATION CONTENT=\"forecast\" POSITION=\"7\">\n"
           "</HIGHLIGHT>\n"
           "</BODY>\n"
           "</XML>\n";
}
