// The text through poppler-cpp's words, which come in reading order with their boxes; the
// lines and paragraphs between them are told by where the boxes stand. Why a document cannot
// be read is asked of poppler-glib, whose errors say whether it is damaged or encrypted.
#include "PdfFormat.h"

#include "text/Utf8.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <poppler.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// More pages than any real document has are taken for a hostile one's count, which would
// keep the reader busy for hours.
constexpr int kMostPages = 100000;

// Poppler writes what it finds wrong in a document to standard error; hitview says it once,
// in its own line.
void Quiet(const std::string&, void*) {}

void SilencePoppler() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(Quiet, nullptr); });
}

// A file cut short has lost its end-of-file marker, which stands in its last 1,024 bytes;
// Poppler would rebuild what is left and read it as if it were all.
bool EndsAsPdf(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    char tail[1024];
    size_t got = 0;
    if (std::fseek(file, -long(sizeof tail), SEEK_END) != 0) {
        std::rewind(file);
    }
    got = std::fread(tail, 1, sizeof tail, file);
    std::fclose(file);
    static const char kEnd[] = "%%EOF";
    return std::search(tail, tail + got, kEnd, kEnd + sizeof kEnd - 1) != tail + got;
}

std::string FileUri(const char* path) {
    gchar* absolute = g_canonicalize_filename(path, nullptr);
    gchar* uri = g_filename_to_uri(absolute, nullptr, nullptr);
    g_free(absolute);
    std::string made = uri ? uri : "";
    g_free(uri);
    return made;
}

// Why Poppler cannot open the document, in its own terms.
FormatReadResult WhyUnreadable(const char* path) {
    GError* error = nullptr;
    std::string uri = FileUri(path);
    PopplerDocument* document = poppler_document_new_from_file(uri.c_str(), nullptr, &error);
    if (document) {
        g_object_unref(document);
        return {FormatOutcome::Damaged, "Poppler cannot read its pages"};
    }
    FormatReadResult result{FormatOutcome::Damaged, "Poppler cannot read it"};
    if (error && error->domain == POPPLER_ERROR) {
        switch (error->code) {
        case POPPLER_ERROR_ENCRYPTED:
            result = {FormatOutcome::Encrypted, "it is encrypted and needs a password"};
            break;
        case POPPLER_ERROR_DAMAGED:
            result.why = "its cross-reference table is damaged";
            break;
        case POPPLER_ERROR_BAD_CATALOG:
            result.why = "its catalog cannot be read";
            break;
        case POPPLER_ERROR_OPEN_FILE:
            result = {FormatOutcome::Failed, "it cannot be opened"};
            break;
        default:
            result.why = std::string("Poppler cannot read it (") + error->message + ")";
            break;
        }
    } else if (error && error->domain == G_FILE_ERROR) {
        result = {FormatOutcome::Failed, std::string("it cannot be opened: ") + error->message};
    }
    if (error) {
        g_error_free(error);
    }
    return result;
}

struct Box {
    double left, top, right, bottom;
};

Box BoxOf(const poppler::rectf& r) {
    return {r.left(), r.top(), r.right(), r.bottom()};
}

Box Join(const Box& a, const Box& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// What is set apart from a word's ends: its punctuation and quotes.
bool IsEndMark(uint16_t unit) {
    return (unit < 0x80 && std::strchr("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", char(unit)) &&
            unit != 0) ||
           (unit >= 0x2018 && unit <= 0x201F) || unit == 0xAB || unit == 0xBB || unit == 0x2026;
}

bool HasSurrogates(const poppler::ustring& text) {
    return std::any_of(text.begin(), text.end(),
                       [](uint16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; });
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf16(std::string& out, const poppler::ustring& text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < to && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        } else if (code == 0) {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
}

class TextBuilder {
  public:
    explicit TextBuilder(FormattedDocument& out) : out(out) {}

    void StartPage(int32_t number) {
        page = number;
        if (!out.text.empty()) {
            Separate("\n\n");
            ++paragraph;
        }
        last = nullptr;
    }

    void Add(const poppler::text_box& word) {
        poppler::ustring text = word.text();
        if (text.empty()) {
            return;
        }
        Box box = BoxOf(word.bbox());
        if (last) {
            double height = std::min(box.bottom - box.top, lastBox.bottom - lastBox.top);
            double overlap = std::min(box.bottom, lastBox.bottom) - std::max(box.top, lastBox.top);
            bool sameLine = overlap > 0.5 * height && box.left >= lastBox.left;
            if (sameLine) {
                if (lastSpaceAfter) {
                    Separate(" ");
                }
            } else {
                double lineHeight = lastBox.bottom - lastBox.top;
                bool gap = box.top - lastBox.bottom > 0.8 * lineHeight;
                bool upward = box.bottom < lastBox.top;
                if (gap || upward) {
                    Separate("\n\n");
                    ++paragraph;
                } else {
                    Separate("\n");
                }
            }
        }
        PlaceWord(word, text, box);
        last = &word;
        lastBox = box;
        lastSpaceAfter = word.has_space_after();
    }

  private:
    void Separate(const char* separator) { out.text += separator; }

    void Place(const Box& box) {
        TextPlace place;
        place.offset = int64_t(out.text.size());
        place.part = 0;
        place.paragraph = paragraph;
        place.page = page;
        place.box[0] = float(box.left);
        place.box[1] = float(box.top);
        place.box[2] = float(box.right);
        place.box[3] = float(box.bottom);
        out.places.push_back(place);
    }

    // The word in up to three places: the punctuation before it, the word, the punctuation
    // after it, each with the box of its glyphs.
    void PlaceWord(const poppler::text_box& word, const poppler::ustring& text, const Box& box) {
        size_t n = text.size();
        size_t head = 0;
        size_t tail = n;
        if (!HasSurrogates(text)) {
            while (head < n && IsEndMark(text[head])) {
                ++head;
            }
            while (tail > head && IsEndMark(text[tail - 1])) {
                --tail;
            }
        }
        if (head == tail || (head == 0 && tail == n) || !GlyphsKnown(word, n)) {
            Place(box);
            AppendUtf16(out.text, text, 0, n);
            return;
        }
        size_t cuts[4] = {0, head, tail, n};
        for (int k = 0; k < 3; ++k) {
            if (cuts[k] == cuts[k + 1]) {
                continue;
            }
            Box piece = BoxOf(word.char_bbox(cuts[k]));
            for (size_t i = cuts[k] + 1; i < cuts[k + 1]; ++i) {
                piece = Join(piece, BoxOf(word.char_bbox(i)));
            }
            Place(piece);
            AppendUtf16(out.text, text, cuts[k], cuts[k + 1]);
        }
    }

    // Whether each code unit has a glyph's box: the last glyph's is not empty.
    static bool GlyphsKnown(const poppler::text_box& word, size_t n) {
        poppler::rectf lastGlyph = word.char_bbox(n - 1);
        return lastGlyph.width() > 0 || lastGlyph.height() > 0;
    }

    FormattedDocument& out;
    int32_t page = 0;
    int32_t paragraph = 0;
    const poppler::text_box* last = nullptr;
    Box lastBox{0, 0, 0, 0};
    bool lastSpaceAfter = false;
};

} // namespace

bool PdfFormatBuilt() {
    return true;
}

FormatReadResult ReadPdf(const char* path, FormattedDocument& out) {
    SilencePoppler();
    out.Clear();
    if (!EndsAsPdf(path)) {
        return {FormatOutcome::Damaged, "it is cut short: no end-of-file marker ends it"};
    }
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document) {
        return WhyUnreadable(path);
    }
    if (document->is_locked()) {
        return {FormatOutcome::Encrypted, "it is encrypted and needs a password"};
    }
    int pages = document->pages();
    if (pages > kMostPages) {
        return {FormatOutcome::Damaged, "it says it has " + std::to_string(pages) +
                                            " pages, more than the " + std::to_string(kMostPages) +
                                            " read"};
    }
    out.parts.push_back("pages");
    TextBuilder builder(out);
    for (int index = 0; index < pages; ++index) {
        std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page) {
            out.Clear();
            return {FormatOutcome::Damaged,
                    "its page " + std::to_string(index + 1) + " cannot be read"};
        }
        builder.StartPage(index + 1);
        std::vector<poppler::text_box> words = page->text_list();
        for (const poppler::text_box& word : words) {
            builder.Add(word);
        }
    }
    return {};
}
