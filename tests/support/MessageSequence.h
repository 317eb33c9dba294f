// Expected message sequences: a table of the messages a scripted window should have received,
// compared with what it recorded in one check that names the first difference.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MessageLog.h"

// What of an expected message is checked besides its number.
enum SequenceFlag : unsigned {
    kWParam = 1u << 0,
    kLParam = 1u << 1,
    kParameters = kWParam | kLParam,
    kSent = 1u << 2,     // it came by SendMessage
    kPosted = 1u << 3,   // it came through the queue
    kOptional = 1u << 4, // it may be missing
    kWindow = 1u << 5,   // it reached this window
};

struct ExpectedMessage {
    UINT message;
    unsigned flags = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HWND window = nullptr;
};
using MessageSequence = std::vector<ExpectedMessage>;

// Whether recorded holds the expected messages, in order and nothing else; one marked
// kOptional may be missing. A difference is told as the first message that differs, what was
// expected there, and both sequences, every message by name.
testing::AssertionResult SequenceIs(const std::vector<Received>& recorded,
                                    const MessageSequence& expected);

// The name of a message of the engine's contract or of those the scripted windows record.
std::string MessageName(UINT message);
