// The map from decoded text back to the file: an entry a character, looked up as hits come,
// forgotten behind the chunk being answered.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/FileOffsets.h"

namespace {

TEST(FileOffsets, TellTheFileOffsetOfEachCharacter) {
    FileOffsets direct;
    direct.Clear();
    EXPECT_EQ(direct.FileOffsetOf(12345), 12345) << "text that is the file's own bytes";

    // After a byte order mark of 2: "abc", two kana of 3 bytes from 2, a space.
    FileOffsets map;
    map.Start(2);
    map.Add(1, 1, 3);
    map.Add(3, 2);
    map.Add(3, 2);
    map.Add(1, 1);
    const struct {
        int64_t text;
        int64_t file;
    } cases[] = {{0, 2}, {2, 4}, {3, 5}, {4, 5}, {6, 7}, {9, 9}, {10, 10}, {11, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(map.FileOffsetOf(c.text), c.file) << "text offset " << c.text;
    }
    // Asked out of order, as a host's own hit may be.
    EXPECT_EQ(map.FileOffsetOf(3), 5);
    map.Forget(6);
    EXPECT_EQ(map.FileOffsetOf(3), -1) << "forgotten";
    EXPECT_EQ(map.FileOffsetOf(6), 7);
    EXPECT_EQ(map.TextEnd(), 10);
    // Entries a decoder writes itself, in the room it was given.
    uint8_t* room = map.Room(2);
    room[0] = FileOffsets::Entry(2, 1);
    room[1] = FileOffsets::Entry(4, 4);
    map.Commit(room + 2);
    EXPECT_EQ(map.FileOffsetOf(12), 11);
    EXPECT_EQ(map.FileOffsetOf(16), 15);
}

TEST(FileOffsets, StayRightWhenForgottenEntriesAreDropped) {
    // Many more characters than are ever kept once forgotten, and room asked for as a
    // decoder asks for it, between lookups.
    FileOffsets map;
    map.Start(0);
    const int kPairs = 50000;
    int added = 0;
    for (int i = 0; i < kPairs; i += 7) {
        for (; added < i + 7; ++added) {
            map.Add(3, 2);
            map.Add(1, 1);
        }
        map.Forget(int64_t(i) * 4);
        ASSERT_EQ(map.FileOffsetOf(int64_t(i) * 4 + 3), int64_t(i) * 3 + 2) << "pair " << i;
        ASSERT_LT(map.Held(), size_t(64)) << "the forgotten entries were dropped";
    }
    EXPECT_EQ(map.FileOffsetOf(int64_t(added) * 4), int64_t(added) * 3);
}

} // namespace

#endif
