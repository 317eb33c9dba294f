// The engine's dictionary taken into the reference model, and the model's hits as messages.
#include "support/DictionaryModel.h"

#include <algorithm>

// Walks the engine's linked list of terms into a map keyed by text plus a list of the order, and
// turns the model's hits into the pairs a viewer message carries.
reference::Terms SnapshotTerms(const TermDictionary& dictionary) {
    reference::Terms model;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        reference::Term& term = model.terms[entry->text];
        term.stored.assign(entry->instances, entry->instances + entry->instanceCount);
        term.occurrenceCount = entry->occurrenceCount;
        model.order.push_back(entry->text);
    }
    std::reverse(model.order.begin(), model.order.end()); // the list runs newest first
    return model;
}

std::vector<HitRequest> AsViewerHits(const std::vector<reference::Hit>& hits) {
    std::vector<HitRequest> messages;
    for (const reference::Hit& hit : hits) {
        // The offset is cut to 32 bits and read as signed, so 0x80000000 becomes -2147483648 even
        // where LPARAM is 64 bits wide.
        messages.push_back({static_cast<WPARAM>(hit.length), static_cast<LPARAM>(static_cast<LONG>(
                                                                 static_cast<ULONG>(hit.offset)))});
    }
    return messages;
}
