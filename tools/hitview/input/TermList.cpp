// Instances are sorted here because the engine only honours a term's instances in
// ascending order.
#include "TermList.h"

// The highlight file's limits alone: this room never sees a window.
#define TQXMLVIEW_LIMITS_ONLY
#include <tqxmlview.h>

#include <algorithm>
#include <map>

namespace {

const size_t kLongestTerm = TQ_ATTRIBUTE_VALUE_SIZE - 1;

// Lists such as "," or "1,,2" pass on purpose: ParseTerm then reports the empty number instead of
// taking the whole argument as text.
bool IsInstanceList(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789,") == std::string::npos;
}

} // namespace

bool ParseTerm(const std::string& given, WantedTerm& term, std::string& error) {
    term = WantedTerm();
    // "x@y@2,0" gives the text "x@y" and the instances 0 and 2. In "x@y" the part after the "@" is
    // no list, so the whole argument is the text, and so it is for "x@".
    size_t at = given.rfind('@');
    std::string list = at == std::string::npos ? std::string() : given.substr(at + 1);
    if (!IsInstanceList(list)) {
        term.text = given;
    } else {
        term.text = given.substr(0, at);
        term.everyOccurrence = false;
        size_t start = 0;
        for (;;) {
            size_t comma = list.find(',', start);
            // For the last number comma is npos; the length is then larger than what is left, and
            // substr stops at the end of the list.
            std::string number = list.substr(start, comma - start);
            if (number.empty()) {
                error = "an empty instance number in \"@" + list + "\"";
                return false;
            }
            // The length is tested first, so stol only sees five digits at most and cannot
            // overflow.
            if (number.size() > 5 || std::stol(number) > TQ_INSTANCE_NUMBER_MAX) {
                error = "instance " + number + " is past the engine's largest, " +
                        std::to_string(TQ_INSTANCE_NUMBER_MAX);
                return false;
            }
            term.instances.push_back(int32_t(std::stol(number)));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        // unique drops only equal neighbours, so the sort must come first: "2,0,2" becomes 0, 2.
        std::sort(term.instances.begin(), term.instances.end());
        term.instances.erase(std::unique(term.instances.begin(), term.instances.end()),
                             term.instances.end());
    }
    if (term.text.find('\0') != std::string::npos) {
        error = "the term holds a zero byte, which no highlight file can carry";
        return false;
    }
    if (term.text.size() > kLongestTerm) {
        error = "the term is " + std::to_string(term.text.size()) +
                " bytes long; the engine keeps at most " + std::to_string(kLongestTerm);
        return false;
    }
    return true;
}

bool ReadTermFile(std::FILE* file, const std::string& name, std::vector<WantedTerm>& terms,
                  std::string& error) {
    std::string line;
    long number = 0;
    bool more = true;
    while (more) {
        line.clear();
        int c;
        // Reading byte by byte keeps a zero byte inside the line, where ParseTerm finds and
        // reports it. A last line without a line feed is still used, as the loop ends only after
        // handling it.
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
            line.push_back(char(c));
        }
        more = c != EOF;
        // fgetc gives EOF for an error too; the line cut short by it is dropped, but terms keeps
        // what earlier lines added.
        if (!more && std::ferror(file)) {
            error = "reading " + name + " failed part of the way";
            return false;
        }
        // Blank lines are counted as well, so that the number in a message is the line's place in
        // the file.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        WantedTerm term;
        if (!ParseTerm(line, term, error)) {
            error = name + " line " + std::to_string(number) + ": " + error;
            return false;
        }
        terms.push_back(term);
    }
    return true;
}

std::vector<WantedTerm> MergeTerms(const std::vector<WantedTerm>& terms) {
    std::vector<WantedTerm> merged;
    // Maps a text to its position in merged; a position stays right when push_back moves the
    // elements, where a pointer would not.
    std::map<std::string, size_t> index;
    for (const WantedTerm& term : terms) {
        auto found = index.find(term.text);
        if (found == index.end()) {
            index[term.text] = merged.size();
            merged.push_back(term);
            continue;
        }
        WantedTerm& into = merged[found->second];
        // Every occurrence wins whichever came first, and the list is emptied to keep WantedTerm's
        // rule. "budget@2" and "budget@0,2" merge to 0, 2; a plain "budget" after them turns that
        // into every occurrence, and later lists no longer change it.
        if (into.everyOccurrence || term.everyOccurrence) {
            into.everyOccurrence = true;
            into.instances.clear();
            continue;
        }
        into.instances.insert(into.instances.end(), term.instances.begin(), term.instances.end());
        std::sort(into.instances.begin(), into.instances.end());
        into.instances.erase(std::unique(into.instances.begin(), into.instances.end()),
                             into.instances.end());
    }
    return merged;
}

bool CanBeValue(const std::string& text) {
    return text.find('"') == std::string::npos;
}

// The text a<b\c becomes "a\<b\\c" with its quotes. A double quote is copied unescaped and would
// end the value early, hence the need for CanBeValue.
std::string QuotedValue(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // The reader takes the byte after a backslash as it is, and "<!" would start a
        // declaration that it skips even between quotes.
        if (c == '\\' || c == '<' || c == '>') {
            quoted.push_back('\\');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string HighlightFileFor(const std::vector<WantedTerm>& terms, const std::string& href) {
    // Only the terms are tested with CanBeValue below, so the caller must make sure that href
    // holds no double quote.
    std::string file = "<XML>\n<HEAD>\n<LINK HREF=" + QuotedValue(href) + ">\n</HEAD>\n<BODY>\n";
    size_t inHighlight = 0;
    // A highlight is opened only when a location is about to be written, and closed as soon as it
    // is full, so none is ever empty. With room for 32767, location 32768 opens the second one.
    auto location = [&](const WantedTerm& term, const std::string& instance) {
        if (inHighlight == 0) {
            file += "<HIGHLIGHT>\n";
        }
        file += "<LOCATION CONTENT=" + QuotedValue(term.text) + instance + ">\n";
        if (++inHighlight == size_t(TQ_LIST_CAPACITY)) {
            file += "</HIGHLIGHT>\n";
            inHighlight = 0;
        }
    };
    for (const WantedTerm& term : terms) {
        if (!CanBeValue(term.text)) {
            continue;
        }
        // A term gives either one location without an instance or one for each number, because
        // instances is empty when everyOccurrence is set.
        if (term.everyOccurrence) {
            location(term, std::string());
        }
        for (int32_t instance : term.instances) {
            location(term, " INSTANCE=\"" + std::to_string(instance) + "\"");
        }
    }
    // Closes a highlight that is only partly filled; after an exact multiple of the capacity, or
    // with no location at all, none is open.
    if (inHighlight > 0) {
        file += "</HIGHLIGHT>\n";
    }
    file += "</BODY>\n</XML>\n";
    return file;
}
