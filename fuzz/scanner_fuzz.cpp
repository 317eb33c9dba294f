// libFuzzer target: the chunk scanner and the term dictionary held against a plain reference,
// and the scan's two roads (by words, by the terms' bytes) against each other.
#include "highlight/TermDictionary.h"
#include "base/Memory.h"
#include "reference/Terms.h"
#include "reference/Words.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) {
        Mismatch(what);
    }
}

// The hash walks two 8-bit lanes over the text through a fixed permutation of the byte
// values, and which permutation is the dictionary's own choice. It shows in the hashes of
// the one-byte texts, whose high lane ends at P[0 ^ x]; with it, the rule predicts the hash
// of every other text.
class LaneHash {
  public:
    LaneHash() {
        bool seen[256] = {};
        for (unsigned x = 1; x < 256; ++x) {
            const char text[2] = {static_cast<char>(x), 0};
            permutation[x] = static_cast<unsigned char>(TermDictionary::TermHash(text) >> 8);
            Check(!seen[permutation[x]], "the hash's lanes step through a permutation");
            seen[permutation[x]] = true;
        }
        for (unsigned value = 0; value < 256; ++value) {
            if (!seen[value]) {
                permutation[0] = static_cast<unsigned char>(value);
            }
        }
        for (unsigned x = 1; x < 256; ++x) {
            const char text[2] = {static_cast<char>(x), 0};
            Check(TermDictionary::TermHash(text) == Of(text), "the hash of a one-byte text");
        }
        Check(TermDictionary::TermHash("") == 1, "the hash of the empty text");
    }

    uint16_t Of(const std::string& text) const {
        unsigned high = 0;
        unsigned low = (static_cast<unsigned char>(text.c_str()[0]) + 1u) % 256;
        for (unsigned char x : text) {
            high = permutation[high ^ x];
            low = permutation[low ^ x];
        }
        return static_cast<uint16_t>(high * 256 + low);
    }

  private:
    unsigned char permutation[256];
};

// ---- Inputs: a few bytes of choices, then terms, additions and text. ----

// Mostly bytes that matter to the rules, so that words and terms meet often; among them the
// bytes of a few UTF-8 letters and separators (C3 A9, CE 91, C2 A0, E2 80 94).
const unsigned char kAlphabet[] = {'a',  'b',  'c',  'A',  '1',  '.',  '.',  ' ',  '-',  '_', '\'',
                                   0x91, 0x92, 0x93, 0xE9, 0x7F, '\n', 0x00, '/',  '@',  '9', 'z',
                                   '~',  0xFF, 0xC3, 0xA9, 0xCE, 0xC2, 0xA0, 0xE2, 0x80, 0x94};

// Characters of the scripts written without spaces (and the marks, punctuation and a Latin
// letter that stand beside them), whole, so that their runs and terms inside them are met.
const char* const kUnspaced[] = {"東", "京", "都", "あ", "ア", "ー", "\xE3\x82\x99",
                                 "ก",  "ງ",  "ក",  "မ",  "𠀋", "、", "X"};

// A byte of the alphabet, or one of the characters above.
void AppendPick(FuzzedDataProvider& input, bool raw, std::string& out) {
    const unsigned char b = input.ConsumeIntegral<unsigned char>();
    const size_t unspaced = sizeof kUnspaced / sizeof *kUnspaced;
    if (raw) {
        out += static_cast<char>(b);
    } else if (b >= 256 - unspaced * 4) {
        out += kUnspaced[(255 - b) / 4];
    } else {
        out += static_cast<char>(kAlphabet[b % sizeof kAlphabet]);
    }
}

std::string MakeTerm(FuzzedDataProvider& input, bool raw) {
    size_t length = input.ConsumeIntegralInRange<size_t>(0, 12);
    std::string term;
    for (size_t i = 0; i < length; ++i) {
        AppendPick(input, raw, term);
    }
    // Terms are zero-terminated.
    term.erase(std::remove(term.begin(), term.end(), '\0'), term.end());
    return term;
}

int32_t MakeInstance(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 9)) {
    case 0:
        return -1;
    case 1:
        return input.PickValueInArray<int32_t>({INT32_MIN, -2, INT32_MAX - 1, INT32_MAX});
    default:
        return input.ConsumeIntegralInRange<int32_t>(-3, 40);
    }
}

void CompareDictionary(const TermDictionary& dictionary, const reference::Terms& model) {
    static const LaneHash hash;
    size_t entries = 0;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        ++entries;
        auto found = model.terms.find(entry->text);
        Check(found != model.terms.end(), "an entry the reference does not have");
        Check(entry->hash == hash.Of(entry->text), "hash");
        Check(dictionary.FindTerm(entry->text) == entry, "FindTerm of an entry's own text");
        const std::vector<int32_t>& stored = found->second.stored;
        Check(entry->instanceCount == static_cast<int16_t>(stored.size()), "instance count");
        Check(std::memcmp(entry->instances, stored.data(), stored.size() * sizeof(int32_t)) == 0,
              "stored instances");
        Check(entry->occurrenceCount == found->second.occurrenceCount, "occurrence count");
    }
    Check(entries == model.terms.size(), "number of entries");
}

void Run(FuzzedDataProvider& input) {
    static const bool characters = [] {
        const std::string error = reference::CharacterRulesError();
        if (!error.empty()) {
            Mismatch(error.c_str());
        }
        return true;
    }();
    (void)characters;
    const bool rawTerms = input.ConsumeBool();
    const bool rawText = input.ConsumeBool();
    // Refusals while terms are added: the dictionary must stay exact for what it answers.
    const long failAt = input.ConsumeBool() ? input.ConsumeIntegralInRange<long>(1, 64) : 0;
    const bool persistent = input.ConsumeBool();

    std::vector<std::string> terms(input.ConsumeIntegralInRange<size_t>(0, 80));
    for (std::string& term : terms) {
        term = MakeTerm(input, rawTerms);
    }

    TermDictionary dictionary;
    reference::Terms model;
    Check(dictionary.AddTerm(nullptr, 0) == 0, "a null text");
    Check(dictionary.FindTerm(nullptr) == nullptr, "FindTerm of null");

    // The dictionary takes the few-terms road wherever it gives the same hits, or the road
    // chosen as a host would meet it; its twin, given the additions it took, keeps to words.
    const literal_terms::Road road =
        input.ConsumeBool() ? literal_terms::Road::Literals : literal_terms::Road::Chosen;
    TermDictionary twin;
    std::vector<std::pair<std::string, int32_t>> taken;

    size_t additions = input.ConsumeIntegralInRange<size_t>(0, 200);
    MemFaultSet({failAt, persistent});
    for (size_t i = 0; i < additions && !terms.empty(); ++i) {
        const std::string& term = terms[input.ConsumeIntegralInRange<size_t>(0, terms.size() - 1)];
        int32_t instance = MakeInstance(input);
        long refusedBefore = MemFaultInjected();
        int16_t answer = dictionary.AddTerm(term.c_str(), instance);
        bool refused = MemFaultInjected() > refusedBefore;
        if (answer == 0 && refused) {
            continue; // short of memory: nothing was changed
        }
        Check(answer == model.Add(term, instance), "AddTerm answer");
        taken.emplace_back(term, instance);
    }
    MemFaultReset();
    CompareDictionary(dictionary, model);
    for (const auto& [term, instance] : taken) {
        twin.AddTerm(term.c_str(), instance);
    }

    // The text, cut into chunks of chosen sizes; each chunk in a block of its own exact size,
    // so a read past its end is caught.
    std::string base;
    size_t textLength = input.ConsumeIntegralInRange<size_t>(0, 600);
    for (size_t i = 0; i < textLength && input.remaining_bytes(); ++i) {
        AppendPick(input, rawText, base);
    }
    std::string text;
    for (int r = input.ConsumeIntegralInRange<int>(1, 24); r > 0; --r) {
        text += base;
    }
    size_t done = 0;
    do {
        size_t rest = text.size() - done;
        size_t size = input.remaining_bytes()
                          ? std::min(input.ConsumeIntegralInRange<size_t>(0, 5000), rest)
                          : rest;
        std::unique_ptr<unsigned char[]> chunk(new unsigned char[size ? size : 1]);
        std::memcpy(chunk.get(), text.data() + done, size);
        for (size_t p = 0; p <= size; ++p) {
            Check(IsWordDelimiter(static_cast<uint32_t>(p), chunk.get(),
                                  static_cast<uint32_t>(size)) ==
                      (p == size || reference::IsDelimiter(chunk.get(), size, p)),
                  "IsWordDelimiter");
        }
        // Chunks as plain text or with a code page, in any mix: counts run on across them.
        const int rules = input.remaining_bytes() ? input.ConsumeIntegralInRange<int>(0, 2) : 0;
        const WordRules wordRules = rules == 1   ? WordRules::Utf8
                                    : rules == 2 ? WordRules::Windows1252
                                                 : WordRules::Bytes;
        literal_terms::RoadChoice() = literal_terms::Road::Words;
        const HitList& byWords = twin.ScanChunk(reinterpret_cast<const char*>(chunk.get()),
                                                static_cast<uint32_t>(size), wordRules);
        literal_terms::RoadChoice() = road;
        const HitList& hits = dictionary.ScanChunk(reinterpret_cast<const char*>(chunk.get()),
                                                   static_cast<uint32_t>(size), wordRules);
        literal_terms::RoadChoice() = literal_terms::Road::Chosen;
        Check(hits.count == byWords.count, "the roads' numbers of hits");
        for (int32_t k = 0; k < hits.count; ++k) {
            Check(hits.starts[k] == byWords.starts[k] && hits.lengths[k] == byWords.lengths[k],
                  "the roads' hits");
        }
        std::vector<reference::Hit> expected =
            model.Scan(chunk.get(), size, 0,
                       rules == 1   ? reference::Rules::Utf8
                       : rules == 2 ? reference::Rules::Windows1252
                                    : reference::Rules::Bytes);
        Check(hits.count == static_cast<int32_t>(expected.size()), "number of hits");
        for (size_t k = 0; k < expected.size(); ++k) {
            Check(hits.starts[k] == expected[k].offset && hits.lengths[k] == expected[k].length,
                  "a hit's start or length");
        }
        done += size;
    } while (done < text.size());
    CompareDictionary(dictionary, model);
    CompareDictionary(twin, model);
    for (const std::string& term : terms) {
        Check((dictionary.FindTerm(term.c_str()) != nullptr) == model.Has(term), "FindTerm");
    }
    Check(dictionary.ScanChunk(nullptr, 5).count == 0, "a null chunk");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const long live = MemLiveBlocks();
    {
        FuzzedDataProvider input(data, size);
        Run(input);
    }
    Check(MemLiveBlocks() == live, "blocks left after the dictionary was destroyed");
    return 0;
}
