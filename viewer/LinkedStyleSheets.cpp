/*
 * Finds and reads the sheets a page links to. The constructor keeps the folder part of the page's
 * path, and Resolve turns an address written in the page or in a sheet into a path below that
 * folder, working on the text alone without touching the disk. Read joins the two, opens the file
 * and returns at most limit bytes along with the resolved address, which StyleSheets::AddText
 * passes back as from when that sheet imports others.
 */
#include "LinkedStyleSheets.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// A FIFO or a device would stall the reading, or never end it.
bool RegularFile(const std::string& path, std::FILE* file) {
#ifdef _WIN32
    (void)path;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
#else
    struct stat status;
    return file ? fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)
                : stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

} // namespace

LinkedStyleSheets::LinkedStyleSheets(const char* documentPath, PathEncoding encoding)
    : encoding(encoding) {
    const std::string path = documentPath ? documentPath : "";
    const size_t slash = path.find_last_of("/\\");
    folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool LinkedStyleSheets::Resolve(const std::string& from, const std::string& relative,
                                std::string& resolved) {
    // A query or fragment names no other file: "a.css?v=2" is read as "a.css", and "#top" leaves
    // nothing and is refused.
    std::string address = relative.substr(0, relative.find_first_of("?#"));
    if (address.empty() || address[0] == '/') {
        return false;
    }
    for (char c : address) {
        // A scheme or a drive (":"), the other separator, escapes and non-ASCII names are
        // not taken: the address means only what it plainly says.
        if (c == ':' || c == '\\' || c == '%' || (unsigned char)c < 0x20 ||
            (unsigned char)c >= 0x7F) {
            return false;
        }
    }
    std::vector<std::string> parts;
    const size_t fromSlash = from.rfind('/');
    // An address counts from the folder of the sheet it is written in: "../b.css" in
    // "css/main.css" joins to "css/../b.css" and resolves to "b.css".
    const std::string joined =
        (fromSlash == std::string::npos ? "" : from.substr(0, fromSlash + 1)) + address;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) {
            slash = joined.size();
        }
        const std::string part = joined.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (parts.empty()) {
                return false; // above the page's folder
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // An address such as "css/.." leads back to the folder itself and names no file.
    if (parts.empty()) {
        return false;
    }
    resolved.clear();
    for (const std::string& part : parts) {
        resolved += (resolved.empty() ? "" : "/") + part;
    }
    return true;
}

bool LinkedStyleSheets::Read(const std::string& from, const std::string& relative, size_t limit,
                             std::string& css, std::string& address) {
    if (!Resolve(from, relative, address)) {
        return false;
    }
    const std::string path = folder + address;
#ifndef _WIN32
    // Checked by path before opening, because opening a FIFO for reading can already block.
    if (!RegularFile(path, nullptr)) {
        return false;
    }
#endif
    std::FILE* file = OpenDocumentFile(path.c_str(), encoding);
    if (!file) {
        return false;
    }
    // Checked again on the open file, since the path may have come to name something else in
    // between.
    bool read = RegularFile(path, file);
    css.clear();
    char block[16 * 1024];
    while (read && css.size() < limit) {
        const size_t got = std::fread(block, 1, sizeof block, file);
        css.append(block, std::min(got, limit - css.size()));
        if (got < sizeof block) {
            // A short block means the end of the file or an error; only the error makes the read
            // fail. A sheet cut at limit still counts as read.
            read = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    return read;
}
