// A header block is recognised by its shape alone, so that a plain note that happens to
// begin with "Subject:" stays text: it must name its sender or its route as well.
#include "MailReader.h"

#include <cstring>

namespace {

bool IsFieldNameByte(unsigned char c) {
    return c > 32 && c < 127 && c != ':';
}

bool NameIs(const char* name, size_t length, const char* wanted) {
    if (std::strlen(wanted) != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != wanted[i]) {
            return false;
        }
    }
    return true;
}

bool AnyName(const char* name, size_t length, const char* const* names) {
    for (; *names; ++names) {
        if (NameIs(name, length, *names)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool LooksLikeMail(const char* firstBytes, size_t count) {
    static const char* const origins[] = {"from", "received", "return-path", "sender", nullptr};
    static const char* const fields[] = {"to",          "cc",           "subject",      "date",
                                         "message-id",  "mime-version", "content-type", "reply-to",
                                         "in-reply-to", "references",   "delivered-to", nullptr};
    size_t at = 0;
    // An mbox file's separator line before the message.
    if (count >= 5 && std::memcmp(firstBytes, "From ", 5) == 0) {
        const void* end = std::memchr(firstBytes, '\n', count);
        if (!end) {
            return false;
        }
        at = size_t(static_cast<const char*>(end) - firstBytes) + 1;
    }
    bool origin = false;
    int known = 0;
    bool first = true;
    while (at < count) {
        const char* line = firstBytes + at;
        const void* newline = std::memchr(line, '\n', count - at);
        size_t length = newline ? size_t(static_cast<const char*>(newline) - line) : count - at;
        size_t content = length > 0 && line[length - 1] == '\r' ? length - 1 : length;
        if (content == 0) {
            return !first && origin && known >= 1; // the blank line ending the header block
        }
        if (line[0] == ' ' || line[0] == '\t') {
            if (first) {
                return false;
            }
        } else {
            size_t name = 0;
            while (name < content && IsFieldNameByte((unsigned char)line[name])) {
                ++name;
            }
            if (name == 0 || name >= content || line[name] != ':') {
                return false;
            }
            origin = origin || AnyName(line, name, origins);
            known += AnyName(line, name, fields) ? 1 : 0;
        }
        first = false;
        at += length + 1;
    }
    // The file, or its first block, ends inside the header: judged by what it held.
    return !first && origin && known >= 1;
}
