// The sequence check every message test relies on: it must pass only the sequences its table
// allows, and tell the first difference by name.
#include "support/MessageSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tqxmlview.h"

namespace {

// Runs SequenceIs over a table of small recordings, each with the sequence expected and the first
// line of the failure it should give, or null where it should pass. The two helpers build entries
// that differ only in the posted flag and have a null window, which is why the expected texts end
// in "to 0". The rows cover parameters, optional messages, length, order, the way of delivery and
// numbers without a name.
Received Sent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return {nullptr, message, wParam, lParam, false, {}, {}};
}

Received Posted(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return {nullptr, message, wParam, lParam, true, {}, {}};
}

TEST(MessageSequence, PassesOnlyWhatTheTableAllowsAndNamesTheFirstDifference) {
    struct Case {
        const char* name;
        std::vector<Received> recorded;
        MessageSequence expected;
        const char* difference; // the failure's first line; null: the check passes
    };
    // In the row with the wrong wParam, the first entry has no flags and accepts VWQ_DISPLAY
    // unchecked; the second wants 4 and meets 5. The failure therefore names message 1, counted
    // from 0, and shows the unchecked lParam as an asterisk.
    const Case cases[] = {
        {"nothing expected, nothing recorded", {}, {}, nullptr},
        {"parameters unchecked", {Sent(VWM_OPTION, 4, 3)}, {{VWM_OPTION}}, nullptr},
        {"parameters checked",
         {Sent(VWM_OPTION, 4, 3)},
         {{VWM_OPTION, kParameters, 4, 3}},
         nullptr},
        {"a wrong wParam",
         {Sent(VWM_QUERY, VWQ_DISPLAY), Sent(VWM_OPTION, 5, 3)},
         {{VWM_QUERY}, {VWM_OPTION, kWParam, 4}},
         "message 1 of the sequence: expected VWM_OPTION(4, *), got VWM_OPTION(5, 3) sent to 0"},
        {"a wrong lParam",
         {Sent(VWM_OPTION, 4, 3)},
         {{VWM_OPTION, kLParam, 0, 2}},
         "message 0 of the sequence: expected VWM_OPTION(*, 2), got VWM_OPTION(4, 3) sent to 0"},
        {"an optional message missing",
         {Sent(VWM_QUERY), Sent(VWM_GOTO)},
         {{VWM_QUERY}, {VWM_ADD_HIT, kOptional}, {VWM_GOTO}},
         nullptr},
        {"an optional message present",
         {Sent(VWM_QUERY), Sent(VWM_ADD_HIT), Sent(VWM_GOTO)},
         {{VWM_QUERY}, {VWM_ADD_HIT, kOptional}, {VWM_GOTO}},
         nullptr},
        {"an optional message last, missing",
         {Sent(VWM_QUERY)},
         {{VWM_QUERY}, {VWM_GOTO, kOptional}},
         nullptr},
        {"one more than expected",
         {Sent(VWM_QUERY), Sent(VWM_GOTO)},
         {{VWM_QUERY}},
         "message 1 of the sequence: expected the end, got VWM_GOTO(0, 0) sent to 0"},
        {"one fewer than expected",
         {Sent(VWM_QUERY)},
         {{VWM_QUERY}, {VWM_GOTO}},
         "message 1 of the sequence: expected VWM_GOTO(*, *), got the end"},
        {"the order",
         {Sent(VWM_GOTO), Sent(VWM_QUERY)},
         {{VWM_QUERY}, {VWM_GOTO}},
         "message 0 of the sequence: expected VWM_QUERY(*, *), got VWM_GOTO(0, 0) sent to 0"},
        {"posted where sent is expected",
         {Posted(VWM_GOTO)},
         {{VWM_GOTO, kSent}},
         "message 0 of the sequence: expected VWM_GOTO(*, *) sent, got VWM_GOTO(0, 0) posted to 0"},
        {"sent where posted is expected",
         {Sent(HM_NOTIFY, 1)},
         {{HM_NOTIFY, kPosted}},
         "message 0 of the sequence: expected HM_NOTIFY(*, *) posted, got HM_NOTIFY(1, 0) sent to "
         "0"},
        {"a message without a name",
         {Sent(WM_USER + 7)},
         {{WM_USER + 8}},
         "message 0 of the sequence: expected WM_USER+8(*, *), got WM_USER+7(0, 0) sent to 0"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure below, as all rows share the same checks.
        SCOPED_TRACE(c.name);
        const testing::AssertionResult result = SequenceIs(c.recorded, c.expected);
        // The result converts to true on success, so a row passes exactly when it names no
        // difference.
        EXPECT_EQ(static_cast<bool>(result), c.difference == nullptr);
        // A null difference must not reach the comparison, which needs a text.
        if (c.difference) {
            const std::string message = result.message();
            // Only the part before the first line break is compared; the lines after it list both
            // sequences in full.
            EXPECT_EQ(message.substr(0, message.find('\n')), c.difference);
        }
    }
}

} // namespace
