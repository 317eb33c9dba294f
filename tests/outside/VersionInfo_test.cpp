// Tests of the version the DLLs carry: their VERSIONINFO is the project's version.
#include <windows.h>

#include "tqversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
namespace {

// fixed points into data's buffer and is null if any step of the reading failed. Moving a block
// keeps the pointer good, but a copy's pointer would still refer to the original's buffer.
struct VersionBlock {
    std::vector<char> data;
    const VS_FIXEDFILEINFO* fixed = nullptr;
};

// Read from the file beside the test program, not loaded: tqvapi.dll would register its
// viewer class for the whole process at load.
VersionBlock ReadVersion(const char* library) {
    VersionBlock block;
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    // A length equal to the buffer size means the path was cut off, so it is refused like a
    // failure.
    if (length == 0 || length >= sizeof program) {
        return block;
    }
    std::string path(program);
    // Keeps the directory with its last separator. If there is none, npos + 1 is 0 and the bare
    // library name remains.
    path = path.substr(0, path.find_last_of("\\/") + 1) + library;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        return block;
    }
    block.data.resize(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data.data())) {
        return block;
    }
    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (VerQueryValueA(block.data.data(), "\\", &fixed, &fixedSize) &&
        fixedSize >= sizeof(VS_FIXEDFILEINFO)) {
        block.fixed = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    }
    return block;
}

// Looks in the 040904B0 string table only; a value stored under another one reads as empty. Call
// it after fixed has been found non-null, so that data holds a complete block.
std::string StringValue(const VersionBlock& block, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(const_cast<char*>(block.data.data()), query.c_str(), &value, &length) ||
        length == 0) {
        return std::string();
    }
    return std::string(static_cast<const char*>(value));
}

TEST(VersionInfo, BothDllsCarryTheProjectVersion) {
    for (const char* library : {"tqxmlview.dll", "tqvapi.dll"}) {
        SCOPED_TRACE(library);
        VersionBlock block = ReadVersion(library);
        ASSERT_NE(block.fixed, nullptr) << "no VERSIONINFO";
        EXPECT_EQ(block.fixed->dwSignature, 0xFEEF04BDu);
        // MAKELONG takes the low word first, so the major number ends up in the high word: 1.2
        // would be 0x00010002. In the second half the patch number is the high word and the low
        // word is 0.
        EXPECT_EQ(block.fixed->dwFileVersionMS,
                  DWORD(MAKELONG(TQ_VERSION_MINOR, TQ_VERSION_MAJOR)));
        EXPECT_EQ(block.fixed->dwFileVersionLS, DWORD(MAKELONG(0, TQ_VERSION_PATCH)));
        EXPECT_EQ(block.fixed->dwProductVersionMS, block.fixed->dwFileVersionMS);
        EXPECT_EQ(block.fixed->dwFileType, DWORD(VFT_DLL));
        EXPECT_EQ(StringValue(block, "FileVersion"), TQ_VERSION_STRING);
        EXPECT_EQ(StringValue(block, "ProductVersion"), TQ_VERSION_STRING);
        // Tells the two DLLs apart, which the shared version numbers cannot do if one carried the
        // other's resource.
        EXPECT_EQ(StringValue(block, "OriginalFilename"), library);
    }
}

} // namespace
#endif
