// Characters, tokens, attribute values and text runs, read one byte at a time from the stream.
#include "reader/TagReader.h"

#include "base/AsciiCase.h"
#include "file/FileStream.h"
#include "base/Memory.h"

#include <cstring>

namespace {

// The letters of isalpha in the "C" locale, fixed even if the host changes its locale.
bool IsLetter(int32_t c) {
    return IsAsciiLetter(static_cast<unsigned char>(c));
}

// A carriage return does not count, so SkipWhiteSpace stops at it and hands it back; ReadToken
// then passes over it when no token has begun.
bool IsWhiteSpace(int32_t c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

struct TagReader::TextRun {
    char* text;
    uint32_t length;
    uint32_t capacity;

    // Keeps length below capacity, so a terminating zero still fits: in the first 64 bytes, 63
    // characters go in directly and the 64th doubles the buffer before it is stored. When growing
    // fails, the character is dropped.
    void Append(char c) {
        if (length + 1 == capacity && !Grow()) {
            return;
        }
        text[length++] = c;
    }

    bool Grow() {
        if (capacity > UINT32_MAX / 2) {
            return false;
        }
        char* larger = static_cast<char*>(MemAlloc(capacity * 2));
        if (!larger) {
            return false;
        }
        std::memcpy(larger, text, length);
        MemFree(text);
        text = larger;
        capacity *= 2;
        return true;
    }
};

TagReader::TagReader(EngineInstance* owner, FileStream* stream, ReadingState* reading)
    : valueBuffer(static_cast<char*>(MemAlloc(TQ_ATTRIBUTE_VALUE_SIZE))), owner(owner),
      stream(stream), reading(reading) {
    reading->currentChar = 0;
    reading->tokenBuffer[0] = 0;
    EmptySlots();
}

TagReader::TagReader(const TagReader& parent, char* valueBuffer)
    : valueBuffer(valueBuffer), owner(parent.owner), stream(parent.stream),
      reading(parent.reading) {}

TagReader::~TagReader() {
    MemFree(valueBuffer);
}

// Zero marks a slot as empty, so neither can hold a zero byte. When SkipWhiteSpace hands back the
// 0 of the end of input, the slot stays empty and the next GetChar asks the stream again.
void TagReader::EmptySlots() {
    reading->pushBackSlot = 0;
    reading->lookAheadSlot = 0;
}

bool TagReader::ReadByte(unsigned char* target) {
    return stream && stream->read && stream->read(stream, target, 1) > 0;
}

// Each operation takes its parse's state by reference first: the stream's calls could change
// this object as far as the compiler knows, and it would fetch the state again after each.
int32_t TagReader::GetChar() {
    ReadingState& r = *reading;
    for (;;) {
        // The pushed back character goes first because it stood earlier in the stream: when a text
        // run stops at "<b", the "<" is pushed back while "b" still waits in lookAheadSlot.
        if (r.pushBackSlot) {
            unsigned char c = r.pushBackSlot;
            r.pushBackSlot = 0;
            return c;
        }
        if (r.lookAheadSlot) {
            unsigned char c = r.lookAheadSlot;
            r.lookAheadSlot = 0;
            return c;
        }
        if (!ReadByte(&r.currentChar)) {
            return 0;
        }
        if (r.currentChar == '\\') {
            return ReadByte(&r.currentChar) ? r.currentChar : 0;
        }
        if (r.currentChar != '<') {
            return r.currentChar;
        }
        unsigned char next;
        if (!ReadByte(&next)) {
            return '<';
        }
        r.lookAheadSlot = next;
        if (r.lookAheadSlot != '!') {
            return '<';
        }
        // The "!" must leave the slot, or it would be delivered after the declaration. The loop
        // then reads on behind the declaration, so "<!x>a" yields "a".
        r.lookAheadSlot = 0;
        SkipDeclaration();
    }
}

// Reads the stream directly, which keeps the order only while both slots are empty, as they are
// when GetChar calls it. Quotes have no meaning here: a ">" inside them ends the declaration too.
void TagReader::SkipDeclaration() {
    unsigned char byte;
    unsigned char previous = 0;
    while (ReadByte(&byte)) {
        if (byte == '>' && previous != '\\') {
            return;
        }
        previous = byte;
    }
}

void TagReader::SkipWhiteSpace() {
    ReadingState& r = *reading;
    int32_t c;
    do {
        c = GetChar();
    } while (IsWhiteSpace(c));
    r.pushBackSlot = static_cast<unsigned char>(c);
}

// With ten bytes delivered, a "<" pushed back and the byte after it held ahead, the answer is 8.
uint32_t TagReader::Consumed() const {
    return static_cast<uint32_t>(stream->tell(stream)) - (reading->pushBackSlot ? 1 : 0) -
           (reading->lookAheadSlot ? 1 : 0);
}

char* TagReader::NextToken() {
    return ReadToken<false>(nullptr);
}

char* TagReader::NextToken(uint32_t* start) {
    return ReadToken<true>(start);
}

// With WithStart false this is the engine's reading, and the start is never looked at.
template <bool WithStart> char* TagReader::ReadToken(uint32_t* start) {
    ReadingState& r = *reading;
    SkipWhiteSpace();
    r.tokenBuffer[0] = 0;
    int32_t n = 0;
    for (;;) {
        int32_t c = GetChar();
        if (c == 0) {
            return nullptr;
        }
        // The quote goes back because ScanTextRun needs it to see that the run is quoted. Until
        // something takes it, further calls answer an empty token.
        if (c == '"') {
            r.pushBackSlot = '"';
            if constexpr (WithStart) {
                if (n == 0) {
                    *start = Consumed();
                }
            }
            r.tokenBuffer[n] = 0;
            return r.tokenBuffer;
        }
        bool closes = c == '>';
        // Letters, "<", "/" and a closing ">" make up a token, so "<LINK HREF=" gives "<LINK" and
        // then "HREF". Another character ends a token that has begun and is passed over before
        // one.
        if (IsLetter(c) || c == '<' || c == '/' || closes) {
            if constexpr (WithStart) {
                if (n == 0) {
                    *start = Consumed() - 1;
                }
            }
            // A long name cut short keeps its ">", which tells a tag without attributes.
            if (n < TQ_TOKEN_SIZE - 2 || closes) {
                // Other characters reach index TQ_TOKEN_SIZE - 3 at most and a ">" TQ_TOKEN_SIZE -
                // 2, which leaves the last byte for the terminating zero.
                r.tokenBuffer[n++] = static_cast<char>(c);
            }
            if (!closes) {
                continue;
            }
        } else if (c == '=') {
            // Left for the value after a name; before any token character it is dropped,
            // as handing it back would only return it here again.
            if (n > 0) {
                r.pushBackSlot = '=';
            }
        } else if (c == '\n') {
            SkipWhiteSpace();
        }
        if (n > 0) {
            r.tokenBuffer[n] = 0;
            return r.tokenBuffer;
        }
    }
}

char* TagReader::ReadAttributeValue() {
    ReadingState& r = *reading;
    if (!valueBuffer) {
        return nullptr;
    }
    SkipWhiteSpace();
    int32_t c;
    // Whatever stands before the next "=" is dropped, tag ends included, so call this only where a
    // value is expected; after a name without one it would run on to a later "=".
    do {
        c = GetChar();
        if (c == 0) {
            return nullptr;
        }
    } while (c != '=');
    SkipWhiteSpace();
    int32_t length = 0;
    bool quoted = false;
    for (;;) {
        c = GetChar();
        if (c == 0) {
            return nullptr;
        }
        if (quoted) {
            if (c == '"') {
                break;
            }
        } else if (c == '"') {
            quoted = true;
            length = 0;
            continue;
        } else if (c == '\n' || c == ' ') {
            break;
        } else if (c == '<' || c == '>') {
            // The bracket belongs to the tag, so it is left for NextToken: after the value 5 in
            // "A=5>" the next token is ">".
            r.pushBackSlot = static_cast<unsigned char>(c);
            break;
        }
        if (length < TQ_ATTRIBUTE_VALUE_SIZE - 1) {
            valueBuffer[length++] = static_cast<char>(c);
        }
    }
    valueBuffer[length] = 0;
    return valueBuffer;
}

bool TagReader::ScanTextRun(TextRun* run) {
    ReadingState& r = *reading;
    int32_t c = GetChar();
    // Inside quotes a "<" is ordinary text, and the closing quote is consumed. An unquoted run
    // ends before the next "<", which is pushed back to start the following token.
    if (c == '"') {
        while ((c = GetChar()) != '"') {
            if (c == 0) {
                return false;
            }
            if (run) {
                run->Append(static_cast<char>(c));
            }
        }
        return true;
    }
    for (;; c = GetChar()) {
        if (c == 0) {
            return false;
        }
        if (c == '<') {
            r.pushBackSlot = '<';
            return true;
        }
        if (run) {
            run->Append(static_cast<char>(c));
        }
    }
}

char* TagReader::ReadTextRun() {
    TextRun run = {static_cast<char*>(MemAlloc(64)), 0, 64};
    bool complete = ScanTextRun(run.text ? &run : nullptr);
    if (!run.text) {
        return nullptr;
    }
    if (!complete) {
        MemFree(run.text);
        return nullptr;
    }
    run.text[run.length] = 0;
    return run.text;
}

void TagReader::SkipTextRun() {
    ScanTextRun(nullptr);
}
