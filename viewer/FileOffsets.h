// Where the characters of decoded text lie in the file they were decoded from, so that a hit
// in the UTF-8 text the engine scans can be told as a range of the file's own bytes. One byte
// for each character, its size in the text and in the file (kana in Shift_JIS: 3 and 2), and
// only from the chunk being answered on: memory follows the text the chunker holds, not the
// document's size.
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

    // One character's entry.
    static uint8_t Entry(uint32_t textBytes, uint32_t fileBytes) {
        return uint8_t(textBytes << 4 | fileBytes);
    }
    // Room for count entries, written at the answer and taken by Commit with their end; a
    // decoder writes them while it decodes, one store a character.
    uint8_t* Room(size_t count);
    void Commit(const uint8_t* end) { used = size_t(end - entries.data()); }
    // count characters of textBytes each in the text made from fileBytes each in the file.
    void Add(uint32_t textBytes, uint32_t fileBytes, size_t count = 1);

    // The file offset of the character at textOffset (or of the end of the text); -1 for an
    // offset the map no longer holds, or never did. Offsets asked for go up, as hits come.
    int64_t FileOffsetOf(int64_t textOffset);

    // Nothing before textOffset will be asked for again.
    void Forget(int64_t textOffset);

    int64_t TextEnd() const;
    size_t Held() const { return used - first.entry; } // characters

  private:
    struct Place {
        size_t entry;
        int64_t text; // where the entry's character starts, in the text
        int64_t file; // and in the file
    };

    // Moves at on to the character that holds textOffset, or to the end: false when
    // textOffset lies past the text.
    bool Reach(Place& at, int64_t textOffset) const;

    bool mapped = false;
    std::vector<uint8_t> entries; // [0, used) written
    size_t used = 0;
    Place first{0, 0, 0};  // entries before it are forgotten
    Place cursor{0, 0, 0}; // where the last offset asked for was found
};
