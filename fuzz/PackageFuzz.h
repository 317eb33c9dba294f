// The input of the package readers' fuzz targets: the parts of a zip package, each its name,
// a line feed and its bytes, parted by kPartMark; the package is written with libzip into
// the process's own folder and read by the reader as a file.
#pragma once

#include "viewer/FormattedDocument.h"
#include "support/TestFolder.h"
#include "text/Utf8.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace package_fuzz {

const char kPartMark[] = "\n\x01part\x01\n";
const size_t kMostParts = 24;

inline void Require(bool condition, const char* target, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }
}

// The package the input describes, as a file; empty when libzip could not write it.
inline std::string WritePackage(const uint8_t* data, size_t size) {
    static const std::string path = TestFolderPath("package-fuzz.zip");
    const std::string input(reinterpret_cast<const char*>(data), size);
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        return std::string();
    }
    std::vector<std::string> kept; // libzip reads the buffers when it closes
    kept.reserve(kMostParts);
    size_t at = 0;
    while (at <= input.size() && kept.size() < kMostParts) {
        size_t end = input.find(kPartMark, at);
        if (end == std::string::npos) {
            end = input.size();
        }
        const std::string record = input.substr(at, end - at);
        at = end + sizeof kPartMark - 1;
        const size_t newline = record.find('\n');
        const std::string name = record.substr(0, newline);
        if (name.empty() || name.find('\0') != std::string::npos) {
            continue;
        }
        kept.push_back(newline == std::string::npos ? std::string() : record.substr(newline + 1));
        zip_source_t* source = zip_source_buffer(zip, kept.back().data(), kept.back().size(), 0);
        if (!source) {
            continue;
        }
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
        } else {
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return std::string();
    }
    return path;
}

// Reads the package and holds the reader to its promises: places in order inside the text,
// naming parts that exist; a reason for every failure; with utf8, text in valid UTF-8.
inline void ReadAndCheck(const char* target, const uint8_t* data, size_t size,
                         FormatReadResult (*read)(const char*, FormattedDocument&), bool utf8) {
    const std::string path = WritePackage(data, size);
    if (path.empty()) {
        return;
    }
    FormattedDocument document;
    const FormatReadResult result = read(path.c_str(), document);
    if (result.outcome != FormatOutcome::Read) {
        Require(!result.why.empty(), target, "a failure without a reason");
        return;
    }
    int64_t last = 0;
    for (const TextPlace& place : document.places) {
        Require(place.offset >= last && place.offset <= int64_t(document.text.size()), target,
                "a place out of order or past the text");
        Require(place.part < document.parts.size(), target, "a place in no part");
        Require(place.heading >= 0 && place.heading <= 6, target, "a heading of no level");
        last = place.offset;
    }
    Require(!utf8 || IsValidUtf8(document.text.data(), document.text.size()), target,
            "text that is not UTF-8");
}

} // namespace package_fuzz
