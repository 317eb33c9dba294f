// Quotes open a value only after "=", a "/" is self-closing only before ">", and a stray "="
// or quote is part of a name: as in the tokenizer of the HTML standard, whose states these are.
#include "HtmlTagReader.h"

#include "base/AsciiCase.h"

namespace {

// Start resets the reader, then Feed passes each byte to Step, the state machine, and moves at on
// behind it. When a byte ends one state but belongs to the next, Step calls itself with the same
// byte, so at must move in Feed alone or the recorded positions would drift. Once Feed has
// answered true the state is left as it was, so Start is due before the next tag.
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

} // namespace

void HtmlTagReader::Start(bool isEndTag, bool keepAttributes) {
    state = State::Name;
    endTag = isEndTag;
    selfClosing = false;
    keep = keepAttributes;
    name.clear();
    nameLength = 0;
    at = 0;
    attributes.clear();
}

// The new span is empty throughout, so an attribute without a value keeps valueStart and valueEnd
// at its name's start; hasValue tells that from a real empty value.
void HtmlTagReader::BeginAttribute() {
    if (keep) {
        attributes.push_back({at, at, at, at, false});
    }
}

void HtmlTagReader::EndName() {
    if (keep && !attributes.empty()) {
        attributes.back().nameEnd = at;
    }
}

bool HtmlTagReader::Feed(unsigned char c) {
    bool ended = Step(c);
    ++at;
    return ended;
}

bool HtmlTagReader::Step(unsigned char c) {
    switch (state) {
    case State::Name:
        if (IsSpace(c)) {
            state = State::BeforeAttributeName;
        } else if (c == '/') {
            state = State::SelfClosingStart;
        } else if (c == '>') {
            return true;
        } else {
            // nameLength goes on counting once name is full, so a cut name shows as NameLength()
            // above kNameKept.
            if (name.size() < kNameKept) {
                name.push_back(char(AsciiLower(c)));
            }
            nameLength = at + 1;
        }
        return false;
    case State::BeforeAttributeName:
        if (IsSpace(c)) {
            return false;
        }
        // No attribute begins here, and both bytes mean the same as after a name, so that state
        // decides.
        if (c == '/' || c == '>') {
            state = State::AfterAttributeName;
            return Step(c);
        }
        BeginAttribute();
        state = State::AttributeName;
        return false; // c, even "=", is the name's first character
    case State::AttributeName:
        if (IsSpace(c) || c == '/' || c == '>') {
            EndName();
            state = State::AfterAttributeName;
            return Step(c);
        }
        if (c == '=') {
            EndName();
            state = State::BeforeValue;
        }
        return false;
    case State::AfterAttributeName:
        if (IsSpace(c)) {
            return false;
        }
        if (c == '/') {
            state = State::SelfClosingStart;
        } else if (c == '=') {
            state = State::BeforeValue;
        } else if (c == '>') {
            return true;
        } else {
            BeginAttribute();
            state = State::AttributeName;
        }
        return false;
    case State::BeforeValue:
        if (IsSpace(c)) {
            return false;
        }
        // "<a href=>" ends here with hasValue still false.
        if (c == '>') {
            return true;
        }
        if (keep && !attributes.empty()) {
            HtmlAttributeSpan& attribute = attributes.back();
            attribute.hasValue = true;
            // In "a href='x'" the opening quote is at 7, so the value starts at 8 and ends at 9
            // once x is read; an unquoted value starts at c itself.
            attribute.valueStart = attribute.valueEnd = (c == '"' || c == '\'') ? at + 1 : at;
        }
        if (c == '"') {
            state = State::DoubleQuoted;
        } else if (c == '\'') {
            state = State::SingleQuoted;
        } else {
            state = State::Unquoted;
            return Step(c);
        }
        return false;
    case State::DoubleQuoted:
    case State::SingleQuoted:
        if (c == (state == State::DoubleQuoted ? '"' : '\'')) {
            state = State::AfterQuotedValue;
        } else if (keep && !attributes.empty()) {
            attributes.back().valueEnd = at + 1;
        }
        return false;
    case State::Unquoted:
        // A "/" does not end the value: in "<a href=x/>" it joins the value and the tag is not
        // self-closing.
        if (IsSpace(c)) {
            state = State::BeforeAttributeName;
        } else if (c == '>') {
            return true;
        } else if (keep && !attributes.empty()) {
            attributes.back().valueEnd = at + 1;
        }
        return false;
    case State::AfterQuotedValue:
        if (IsSpace(c)) {
            state = State::BeforeAttributeName;
        } else if (c == '/') {
            state = State::SelfClosingStart;
        } else if (c == '>') {
            return true;
        } else {
            // In "a='1'b='2'" the blank is missing, yet b opens the next attribute.
            state = State::BeforeAttributeName;
            return Step(c);
        }
        return false;
    case State::SelfClosingStart:
        if (c == '>') {
            selfClosing = true;
            return true;
        }
        // The "/" counted as a blank: in "<br/x>" x is an attribute name.
        state = State::BeforeAttributeName;
        return Step(c);
    }
    return false;
}
