// Expected message sequences against what a scripted window recorded.
#include "support/MessageSequence.h"

#include <cstdio>
#include <sstream>

#include "tqxmlview.h"

namespace {

// Compares a recorded list of messages with a table in one pass and builds a readable report when
// they differ. Matching looks only at what an entry's flags ask for, and the descriptions follow
// the same flags, so a report shows an asterisk for each parameter that was not checked. Message
// numbers are turned into names through one table, with a numeric form for the rest.
struct NamedMessage {
    UINT message;
    const char* name;
};

// The # operator takes the argument as written, before macro expansion, so the text is the
// message's name and not its number.
#define TQ_NAMED(message)                                                                          \
    { message, #message }
const NamedMessage kNames[] = {
    TQ_NAMED(WM_CREATE),         TQ_NAMED(WM_DESTROY),
    TQ_NAMED(WM_SIZE),           TQ_NAMED(WM_SETFOCUS),
    TQ_NAMED(WM_KILLFOCUS),      TQ_NAMED(WM_TIMER),
    TQ_NAMED(WM_NOTIFY),         TQ_NAMED(WM_KEYDOWN),
    TQ_NAMED(WM_CHAR),           TQ_NAMED(VEM_CONTROL),
    TQ_NAMED(VEM_CMD_4501),      TQ_NAMED(VEM_CMD_4502),
    TQ_NAMED(VEM_CMD_4503),      TQ_NAMED(VEM_CMD_4504),
    TQ_NAMED(VEM_CMD_4505),      TQ_NAMED(VEM_CMD_4506),
    TQ_NAMED(VEM_CMD_4507),      TQ_NAMED(VEM_CMD_4509),
    TQ_NAMED(VEM_ACCEPT),        TQ_NAMED(VEM_CMD_4701),
    TQ_NAMED(VEM_CMD_4702),      TQ_NAMED(VEM_CMD_4703),
    TQ_NAMED(VEM_CMD_4709),      TQ_NAMED(VEM_CMD_4711),
    TQ_NAMED(VEM_CMD_4712),      TQ_NAMED(VEM_SET_HIGHLIGHT_STYLE),
    TQ_NAMED(VEM_FOCUS_RELAY_1), TQ_NAMED(VEM_FOCUS_RELAY_2),
    TQ_NAMED(VWM_QUERY),         TQ_NAMED(VWM_CMD_4001),
    TQ_NAMED(VWM_CMD_4002),      TQ_NAMED(VWM_CMD_4003),
    TQ_NAMED(VWM_CMD_4004),      TQ_NAMED(VWM_CMD_4005),
    TQ_NAMED(VWM_CMD_4006),      TQ_NAMED(VWM_CMD_4007),
    TQ_NAMED(VWM_OPTION),        TQ_NAMED(VWM_SET_HIGHLIGHT_STYLE),
    TQ_NAMED(VWM_ADD_HIT),       TQ_NAMED(VWM_GOTO),
    TQ_NAMED(VWM_CMD_4203),      TQ_NAMED(VWM_CMD_4209),
    TQ_NAMED(VWM_CMD_4210),      TQ_NAMED(VWM_CMD_4211),
    TQ_NAMED(VWN_EVENT),         TQ_NAMED(VWN_EVENT_B),
    TQ_NAMED(VWN_TEXT),          TQ_NAMED(VWN_RELAY),
    TQ_NAMED(VWN_TEXT_ENCODED),  TQ_NAMED(HM_NOTIFY),
    TQ_NAMED(HM_EVENT_B),        TQ_NAMED(HM_RELAY),
};
#undef TQ_NAMED

// Each clause passes at once when its flag is missing, so an entry without flags checks the
// message number alone. An entry with both kSent and kPosted can match nothing.
bool Matches(const Received& got, const ExpectedMessage& want) {
    return got.message == want.message && (!(want.flags & kWParam) || got.wParam == want.wParam) &&
           (!(want.flags & kLParam) || got.lParam == want.lParam) &&
           (!(want.flags & kSent) || !got.posted) && (!(want.flags & kPosted) || got.posted) &&
           (!(want.flags & kWindow) || got.window == want.window);
}

std::string Number(uintptr_t value) {
    char text[32];
    // Small values print in decimal and those from 0x10000 up in hexadecimal, so 4096 stays 4096
    // while handles and pointers look like addresses.
    std::snprintf(text, sizeof text, value < 0x10000 ? "%lu" : "0x%lx",
                  static_cast<unsigned long>(value));
    return text;
}

std::string Describe(const ExpectedMessage& want) {
    std::string text =
        MessageName(want.message) + "(" + (want.flags & kWParam ? Number(want.wParam) : "*") +
        ", " + (want.flags & kLParam ? Number(static_cast<uintptr_t>(want.lParam)) : "*") + ")";
    if (want.flags & kSent) {
        text += " sent";
    }
    if (want.flags & kPosted) {
        text += " posted";
    }
    if (want.flags & kWindow) {
        text += " to " + Number(reinterpret_cast<uintptr_t>(want.window));
    }
    if (want.flags & kOptional) {
        text += " optional";
    }
    return text;
}

std::string Describe(const Received& got) {
    return MessageName(got.message) + "(" + Number(got.wParam) + ", " +
           Number(static_cast<uintptr_t>(got.lParam)) + ")" + (got.posted ? " posted" : " sent") +
           " to " + Number(reinterpret_cast<uintptr_t>(got.window));
}

} // namespace

std::string MessageName(UINT message) {
    for (const NamedMessage& known : kNames) {
        if (known.message == message) {
            return known.name;
        }
    }
    char text[32];
    // Messages without a name are told relative to WM_USER, so 0x0407 reads WM_USER+7; lower ones
    // print as four hexadecimal digits.
    if (message >= WM_USER) {
        std::snprintf(text, sizeof text, "WM_USER+%u", message - WM_USER);
    } else {
        std::snprintf(text, sizeof text, "0x%04x", message);
    }
    return text;
}

testing::AssertionResult SequenceIs(const std::vector<Received>& recorded,
                                    const MessageSequence& expected) {
    size_t at = 0;
    std::string difference;
    // Only a match moves at forward. An optional entry that does not match is skipped, and the
    // same recorded message is tried against the next entry. There is no going back: with an
    // optional A followed by a required A, a single recorded A is taken by the optional one and
    // the check fails.
    for (const ExpectedMessage& want : expected) {
        if (at < recorded.size() && Matches(recorded[at], want)) {
            ++at;
        } else if (!(want.flags & kOptional)) {
            // Stops here because later entries would be compared out of step; at still points to
            // the message that differs, or past the last one.
            difference = "expected " + Describe(want) + ", got " +
                         (at < recorded.size() ? Describe(recorded[at]) : "the end");
            break;
        }
    }
    // The table is used up, so whatever is left in the recording was not expected.
    if (difference.empty() && at < recorded.size()) {
        difference = "expected the end, got " + Describe(recorded[at]);
    }
    if (difference.empty()) {
        return testing::AssertionSuccess();
    }
    std::ostringstream out;
    // The difference stays alone on the first line, which the test of this check compares by
    // itself.
    out << "message " << at << " of the sequence: " << difference << "\n  expected:";
    for (const ExpectedMessage& want : expected) {
        out << " " << Describe(want) << ";";
    }
    out << "\n  recorded:";
    for (const Received& got : recorded) {
        out << " " << Describe(got) << ";";
    }
    return testing::AssertionFailure() << out.str();
}
