// The highlight-file stream: its record, text-mode bytes on both builds, counting and seeking.
#include "file/FileStream.h"
#include "support/Fixtures.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Every byte the stream delivers, one read of one byte at a time, as the reader asks.
std::string ReadByBytes(OpenedStream& s) {
    std::string bytes;
    unsigned char c;
    // The loop stops at the first read that does not deliver its byte. End of data and a refused
    // read look alike here; a test that must tell them apart looks at readFailed.
    while (s.stream.read(&s.stream, &c, 1) == 1) {
        bytes += static_cast<char>(c);
    }
    return bytes;
}

TEST(FileStreamRecord, ProcessRecordHasItsHeaderAndSlots) {
    FileStream& stream = ProcessFileStream();
    EXPECT_EQ(stream.header0, 3);
    EXPECT_EQ(stream.header1, 1);
    EXPECT_NE(stream.open, nullptr);
    EXPECT_NE(stream.read, nullptr);
    // This slot holds no function, so nothing may call through it.
    EXPECT_EQ(stream.emptySlot, nullptr);
    EXPECT_NE(stream.seek, nullptr);
    EXPECT_NE(stream.tell, nullptr);
    EXPECT_NE(stream.close, nullptr);
    // Each call gives the same record. A test that wants to change fields works on a copy.
    EXPECT_EQ(&stream, &ProcessFileStream());
}

// The bytes on disk and the bytes the reads must give. Both are std::string because some hold zero
// bytes, where a plain C string would end.
struct TextModeCase {
    const char* name;
    std::string file;
    std::string delivered;
};

TEST(FileStreamTextMode, DeliversTheRunTimeTextModeBytes) {
    // A CR is dropped only directly before LF: in CR CR LF the first stays and the second goes.
    // The literals with 0x1A are split because the "b" after it would be taken as one more hex
    // digit, and their lengths, 5 and 4, are given in full.
    const TextModeCase cases[] = {
        {"empty file", "", ""},
        {"CR LF becomes LF", "a\r\nb\r\n", "a\nb\n"},
        {"lone CR stays", "a\rb", "a\rb"},
        {"CR at the end stays", "a\r", "a\r"},
        {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
        {"LF CR is not a pair", "a\n\rb", "a\n\rb"},
        {"0x1A ends the data",
         std::string("a\x1a"
                     "b\r\n",
                     5),
         "a"},
        {"CR before 0x1A stays",
         std::string("a\r\x1a"
                     "b",
                     4),
         "a\r"},
        {"zero bytes pass", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const TextModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFile file(c.file);
        OpenedStream s(file.Path());
        ASSERT_EQ(s.opened, 1);
        // Size is the length on disk, before conversion: the six bytes of "a\r\nb\r\n" count as 6
        // although only 4 are delivered.
        EXPECT_EQ(s.stream.size, static_cast<int32_t>(c.file.size()));
        EXPECT_EQ(ReadByBytes(s), c.delivered);
        // The counter advances by delivered bytes, not by bytes on disk.
        EXPECT_EQ(s.position, c.delivered.size());
        unsigned char c2 = 0;
        EXPECT_EQ(s.stream.read(&s.stream, &c2, 1), 0) << "the end stays the end";
    }
}

// The same committed file on both builds, so Wine's run-time and ours are held to one answer.
TEST(FileStreamTextMode, FixtureGivesTheSameBytesOnEveryBuild) {
    std::string path = FixturePath("text-mode.bin");
    OpenedStream s(path);
    ASSERT_EQ(s.opened, 1);
    EXPECT_EQ(s.stream.size, static_cast<int32_t>(FileBytes(path).size()));
    EXPECT_EQ(ReadByBytes(s), "one\ntwo\rthree\r\nfour\n\rfive\n\nsix\r");
    // Every CR dropped before an LF keeps the counter behind size, so a loop that waits for the
    // two to meet would not end on such a file. The end is a read that delivers nothing.
    EXPECT_LT(s.position, static_cast<uint32_t>(s.stream.size));
}

TEST(FileStreamTextMode, LongReadsDeliverTheSameBytes) {
    std::string path = FixturePath("text-mode.bin");
    OpenedStream s(path);
    ASSERT_EQ(s.opened, 1);
    char buffer[128] = {};
    // One call asks for more than the whole file and gets all the converted bytes, so the
    // conversion does not depend on how the reads are cut.
    int32_t got = s.stream.read(&s.stream, buffer, sizeof buffer);
    // A negative count would turn into a huge length in the string constructor, hence the guard.
    EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "one\ntwo\rthree\r\nfour\n\rfive\n\nsix\r");
    EXPECT_EQ(s.position, static_cast<uint32_t>(got));
}

TEST(FileStreamCounting, ReadIsLimitedToWhatIsLeftBeforeSize) {
    ScratchFile file("0123456789");
    OpenedStream s(file.Path());
    ASSERT_EQ(s.opened, 1);
    char buffer[16];
    ASSERT_EQ(s.stream.read(&s.stream, buffer, 6), 6);
    // Ten bytes are asked for, but 10 - 6 = 4 are left before size.
    EXPECT_EQ(s.stream.read(&s.stream, buffer, 10), 4);
    EXPECT_EQ(s.position, 10u);
    EXPECT_EQ(s.stream.read(&s.stream, buffer, 10), 0);
}

TEST(FileStreamCounting, OpenStartsTheCounterAtZero) {
    ScratchFile file("abc");
    OpenedStream s(file.Path());
    // The file has three bytes, so a counter left at 77 would leave nothing to read. Opening again
    // puts it at 0 and the data at its start.
    s.position = 77;
    ASSERT_EQ(s.stream.open(&s.stream), 1);
    EXPECT_EQ(s.position, 0u);
    EXPECT_EQ(ReadByBytes(s), "abc");
}

TEST(FileStreamSeek, OriginsMoveTheCounter) {
    ScratchFile file("0123456789");
    OpenedStream s(file.Path());
    ASSERT_EQ(s.opened, 1);
    // Origin 2 counts from the end, 10 - 1 = 9; origin 0 counts from the start and origin 1 from
    // the current place, so 2 and then 3 more give 5.
    EXPECT_EQ(s.stream.seek(&s.stream, -1, 2), 1);
    EXPECT_EQ(s.position, 9u);
    char buffer[4];
    EXPECT_EQ(s.stream.read(&s.stream, buffer, 4), 1) << "one byte left before size";
    EXPECT_EQ(buffer[0], '9');
    EXPECT_EQ(s.stream.seek(&s.stream, 2, 0), 1);
    EXPECT_EQ(s.position, 2u);
    EXPECT_EQ(s.stream.seek(&s.stream, 3, 1), 1);
    EXPECT_EQ(s.position, 5u);
    EXPECT_EQ(s.stream.tell(&s.stream), 5);
    // An origin outside 0 to 2 answers 0 and leaves the counter where it was.
    EXPECT_EQ(s.stream.seek(&s.stream, 1, 3), 0);
    EXPECT_EQ(s.stream.seek(&s.stream, 1, -1), 0);
    EXPECT_EQ(s.position, 5u);
}

TEST(FileStreamSeek, TellReportsTheFileOffset) {
    // There is no CR LF in this file, so the file offset and the number of bytes delivered are the
    // same.
    ScratchFile file("abcdef");
    OpenedStream s(file.Path());
    ASSERT_EQ(s.opened, 1);
    unsigned char c;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(s.stream.read(&s.stream, &c, 1), 1);
    }
    EXPECT_EQ(s.stream.tell(&s.stream), 3);
}

// Each function of the record must bear a stream without a file: close answers 1, read delivers
// nothing and tell gives -1.
TEST(FileStreamFailures, MissingFileLeavesNoHandle) {
    OpenedStream s(FixturePath("no-such-file.xml"));
    EXPECT_EQ(s.opened, 0);
    EXPECT_EQ(s.stream.file, nullptr);
    EXPECT_EQ(s.stream.close(&s.stream), 1);
    unsigned char c;
    EXPECT_EQ(s.stream.read(&s.stream, &c, 1), 0);
    EXPECT_EQ(s.stream.tell(&s.stream), -1);
    EXPECT_EQ(s.stream.seek(&s.stream, 4, 0), 1) << "the counter moves without a file";
    EXPECT_EQ(s.position, 4u);
}

TEST(FileStreamFailures, RecordWithoutPathOrCounterDoesNotOpen) {
    ScratchFile file("abc");
    // A copy, so that the record shared by the process keeps its own path and counter.
    FileStream stream = ProcessFileStream();
    stream.file = nullptr;
    uint32_t position = 0;
    stream.path = nullptr;
    stream.position = &position;
    EXPECT_EQ(stream.open(&stream), 0);
    stream.path = file.CPath();
    stream.position = nullptr;
    EXPECT_EQ(stream.open(&stream), 0);
    // The file was null before both calls, so this shows that neither refused open left a handle
    // behind.
    EXPECT_EQ(stream.file, nullptr);
    unsigned char c;
    EXPECT_EQ(stream.read(&stream, &c, 1), 0);
}

// The first close sets the file to null, which is how the second finds nothing to do. Both answer
// 1.
TEST(FileStreamFailures, CloseTwiceIsHarmless) {
    ScratchFile file("abc");
    OpenedStream s(file.Path());
    ASSERT_EQ(s.opened, 1);
    EXPECT_EQ(s.stream.close(&s.stream), 1);
    EXPECT_EQ(s.stream.file, nullptr);
    EXPECT_EQ(s.stream.close(&s.stream), 1);
}

// Failures of the file system, made at will through the stream's seams.
struct FileStreamPlans : ::testing::Test {
    // The seams outlive a test, so a plan left in place would refuse calls in the next one.
    // TearDown also runs when an assertion ends the test early.
    void TearDown() override { StreamFailures() = StreamFailureSeams(); }
};

TEST_F(FileStreamPlans, ARefusedOpenOrSizeAnswersZero) {
    struct Case {
        const char* name;
        // A pointer to member picks the seam, so one body serves both rows.
        FailureSeam StreamFailureSeams::*seam;
        bool handleKept; // an open handle stays until close
    } cases[] = {
        {"the file cannot be opened", &StreamFailureSeams::open, false},
        {"its status cannot be read", &StreamFailureSeams::size, true},
    };
    ScratchFile file("abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (StreamFailures().*c.seam).Set({2, false});
        // The constructor opens the file, which uses up the first call of the plan.
        OpenedStream s(file.Path());
        ASSERT_EQ(s.opened, 1) << "only the second call is refused";
        EXPECT_EQ(s.stream.close(&s.stream), 1);
        // A value that cannot come from the open itself, to show that even a refused open sets the
        // counter to 0.
        s.position = 9;
        EXPECT_EQ(s.stream.open(&s.stream), 0);
        EXPECT_EQ(s.position, 0u);
        // The size is asked for after the file is open, so refusing it leaves a handle that the
        // caller still has to close.
        EXPECT_EQ(s.stream.file != nullptr, c.handleKept);
        EXPECT_EQ(s.stream.close(&s.stream), 1);
        EXPECT_EQ(s.stream.file, nullptr);
        // The plan refused the second call alone, so the third open works on the same record.
        EXPECT_EQ(s.stream.open(&s.stream), 1);
        unsigned char byte = 0;
        EXPECT_EQ(s.stream.read(&s.stream, &byte, 1), 1);
        EXPECT_EQ((StreamFailures().*c.seam).Injected(), 1);
    }
}

TEST_F(FileStreamPlans, ARefusedReadDeliversNothingAndIsRemembered) {
    struct Case {
        const char* name;
        // The first number is the call to refuse, counted from 1, with 0 for none; true refuses
        // every later call too.
        FailurePlan plan;
        const char* reads; // per call: the byte delivered, or _ for none
        // A refused read uses up no data: with the third refused, "c" comes with the fourth. The
        // last row delivers the same bytes as the first, and only this flag tells them apart.
        int32_t readFailed;
    } cases[] = {
        {"no plan: the end of the data is no failure", {0, false}, "abcdef__", 0},
        {"the third read refused", {3, false}, "ab_cdef_", 1},
        {"every read from the third on refused", {3, true}, "ab______", 1},
        {"the read at the end of the data refused", {7, false}, "abcdef__", 1},
    };
    ScratchFile file("abcdef");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamFailures().read.Set(c.plan);
        OpenedStream s(file.Path());
        ASSERT_EQ(s.opened, 1);
        std::string reads;
        for (size_t i = 0; c.reads[i]; ++i) {
            unsigned char byte = 0;
            reads += s.stream.read(&s.stream, &byte, 1) == 1 ? static_cast<char>(byte) : '_';
        }
        EXPECT_EQ(reads, c.reads);
        // Reads that succeed after the refused one do not clear the flag, so it can be asked once,
        // after the last read.
        EXPECT_EQ(s.stream.readFailed, c.readFailed);
        StreamFailures().read.Reset();
        EXPECT_EQ(s.stream.open(&s.stream), 1);
        EXPECT_EQ(s.stream.readFailed, 0) << "each open starts without a failure";
    }
}

// A folder opens on some run-times; its reads must not pass for an empty file.
TEST_F(FileStreamPlans, AFolderNeverReadsAsAnEmptyFile) {
    OpenedStream s(TestFolder());
    if (!s.opened) {
        EXPECT_EQ(s.stream.file, nullptr); // the Windows run-time refuses it at once
        return;
    }
    // Where the folder does open, its read gives 0 just as the end of an empty file would, and
    // readFailed is the only difference.
    unsigned char byte = 0;
    EXPECT_EQ(s.stream.read(&s.stream, &byte, 1), 0);
    EXPECT_EQ(s.stream.readFailed, 1);
}

} // namespace
