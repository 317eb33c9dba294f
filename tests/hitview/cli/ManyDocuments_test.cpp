// hits and show over folders and several documents: what a walk skips, the output of each
// document under its path as a run on it alone prints it, in the same order at any -j.
#include <gtest/gtest.h>

#include "hitview/HitviewRun.h"
#include "input/ExitStatus.h"
#include "support/TestFolder.h"
#ifdef TQ_HAVE_PDF_FORMAT
#include "pdf/PdfFormat.h"
#endif

#include <sstream>

namespace {

namespace fs = std::filesystem;

// A tree of documents: nested folders, hidden ones, a binary file, links; the paths of those a walk
// finds by default, in its order.
struct Tree {
    std::string root;
    std::vector<std::string> found;
    std::vector<std::string> hiddenOrBinary;
};

Tree MakeTree(const std::string& name) {
    Tree tree;
    tree.root = TestFolderPath(name);
    fs::remove_all(tree.root);
    auto add = [&](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(tree.root + "/" + path).parent_path());
        WriteFile(tree.root + "/" + path, text);
    };
    add("b.txt", "budget and forecast\n");
    add("a/deep/er/x.txt", "forecast of the budget, budget again\n");
    add("a/y.html", "<p>the <b>budget</b> of the year</p>\n");
    add("a/none.txt", "nothing to find\n");
    add("c.txt", std::string("budget ") + "\xE9t\xE9 budget\n");
    add(".hidden.txt", "budget hidden\n");
    add(".folder/z.txt", "budget in a hidden folder\n");
    add("a/bin.dat", std::string("budget\0binary\n", 14));
    // Links are not walked, to a folder (which could loop) or to a file.
    fs::create_directory_symlink(tree.root + "/a", tree.root + "/link");
    fs::create_symlink(tree.root + "/b.txt", tree.root + "/b-link.txt");
    tree.found = {tree.root + "/a/deep/er/x.txt", tree.root + "/a/none.txt",
                  tree.root + "/a/y.html", tree.root + "/b.txt", tree.root + "/c.txt"};
    tree.hiddenOrBinary = {tree.root + "/.folder/z.txt", tree.root + "/.hidden.txt",
                           tree.root + "/a/bin.dat"};
    return tree;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// What separate runs on each document print, put under its path as the many-documents run
// puts it.
std::string SeparateRuns(std::vector<std::string> options, const std::vector<std::string>& paths,
                         bool heading, bool json) {
    std::string expected;
    for (const std::string& path : paths) {
        std::vector<std::string> arguments = options;
        arguments.push_back(path);
        Outcome alone = Hitview(arguments);
        EXPECT_EQ(alone.status, kExitOk) << path << ": " << alone.err;
        if (heading) {
            expected += path + "\n" + alone.out;
            continue;
        }
        for (const std::string& line : Lines(alone.out)) {
            expected += json ? "{\"path\":\"" + path + "\"," + line.substr(1) + "\n"
                             : path + ":" + line + "\n";
        }
    }
    return expected;
}

} // namespace

TEST(HitviewManyDocuments, AFolderGivesWhatSeparateRunsGiveInOneOrder) {
    const Tree tree = MakeTree("many-tree");
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool heading;
        bool json;
    };
    const std::vector<std::string> terms = {"-e",       "budget", "-e",
                                            "forecast", "-e",     "\xC3\xA9t\xC3\xA9"};
    auto with = [&](std::vector<std::string> options) {
        options.insert(options.end(), terms.begin(), terms.end());
        return options;
    };
    const Case cases[] = {
        {"hit lines", with({"hits"}), false, false},
        {"JSON", with({"hits", "--json"}), false, true},
        {"counts", with({"hits", "-c"}), false, false},
        {"show's counts", with({"show", "-c"}), false, false},
        {"marked text", with({"show", "--color=never"}), true, false},
        {"check's reports", with({"check"}), true, false},
        // One engine window serves a worker's documents: each counts its own occurrences.
        {"named occurrences", {"hits", "-e", "budget@1", "-e", "forecast@0"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = SeparateRuns(c.options, tree.found, c.heading, c.json);
        ASSERT_FALSE(expected.empty());
        for (const char* workers : {"1", "8"}) {
            SCOPED_TRACE(workers);
            std::vector<std::string> arguments = c.options;
            arguments.insert(arguments.end(), {"-j", workers, tree.root});
            Outcome run = Hitview(arguments);
            EXPECT_EQ(run.status, kExitOk) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, expected);
        }
    }
}

TEST(HitviewManyDocuments, HiddenAndBinaryFilesAreSkippedUnlessAskedFor) {
    const Tree tree = MakeTree("many-skips");
    struct Case {
        std::vector<std::string> flags;
        bool hidden;
        bool binary;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"--hidden"}, true, false},
        {{"--binary"}, false, true},
        {{"--hidden", "--binary"}, true, true},
        // ripgrep's counted form; a first -u changes nothing here, no ignore file is read.
        {{"-u"}, false, false},
        {{"-uu"}, true, false},
        {{"-u", "-u", "-u"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.flags));
        std::vector<std::string> arguments = {"hits", "-c", "-e", "budget"};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        arguments.push_back(tree.root);
        Outcome run = Hitview(arguments);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        for (const std::string& path : tree.hiddenOrBinary) {
            bool hidden = path.find("/.") != std::string::npos;
            bool wanted = hidden ? c.hidden : c.binary;
            EXPECT_EQ(run.out.find(path + ":") != std::string::npos, wanted) << path;
        }
    }
    // Named as an argument, a hidden or binary file is searched whatever the flags.
    Outcome named = Hitview(
        {"hits", "-c", "-e", "budget", tree.root + "/a/bin.dat", tree.root + "/.hidden.txt"});
    EXPECT_EQ(named.status, kExitOk) << named.err;
    EXPECT_EQ(named.out, tree.root + "/a/bin.dat:1\n" + tree.root + "/.hidden.txt:1\n");
}

#ifdef TQ_HAVE_PDF_FORMAT
// A PDF holds NUL bytes in its first block, yet a walk takes it to its reader: here a damaged
// one, whose reader's answer shows that it was read.
TEST(HitviewManyDocuments, AWalkReadsAPdfWhateverItsBytes) {
    RegisterPdfFormat();
    const std::string root = TestFolderPath("many-pdf");
    fs::create_directories(root);
    WriteFile(root + "/report.bin", std::string("%PDF-1.7\n\0\0 cut short", 22));
    WriteFile(root + "/budget.txt", "budget\n");
    Outcome run = Hitview({"hits", "-c", "-e", "budget", root});
    EXPECT_EQ(run.status, kExitUnusable);
    EXPECT_EQ(run.out, root + "/budget.txt:1\n");
    EXPECT_NE(run.err.find(root + "/report.bin: it is cut short"), std::string::npos) << run.err;
}
#endif

TEST(HitviewManyDocuments, ADocumentThatCannotBeUsedIsOneLineAndTheRunGoesOn) {
    const Tree tree = MakeTree("many-errors");
    const std::string missing = tree.root + "/missing.txt";
    fs::create_directories(tree.root + "/" + std::string(200, 'd'));
    const std::string deep = tree.root + "/" + std::string(200, 'd') + "/" + std::string(100, 'e');
    WriteFile(deep, "budget\n");
    Outcome run = Hitview({"hits", "-c", "-e", "budget", "-j", "4", missing, tree.root + "/b.txt",
                           deep, tree.root + "/c.txt"});
    EXPECT_EQ(run.status, kExitUnusable);
    EXPECT_EQ(run.out, tree.root + "/b.txt:1\n" + tree.root + "/c.txt:2\n");
    std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 2u) << run.err;
    EXPECT_NE(errors[0].find(missing), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("the engine takes at most"), std::string::npos) << errors[1];
}

TEST(HitviewManyDocuments, SeveralFilesNeedTermsAndCheckTakesOne) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{"hits", "budget", "a", "b"}, "a term is given with -e: hitview hits -e budget a b"},
        {{"hits", "-e", "budget", "-", "b"}, "cannot be one of many"},
        {{"hits", "-j", "0", "-e", "budget", "a"}, "-j 0: give a number from 1"},
        {{"show", "-C", "1", "-e", "budget", "a", "b"}, "show one document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Outcome run = Hitview(c.arguments);
        ExpectOneErrorLine(run, kExitUsage, c.reason);
        EXPECT_EQ(run.out, "");
    }
}
