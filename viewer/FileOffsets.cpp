// A hit is looked up from where the last one was found, so a chunk's hits cost a walk over
// its runs once; forgotten runs are dropped from the front once they are half of the list.
#include "FileOffsets.h"

void FileOffsets::Start(int64_t fileOffset) {
    mapped = true;
    runs.clear();
    first = Place{0, 0, fileOffset};
    cursor = first;
}

bool FileOffsets::Reach(Place& at, int64_t textOffset) const {
    while (at.run < runs.size()) {
        const Run& run = runs[at.run];
        const int64_t textEnd = at.text + int64_t(run.count) * run.textBytes;
        if (textOffset < textEnd) {
            return true;
        }
        at.text = textEnd;
        at.file += int64_t(run.count) * run.fileBytes;
        ++at.run;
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
    if (!Reach(cursor, textOffset)) {
        return -1;
    }
    if (cursor.run == runs.size()) {
        return cursor.file; // the end of the text
    }
    const Run& run = runs[cursor.run];
    // An offset inside a character stands for the character's start.
    const int64_t characters = (textOffset - cursor.text) / run.textBytes;
    return cursor.file + characters * run.fileBytes;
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
    if (first.run > 1024 && first.run * 2 > runs.size()) {
        runs.erase(runs.begin(), runs.begin() + long(first.run));
        first.run = 0;
        cursor = first;
    }
}

int64_t FileOffsets::TextEnd() const {
    Place end = cursor;
    Reach(end, INT64_MAX);
    return end.text;
}
