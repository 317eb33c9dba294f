// A chunk that would end inside a word ends at the last separating byte before it; only a
// word longer than a whole chunk is cut.
#include "TextChunker.h"

#include "text/WordClasses.h"

#include <cstring>

using word_classes::SeparatesWords;

namespace {

// The ASCII bytes that separate words, which do so by the character rules too.
bool SeparatesWordsInAscii(unsigned char c) {
    return c < 0x80 && SeparatesWords(c);
}

} // namespace

TextChunker::TextChunker(size_t chunkSize, ChunkReceiver& receiver)
    : chunkSize(chunkSize ? chunkSize : kDefaultChunkSize), receiver(receiver) {
    longestChunk = this->chunkSize > kLongestWord ? this->chunkSize : kLongestWord;
    // What a cut leaves behind is shorter than the longest chunk, so the room behind it
    // never falls below kReadRoom.
    capacity = longestChunk + kReadRoom;
    buffer.reset(new char[capacity]);
}

bool TextChunker::Emit(size_t length) {
    const char* text = buffer.get() + pendingStart;
    int64_t base = emitted;
    pendingStart += length;
    emitted += int64_t(length);
    ++chunkCount;
    return receiver.OnChunk(base, text, length);
}

size_t TextChunker::ByteCut(const unsigned char* text, size_t available, bool finishing) const {
    size_t cut = available < chunkSize ? available : chunkSize;
    if (cut == chunkSize) {
        while (cut > 0 && !SeparatesWords(text[cut - 1])) {
            --cut;
        }
    }
    if (cut > 0) {
        return cut;
    }
    // One word fills the whole chunk: the chunk runs on to the word's end.
    size_t limit = available < longestChunk ? available : longestChunk;
    size_t end = chunkSize;
    while (end < limit && !SeparatesWords(text[end])) {
        ++end;
    }
    if (end == limit && limit < longestChunk && !finishing) {
        return 0; // the word may go on in the text still to come
    }
    return end < limit ? end + 1 : limit;
}

size_t TextChunker::CharacterCut(const unsigned char* text, size_t available, bool finishing,
                                 ChunkBoundaries boundaries) const {
    if (available < chunkSize) {
        return available; // the end of the text
    }
    // An ASCII separator ends a character under every rule, and is found from the end.
    size_t cut = chunkSize;
    while (cut > 0 && !SeparatesWordsInAscii(text[cut - 1])) {
        --cut;
    }
    if (cut > 0) {
        return cut;
    }
    // Otherwise the characters are walked from the start: the chunk ends after the last
    // separator within the chunk size, or else after the first one past it.
    const WordRules rules =
        boundaries == ChunkBoundaries::Windows1252 ? WordRules::Windows1252 : WordRules::Utf8;
    const size_t limit = available < longestChunk ? available : longestChunk;
    size_t at = 0;
    size_t start = 0; // of the last character walked
    while (at < limit) {
        start = at;
        size_t next = at + 1;
        bool separates = SeparatesWordsInAscii(text[at]);
        if (boundaries != ChunkBoundaries::Ascii) {
            const word_classes::Character character =
                word_classes::CharacterAt(rules, text, uint32_t(available), uint32_t(at));
            next = at + character.length;
            separates = word_classes::MayEndChunk(text, uint32_t(at), character);
        }
        if (next > chunkSize && cut > 0) {
            return cut;
        }
        if (separates) {
            if (next > chunkSize) {
                return next;
            }
            cut = next;
        }
        at = next;
    }
    if (cut > 0) {
        return cut;
    }
    if (limit < longestChunk && !finishing) {
        return 0; // the word may go on in the text still to come
    }
    // Only a word longer than the longest chunk is cut, and then between two characters.
    return at == limit || start == 0 ? limit : start;
}

bool TextChunker::EmitReady(bool finishing) {
    for (;;) {
        size_t available = pendingEnd - pendingStart;
        if (available == 0 || (available < chunkSize && !finishing)) {
            break;
        }
        const unsigned char* text = (const unsigned char*)buffer.get() + pendingStart;
        const ChunkBoundaries boundaries = receiver.Boundaries();
        size_t cut = boundaries == ChunkBoundaries::Bytes
                         ? ByteCut(text, available, finishing)
                         : CharacterCut(text, available, finishing, boundaries);
        if (cut == 0) {
            break;
        }
        if (!Emit(cut)) {
            return false;
        }
    }
    return true;
}

char* TextChunker::Space(size_t* room) {
    if (capacity - pendingEnd < kReadRoom) {
        std::memmove(buffer.get(), buffer.get() + pendingStart, pendingEnd - pendingStart);
        pendingEnd -= pendingStart;
        pendingStart = 0;
    }
    *room = capacity - pendingEnd;
    return buffer.get() + pendingEnd;
}

bool TextChunker::Commit(size_t length) {
    pendingEnd += length < capacity - pendingEnd ? length : capacity - pendingEnd;
    return EmitReady(false);
}

bool TextChunker::Append(const char* text, size_t length) {
    while (length > 0) {
        size_t room;
        char* space = Space(&room);
        size_t take = length < room ? length : room;
        std::memcpy(space, text, take);
        text += take;
        length -= take;
        if (!Commit(take)) {
            return false;
        }
    }
    return true;
}

bool TextChunker::Finish() {
    bool ok = EmitReady(true);
    pendingStart = 0;
    pendingEnd = 0;
    return ok;
}
