// Describing element trees and parsing scratch highlight files for the reader tests.
#include "support/ReaderTree.h"

#include <sstream>

namespace {

// Parses a highlight file and writes its element tree as text that a test can compare with an
// expected string. FromPath opens the stream, hands it to a document and keeps the parse answer;
// DescribeTree then walks head before body, and DescribeElement prints an element's attributes and
// items before it descends into its children. The linked lists are counted on the way and checked
// against the stored counts.
void DescribeAttributes(std::ostringstream& out, const TagNode& node) {
    int length = 0;
    for (const Attribute* a = node.attributes; a; a = a->next, ++length) {
        out << " [" << a->name;
        if (a->value) {
            out << "=" << a->value;
        }
        out << "]";
    }
    if (length != node.attributeCount) {
        out << " !attributeCount " << node.attributeCount << " for " << length;
    }
}

void DescribeElement(std::ostringstream& out, const char* role, const TagElement& element,
                     const std::string& indent) {
    out << indent << role << " " << element.name << " " << element.endTag;
    DescribeAttributes(out, element);
    out << "\n";
    int items = 0;
    for (const TagNode* item = element.items; item; item = item->nextItem, ++items) {
        out << indent << "  item " << item->name << " " << item->endTag;
        DescribeAttributes(out, *item);
        out << "\n";
    }
    // A stored count of 3 on a list of two adds the line "!itemCount 3 for 2", which makes a
    // comparison with the expected text fail.
    if (items != element.itemCount) {
        out << indent << "  !itemCount " << element.itemCount << " for " << items << "\n";
    }
    int children = 0;
    for (const TagElement* child = element.children; child; child = child->nextChild, ++children) {
        DescribeElement(out, "child", *child, indent + "  ");
    }
    if (children != element.childCount) {
        out << indent << "  !childCount " << element.childCount << " for " << children << "\n";
    }
}

} // namespace

std::string DescribeTree(const HighlightDocument& document) {
    std::ostringstream out;
    if (document.head) {
        DescribeElement(out, "head", *document.head, "");
    }
    if (document.body) {
        DescribeElement(out, "body", *document.body, "");
    }
    return out.str();
}

std::unique_ptr<ParsedFile> ParsedFile::FromText(const std::string& text) {
    auto scratch = std::make_unique<ScratchFile>(text);
    auto parsed = FromPath(scratch->Path());
    // The result must own the scratch file, or it would be deleted on return. Members are
    // destroyed in reverse order: the document goes first, then the stream it was given is closed,
    // and the file is removed last.
    parsed->scratch = std::move(scratch);
    return parsed;
}

std::unique_ptr<ParsedFile> ParsedFile::FromPath(const std::string& path) {
    auto parsed = std::make_unique<ParsedFile>();
    parsed->opened = std::make_unique<OpenedStream>(path);
    parsed->document = std::make_unique<HighlightDocument>(nullptr, &parsed->opened->stream);
    parsed->answer = parsed->document->ParseHighlightFile(path.c_str());
    return parsed;
}
