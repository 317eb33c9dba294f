// Word's text: the main document's paragraphs in order (tables row by row, a cell's
// paragraphs each on its own line, so no two cells' words join), then the footnotes, then
// the endnotes, each of those parts in its own order. Deleted text, field codes and the
// second copy of what a choice of content holds twice are not text.
#include "OfficePackage.h"
#include "OfficeReaders.h"
#include "OfficeText.h"
#include "OfficeXml.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

const char kW[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kMc[] = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char kRels[] = "http://schemas.openxmlformats.org/package/2006/relationships";
const char kTypes[] = "http://schemas.openxmlformats.org/package/2006/content-types";

// The main document's content types: a document, a template, either with macros.
const char* const kMainTypes[] = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
};

bool Local(const xmlNode* node, const char* name) {
    return IsElement(node, kW, name);
}

// The heading level paragraph properties give by an outline level, else 0.
int OutlineHeading(const xmlNode* properties) {
    const std::string outline = AttributeOf(ChildElement(properties, kW, "outlineLvl"), kW, "val");
    return outline.size() == 1 && outline[0] >= '0' && outline[0] <= '8'
               ? std::min(6, outline[0] - '0' + 1)
               : 0;
}

// A style's heading level from its name ("heading 2", "Title"), or its outline level.
int HeadingOfStyle(const xmlNode* style) {
    const std::string name = AttributeOf(ChildElement(style, kW, "name"), kW, "val");
    if (EqualNoCase(name.c_str(), "title")) {
        return 1;
    }
    if (name.size() == 9 && EqualNoCase(name.c_str(), "heading ", 8) && name[8] >= '1' &&
        name[8] <= '9') {
        return std::min(6, name[8] - '0');
    }
    return OutlineHeading(ChildElement(style, kW, "pPr"));
}

class WordWalk {
  public:
    WordWalk(OfficeText& text, const std::map<std::string, int>& headings)
        : text(text), headings(headings) {}

    void Walk(const xmlNode* node) {
        for (const xmlNode* child = node->children; child && !text.Full(); child = child->next) {
            if (child->type != XML_ELEMENT_NODE) {
                continue; // entity references among them: never expanded
            }
            if (IsElement(child, kMc, "Fallback")) {
                continue; // the same content as the choice before it
            }
            if (Local(child, "p")) {
                Paragraph(child);
            } else if (Local(child, "t")) {
                std::string run;
                AppendOwnText(child, run);
                text.Append(run);
            } else if (Local(child, "tab") || Local(child, "ptab")) {
                text.Append("\t", 1);
            } else if (Local(child, "br") || Local(child, "cr")) {
                text.Append("\n", 1);
            } else if (Local(child, "noBreakHyphen")) {
                text.Append("-", 1);
            } else if (Local(child, "del") || Local(child, "moveFrom") ||
                       Local(child, "instrText") || Local(child, "delText") ||
                       Local(child, "pPr") || Local(child, "rPr") || Local(child, "sdtPr") ||
                       Local(child, "tblPr") || Local(child, "trPr") || Local(child, "tcPr") ||
                       Local(child, "sectPr")) {
                continue;
            } else {
                Walk(child);
            }
        }
    }

  private:
    void Paragraph(const xmlNode* paragraph) {
        const xmlNode* properties = ChildElement(paragraph, kW, "pPr");
        const std::string style = AttributeOf(ChildElement(properties, kW, "pStyle"), kW, "val");
        auto found = headings.find(style);
        int heading = OutlineHeading(properties);
        if (heading == 0 && found != headings.end()) {
            heading = found->second;
        }
        text.StartParagraph(heading);
        Walk(paragraph);
        text.EndParagraph();
    }

    OfficeText& text;
    const std::map<std::string, int>& headings;
};

// The targets of a part's relationships, by the last word of their type ("footnotes").
bool ReadRelationships(Package& package, const std::string& part,
                       std::map<std::string, std::string>& targets, FormatReadResult& failure) {
    const size_t slash = part.rfind('/');
    const std::string rels =
        (slash == std::string::npos ? std::string() : part.substr(0, slash + 1)) + "_rels/" +
        part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
    if (!package.Has(rels)) {
        return true;
    }
    XmlTree tree = ReadXmlPart(package, rels, failure);
    if (!tree) {
        return false;
    }
    for (const xmlNode* node = xmlDocGetRootElement(tree.get())->children; node;
         node = node->next) {
        if (!IsElement(node, kRels, "Relationship") ||
            AttributeOf(node, nullptr, "TargetMode") == "External") {
            continue;
        }
        const std::string type = AttributeOf(node, nullptr, "Type");
        const std::string kind = type.substr(type.rfind('/') + 1);
        targets.emplace(kind, ResolvePartPath(part, AttributeOf(node, nullptr, "Target")));
    }
    return true;
}

// The main document's part, from the content types; empty when they name none.
std::string MainPart(const xmlDoc* types) {
    for (const xmlNode* node = xmlDocGetRootElement(types)->children; node; node = node->next) {
        if (!IsElement(node, kTypes, "Override")) {
            continue;
        }
        const std::string type = AttributeOf(node, nullptr, "ContentType");
        for (const char* main : kMainTypes) {
            if (type == main) {
                return ResolvePartPath("", AttributeOf(node, nullptr, "PartName"));
            }
        }
    }
    return std::string();
}

bool ReadNotes(Package& package, const std::string& part, const char* note, OfficeText& text,
               const std::map<std::string, int>& headings, FormatReadResult& failure) {
    if (part.empty() || !package.Has(part)) {
        return true;
    }
    XmlTree tree = ReadXmlPart(package, part, failure);
    if (!tree) {
        return false;
    }
    text.StartPart(part);
    WordWalk walk(text, headings);
    for (const xmlNode* node = xmlDocGetRootElement(tree.get())->children; node;
         node = node->next) {
        // The separators between the body and the notes are no one's text.
        const std::string type = AttributeOf(node, kW, "type");
        if (IsElement(node, kW, note) && (type.empty() || type == "normal")) {
            walk.Walk(node);
        }
    }
    return true;
}

// A Word document saved with a password is no zip but a compound file holding the
// encrypted package; its directory names its streams in UTF-16.
bool IsEncryptedWord(const char* path, const char* firstBytes, size_t count) {
    static const unsigned char kCompound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (count < sizeof kCompound || std::memcmp(firstBytes, kCompound, sizeof kCompound) != 0) {
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    static const char kName[] = "EncryptedPackage";
    std::string wide;
    for (const char* c = kName; *c; ++c) {
        wide.push_back(*c);
        wide.push_back('\0');
    }
    // The directory of a small file lies in its first megabytes; a large package's may lie
    // further, but its stream names are looked for no further than this.
    const size_t kLooked = 16 << 20;
    std::vector<char> block(64 * 1024);
    size_t kept = 0; // the end of the block before, where a name may begin
    bool found = false;
    for (size_t read = 0; !found && read < kLooked;) {
        const size_t got = std::fread(block.data() + kept, 1, block.size() - kept, file);
        if (got == 0) {
            break;
        }
        read += got;
        const size_t count = kept + got;
        found = std::search(block.begin(), block.begin() + long(count), wide.begin(), wide.end()) !=
                block.begin() + long(count);
        kept = std::min(count, wide.size() - 1);
        std::copy(block.begin() + long(count - kept), block.begin() + long(count), block.begin());
    }
    std::fclose(file);
    return found;
}

} // namespace

bool RecognisesWord(const char* path, const char* firstBytes, size_t count) {
    return KindOfPackage(path, firstBytes, count) == PackageKind::Word ||
           IsEncryptedWord(path, firstBytes, count);
}

FormatReadResult ReadWord(const char* path, FormattedDocument& out) {
    out.Clear();
    char start[8] = {};
    if (std::FILE* file = std::fopen(path, "rb")) {
        const size_t got = std::fread(start, 1, sizeof start, file);
        std::fclose(file);
        if (IsEncryptedWord(path, start, got)) {
            return {FormatOutcome::Encrypted, "it needs a password"};
        }
    }
    Package package;
    FormatReadResult failure;
    if (!package.Open(path, failure)) {
        return failure;
    }
    XmlTree types = ReadXmlPart(package, "[Content_Types].xml", failure);
    if (!types) {
        return failure;
    }
    const std::string main = MainPart(types.get());
    if (main.empty()) {
        return Damaged("its content types name no main document");
    }
    std::map<std::string, std::string> related;
    if (!ReadRelationships(package, main, related, failure)) {
        return failure;
    }
    std::map<std::string, int> headings;
    if (package.Has(related["styles"])) {
        XmlTree styles = ReadXmlPart(package, related["styles"], failure);
        if (!styles) {
            return failure;
        }
        for (const xmlNode* node = xmlDocGetRootElement(styles.get())->children; node;
             node = node->next) {
            if (IsElement(node, kW, "style")) {
                if (int level = HeadingOfStyle(node)) {
                    headings[AttributeOf(node, kW, "styleId")] = level;
                }
            }
        }
    }
    XmlTree document = ReadXmlPart(package, main, failure);
    if (!document) {
        return failure;
    }
    const xmlNode* body = ChildElement(xmlDocGetRootElement(document.get()), kW, "body");
    if (!body) {
        return Damaged("its " + main + " holds no body");
    }
    OfficeText text(out);
    text.StartPart(main);
    WordWalk(text, headings).Walk(body);
    if (!ReadNotes(package, related["footnotes"], "footnote", text, headings, failure) ||
        !ReadNotes(package, related["endnotes"], "endnote", text, headings, failure)) {
        out.Clear();
        return failure;
    }
    return {};
}
