// A host window with an engine window inside it, watched from outside: what the engine sends
// and answers. Every failure status the host receives must have been declared by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kit/HostWindow.h"
#include "support/ScriptedWindows.h"
#include "support/TempFiles.h"
#include "support/TestLibraries.h"

struct EngineFixture : ::testing::Test {
    HWND host = nullptr;
    HostCreateRecord record = {};
    HWND engine = nullptr;
    size_t expectedReports = 0;

    void SetUp() override {
        ResetScripts();
        hostkit::ClearFailureReports();
        ASSERT_TRUE(TestEngine()) << TestEngine().error;
        host = CreateHostWindow();
        ASSERT_NE(host, nullptr);
        record = MakeHostRecord(host);
        engine = CreateEngineWindow(host, &record);
        ASSERT_NE(engine, nullptr);
        hostLog.Clear();
        viewerLog.Clear();
    }

    void TearDown() override {
        // What is still queued goes before the windows, which would take it with them.
        hostkit::Drain();
        EXPECT_EQ(hostkit::FailureReports(), expectedReports)
            << "failure statuses the test did not expect: the engine caught a fault or a "
               "failure it kept quiet about";
        if (host) {
            DestroyWindow(host);
        }
        hostkit::Drain();
    }

    // The test provokes count failure statuses (more) on purpose.
    void ExpectFailureReports(size_t count) { expectedReports += count; }

    // A scripted viewer made by the engine itself: the open command of a highlight file
    // without link or terms creates it and starts no display.
    HWND AttachViewer() {
        static const std::string emptyFile =
            WriteTempFile("attach-viewer.xml", HighlightFileText("", ""));
        EXPECT_EQ(SendOpen(engine, emptyFile.c_str()), 1);
        HWND viewer = ViewerOf(engine);
        EXPECT_NE(viewer, nullptr);
        viewerLog.Clear();
        return viewer;
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(engine, message, wParam, lParam);
    }

    size_t PostedFailures() const {
        size_t count = 0;
        for (const Received& entry : hostLog.Only(HM_NOTIFY)) {
            if (entry.posted && entry.wParam == HN_STATUS && entry.lParam == HN_STATUS_FAILED) {
                ++count;
            }
        }
        return count;
    }

    size_t DrainAndCountFailures() {
        hostkit::Drain();
        return PostedFailures();
    }
};
