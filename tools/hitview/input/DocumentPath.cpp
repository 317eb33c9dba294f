// The engine's own conversion comes first, so hitview reads the link exactly as the
// engine will hand it to the viewer; only then is it made a path of this system.
#include "DocumentPath.h"

#include "base/AsciiCase.h"
#include "file/FileUrl.h"

#include <vector>

namespace {

bool StartsWithFileScheme(const std::string& text) {
    return text.size() >= 5 && EqualNoCase(text.data(), "file:", 5);
}

// "C:/docs" names a folder on another system; "c:doc.txt" is a name like any other here.
bool IsDriveAbsolute(const std::string& path) {
    return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '/';
}

} // namespace

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string DecodePercentEscapes(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && AsciiHexValue(text[i + 1]) >= 0 &&
            AsciiHexValue(text[i + 2]) >= 0) {
            char byte = char(AsciiHexValue(text[i + 1]) * 16 + AsciiHexValue(text[i + 2]));
            if (byte != '\0') {
                decoded.push_back(byte);
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

DocumentLocation LocateDocument(const std::string& href, const std::string& highlightPath) {
    return LocateDocumentFrom(href, FolderOf(highlightPath));
}

DocumentLocation LocateDocumentFrom(const std::string& href, const std::string& folder) {
    DocumentLocation location;
    std::vector<char> text(href.begin(), href.end());
    text.push_back('\0');
    FileUrlToPath(text.data());
    location.engineText = text.data();

    std::string path = location.engineText;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    bool url = StartsWithFileScheme(href);
    if (url) {
        path = DecodePercentEscapes(path);
    }
    if (path.empty()) {
        return location;
    }
    // A drive names nothing here; the path is kept so that the error shows it.
    if (IsDriveAbsolute(path)) {
        location.path = path;
        return location;
    }
    size_t separators = 0;
    if (url) {
        while (5 + separators < href.size() &&
               (href[5 + separators] == '/' || href[5 + separators] == '\\')) {
            ++separators;
        }
    }
    if (separators >= 3 && path.compare(0, 2, "//") == 0) {
        // "file:///tmp/a" has no host: the engine's network-path rule keeps two separators,
        // which name the root here.
        path.erase(0, 1);
    } else if (separators > 0 && path[0] != '/') {
        path.insert(0, "/");
    }
    if (path[0] != '/') {
        path = folder == "." ? path : (folder == "/" ? "/" + path : folder + "/" + path);
    }
    location.path = path;
    return location;
}
