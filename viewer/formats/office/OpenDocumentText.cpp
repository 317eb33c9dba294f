// OpenDocument text: content.xml's body in order, headings with their outline level, lists
// and tables through the paragraphs they hold, then the notes (footnotes and endnotes) in
// the order they are cited, each after the body as a paragraph of content.xml. Tracked
// deletions, the notes' citation marks, comments and the descriptions of pictures are not
// text.
#include "OfficePackage.h"
#include "OfficeReaders.h"
#include "OfficeText.h"
#include "OfficeXml.h"

#include <cstdlib>
#include <vector>

namespace {

// Reads an OpenDocument package into an OfficeText in one pass over the parsed tree. The reader
// first looks for encryption in the manifest, then parses content.xml, finds its text body and
// hands that to OdtWalk. The walk descends recursively, passing text on as it meets it but only
// queueing the note bodies. WalkNotes must therefore follow Walk, and the content.xml tree must
// outlive both, since the queue holds bare pointers into it.
const char kText[] = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char kOffice[] = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char kManifest[] = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
const char kSvg[] = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

class OdtWalk {
  public:
    explicit OdtWalk(OfficeText& text) : text(text) {}

    // Text counts only inside a paragraph or heading, so the whitespace that indents the XML
    // between elements is dropped. Elements not named here, such as spans, lists and tables, are
    // simply walked through to the text they hold.
    void Walk(const xmlNode* node) {
        for (const xmlNode* child = node->children; child && !text.Full(); child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                if (inParagraph > 0 && child->content) {
                    text.Append(reinterpret_cast<const char*>(child->content),
                                xmlStrlen(child->content));
                }
                continue;
            }
            if (child->type != XML_ELEMENT_NODE) {
                continue;
            }
            if (IsElement(child, kText, "p") || IsElement(child, kText, "h")) {
                int level = 0;
                if (IsElement(child, kText, "h")) {
                    // A missing or unreadable level comes out of atoi as 0 and becomes 1; a level
                    // of 9 becomes 6.
                    level = std::atoi(AttributeOf(child, kText, "outline-level").c_str());
                    level = level < 1 ? 1 : level > 6 ? 6 : level;
                }
                text.StartParagraph(level);
                // A count and not a flag, because a paragraph can hold another, as in a text box:
                // when the inner one ends, the rest of the outer one's text must still be taken.
                ++inParagraph;
                Walk(child);
                --inParagraph;
                text.EndParagraph();
            } else if (IsElement(child, kText, "s")) {
                // One element stands for a run of spaces, a single one when no count is given. The
                // bounds come before the cast, where a negative count would turn huge, and keep a
                // few bytes of XML from asking for endless spaces: 5000 gives 64.
                const int count = std::atoi(AttributeOf(child, kText, "c").c_str());
                text.Append(std::string(size_t(count < 1 ? 1 : count > 64 ? 64 : count), ' '));
            } else if (IsElement(child, kText, "tab")) {
                text.Append("\t", 1);
            } else if (IsElement(child, kText, "line-break")) {
                text.Append("\n", 1);
            } else if (IsElement(child, kText, "note")) {
                if (const xmlNode* body = ChildElement(child, kText, "note-body")) {
                    notes.push_back(body);
                }
            } else if (IsElement(child, kText, "tracked-changes") ||
                       IsElement(child, kText, "sequence-decls") ||
                       IsElement(child, kOffice, "annotation") || IsElement(child, kSvg, "title") ||
                       IsElement(child, kSvg, "desc") || IsElement(child, kOffice, "forms")) {
                continue;
            } else {
                Walk(child);
            }
        }
    }

    // The notes' text, notes cited inside notes included, once the body is read.
    void WalkNotes() {
        // Walking a note can append to notes, so the size is read again each turn and an index is
        // used, as growth would invalidate iterators. If the body cites A and B, and A cites C,
        // the order is A, B, C.
        for (size_t i = 0; i < notes.size() && !text.Full(); ++i) {
            Walk(notes[i]);
        }
    }

  private:
    OfficeText& text;
    int inParagraph = 0;
    std::vector<const xmlNode*> notes;
};

// A package saved with a password says in its manifest how each part was encrypted.
bool ManifestSaysEncrypted(const xmlNode* node) {
    // Goes through node and its following siblings, each with its descendants, depth first; a null
    // node, as for an element without children, gives false.
    for (; node; node = node->next) {
        if (IsElement(node, kManifest, "encryption-data") ||
            ManifestSaysEncrypted(node->children)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool RecognisesOpenDocumentText(const char* path, const char* firstBytes, size_t count) {
    return KindOfPackage(path, firstBytes, count) == PackageKind::OpenDocumentText;
}

FormatReadResult ReadOpenDocumentText(const char* path, FormattedDocument& out) {
    out.Clear();
    Package package;
    FormatReadResult failure;
    if (!package.Open(path, failure)) {
        return failure;
    }
    const std::string manifest = "META-INF/manifest.xml";
    if (package.Has(manifest)) {
        XmlTree tree = ReadXmlPart(package, manifest, failure);
        if (!tree) {
            return failure;
        }
        // Asked before content.xml is parsed: encrypted bytes are not well-formed XML, and the
        // user would hear of that instead of the password.
        if (ManifestSaysEncrypted(xmlDocGetRootElement(tree.get()))) {
            return {FormatOutcome::Encrypted, "it needs a password"};
        }
    }
    XmlTree content = ReadXmlPart(package, "content.xml", failure);
    if (!content) {
        return failure;
    }
    const xmlNode* body = ChildElement(
        ChildElement(xmlDocGetRootElement(content.get()), kOffice, "body"), kOffice, "text");
    if (!body) {
        return Damaged("its content.xml holds no text body");
    }
    OfficeText text(out);
    text.StartPart("content.xml");
    OdtWalk walk(text);
    walk.Walk(body);
    walk.WalkNotes();
    return {};
}
