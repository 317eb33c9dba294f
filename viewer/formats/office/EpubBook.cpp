// An EPUB book: its chapters in the order of the spine (the container names the package
// document, whose manifest names each chapter's file), each read as HTML by the viewer's own
// extractor, so that references, scripts and styles count as they do in any HTML page. A
// chapter's paragraphs are its blocks of text, as the extractor parts them by blank lines.
// Chapters the spine marks as outside the reading order come after the others.
#include "OfficePackage.h"
#include "OfficeReaders.h"
#include "OfficeText.h"
#include "OfficeXml.h"

#include "viewer/TextExtractor.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

const char kContainer[] = "urn:oasis:names:tc:opendocument:xmlns:container";
const char kOpf[] = "http://www.idpf.org/2007/opf";
const char kEncryption[] = "http://www.w3.org/2001/04/xmlenc#";

// The package document's path, from the container; empty when it names none.
std::string PackageDocument(const xmlDoc* container) {
    const xmlNode* rootfiles =
        ChildElement(xmlDocGetRootElement(container), kContainer, "rootfiles");
    for (const xmlNode* node = rootfiles ? rootfiles->children : nullptr; node; node = node->next) {
        if (IsElement(node, kContainer, "rootfile")) {
            const std::string type = AttributeOf(node, nullptr, "media-type");
            if (type.empty() || type == "application/oebps-package+xml") {
                return ResolvePartPath("", AttributeOf(node, nullptr, "full-path"));
            }
        }
    }
    return std::string();
}

// The parts encryption.xml says are encrypted (a book with its text under a lock, or its
// fonts obfuscated).
void CollectEncrypted(const xmlNode* node, std::set<std::string>& parts) {
    for (; node; node = node->next) {
        if (IsElement(node, kEncryption, "CipherReference")) {
            parts.insert(ResolvePartPath("", AttributeOf(node, nullptr, "URI")));
        }
        CollectEncrypted(node->children, parts);
    }
}

// The chapter's text, as the HTML extractor gives it, cut into paragraphs at blank lines;
// the ranges its elements hide are told where they land in the book's text.
void AppendChapter(const std::string& xhtml, OfficeText& text) {
    TextExtractor extractor(DocumentFormat::Html, true);
    std::vector<TextRange> hidden;
    extractor.RecordHidden(&hidden);
    std::string plain;
    extractor.Feed(xhtml.data(), xhtml.size(), plain);
    extractor.Finish(plain);
    size_t nextHidden = 0;
    size_t at = 0;
    while (at < plain.size() && !text.Full()) {
        while (at < plain.size() && plain[at] == '\n') {
            ++at;
        }
        if (at == plain.size()) {
            break;
        }
        size_t end = plain.find("\n\n", at);
        if (end == std::string::npos) {
            end = plain.size();
        }
        text.StartParagraph();
        const int64_t shift = text.Length() - int64_t(at);
        text.Append(plain.data() + at, end - at);
        for (; nextHidden < hidden.size() && hidden[nextHidden].start < int64_t(end);
             ++nextHidden) {
            const TextRange& range = hidden[nextHidden];
            text.Hide(std::max<int64_t>(range.start, int64_t(at)) + shift,
                      std::min<int64_t>(range.end, int64_t(end)) + shift);
            if (range.end > int64_t(end)) {
                break; // it goes on into the next paragraph
            }
        }
        text.EndParagraph();
        at = end;
    }
}

} // namespace

bool RecognisesEpub(const char* path, const char* firstBytes, size_t count) {
    return KindOfPackage(path, firstBytes, count) == PackageKind::Epub;
}

FormatReadResult ReadEpub(const char* path, FormattedDocument& out) {
    out.Clear();
    Package package;
    FormatReadResult failure;
    if (!package.Open(path, failure)) {
        return failure;
    }
    XmlTree container = ReadXmlPart(package, "META-INF/container.xml", failure);
    if (!container) {
        return failure;
    }
    const std::string opfPath = PackageDocument(container.get());
    if (opfPath.empty()) {
        return Damaged("its container names no package document");
    }
    XmlTree opf = ReadXmlPart(package, opfPath, failure);
    if (!opf) {
        return failure;
    }
    const xmlNode* root = xmlDocGetRootElement(opf.get());
    const xmlNode* manifest = ChildElement(root, kOpf, "manifest");
    const xmlNode* spine = ChildElement(root, kOpf, "spine");
    if (!manifest || !spine) {
        return Damaged("its " + opfPath + " has no manifest or no spine");
    }
    std::map<std::string, std::string> files; // by the manifest's id
    for (const xmlNode* node = manifest->children; node; node = node->next) {
        if (!IsElement(node, kOpf, "item")) {
            continue;
        }
        const std::string type = AttributeOf(node, nullptr, "media-type");
        if (type == "application/xhtml+xml" || type == "text/html") {
            files[AttributeOf(node, nullptr, "id")] =
                ResolvePartPath(opfPath, AttributeOf(node, nullptr, "href"));
        }
    }
    std::vector<std::string> chapters;
    std::vector<std::string> outside; // linear="no"
    for (const xmlNode* node = spine->children; node; node = node->next) {
        if (!IsElement(node, kOpf, "itemref")) {
            continue;
        }
        auto file = files.find(AttributeOf(node, nullptr, "idref"));
        if (file == files.end()) {
            continue; // an image or the like in the reading order: no text
        }
        (AttributeOf(node, nullptr, "linear") == "no" ? outside : chapters).push_back(file->second);
    }
    chapters.insert(chapters.end(), outside.begin(), outside.end());
    if (chapters.empty()) {
        return Damaged("its spine names no chapter");
    }
    std::set<std::string> encrypted;
    if (package.Has("META-INF/encryption.xml")) {
        XmlTree tree = ReadXmlPart(package, "META-INF/encryption.xml", failure);
        if (!tree) {
            return failure;
        }
        CollectEncrypted(xmlDocGetRootElement(tree.get()), encrypted);
    }
    OfficeText text(out);
    std::string bytes;
    std::set<std::string> read;
    for (const std::string& chapter : chapters) {
        if (!read.insert(chapter).second) {
            continue; // named twice in the spine: its text once
        }
        if (encrypted.count(chapter)) {
            out.Clear();
            return {FormatOutcome::Encrypted, "its chapters are encrypted"};
        }
        if (!package.Read(chapter, bytes, failure)) {
            out.Clear();
            return failure;
        }
        text.StartPart(chapter);
        AppendChapter(bytes, text);
    }
    return {};
}
