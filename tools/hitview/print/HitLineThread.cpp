// Blocks go to the writing thread in the order they were filled and come back to be filled
// again; a fixed number of them bounds the memory, and the engine's thread waits only when
// the lines fall that far behind. They are filled round the ring, the oldest written first:
// a block the writing thread has just read would have every line fetched back from its
// core.
#include "HitLineThread.h"

#include <new>
#include <system_error>
#include <utility>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBlockBytes = size_t(1) << 18;
constexpr size_t kBlocks = 16;

// Copies size bytes, a multiple of 8, to an address that is a multiple of 8. The block is
// read by the other core and not again by this one: stores that bypass the cache spare each
// line the round trip that would bring it here first.
void CopyPast(char* to, const char* from, size_t size) {
#if defined(__x86_64__)
    size_t i = 0;
    if (reinterpret_cast<uintptr_t>(to) % 16 != 0 && size >= 8) {
        long long word;
        std::memcpy(&word, from, 8);
        _mm_stream_si64(reinterpret_cast<long long*>(to), word);
        i = 8;
    }
    for (; i + 16 <= size; i += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
    if (i < size) {
        long long word;
        std::memcpy(&word, from + i, 8);
        _mm_stream_si64(reinterpret_cast<long long*>(to + i), word);
    }
#else
    std::memcpy(to, from, size);
#endif
}

// What was stored past the cache is seen by the other thread before the block is.
void FenceStores() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

} // namespace

HitLineThread::HitLineThread(std::FILE* target, HitFormat format, bool windows1252)
    : format(format), windows1252(windows1252), out(target, size_t(1) << 18) {
    try {
        // Reserved, so that handing a block over never needs memory.
        full.reserve(kBlocks);
        free.reserve(kBlocks);
        block.reset(new char[kBlockBytes]);
        blocksMade = 1;
        writer = std::thread(&HitLineThread::Run, this);
    } catch (const std::bad_alloc&) {
        block.reset();
    } catch (const std::system_error&) {
        block.reset();
    }
}

HitLineThread::~HitLineThread() {
    Finish();
}

void HitLineThread::AddSlowly(int64_t offset, uint32_t length, const char* word, bool hidden,
                              uint32_t wordLength) {
    const bool own = word && wordLength != kWordOfLength;
    const uint32_t wordBytes = own ? wordLength : length;
    const size_t size = RecordSize(word ? wordBytes : 0, own);
    if (block && (offset < 0 || offset > UINT32_MAX || length >= kOwnLength ||
                  wordBytes >= kOwnLength || size > kStageBytes)) {
        // Out of a record's range, or a word longer than a stage: never sent by an engine
        // of 32-bit offsets and short terms, but kept in order all the same.
        Finish();
    }
    if (!block) {
        WriteHitLine(out, format, offset, length, word, windows1252, encodingName, hidden, places,
                     wordLength);
        return;
    }
    Spill();
    if (block) {
        Add(offset, length, word, hidden, wordLength);
    } else {
        WriteHitLine(out, format, offset, length, word, windows1252, encodingName, hidden, places,
                     wordLength);
    }
}

void HitLineThread::Spill() {
    if (block && kBlockBytes - used < staged) {
        NextBlock();
    }
    if (!block) {
        return;
    }
    CopyPast(block.get() + used, stage, staged);
    used += staged;
    staged = 0;
}

void HitLineThread::HandOver() {
    FenceStores();
    if (used > 0) {
        full.push_back(Full{std::move(block), used});
        changed.notify_all();
    }
    block.reset();
    used = 0;
}

void HitLineThread::NextBlock() {
    std::unique_lock<std::mutex> lock(mutex);
    HandOver();
    changed.wait(lock, [this] { return !free.empty() || blocksMade < kBlocks; });
    try {
        if (blocksMade < kBlocks) {
            block.reset(new char[kBlockBytes]);
            ++blocksMade;
        } else {
            block = std::move(free.front());
            free.erase(free.begin());
        }
    } catch (const std::bad_alloc&) {
        // Without room the lines are written where they arrive, after those queued; the
        // staged ones go first.
        lock.unlock();
        Finish();
    }
}

bool HitLineThread::Finish() {
    if (writer.joinable()) {
        // Without a block to be had, this ends the thread itself.
        Spill();
    }
    if (writer.joinable()) {
        std::unique_lock<std::mutex> lock(mutex);
        if (block) {
            HandOver();
        }
        finishing = true;
        changed.notify_all();
        lock.unlock();
        writer.join();
    }
    // Records no block could take are the newest: they follow every block.
    WriteRecords(stage, staged);
    staged = 0;
    return out.Flush();
}

void HitLineThread::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return !full.empty() || finishing; });
        if (full.empty()) {
            return;
        }
        Full next = std::move(full.front());
        full.erase(full.begin());
        lock.unlock();
        WriteRecords(next.block.get(), next.used);
        lock.lock();
        free.push_back(std::move(next.block));
        changed.notify_all();
    }
}

void HitLineThread::WriteRecords(const char* at, size_t size) {
    const char* end = at + size;
    while (at < end) {
        uint64_t header;
        std::memcpy(&header, at, sizeof header);
        const uint32_t offset = uint32_t(header);
        const uint32_t length = uint32_t(header >> 32) & ~(kNoWord | kHidden | kOwnLength);
        const bool hasWord = (uint32_t(header >> 32) & kNoWord) == 0;
        const bool hidden = (uint32_t(header >> 32) & kHidden) != 0;
        const bool own = (uint32_t(header >> 32) & kOwnLength) != 0;
        const uint32_t wordLength = own ? uint32_t(Load(at + 8, 4)) : kWordOfLength;
        const char* word = at + (own ? 16 : 8);
        // A record holds its word in whole words of 8 bytes.
        if (!hasWord || format != HitFormat::Text ||
            !WritePaddedTextLine(out, offset, length, word, wordLength)) {
            WriteHitLine(out, format, offset, length, hasWord ? word : nullptr, windows1252,
                         encodingName, hidden, places, wordLength);
        }
        at += RecordSize(hasWord ? (own ? wordLength : length) : 0, own);
    }
}
