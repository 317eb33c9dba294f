// Where the characters of decoded text lie in the file they were decoded from, so that a hit
// in the UTF-8 text the engine scans can be told as a range of the file's own bytes. Kept as
// runs of characters of the same size in both (ASCII is one run of 1 and 1, kana in
// Shift_JIS one of 3 and 2), and only from the text still to be answered on: memory follows
// the text the chunker holds, not the document's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FileOffsets {
  public:
    // Until Start, the text is the file's own bytes: every offset is its own.
    void Clear() {
        Start(0);
        mapped = false;
    }
    // The text is decoded, and starts at this byte of the file (after a byte order mark).
    void Start(int64_t fileOffset);
    bool Mapped() const { return mapped; }

    // count characters of textBytes each in the text made from fileBytes each in the file.
    void Add(uint32_t textBytes, uint32_t fileBytes, uint32_t count = 1) {
        if (!runs.empty()) {
            Run& last = runs.back();
            if (last.textBytes == textBytes && last.fileBytes == fileBytes &&
                last.count <= UINT32_MAX - count) {
                last.count += count;
                return;
            }
        }
        runs.push_back(Run{count, uint16_t(textBytes), uint16_t(fileBytes)});
    }

    // The file offset of the character at textOffset (or of the end of the text); -1 for an
    // offset the map no longer holds, or never did. Offsets asked for go up, as hits come.
    int64_t FileOffsetOf(int64_t textOffset);

    // Nothing before textOffset will be asked for again.
    void Forget(int64_t textOffset);

    int64_t TextEnd() const;
    size_t RunCount() const { return runs.size() - first.run; }

  private:
    struct Run {
        uint32_t count;
        uint16_t textBytes;
        uint16_t fileBytes;
    };

    struct Place {
        size_t run;
        int64_t text; // where the run starts, in the text
        int64_t file; // and in the file
    };

    // Moves at on to the run that holds textOffset, or to the end: false when textOffset
    // lies past the text.
    bool Reach(Place& at, int64_t textOffset) const;

    bool mapped = false;
    std::vector<Run> runs;
    Place first{0, 0, 0};  // runs before it are forgotten
    Place cursor{0, 0, 0}; // where the last offset asked for was found
};
