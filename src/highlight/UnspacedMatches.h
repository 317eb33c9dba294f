// How the unspaced terms are found in a chunk: included where the dictionary scans.
#pragma once

#include "highlight/TermDictionary.h"
#include "highlight/UnspacedTerms.h"
#include "text/UnspacedScripts.h"

#include <cstdint>
#include <cstring>

inline uint32_t UnspacedTerms::Pack(const unsigned char* text, uint32_t bytes) {
    uint32_t value = text[0] | uint32_t{text[1]} << 8 | uint32_t{text[2]} << 16;
    return bytes == 4 ? value | uint32_t{text[3]} << 24 : value;
}

inline uint32_t UnspacedTerms::SlotOf(uint32_t parent, uint32_t character) {
    const uint64_t mixed = (uint64_t{parent} << 32 | character) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(mixed >> 32);
}

inline uint32_t UnspacedTerms::Find(uint32_t parent, uint32_t character) const {
    for (uint32_t at = SlotOf(parent, character) & slotMask;; at = (at + 1) & slotMask) {
        const Prefix& slot = slots[at];
        if (slot.character == character && slot.parent == parent) {
            return at;
        }
        if (slot.character == 0) {
            return kNone;
        }
    }
}

template <class OnMatch>
void UnspacedTerms::ForEachMatch(TermEntry* entries, const unsigned char* text, uint32_t length,
                                 OnMatch&& onMatch) {
    using unspaced_scripts::MayBeginUnspaced;
    using unspaced_scripts::UnspacedCharacterAt;
    if (!count || !text) {
        return;
    }
    const uint32_t base = Origin(entries, length);
    uint32_t at = 0;
    while (at < length) {
        // Most text has no byte that could begin such a character: eight bytes at a time,
        // looking for one whose top three bits are set.
        while (length - at >= 8) {
            uint64_t block;
            std::memcpy(&block, text + at, sizeof block);
            if (block & (block << 1) & (block << 2) & 0x8080808080808080ull) {
                break;
            }
            at += 8;
        }
        while (at < length && !MayBeginUnspaced(text[at])) {
            ++at;
        }
        if (at >= length) {
            break;
        }
        // A byte from 0xC0 on is never inside a well-formed sequence, so the character
        // found here is the one that reading the text from its start finds.
        uint32_t character = UnspacedCharacterAt(text + at, length - at);
        if (character == 0) {
            ++at;
            continue;
        }
        const uint32_t start = at;
        do {
            at += character;
        } while (at < length && (character = UnspacedCharacterAt(text + at, length - at)) != 0);
        MatchRun(entries, text, start, at, base, onMatch);
    }
}

template <class OnMatch>
void UnspacedTerms::MatchRun(TermEntry* entries, const unsigned char* text, uint32_t start,
                             uint32_t end, uint32_t base, OnMatch& onMatch) {
    auto occurs = [&](TermEntry* entry, uint32_t from, uint32_t to) {
        if (base + from >= entry->runEnd) {
            entry->runEnd = base + to;
            onMatch(entry, from, to - from);
        }
    };
    const bool indexed = slots && !stale;
    for (uint32_t from = start; from < end; from += CharacterLength(text[from])) {
        if (indexed) {
            if (!MayStart(text + from)) {
                continue;
            }
            uint32_t parent = kRoot;
            for (uint32_t to = from; to < end;) {
                const uint32_t bytes = CharacterLength(text[to]);
                const uint32_t at = Find(parent, Pack(text + to, bytes));
                if (at == kNone) {
                    break;
                }
                to += bytes;
                if (slots[at].term) {
                    occurs(slots[at].term, from, to);
                }
                parent = at;
            }
            continue;
        }
        // Without the index: each length in turn, every entry of it.
        for (uint32_t to = from; to < end && to - from < longest;) {
            to += CharacterLength(text[to]);
            for (TermEntry* entry = entries; entry; entry = entry->next) {
                if (entry->unspaced && entry->length == to - from &&
                    std::memcmp(entry->text, text + from, to - from) == 0) {
                    occurs(entry, from, to);
                }
            }
        }
    }
}
