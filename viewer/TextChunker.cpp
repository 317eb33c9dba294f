// A chunk that would end inside a word ends at the last separating byte before it; only a
// word longer than a whole chunk is cut.
#include "TextChunker.h"

#include <cstring>

bool SeparatesWords(unsigned char c) {
    if (c <= 0x2D || c == 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
        (c >= 0x7B && c <= 0x7E)) {
        return true;
    }
    return c == 0x91 || c == 0x92;
}

TextChunker::TextChunker(size_t chunkSize, ChunkReceiver& receiver)
    : chunkSize(chunkSize ? chunkSize : kDefaultChunkSize), receiver(receiver) {
    pending.reserve(this->chunkSize * 2);
}

bool TextChunker::Emit(size_t length) {
    const char* text = pending.data() + pendingStart;
    int64_t base = emitted;
    pendingStart += length;
    emitted += int64_t(length);
    ++chunkCount;
    return receiver.OnChunk(base, text, length);
}

bool TextChunker::EmitFull() {
    while (pending.size() - pendingStart >= chunkSize) {
        const unsigned char* text = (const unsigned char*)pending.data() + pendingStart;
        size_t cut = chunkSize;
        while (cut > 0 && !SeparatesWords(text[cut - 1])) {
            --cut;
        }
        if (cut == 0) {
            cut = chunkSize;
        }
        if (!Emit(cut)) {
            return false;
        }
    }
    if (pendingStart > 0) {
        pending.erase(0, pendingStart);
        pendingStart = 0;
    }
    return true;
}

bool TextChunker::Append(const char* text, size_t length) {
    while (length > 0) {
        size_t room = chunkSize * 2 - (pending.size() - pendingStart);
        size_t take = length < room ? length : room;
        pending.append(text, take);
        text += take;
        length -= take;
        if (!EmitFull()) {
            return false;
        }
    }
    return true;
}

bool TextChunker::Finish() {
    if (!EmitFull()) {
        return false;
    }
    size_t rest = pending.size() - pendingStart;
    bool ok = rest == 0 || Emit(rest);
    pending.clear();
    pendingStart = 0;
    return ok;
}
