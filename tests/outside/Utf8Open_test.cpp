// VEC_OPEN_UTF8 through the reference viewer: a highlight file and a document named in Greek,
// in a folder whose path is 400 characters long, open, display and are marked.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/TempFiles.h"
#include "support/ViewerReport.h"

namespace {

#ifdef _WIN32
// The test's own files, made through the wide calls in their whole \\?\ form, which every
// length takes.
std::wstring LongWide(const std::string& utf8) {
    std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], int(wide.size()));
    wide.pop_back();
    for (wchar_t& c : wide) {
        c = c == L'/' ? L'\\' : c;
    }
    return L"\\\\?\\" + wide;
}

bool MakeFolder(const std::string& utf8) {
    return CreateDirectoryW(LongWide(utf8).c_str(), nullptr) != 0;
}

bool WriteWhole(const std::string& utf8, const std::string& content) {
    std::FILE* file = _wfopen(LongWide(utf8).c_str(), L"wb");
#else
bool MakeFolder(const std::string& utf8) {
    return mkdir(utf8.c_str(), 0700) == 0;
}

bool WriteWhole(const std::string& utf8, const std::string& content) {
    std::FILE* file = std::fopen(utf8.c_str(), "wb");
#endif
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written;
}

struct Seen : ViewerReport {
    std::vector<DWORD_PTR> pathSizes;
    std::vector<std::string> documentPaths;
};

// "έγγραφο" (document) and "επισημάνσεις" (highlights), in UTF-8.
const char kGreekDocument[] = "\xce\xad\xce\xb3\xce\xb3\xcf\x81\xce\xb1\xcf\x86\xce\xbf.txt";
const char kGreekHighlights[] =
    "\xce\xb5\xcf\x80\xce\xb9\xcf\x83\xce\xb7\xce\xbc\xce\xac\xce\xbd\xcf\x83\xce\xb5\xce\xb9"
    "\xcf\x82.hl";

using Utf8Open = ReferenceEngineFixture;

TEST_F(Utf8Open, AGreekNameAndAFourHundredCharacterPathOpenAndAreMarked) {
    Seen seen;
    hostkit::HostBehaviour behaviour;
    behaviour.onDisplay = [&seen](HostCreateRecord*, DisplayCallbackRecord* display) {
        seen.pathSizes.push_back(display->documentPathSize);
        seen.documentPaths.push_back(display->documentPath);
    };
    HWND greekHost = hostkit::CreateHostWindow(behaviour);
    ASSERT_NE(greekHost, nullptr);

    ScratchFolder scratch;
    const std::string base = scratch.path.string();
    std::string deep = base;
    while (deep.size() + 1 + std::strlen(kGreekHighlights) < 400) {
        deep += "/" + std::string(std::min<size_t>(90, 400 - deep.size()), 'd');
        ASSERT_TRUE(MakeFolder(deep)) << deep;
    }
    const std::string document = "alpha beta alpha";
    const std::string body = "<HIGHLIGHT><LOCATION CONTENT=\"alpha\"></HIGHLIGHT>";
    const struct {
        const char* name;
        std::string folder;
    } rows[] = {{"a Greek name", base}, {"a path of 400 characters", deep}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string documentPath = row.folder + "/" + kGreekDocument;
        const std::string highlightPath = row.folder + "/" + kGreekHighlights;
        ASSERT_TRUE(WriteWhole(documentPath, document));
        ASSERT_TRUE(WriteWhole(highlightPath, HighlightFileText(HrefFor(documentPath), body)));
        if (row.folder == deep) {
            EXPECT_GE(highlightPath.size(), 400u);
        }

        seen = Seen();
        HostCreateRecord greekRecord;
        HWND window =
            CreateReferenceEngine(greekHost, viewerClass, ReportingSettings(&seen), &greekRecord);
        ASSERT_NE(window, nullptr);

        ASSERT_EQ(hostkit::OpenHighlightFile(window, highlightPath.c_str(), VEC_OPEN_UTF8), 1);
        hostkit::PumpUntil([&seen] { return !seen.displays.empty(); }, 5000);
        hostkit::Drain();
        EXPECT_EQ(seen.displays, std::vector<LRESULT>{1});
        EXPECT_EQ(seen.hits, (std::vector<std::pair<LONG, DWORD>>{{0, 5}, {11, 5}}));
        EXPECT_EQ(seen.pathSizes, std::vector<DWORD_PTR>{TQ_LONG_PATH_SIZE});
        EXPECT_EQ(seen.documentPaths, std::vector<std::string>{HrefFor(documentPath)});
        EXPECT_EQ(hostkit::FailureReason(window), TQ_FAILURE_NONE);
        DestroyWindow(window);
        hostkit::Drain();
    }
    DestroyWindow(greekHost);
}

} // namespace
