// GMime parses the message and decodes what it carries (transfer encodings, charsets, the
// encoded words of headers); this file only chooses what a reader of the message sees.
#include "MailReader.h"

#include "viewer/TextExtractor.h"

#include <gmime/gmime.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Turns an e-mail message into text with its parts and places. ReadMailBytes and ReadMail set
// GMime up, once per process, and hand a stream to ReadMailStream, which parses it and walks the
// message. WalkMessage and Walk call each other down the tree of parts, passing the depth along,
// while MailText writes into the caller's FormattedDocument. Attachments are only collected on the
// way, so MailText's Finish has to come after the walk to list them.
void StartGMime() {
    static std::once_flag started;
    std::call_once(started, [] { g_mime_init(); });
}

// What is being written: the text, its parts and places, the attachments seen on the way.
class MailText {
  public:
    explicit MailText(FormattedDocument& out) : out(out) {}

    void Header(const char* name, const std::string& value) {
        // A header the message lacks arrives here as an empty string and leaves no line.
        if (value.empty()) {
            return;
        }
        Place(Part("headers"), headerLine++);
        out.text += name;
        out.text += ": ";
        out.text += OneLine(value);
        out.text += '\n';
    }

    // A body part's text, a place at each paragraph (lines up to a blank line).
    void Body(const std::string& name, const std::string& text) {
        uint32_t part = Part(name);
        // Written before the first Place, so that the paragraph's offset is that of its text and
        // not of this blank line.
        out.text += '\n';
        int32_t paragraph = 0;
        bool atStart = true;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            // When nothing but white space is left in the text, the search gives npos, which is
            // past any end, so the line counts as blank.
            bool blank = text.find_first_not_of(" \t\r\n", at) >= end;
            // Only the first line after a blank one, or of the body, gets a place: "a\nb\n\nc\n"
            // has paragraph 0 at "a" and 1 at "c". Blank lines are copied all the same.
            if (!blank && atStart) {
                Place(part, paragraph++);
            }
            atStart = blank;
            out.text.append(text, at, end - at);
            at = end;
        }
        // Whatever is written next, a forwarded message's header for one, starts on a line of its
        // own.
        if (!out.text.empty() && out.text.back() != '\n') {
            out.text += '\n';
        }
    }

    void Attachment(const std::string& name) { attachments.push_back(name); }

    void Finish() {
        if (attachments.empty()) {
            return;
        }
        uint32_t part = Part("attachments");
        out.text += '\n';
        for (size_t i = 0; i < attachments.size(); ++i) {
            Place(part, int32_t(i));
            out.text += "Attachment: " + OneLine(attachments[i]) + '\n';
        }
    }

    // Numbers the body parts across the whole message, forwarded ones included; WalkPart raises
    // it.
    int bodies = 0;

  private:
    uint32_t Part(const std::string& name) {
        out.parts.push_back(name);
        return uint32_t(out.parts.size() - 1);
    }
    // Takes the present end of the text as the offset, so it must be called before the text it
    // marks is appended.
    void Place(uint32_t part, int32_t paragraph) {
        TextPlace place;
        place.offset = int64_t(out.text.size());
        place.part = part;
        place.paragraph = paragraph;
        out.places.push_back(place);
    }
    // A header's value on one line: folded lines and stray controls become spaces.
    static std::string OneLine(const std::string& value) {
        std::string line;
        line.reserve(value.size());
        for (char c : value) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 letters would turn into spaces.
            line += (unsigned char)c < 32 ? ' ' : c;
        }
        return line;
    }

    FormattedDocument& out;
    int32_t headerLine = 0;
    std::vector<std::string> attachments;
};

// Copies a string GLib allocated and frees it; null gives an empty string. Not for strings GMime
// keeps, such as a raw header or a file name.
std::string Taken(char* owned) {
    std::string value = owned ? owned : "";
    g_free(owned);
    return value;
}

// The list stays the message's and is not released here; only the string made from it is ours to
// free.
std::string Addresses(GMimeMessage* message, GMimeAddressType type) {
    InternetAddressList* list = g_mime_message_get_addresses(message, type);
    if (!list || internet_address_list_length(list) == 0) {
        return std::string();
    }
    return Taken(internet_address_list_to_string(list, nullptr, FALSE));
}

std::string HeaderText(GMimeObject* object, const char* name) {
    const char* raw = g_mime_object_get_header(object, name);
    return raw ? Taken(g_mime_utils_header_decode_text(nullptr, raw)) : std::string();
}

bool IsType(GMimeObject* object, const char* type, const char* subtype) {
    GMimeContentType* content = g_mime_object_get_content_type(object);
    return content && g_mime_content_type_is_type(content, type, subtype);
}

std::string TypeName(GMimeObject* object) {
    GMimeContentType* content = g_mime_object_get_content_type(object);
    return content ? Taken(g_mime_content_type_get_mime_type(content)) : "application/octet-stream";
}

// Only a leaf part can be an attachment here; for a multipart or a forwarded message this is
// false.
bool IsAttachment(GMimeObject* object) {
    return GMIME_IS_PART(object) && g_mime_part_is_attachment(GMIME_PART(object));
}

// Whether a part is one the reader shows as text: a text/plain or text/html part that is not
// an attachment, or a multipart holding one.
bool Showable(GMimeObject* object, int depth) {
    // The same limit as in Walk, which is called at the same depth, so a part found showable is
    // one that Walk still reaches.
    if (depth > kMaxMailDepth) {
        return false;
    }
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
            if (Showable(g_mime_multipart_get_part(multipart, i), depth + 1)) {
                return true;
            }
        }
        return false;
    }
    return GMIME_IS_TEXT_PART(object) && !IsAttachment(object) &&
           (IsType(object, "text", "plain") || IsType(object, "text", "html"));
}

void Walk(GMimeObject* object, MailText& text, int depth);

void WalkMessage(GMimeMessage* message, MailText& text, int depth) {
    text.Header("From", Addresses(message, GMIME_ADDRESS_TYPE_FROM));
    text.Header("To", Addresses(message, GMIME_ADDRESS_TYPE_TO));
    text.Header("Cc", Addresses(message, GMIME_ADDRESS_TYPE_CC));
    const char* subject = g_mime_message_get_subject(message);
    text.Header("Subject", subject ? subject : "");
    text.Header("Date", HeaderText(GMIME_OBJECT(message), "Date"));
    if (GMimeObject* body = g_mime_message_get_mime_part(message)) {
        // A forwarded message uses up two levels of depth, one on the way into WalkMessage and one
        // here.
        Walk(body, text, depth + 1);
    }
}

void WalkPart(GMimeObject* object, MailText& text) {
    const bool html = IsType(object, "text", "html");
    // What is not shown is listed instead: files, images, text of other subtypes, and plain or
    // HTML text marked as an attachment.
    if (IsAttachment(object) || !GMIME_IS_TEXT_PART(object) ||
        !(html || IsType(object, "text", "plain"))) {
        const char* file =
            GMIME_IS_PART(object) ? g_mime_part_get_filename(GMIME_PART(object)) : nullptr;
        std::string type = TypeName(object);
        // Reads as "report.pdf (application/pdf)", or the type alone when the part has no file
        // name.
        text.Attachment(file && *file ? std::string(file) + " (" + type + ")" : type);
        return;
    }
    // GMime gives the text as UTF-8 whatever charset the part declares, which is why the extractor
    // below is told true for utf8.
    std::string body = Taken(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
    std::string name = "part " + std::to_string(++text.bodies) + " (" + TypeName(object) + ")";
    if (html) {
        std::string shown;
        TextExtractor extractor(DocumentFormat::Html, true);
        extractor.Feed(body.data(), body.size(), shown);
        // Needed after the last Feed: an entity left unfinished at the end of the body would
        // otherwise be lost.
        extractor.Finish(shown);
        body.swap(shown);
    }
    text.Body(name, body);
}

void Walk(GMimeObject* object, MailText& text, int depth) {
    // Stops the recursion on deeply nested messages; what lies deeper is left out, without an
    // attachment line.
    if (!object || depth > kMaxMailDepth) {
        return;
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
        // A message forwarded inside this one: its own headers and body, where it stands.
        GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        if (inner) {
            WalkMessage(inner, text, depth + 1);
        }
        return;
    }
    if (!GMIME_IS_MULTIPART(object)) {
        WalkPart(object, text);
        return;
    }
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    const int count = g_mime_multipart_get_count(multipart);
    if (IsType(object, "multipart", "alternative")) {
        // The alternatives say the same thing, the best one last: a reader sees one.
        for (int i = count - 1; i >= 0; --i) {
            // With text/plain followed by text/html, the HTML is walked and the plain text
            // skipped, without being listed as an attachment. When no choice is showable, control
            // goes on to the loop below, which walks them all so that each can at least be listed.
            GMimeObject* choice = g_mime_multipart_get_part(multipart, i);
            if (Showable(choice, depth + 1)) {
                Walk(choice, text, depth + 1);
                return;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        Walk(g_mime_multipart_get_part(multipart, i), text, depth + 1);
    }
}

} // namespace

namespace {

// The message the stream holds, which the parser takes.
FormatReadResult ReadMailStream(GMimeStream* stream, FormattedDocument& out) {
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    // The parser holds its own reference to the stream, so this one can go at once; the message in
    // turn outlives the parser.
    g_object_unref(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    if (!message) {
        return {FormatOutcome::Damaged, "it holds no message GMime can read"};
    }
    MailText text(out);
    WalkMessage(message, text, 0);
    text.Finish();
    // Released last, since the walk reads from it; out holds copies only.
    g_object_unref(message);
    return {};
}

} // namespace

FormatReadResult ReadMailBytes(const char* bytes, size_t count, FormattedDocument& out) {
    out.Clear();
    StartGMime();
    return ReadMailStream(g_mime_stream_mem_new_with_buffer(bytes, count), out);
}

FormatReadResult ReadMail(const char* path, FormattedDocument& out) {
    // Cleared before anything can fail, so that an error does not leave an earlier document's text
    // in out.
    out.Clear();
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return {FormatOutcome::Failed, "it cannot be opened"};
    }
    // Read once, into the buffer the parser's stream then owns.
    GByteArray* bytes = g_byte_array_new();
    char block[64 * 1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        // Tested before appending, so the buffer never grows past the limit; a file of exactly
        // kMaxMailBytes is still read.
        if (bytes->len + got > kMaxMailBytes) {
            std::fclose(file);
            g_byte_array_unref(bytes);
            return {FormatOutcome::Failed, "it is larger than the 256 MiB a message is read to"};
        }
        g_byte_array_append(bytes, reinterpret_cast<const guint8*>(block), guint(got));
    }
    // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
    // asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        g_byte_array_unref(bytes);
        return {FormatOutcome::Failed, "reading it failed part of the way"};
    }
    StartGMime();
    // No unref of bytes from here on, unlike in the early returns above: the stream releases the
    // array.
    return ReadMailStream(g_mime_stream_mem_new_with_byte_array(bytes), out);
}

void RegisterMailFormat() {
    RegisterFormatReader({DocumentFormat::Email, "e-mail message",
                          [](const char*, const char* firstBytes, size_t count) {
                              // Recognised by its first bytes alone; the path is not looked at.
                              return LooksLikeMail(firstBytes, count);
                          },
                          ReadMail});
}
