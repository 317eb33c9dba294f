// Opening a file by a path in the ANSI code page or in UTF-8, however long.
#include "file/WidePath.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>

#include <cwchar>

#include "base/Memory.h"
#endif

namespace {

#ifdef _WIN32
wchar_t* AllocWide(size_t characters) {
    return static_cast<wchar_t*>(MemAlloc(characters * sizeof(wchar_t)));
}

// Below MAX_PATH a path goes as it is, so a relative one keeps meaning the current folder;
// above it only the \\?\ form opens, and that form must be whole, with backslashes.
wchar_t* LongForm(wchar_t* wide) {
    if (wcslen(wide) < MAX_PATH || wcsncmp(wide, L"\\\\?\\", 4) == 0) {
        return wide;
    }
    const DWORD needed = GetFullPathNameW(wide, 0, nullptr, nullptr);
    wchar_t* full = needed ? AllocWide(needed) : nullptr;
    const DWORD written = full ? GetFullPathNameW(wide, needed, full, nullptr) : 0;
    MemFree(wide);
    if (!written || written >= needed) {
        MemFree(full);
        return nullptr;
    }
    const bool network = full[0] == L'\\' && full[1] == L'\\';
    const wchar_t* prefix = network ? L"\\\\?\\UNC" : L"\\\\?\\";
    const wchar_t* rest = network ? full + 1 : full;
    const size_t length = wcslen(prefix) + wcslen(rest) + 1;
    wchar_t* prefixed = AllocWide(length);
    if (prefixed) {
        wcscpy(prefixed, prefix);
        wcscat(prefixed, rest);
    }
    MemFree(full);
    return prefixed;
}

wchar_t* WidePath(const char* utf8) {
    const int characters = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    wchar_t* wide = characters > 0 ? AllocWide(size_t(characters)) : nullptr;
    if (!wide) {
        return nullptr;
    }
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, characters) !=
        characters) {
        MemFree(wide);
        return nullptr;
    }
    return LongForm(wide);
}
#endif

} // namespace

FILE* OpenForReading(const char* path, bool utf8) {
#ifdef _WIN32
    if (utf8) {
        wchar_t* wide = WidePath(path);
        FILE* file = wide ? _wfopen(wide, L"r") : nullptr;
        MemFree(wide);
        return file;
    }
#else
    (void)utf8;
#endif
    return fopen(path, "r");
}

bool SizeOfFile(const char* path, bool utf8, int64_t* size) {
#ifdef _WIN32
    if (utf8) {
        wchar_t* wide = WidePath(path);
        struct _stat64 status;
        const bool known = wide && _wstat64(wide, &status) == 0;
        MemFree(wide);
        if (known) {
            *size = status.st_size;
        }
        return known;
    }
#else
    (void)utf8;
#endif
    struct stat status;
    if (stat(path, &status) != 0) {
        return false;
    }
    *size = status.st_size;
    return true;
}
