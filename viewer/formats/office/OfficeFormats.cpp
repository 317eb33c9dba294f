// A package is opened once more for each reader that asks what it is: the central directory
// only, which is small.
#include "OfficeFormats.h"

#include "OfficePackage.h"
#include "OfficeReaders.h"

#include "base/AsciiCase.h"

#include <libxml/parser.h>

#include <cstring>

namespace {

const char kOdtType[] = "application/vnd.oasis.opendocument.text";
const char kEpubType[] = "application/epub+zip";
const char kWordMain[] = "application/vnd.openxmlformats-officedocument.wordprocessingml";
const char kWordMacroMain[] = "application/vnd.ms-word.";

PackageKind KindOfMimetype(std::string type) {
    while (!type.empty() && (type.back() == '\n' || type.back() == '\r' || type.back() == ' ')) {
        type.pop_back();
    }
    if (type == kOdtType || type == std::string(kOdtType) + "-template") {
        return PackageKind::OpenDocumentText;
    }
    return type == kEpubType ? PackageKind::Epub : PackageKind::None;
}

uint32_t Little(const char* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | (unsigned char)at[i];
    }
    return value;
}

// The package's first entry when it is the mimetype, stored as it is: read from the first
// bytes, so that a package whose end is lost is still known for what it is.
PackageKind KindOfFirstEntry(const char* bytes, size_t count, std::string& firstName) {
    if (count < 30) {
        return PackageKind::None;
    }
    const uint32_t method = Little(bytes + 8, 2);
    const uint32_t size = Little(bytes + 18, 4);
    const uint32_t nameLength = Little(bytes + 26, 2);
    const uint32_t extraLength = Little(bytes + 28, 2);
    if (30 + size_t(nameLength) > count) {
        return PackageKind::None;
    }
    firstName.assign(bytes + 30, nameLength);
    const size_t content = 30 + size_t(nameLength) + extraLength;
    if (firstName != "mimetype" || method != 0 || size > 256 || content + size > count) {
        return PackageKind::None;
    }
    return KindOfMimetype(std::string(bytes + content, size));
}

bool EndsWith(const char* path, const char* suffix) {
    const size_t length = std::strlen(path);
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && EqualNoCase(path + length - suffixLength, suffix);
}

} // namespace

PackageKind KindOfPackage(const char* path, const char* firstBytes, size_t count) {
    if (count < 4 || std::memcmp(firstBytes, "PK\x03\x04", 4) != 0) {
        return PackageKind::None;
    }
    std::string firstName;
    const PackageKind first = KindOfFirstEntry(firstBytes, count, firstName);
    if (first != PackageKind::None) {
        return first;
    }
    Package package;
    FormatReadResult failure;
    if (!package.Open(path, failure)) {
        // A Word package cut short: its first entry is one only such packages begin with,
        // and its name says so too.
        const bool wordEntry = firstName == "[Content_Types].xml" ||
                               firstName.compare(0, 5, "word/") == 0 || firstName == "_rels/.rels";
        return wordEntry && (EndsWith(path, ".docx") || EndsWith(path, ".docm") ||
                             EndsWith(path, ".dotx"))
                   ? PackageKind::Word
                   : PackageKind::None;
    }
    std::string bytes;
    if (package.Has("mimetype") && package.Read("mimetype", bytes, failure)) {
        const PackageKind kind = KindOfMimetype(bytes.substr(0, 256));
        if (kind != PackageKind::None) {
            return kind;
        }
    }
    if (package.Has("[Content_Types].xml") && package.Read("[Content_Types].xml", bytes, failure)) {
        // Only recognised here: the reader parses the content types to find the main part.
        for (const char* main : {kWordMain, kWordMacroMain}) {
            size_t at = bytes.find(main);
            while (at != std::string::npos) {
                const size_t end = bytes.find_first_of("\"'", at);
                const std::string type = bytes.substr(at, end == std::string::npos ? 0 : end - at);
                if (type.size() > 9 && type.compare(type.size() - 9, 9, ".main+xml") == 0) {
                    return PackageKind::Word;
                }
                at = bytes.find(main, at + 1);
            }
        }
    }
    return PackageKind::None;
}

void RegisterOfficeFormats() {
    xmlInitParser();
    RegisterFormatReader({DocumentFormat::Docx, "Word document", RecognisesWord, ReadWord});
    RegisterFormatReader({DocumentFormat::Odt, "OpenDocument text", RecognisesOpenDocumentText,
                          ReadOpenDocumentText});
    RegisterFormatReader({DocumentFormat::Epub, "EPUB book", RecognisesEpub, ReadEpub});
}
