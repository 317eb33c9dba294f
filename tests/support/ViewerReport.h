// What the reference viewer's callbacks tell a host, recorded, and an engine window whose
// viewer is the reference one, configured to record into it.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "viewer/ReferenceViewerSettings.h"
#include "kit/EngineWindows.h"
#include "support/EngineFixture.h"
#include "support/Records.h"
#include "support/TestLibraries.h"

struct ViewerReport {
    std::vector<std::pair<LONG, DWORD>> hits; // offset, length
    std::vector<LRESULT> displays;
};

inline void CALLBACK ReportHit(void* context, LONG offset, DWORD length, const char*) {
    static_cast<ViewerReport*>(context)->hits.push_back({offset, length});
}

inline void CALLBACK ReportDisplay(void* context, HWND, LRESULT answer) {
    static_cast<ViewerReport*>(context)->displays.push_back(answer);
}

// The same with each hit's word, as the hit sink hands it over ("(none)" without one).
struct WordReport {
    std::vector<std::pair<LONG, std::string>> hits; // offset, word
    std::vector<LRESULT> displays;
};

inline void CALLBACK ReportWord(void* context, LONG offset, DWORD length, const char* text) {
    static_cast<WordReport*>(context)->hits.push_back(
        {offset, text ? std::string(text, length) : std::string("(none)")});
}

inline void CALLBACK ReportWordDisplay(void* context, HWND, LRESULT answer) {
    static_cast<WordReport*>(context)->displays.push_back(answer);
}

// Settings whose hit sink and display notice record into report.
inline ReferenceViewerSettings ReportingSettings(ViewerReport* report, DWORD flags = 0) {
    ReferenceViewerSettings settings = ReferenceViewerDefaults();
    settings.hitSink = ReportHit;
    settings.displayNotify = ReportDisplay;
    settings.context = report;
    settings.flags = flags;
    return settings;
}

// A test whose engine windows may have the reference viewer: its class, ready.
struct ReferenceEngineFixture : EngineFixture {
    ReferenceViewerClass viewerClass;
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_NE(viewerClass.Module(), nullptr);
    }
};

// An engine window of host whose viewer is viewerClass's, with settings in its record, which
// the caller keeps alive while the window lives.
inline HWND CreateReferenceEngine(HWND host, const ReferenceViewerClass& viewerClass,
                                  const ReferenceViewerSettings& settings,
                                  HostCreateRecord* record) {
    *record = hostkit::MakeHostRecord(host);
    record->moduleHandle = viewerClass.Module();
    PutRecord(record->viewerData, settings);
    return hostkit::CreateEngineWindow(TestEngine(), host, record);
}
