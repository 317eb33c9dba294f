// The hit lines of a streaming run, formatted and written on a thread of their own: the
// engine's thread only copies each hit into a block, and scans on while the blocks before
// are turned into lines. Without a second thread the lines are written where they arrive.
#pragma once

#include "HitLines.h"
#include "OutputWriter.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class HitLineThread {
  public:
    // The lines go to target through a writer of blocks of 256 KiB.
    HitLineThread(std::FILE* target, HitFormat format, bool windows1252);
    // Finishes: every hit added is written before it returns.
    ~HitLineThread();
    HitLineThread(const HitLineThread&) = delete;
    HitLineThread& operator=(const HitLineThread&) = delete;

    // word may be null; its bytes are copied, they need not outlive the call.
    // hidden: in text the page hides (HitLines). wordLength: the word's bytes, when they are
    // not as many as length (plain text the viewer decoded, whose hits are told in the file).
    void Add(int64_t offset, uint32_t length, const char* word, bool hidden = false,
             uint32_t wordLength = kWordOfLength) {
        if (wordLength == length) {
            wordLength = kWordOfLength;
        }
        // In a local: the stores of the word's bytes could be to the count, for all the
        // compiler knows, which would have it read the count back after every one.
        const size_t used = staged;
        const bool own = word && wordLength != kWordOfLength;
        const uint32_t wordBytes = own ? wordLength : length;
        const size_t size = RecordSize(word ? wordBytes : 0, own);
        if (kStageBytes - used < size || !block || offset < 0 || offset > UINT32_MAX ||
            length >= kOwnLength || wordBytes >= kOwnLength) {
            AddSlowly(offset, length, word, hidden, wordLength);
            return;
        }
        char* at = stage + used;
        const uint32_t flags =
            (word ? 0 : kNoWord) | (hidden ? kHidden : 0) | (own ? kOwnLength : 0);
        Store(at, uint64_t(offset) | uint64_t(length | flags) << 32);
        if (own) {
            Store(at + 8, wordBytes);
        }
        if (word) {
            StoreWord(at + (own ? 16 : 8), word, wordBytes);
        }
        staged = used + size;
    }
    // The document's encoding, known once its start was read; before the first hit.
    void SetWindows1252(bool is) { windows1252 = is; }
    // Named in each JSON line when set (DecodedEncodingName); a static string.
    void SetEncodingName(const char* name) { encodingName = name; }
    // The document of a registered format whose places JSON lines name; lent until Finish.
    void SetPlaces(const FormattedDocument* document) { places = document; }

    // Writes what is left, stops the thread (Add then writes at once) and flushes the
    // target: false once any write to it has failed.
    bool Finish();

  private:
    // A block's bytes, left unset: each is written before it is read.
    using Block = char[];
    // A record is 8 bytes, the offset and the length, then the word in whole words of 8
    // bytes. The length's top bit marks a hit without its word.
    static constexpr uint32_t kNoWord = 0x80000000u;
    // The next bit marks a hit in hidden text.
    static constexpr uint32_t kHidden = 0x40000000u;
    // And the next one a word whose length is not the hit's: it follows the header, in 8
    // bytes of its own, before the word.
    static constexpr uint32_t kOwnLength = 0x20000000u;
    // Records are gathered here, in the engine thread's own cache, and go into a block a
    // stage at a time.
    static constexpr size_t kStageBytes = 4096;

    static size_t RecordSize(uint32_t wordLength, bool own) {
        return (own ? 16 : 8) + ((size_t(wordLength) + 7) & ~size_t(7));
    }
    static void Store(char* at, uint64_t value) { std::memcpy(at, &value, 8); }
    static uint64_t Load(const char* at, unsigned bytes) {
        uint64_t value = 0;
        std::memcpy(&value, at, bytes);
        return value;
    }
    // The last 1 to 7 bytes of a word, in the low bytes of a word of 8, read without a
    // byte past its end: two loads that overlap, or three single bytes.
    static uint64_t Tail(const char* at, unsigned bytes) {
        if (bytes >= 4) {
            return Load(at, 4) | Load(at + bytes - 4, 4) << (8 * (bytes - 4));
        }
        return Load(at, 1) | Load(at + bytes / 2, 1) << (8 * (bytes / 2)) |
               Load(at + bytes - 1, 1) << (8 * (bytes - 1));
    }
    static void StoreWord(char* to, const char* word, uint32_t length) {
        uint32_t i = 0;
        for (; i + 8 <= length; i += 8) {
            Store(to + i, Load(word + i, 8));
        }
        if (i < length) {
            Store(to + i, Tail(word + i, length - i));
        }
    }

    void AddSlowly(int64_t offset, uint32_t length, const char* word, bool hidden,
                   uint32_t wordLength);
    // Moves the staged records into the block, which is handed over first when they would
    // not fit.
    void Spill();
    void NextBlock();
    void HandOver();
    void Run();
    void WriteRecords(const char* records, size_t size);

    // What each thread writes lies in cache lines of its own: a line both write would go
    // back and forth between their cores at every hit.
    const HitFormat format;
    bool windows1252;
    const char* encodingName = nullptr;
    const FormattedDocument* places = nullptr;

    // The engine's thread:
    alignas(64) char stage[kStageBytes];
    size_t staged = 0;
    std::unique_ptr<Block> block; // the one being filled; null once finished
    size_t used = 0;

    // The writing thread, and the engine's after Finish:
    alignas(64) OutputWriter out;

    // Both, under the mutex:
    alignas(64) std::mutex mutex;
    std::condition_variable changed;
    struct Full {
        std::unique_ptr<Block> block;
        size_t used;
    };
    std::vector<Full> full;                   // for the writing thread, oldest first
    std::vector<std::unique_ptr<Block>> free; // written, to be filled again, oldest first
    size_t blocksMade = 0;
    bool finishing = false;
    std::thread writer;
};
