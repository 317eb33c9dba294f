// The index of the unspaced terms' prefixes, and the places their occurrences are kept in.
#include "highlight/UnspacedMatches.h"

#include "base/Memory.h"

UnspacedTerms::~UnspacedTerms() {
    MemFree(slots);
}

void UnspacedTerms::Added(const TermEntry* entry) {
    ++count;
    longest = entry->length > longest ? entry->length : longest;
    prefixBytes += entry->length;
    stale = true;
}

void UnspacedTerms::Clear() {
    MemFree(slots);
    slots = nullptr;
    firstBits = nullptr;
    slotMask = 0;
    count = 0;
    longest = 0;
    prefixBytes = 0;
    stale = false;
}

uint32_t UnspacedTerms::Insert(uint32_t parent, uint32_t character, TermEntry* term) {
    for (uint32_t at = SlotOf(parent, character) & slotMask;; at = (at + 1) & slotMask) {
        Prefix& slot = slots[at];
        if (slot.character == 0) {
            slot = {parent, character, term};
            return at;
        }
        if (slot.character == character && slot.parent == parent) {
            slot.term = term ? term : slot.term;
            return at;
        }
    }
}

void UnspacedTerms::Prepare(TermEntry* entries) {
    if (!stale) {
        return;
    }
    // Every character takes three bytes or more, so there are at most a third as many
    // prefixes as bytes; the table is kept at most half full.
    const uint64_t prefixes = prefixBytes / 3 + 1;
    uint64_t wanted = 16;
    while (wanted < prefixes * 2) {
        wanted *= 2;
    }
    MemFree(slots);
    slots = nullptr;
    firstBits = nullptr;
    slotMask = 0;
    const size_t filterBytes = kFirstWords * sizeof(uint64_t);
    if (wanted > UINT32_MAX || wanted > (SIZE_MAX - filterBytes) / sizeof(Prefix)) {
        return;
    }
    const size_t slotBytes = static_cast<size_t>(wanted) * sizeof(Prefix);
    void* block = MemAllocZero(slotBytes + filterBytes);
    if (!block) {
        return; // stale still: the next scan tries again
    }
    slots = static_cast<Prefix*>(block);
    firstBits = reinterpret_cast<uint64_t*>(static_cast<unsigned char*>(block) + slotBytes);
    slotMask = static_cast<uint32_t>(wanted - 1);
    for (TermEntry* entry = entries; entry; entry = entry->next) {
        if (!entry->unspaced) {
            continue;
        }
        const unsigned char* text = reinterpret_cast<const unsigned char*>(entry->text);
        const uint32_t bit = FirstBit(text);
        firstBits[bit >> 6] |= uint64_t{1} << (bit & 63);
        uint32_t parent = kRoot;
        for (uint32_t at = 0; at < entry->length;) {
            const uint32_t bytes = CharacterLength(text[at]);
            const uint32_t character = Pack(text + at, bytes);
            at += bytes;
            parent = Insert(parent, character, at == entry->length ? entry : nullptr);
        }
    }
    stale = false;
}

uint32_t UnspacedTerms::Origin(TermEntry* entries, uint32_t length) {
    // Places wrap after 4 GiB of text: then every entry's last place is forgotten, which no
    // occurrence of a later chunk can overlap anyway.
    if (origin > UINT32_MAX - length - 1) {
        for (TermEntry* entry = entries; entry; entry = entry->next) {
            entry->runEnd = 0;
        }
        origin = 0;
    }
    const uint32_t base = origin;
    origin += length + 1;
    return base;
}
