// libFuzzer target: host commands and viewer notifications of any number, with valid records
// behind their pointers, sent and posted to an engine window that has a viewer.
#include "FuzzPeers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <deque>
#include <string>
#include <unistd.h>
#include <vector>

#include "Win32Emu.h"
#include "base/Memory.h"

namespace {

using peers::Check;

// Both terms, "again" with an instance number and "and" without, occur in
// peers::kChunkFromInsideHit, "again and again", so a chunk handed back from inside a hit request
// can itself hold hits.
const char kHighlightFile[] = "<XML><HEAD><LINK HREF=\"doc.txt\"></HEAD><BODY>"
                              "<HIGHLIGHT><LOCATION CONTENT=\"again\" INSTANCE=\"1\">"
                              "<LOCATION CONTENT=\"and\"></HIGHLIGHT></BODY></XML>";

const UINT kStandardMessages[] = {WM_NULL,    WM_CREATE,   WM_DESTROY,    WM_MOVE,
                                  WM_SIZE,    WM_ACTIVATE, WM_SETFOCUS,   WM_KILLFOCUS,
                                  WM_PAINT,   WM_CLOSE,    WM_ERASEBKGND, WM_NOTIFY,
                                  WM_KEYDOWN, WM_KEYUP,    WM_CHAR,       WM_TIMER};

const UINT kEngineMessages[] = {
    VEM_CONTROL,  VWN_TEXT,     VWM_OPTION,        VEM_SET_HIGHLIGHT_STYLE,
    VEM_CMD_4507, VEM_CMD_4501, VEM_CMD_4506,      VEM_CMD_4701,
    VEM_CMD_4702, VWN_EVENT,    VWN_EVENT_B,       VWN_RELAY,
    VWM_CMD_4001, VEM_ACCEPT,   VEM_FOCUS_RELAY_1, VWN_TEXT_ENCODED};

// Draws 7, 8 and 9 all end in the default, so about three messages in ten come from
// kEngineMessages. The ranges in the other cases also reach numbers that have no name here.
UINT PickMessage(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 9)) {
    case 0:
        return WM_USER + input.ConsumeIntegralInRange<UINT>(2222, 2223);
    case 1:
        return WM_USER + input.ConsumeIntegralInRange<UINT>(4000, 4009);
    case 2:
        return WM_USER + input.ConsumeIntegralInRange<UINT>(4100, 4303);
    case 3:
        return WM_USER + input.ConsumeIntegralInRange<UINT>(4500, 4509);
    case 4:
        return WM_USER + input.ConsumeIntegralInRange<UINT>(4700, 4713);
    case 5:
        return input.PickValueInArray(kStandardMessages);
    case 6:
        return input.ConsumeIntegralInRange<UINT>(WM_USER, 0xFFFF);
    default:
        return input.PickValueInArray(kEngineMessages);
    }
}

// Four draws in six give a small number from 0 to 12, where command, option and query codes are
// likely to match; the rest try chosen or arbitrary values.
WPARAM PickWParam(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
        return input.ConsumeIntegral<WPARAM>();
    case 1:
        return input.PickValueInArray<WPARAM>({0, 2, 11, 21, 32, 33, static_cast<WPARAM>(-1),
                                               TQ_CODE_PAGE_UTF8, TQ_CODE_PAGE_1252, 1200});
    default:
        return input.ConsumeIntegralInRange<WPARAM>(0, 12);
    }
}

// The records a message may point at; each lives until the messages sent with it are done.
struct Records {
    // Deques, because appending to one leaves references to its earlier elements valid: a request
    // keeps pointing at its path record, and an lParam at its request, while more are added.
    std::deque<std::vector<uint8_t>> blocks;
    std::deque<std::string> texts;
    std::deque<OpenPathRecord> paths;
    std::deque<OpenRequest> requests;

    // The block is exactly size bytes long, so a read past the record leaves the allocation. Once
    // the input is used up, the remaining bytes are zero.
    uint8_t* Block(FuzzedDataProvider& input, size_t size) {
        blocks.emplace_back(size);
        for (uint8_t& byte : blocks.back()) {
            byte = input.ConsumeIntegral<uint8_t>();
        }
        return blocks.back().data();
    }

    // To be called only after the queue is drained, since a posted message still carries pointers
    // into these containers.
    void Clear() {
        blocks.clear();
        texts.clear();
        paths.clear();
        requests.clear();
    }
};

struct Session {
    peers::Host host;
    HWND engine = nullptr;
    std::string validFile;
    std::string fuzzedFile;
    std::string missingFile;
    // Looked up relative to the working directory; OpenRecord expects a failure report for
    // TQ_PATH_UNKNOWN only when this is false.
    bool unknownExists = access("Unknown", F_OK) == 0;
    // Reports predicted from the messages sent and from OnCallback. Displays the viewer refused
    // are not counted here; CheckFailures adds them from the viewer's log.
    size_t expectedFailures = 0;
    size_t refusedOpens = 0; // opens short of memory: each reports once or not at all
    Records records;
};

// The host's callback is a plain function pointer that receives only the engine window, so it
// reaches the counters of the current input through this pointer.
Session* session = nullptr;

// Runs from inside peers::OnDisplay, while the engine is still handling its display callback. The
// viewer may be gone by then, and one more failure report is then expected.
void OnCallback(HWND engine) {
    EngineInstance* instance = InstanceOf(engine);
    if (instance && !instance->viewerWindow) {
        ++session->expectedFailures; // the display query reaches no viewer
    }
}

// An open command of one of the paths; counts the report that a missing file brings.
LPARAM OpenRecord(FuzzedDataProvider& input, Session& s, bool* reports) {
    *reports = false;
    Records& r = s.records;
    const char* path;
    switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return 0;
    case 1:
        // A request without a path record; like a null request, it must bring no report.
        r.requests.push_back({input.ConsumeIntegral<DWORD_PTR>(), nullptr});
        return reinterpret_cast<LPARAM>(&r.requests.back());
    case 2:
        path = TQ_PATH_UNKNOWN;
        *reports = !s.unknownExists;
        break;
    case 3:
        path = s.missingFile.c_str();
        *reports = true;
        break;
    case 4: {
        // The longest path that fits names no file, and a longer one cannot be opened: both
        // are reported.
        const size_t longest = TQ_HIGHLIGHT_PATH_SIZE - 1;
        // The range requires TQ_HIGHLIGHT_PATH_SIZE to be at most 401, since FuzzedDataProvider
        // aborts when the minimum exceeds the maximum.
        size_t length = input.ConsumeIntegralInRange<size_t>(longest, 400);
        r.texts.push_back(std::string(length, 'p'));
        path = r.texts.back().c_str();
        *reports = true;
        break;
    }
    case 5:
        // The content is arbitrary, yet no report is expected: malformed highlight text must not
        // end in a failure status.
        path = s.fuzzedFile.c_str();
        break;
    default:
        path = s.validFile.c_str();
        break;
    }
    // The path record goes in first because the request stores its address.
    r.paths.push_back({path});
    r.requests.push_back({input.ConsumeIntegral<DWORD_PTR>(), &r.paths.back()});
    return reinterpret_cast<LPARAM>(&r.requests.back());
}

// lParam for the message: a valid record where the engine reads one, else a plain value.
// Sets *reports when the engine is to post a failure status for it.
LPARAM PickLParam(FuzzedDataProvider& input, Session& s, UINT message, WPARAM wParam,
                  bool* reports) {
    *reports = false;
    Records& r = s.records;
    // Drawn for every message, even where it is not used, so it takes its share of the input in
    // each case. With the input used up the draw is 0, which makes this true.
    const bool null = input.ConsumeIntegralInRange<int>(0, 9) == 0;
    switch (message) {
    case VEM_CONTROL:
        if (wParam == VEC_OPEN) {
            return OpenRecord(input, s, reports);
        }
        break;
    case VWN_TEXT:
    case VWN_TEXT_ENCODED: {
        if (null) {
            return 0;
        }
        size_t size = input.ConsumeIntegralInRange<size_t>(0, 300);
        std::string text = input.ConsumeBytesAsString(size);
        // Two blocks are added, the text and then the chunk record, so the text is the second from
        // the end when its address is taken below. It has no terminator: the engine must go by the
        // length alone.
        r.blocks.emplace_back(text.begin(), text.end());
        r.blocks.emplace_back(sizeof(TextChunk));
        TextChunk* chunk = reinterpret_cast<TextChunk*>(r.blocks.back().data());
        chunk->baseOffset = input.ConsumeIntegral<LONG>();
        // Taken from the string, not from size, because the provider returns fewer bytes when the
        // input runs short.
        chunk->length = static_cast<DWORD>(text.size());
        // The length stays as it is, so the engine can also meet a null text with a length above
        // zero.
        const bool noText = input.ConsumeIntegralInRange<int>(0, 15) == 0;
        chunk->text =
            noText ? nullptr : reinterpret_cast<const char*>((r.blocks.end() - 2)->data());
        return reinterpret_cast<LPARAM>(chunk);
    }
    case VWM_OPTION:
        if (wParam == VWO_CACHED_2) {
            LONG count = input.ConsumeIntegralInRange<LONG>(-2, 8);
            // The first word holds the count and the values follow: a count of 8 needs 9 words,
            // while 0 or -2 needs only the count word itself.
            size_t words = count > 0 ? static_cast<size_t>(count) + 1 : 1;
            LONG* array = reinterpret_cast<LONG*>(r.Block(input, words * sizeof(LONG)));
            array[0] = count;
            return reinterpret_cast<LPARAM>(array);
        }
        break;
    case VEM_SET_HIGHLIGHT_STYLE:
        if (null) {
            *reports = true; // no style given: answered as a fault
            return 0;
        }
        return reinterpret_cast<LPARAM>(r.Block(input, sizeof(HighlightStyle)));
    case VEM_CMD_4507:
        // Only wParam 2 gets a block of its own; other values go on to the plain numbers at the
        // end.
        if (wParam == 2) {
            if (null) {
                *reports = true;
                return 0;
            }
            return reinterpret_cast<LPARAM>(r.Block(input, TQ_VIEWER_BLOCK_SIZE));
        }
        break;
    case WM_NOTIFY: {
        // Room for the largest notification record a host may read by its code.
        NMHDR* header = reinterpret_cast<NMHDR*>(r.Block(input, sizeof(NMKEY) + sizeof(NMCHAR)));
        return reinterpret_cast<LPARAM>(header);
    }
    case WM_CREATE: {
        CREATESTRUCTA* create =
            reinterpret_cast<CREATESTRUCTA*>(r.Block(input, sizeof(CREATESTRUCTA)));
        // The other bytes are random, so the pointers in the record are set by hand: the host
        // record is the real one, and the two strings are null rather than wild addresses.
        create->lpCreateParams = &s.host.record;
        create->lpszName = nullptr;
        create->lpszClass = nullptr;
        return reinterpret_cast<LPARAM>(create);
    }
    default:
        break;
    }
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return 0;
    case 1:
        return input.ConsumeIntegral<LPARAM>();
    default:
        return input.ConsumeIntegralInRange<LPARAM>(-2, 200);
    }
}

// Holds the posted reports between two bounds. With 2 expected, 1 refused display and 1 open short
// of memory, 3 or 4 reports pass; 2 or 5 end the run.
void CheckFailures(const Session& s, const char* when) {
    const size_t expected = s.expectedFailures + peers::FailedDisplays();
    const size_t posted = peers::host.postedFailures;
    if (posted < expected || posted > expected + s.refusedOpens) {
        std::fprintf(stderr, "after %s: %zu failure reports, %zu expected\n", when, posted,
                     expected);
        peers::Fail("a failure report without its cause: a fault was caught");
    }
}

void Exchange(FuzzedDataProvider& input, Session& s) {
    // Chosen once and left alone for the whole input, because peers::FailedDisplays applies the
    // current answer to all display queries in the log.
    viewerScript.displayAnswer = input.PickValueInArray<LRESULT>({1, 1, 1, 0, 2});
    viewerScript.nameFocusWindow = input.ConsumeBool();
    peers::HandChunkFromInsideHit(input.ConsumeBool());
    peers::AnswerOptions(input.ConsumeIntegralInRange<LRESULT>(0, 2));
    viewerScript.document = input.ConsumeRandomLengthString(200);
    viewerScript.chunkSizes = {input.ConsumeIntegralInRange<uint32_t>(0, 50)};
    peers::host.callbackStatus = input.PickValueInArray<LONG>({0, 200, 1});

    std::string fuzzed = input.ConsumeRandomLengthString(2000);
    peers::WriteFile(s.fuzzedFile, reinterpret_cast<const uint8_t*>(fuzzed.data()), fuzzed.size());

    // Done before any allocation can be refused, so that the steps below start with a viewer in
    // place.
    LRESULT opened = peers::SendOpen(s.engine, s.validFile.c_str());
    Check(opened == 1 && InstanceOf(s.engine)->viewerWindow, "the first open gives a viewer");

    // From here on, allocations may be refused: once, or from a chosen one on.
    if (input.ConsumeIntegralInRange<int>(0, 3) == 0) {
        MemFaultSet({input.ConsumeIntegralInRange<long>(1, 200), input.ConsumeBool()});
    }

    // Stops when the input is used up, or after 200 steps, which bounds the time one input can
    // take.
    for (int steps = 0; input.remaining_bytes() > 0 && steps < 200; ++steps) {
        UINT message = PickMessage(input);
        WPARAM wParam = PickWParam(input);
        bool reports = false;
        LPARAM lParam = PickLParam(input, s, message, wParam, &reports);
        // Taken before the message goes out, since the message may itself destroy the window.
        // Reports and answers are only predicted for a window that was alive at this point.
        const bool alive = IsWindow(s.engine) && InstanceOf(s.engine);
        const bool post = input.ConsumeIntegralInRange<int>(0, 4) == 0;
        if (alive && reports) {
            ++s.expectedFailures;
        }
        // Compared again after the drain, to tell whether an allocation was refused during this
        // very message.
        const long refused = MemFaultInjected();
        if (post) {
            // A posted message gives no answer to check; it is handled in the drain below, with
            // its records still in place.
            PostMessageA(s.engine, message, wParam, lParam);
        } else {
            LRESULT answer = SendMessageA(s.engine, message, wParam, lParam);
            if (alive) {
                if (message == VEM_ACCEPT) {
                    Check(answer == 1, "VEM_ACCEPT answers 1");
                }
                if (message == VEM_CMD_4509 || message == VWN_TEXT) {
                    Check(answer == 0, "answered 0");
                }
                if (message == VWN_TEXT_ENCODED) {
                    Check(answer == (wParam == TQ_CODE_PAGE_UTF8 || wParam == TQ_CODE_PAGE_1252),
                          "VWN_TEXT_ENCODED answers 1 for the code pages it splits");
                }
                if (message == VEM_CONTROL && wParam == VEC_SHOW_FIRST_HIT) {
                    Check(answer == 1, "VEC_SHOW_FIRST_HIT answers 1");
                }
                if (message == VWM_OPTION &&
                    (wParam == 1 || wParam == 3 || wParam == 8 || wParam == 10)) {
                    Check(answer == 1, "a cached option answers 1");
                }
            }
        }
        // Delivers the posted message and the failure statuses posted to the host. Both the count
        // of reports and the release of the records depend on this having run.
        peers::Drain();
        if (message == VEM_CONTROL && wParam == VEC_OPEN && MemFaultInjected() > refused) {
            // Short of memory the open may end before it reads the file, or report its
            // copy of the path: either way one report or none.
            if (alive && reports) {
                // For a missing file the report counted above is taken back and refusedOpens rises
                // by one, so the bounds go from exactly one more report to none or one.
                --s.expectedFailures;
            }
            ++s.refusedOpens;
        }
        s.records.Clear();
        CheckFailures(s, "a message");
        // Looked up afresh, because the message may have ended the instance that was alive before
        // it.
        if (alive && InstanceOf(s.engine)) {
            EngineInstance* instance = InstanceOf(s.engine);
            Check(!instance->viewerWindow || GetParent(instance->viewerWindow) == s.engine,
                  "the viewer is a child of the engine window");
            Check(instance->emittingHits == 0, "no emission left open");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both counts are taken before the session exists and compared after its scope has closed,
    // when the host window and the records are gone too.
    const long live = MemLiveBlocks();
    const int windows = Win32EmuWindowCount();
    {
        peers::ResetState();
        Session s;
        session = &s;
        peers::host.onCallback = OnCallback;
        s.validFile = peers::ScratchPath("messages") + "-valid.xml";
        s.fuzzedFile = peers::ScratchPath("messages") + "-fuzzed.xml";
        s.missingFile = peers::ScratchPath("messages") + "-missing.xml";
        // A file left under this name would turn the expected failure report into a successful
        // open.
        unlink(s.missingFile.c_str());
        peers::WriteFile(s.validFile, reinterpret_cast<const uint8_t*>(kHighlightFile),
                         sizeof kHighlightFile - 1);
        s.engine = s.host.CreateEngine();
        Check(s.engine != nullptr, "engine window");

        FuzzedDataProvider input(data, size);
        Exchange(input, s);

        // A message of the run may already have destroyed the window.
        if (IsWindow(s.engine)) {
            Check(DestroyWindow(s.engine) != FALSE, "the engine window can be destroyed");
        }
        peers::Drain();
        // Comes after the window is destroyed, so teardown also runs with allocations refused, and
        // before the next input, which must start without refusals.
        MemFaultReset();
        CheckFailures(s, "the teardown");
        // Cleared while s still exists, so that the pointer never outlives the session.
        session = nullptr;
    }
    peers::Drain();
    Check(MemLiveBlocks() == live, "blocks left after the window went");
    Check(Win32EmuWindowCount() == windows, "windows left after the window went");
    return 0;
}
