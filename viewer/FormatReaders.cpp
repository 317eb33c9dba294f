/*
 * Keeps one process-wide list of format readers, where the first registered that recognises a file
 * wins, and finds a text offset's place by binary search.
 */
#include "FormattedDocument.h"

#include <algorithm>

namespace {

std::vector<FormatReader>& Readers() {
    static std::vector<FormatReader> readers;
    return readers;
}

} // namespace

void RegisterFormatReader(const FormatReader& reader) {
    std::vector<FormatReader>& readers = Readers();
    for (const FormatReader& known : readers) {
        if (known.read == reader.read) {
            return;
        }
    }
    readers.push_back(reader);
}

const FormatReader* FindFormatReader(const char* path, const char* firstBytes, size_t count) {
    for (const FormatReader& reader : Readers()) {
        if (reader.recognises(path, firstBytes, count)) {
            // Points into the vector: a later registration may reallocate it and leave this
            // dangling.
            return &reader;
        }
    }
    return nullptr;
}

const TextPlace* PlaceOf(const FormattedDocument& document, int64_t offset) {
    const std::vector<TextPlace>& places = document.places;
    // Finds the first place starting past offset: with places at 0, 10 and 25, offset 10 gives 25,
    // and stepping back gives 10.
    auto after =
        std::upper_bound(places.begin(), places.end(), offset,
                         [](int64_t at, const TextPlace& place) { return at < place.offset; });
    return after == places.begin() ? nullptr : &*(after - 1);
}
