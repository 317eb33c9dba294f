// tq_bench_inputs: writes the inputs of the whole-process benchmarks into a folder.
#include "Inputs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The literal file names terms-10000.txt and terms-mixed-10000.txt in main repeat this number, so
// they have to change with it.
constexpr uint32_t kTerms = 10000;

int Usage() {
    std::fprintf(stderr,
                 "usage: tq_bench_inputs FOLDER [NAME MEBIBYTES]\n"
                 "  without NAME: plain-100m and plain-10m documents, terms-10000.txt, and the\n"
                 "    UTF-8 document mixed-100m with terms-mixed-10000.txt\n"
                 "  with NAME: the plain document NAME.txt of that size and NAME.hl\n");
    return 2;
}

using TextWriter = bool (*)(const std::string& path, uint64_t bytes);

// A document with its highlight file, which lists every term once, without INSTANCE.
bool WriteDocument(const std::string& folder, const std::string& name, uint64_t mebibytes,
                   const std::vector<std::string>& terms,
                   TextWriter write = bench_inputs::WritePlainText) {
    // The document comes first and its failure ends the work, so no new highlight file is written
    // for a document that could not be. The shift turns mebibytes into bytes: 10 becomes 10485760.
    std::string document = folder + "/" + name + ".txt";
    if (!write(document, mebibytes << 20)) {
        return false;
    }
    bench_inputs::Highlight locations;
    for (const std::string& term : terms) {
        // An instance of -1 makes the location one without INSTANCE.
        locations.push_back({term, -1});
    }
    return bench_inputs::WriteTextFile(folder + "/" + name + ".hl",
                                       bench_inputs::HighlightFileText(document, {locations}));
}

// One term a line, as grep -f reads them.
std::string TermList(const std::vector<std::string>& terms) {
    std::string list;
    for (const std::string& term : terms) {
        list += term + "\n";
    }
    return list;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        return Usage();
    }
    // The highlight files link to their documents by absolute path.
    std::error_code error;
    std::string folder = std::filesystem::absolute(argv[1], error).string();
    // The seed is fixed, and the one list serves the term file and the plain documents alike, so
    // the terms searched for are the same in each.
    const std::vector<std::string> terms = bench_inputs::PlainTerms(kTerms, 0x5EED0101);
    bool written;
    if (argc == 4) {
        char* end = nullptr;
        unsigned long long mebibytes = std::strtoull(argv[3], &end, 10);
        // An empty number parses as 0 and is refused, as is one with trailing characters such as
        // "12x". The largest size taken, 2047 MiB, is 2146435072 bytes and still fits a signed
        // 32-bit offset.
        if (!*argv[2] || *end || mebibytes == 0 || mebibytes >= 2048) {
            return Usage();
        }
        written = WriteDocument(folder, argv[2], mebibytes, terms);
    } else {
        const std::vector<std::string> mixedTerms = bench_inputs::MixedTerms(kTerms, 0x5EED0403);
        // The chain stops at the first write that fails. Files written before it stay in the
        // folder, and the exit code is 1, against 2 for wrong arguments.
        written =
            bench_inputs::WriteTextFile(folder + "/terms-10000.txt", TermList(terms)) &&
            WriteDocument(folder, "plain-100m", 100, terms) &&
            WriteDocument(folder, "plain-10m", 10, terms) &&
            bench_inputs::WriteTextFile(folder + "/terms-mixed-10000.txt", TermList(mixedTerms)) &&
            WriteDocument(folder, "mixed-100m", 100, mixedTerms, bench_inputs::WriteMixedText);
    }
    if (!written) {
        std::fprintf(stderr, "tq_bench_inputs: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
