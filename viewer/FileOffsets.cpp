// A hit is looked up from where the last one was found, so a chunk's characters are walked
// once; forgotten entries are dropped from the front when room is made for more.
#include "FileOffsets.h"

#include <cstring>

void FileOffsets::Start(int64_t fileOffset) {
    mapped = true;
    used = 0;
    first = Place{0, 0, fileOffset};
    cursor = first;
}

uint8_t* FileOffsets::Room(size_t count) {
    if (first.entry > 0 && first.entry * 2 >= used) {
        std::memmove(entries.data(), entries.data() + first.entry, used - first.entry);
        used -= first.entry;
        cursor.entry -= first.entry;
        first.entry = 0;
    }
    if (entries.size() - used < count) {
        entries.resize(used + count);
    }
    return entries.data() + used;
}

void FileOffsets::Add(uint32_t textBytes, uint32_t fileBytes, size_t count) {
    uint8_t* at = Room(count);
    std::memset(at, Entry(textBytes, fileBytes), count);
    Commit(at + count);
}

bool FileOffsets::Reach(Place& at, int64_t textOffset) const {
    const uint8_t* entry = entries.data();
    while (at.entry < used) {
        const int64_t textEnd = at.text + (entry[at.entry] >> 4);
        if (textOffset < textEnd) {
            return true;
        }
        at.text = textEnd;
        at.file += entry[at.entry] & 15;
        ++at.entry;
    }
    return textOffset == at.text;
}

int64_t FileOffsets::FileOffsetOf(int64_t textOffset) {
    if (!mapped) {
        return textOffset;
    }
    if (textOffset < first.text) {
        return -1;
    }
    if (textOffset < cursor.text) {
        cursor = first;
    }
    // An offset inside a character stands for the character's start.
    return Reach(cursor, textOffset) ? cursor.file : -1;
}

void FileOffsets::Forget(int64_t textOffset) {
    if (!mapped || textOffset < first.text) {
        return;
    }
    if (textOffset < cursor.text) {
        cursor = first;
    }
    Reach(cursor, textOffset);
    first = cursor;
}

int64_t FileOffsets::TextEnd() const {
    Place end = cursor;
    Reach(end, INT64_MAX);
    return end.text;
}
