// A host window with an engine window inside it, and a way to give the engine a viewer.
#pragma once

#include <gtest/gtest.h>

#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"
#include "base/Memory.h"
#include "support/ScriptedWindows.h"

struct EngineFixture : ::testing::Test {
    HWND host = nullptr;
    HostCreateRecord record = {};
    HWND engine = nullptr;

    void SetUp() override {
        ResetScripts();
        host = CreateHostWindow();
        ASSERT_NE(host, nullptr);
        record = MakeHostRecord(host);
        engine = CreateEngineWindow(host, &record);
        ASSERT_NE(engine, nullptr);
        hostLog.Clear();
        viewerLog.Clear();
    }

    void TearDown() override {
        MemFaultReset();
        if (host)
            DestroyWindow(host);
        while (PumpOnce()) {
        }
    }

    EngineInstance* Instance() const { return InstanceOf(engine); }

    // A scripted viewer attached as if an open command had made it.
    HWND AttachViewer() {
        HWND viewer = CreateWindowExA(0, TQ_VIEWER_CLASS, nullptr, WS_CHILD, 0, 0, 300, 200, engine,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
        Instance()->viewerWindow = viewer;
        viewerLog.Clear();
        return viewer;
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(engine, message, wParam, lParam);
    }

    size_t PostedFailures() const {
        size_t count = 0;
        for (const Received& entry : hostLog.Only(HM_NOTIFY))
            if (entry.posted && entry.wParam == HN_STATUS && entry.lParam == HN_STATUS_FAILED)
                ++count;
        return count;
    }

    size_t DrainAndCountFailures() {
        while (PumpOnce()) {
        }
        return PostedFailures();
    }
};
