// A chunk that would end inside a word ends at the last separating byte before it; only a
// word longer than a whole chunk is cut.
#include "TextChunker.h"

#include "highlight/WordClasses.h"

#include <cstring>

using word_classes::SeparatesWords;

TextChunker::TextChunker(size_t chunkSize, ChunkReceiver& receiver)
    : chunkSize(chunkSize ? chunkSize : kDefaultChunkSize), receiver(receiver) {
    longestChunk = this->chunkSize > kLongestWord ? this->chunkSize : kLongestWord;
    bufferLimit = longestChunk + this->chunkSize;
    pending.reserve(bufferLimit);
}

bool TextChunker::Emit(size_t length) {
    const char* text = pending.data() + pendingStart;
    int64_t base = emitted;
    pendingStart += length;
    emitted += int64_t(length);
    ++chunkCount;
    return receiver.OnChunk(base, text, length);
}

bool TextChunker::EmitReady(bool finishing) {
    for (;;) {
        size_t available = pending.size() - pendingStart;
        if (available == 0 || (available < chunkSize && !finishing)) {
            break;
        }
        const unsigned char* text = (const unsigned char*)pending.data() + pendingStart;
        size_t cut = available < chunkSize ? available : chunkSize;
        if (cut == chunkSize) {
            while (cut > 0 && !SeparatesWords(text[cut - 1])) {
                --cut;
            }
        }
        if (cut == 0) {
            // One word fills the whole chunk: the chunk runs on to the word's end.
            size_t limit = available < longestChunk ? available : longestChunk;
            size_t end = chunkSize;
            while (end < limit && !SeparatesWords(text[end])) {
                ++end;
            }
            if (end == limit && limit < longestChunk && !finishing) {
                break; // the word may go on in the text still to come
            }
            cut = end < limit ? end + 1 : limit;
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
        size_t room = bufferLimit - (pending.size() - pendingStart);
        size_t take = length < room ? length : room;
        pending.append(text, take);
        text += take;
        length -= take;
        if (!EmitReady(false)) {
            return false;
        }
    }
    return true;
}

bool TextChunker::Finish() {
    bool ok = EmitReady(true);
    pending.clear();
    pendingStart = 0;
    return ok;
}
