// Queries of the element tree: positions in newest-first lists, attributes, document answers.
#include "reader/HighlightDocument.h"

#include "base/AsciiCase.h"

#include <cstring>

namespace {

// Positions, indexes and counts are 16-bit: arithmetic on them is cut to 16 bits.
int16_t Cut16(int32_t value) {
    // Going through uint16_t keeps the low 16 bits: 65537 becomes 1 and 40000 becomes -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool Same(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// atol and atoi as the Windows run-time has them, the same on both builds: leading white
// space, a sign, digits; the number taken modulo 2^32.
int32_t DecimalValue(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Unsigned arithmetic wraps where a signed sum would be undefined, so "4294967297" gives
        // 1. Text without digits gives 0.
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<int32_t>(value);
}

} // namespace

const Attribute* TagNode::AttributeAt(int16_t position) const {
    const Attribute* attribute = attributes;
    for (int16_t i = 0; i < position && attribute; ++i) {
        attribute = attribute->next;
    }
    return position < 0 ? nullptr : attribute;
}

// When the answer is 0, both outputs are left untouched. FindAttribute counts up from 0 until it
// gets that answer, so it needs no count of its own.
int32_t TagNode::GetAttributeAt(int16_t position, const char** attributeName,
                                const char** value) const {
    if (position < 0 || position >= attributeCount) {
        return 0;
    }
    const Attribute* attribute = AttributeAt(position);
    if (!attribute) {
        return 0;
    }
    *attributeName = attribute->name;
    *value = attribute->value;
    return 1;
}

TagNode* TagElement::ItemAt(int16_t position) const {
    if (position < 0) {
        return nullptr;
    }
    // The array runs opposite to the list: with five items, position 0, the newest, is slot 4.
    // Without the array the list is walked, and a position past its end gives null either way.
    if (itemIndex) {
        return position < itemCount ? itemIndex[itemCount - 1 - position] : nullptr;
    }
    TagNode* item = items;
    for (int16_t i = 0; i < position && item; ++i) {
        item = item->nextItem;
    }
    return item;
}

TagElement* TagElement::ChildAt(int16_t position) const {
    if (position < 0) {
        return nullptr;
    }
    if (childIndex) {
        return position < childCount ? childIndex[childCount - 1 - position] : nullptr;
    }
    TagElement* child = children;
    for (int16_t i = 0; i < position && child; ++i) {
        child = child->nextChild;
    }
    return child;
}

// A position of 0 or more looks at that one item, which must carry the tag. A negative one
// searches the items from the newest on, passing over those that have the tag but not the
// attribute. Names are compared exactly, with their case and the leading "<" of the tag.
const char* TagElement::FindAttribute(const char* tag, const char* attributeName,
                                      int16_t position) const {
    const char* nameFound;
    const char* value;
    if (position >= 0) {
        const TagNode* item = ItemAt(position);
        if (!item || !Same(item->name, tag)) {
            return nullptr;
        }
        for (int16_t i = 0; item->GetAttributeAt(i, &nameFound, &value); ++i) {
            if (Same(nameFound, attributeName)) {
                return value;
            }
        }
        return nullptr;
    }
    const TagNode* item = items;
    for (int16_t k = 0; k < itemCount && item; ++k, item = item->nextItem) {
        if (!Same(item->name, tag)) {
            continue;
        }
        for (int16_t i = 0; item->GetAttributeAt(i, &nameFound, &value); ++i) {
            if (Same(nameFound, attributeName)) {
                return value;
            }
        }
    }
    return nullptr;
}

const char* TagElement::GetLocationAttribute(const char* attributeName, int16_t l) const {
    // Callers count locations from the oldest, the list from the newest: of three items, l = 0 is
    // position 2.
    int16_t position = Cut16(itemCount - 1 - l);
    // An l past the last item comes out negative and must stop here, because FindAttribute would
    // take it as a request to search the whole list.
    if (position < 0) {
        return nullptr;
    }
    return FindAttribute("<LOCATION", attributeName, position);
}

// The newest LINK that has an HREF answers. GetLinkTitle searches separately, so the title can
// come from another LINK when the newest one lacks either attribute.
const char* HighlightDocument::GetLinkHref() const {
    return head ? head->FindAttribute("<LINK", "HREF", -1) : nullptr;
}

const char* HighlightDocument::GetLinkTitle() const {
    return head ? head->FindAttribute("<LINK", "TITLE", -1) : nullptr;
}

const char* HighlightDocument::GetMetaContent(const char* name) const {
    if (!head || !name) {
        return nullptr;
    }
    // Goes from the newest item to the oldest, so of two META items with the same name the newer
    // decides. CONTENT is taken from that same item, and if it has none the answer is null,
    // without trying an older one.
    for (int16_t i = 0; i < head->itemCount; ++i) {
        const char* value = head->FindAttribute("<META", "NAME", i);
        if (value && EqualNoCase(value, name)) {
            return head->FindAttribute("<META", "CONTENT", i);
        }
    }
    return nullptr;
}

const char* HighlightDocument::GetContentType() const {
    return GetMetaContent("CONTENT-TYPE");
}

int32_t HighlightDocument::GetByteCount() const {
    const char* value = GetMetaContent("BYTES");
    return value ? DecimalValue(value) : 0;
}

int32_t HighlightDocument::GetStartOffset() const {
    const char* value = GetMetaContent("OFFSET");
    return value ? DecimalValue(value) : 0;
}

int16_t HighlightDocument::GetHighlightCount() const {
    return body ? body->childCount : 0;
}

const TagElement* HighlightDocument::Highlight(int16_t h) const {
    // As with locations, h counts from the oldest: of three children h = 0 is position 2, while h
    // = 3 gives -1, which ChildAt answers with null.
    return body ? body->ChildAt(Cut16(body->childCount - 1 - h)) : nullptr;
}

// Counts the items of the highlight whatever their tag, so l in the location queries is an index
// among all of them, and one that is not a LOCATION answers as if the attribute were missing.
int16_t HighlightDocument::GetLocationCount(int16_t h) const {
    const TagElement* highlight = Highlight(h);
    return highlight ? highlight->itemCount : 0;
}

// A number too large for an occurrence is never wrapped into one: "70000" must not mark the
// occurrence its low 16 bits name, nor "65535" every occurrence.
int32_t InstanceNumber(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    int32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value <= TQ_INSTANCE_NUMBER_MAX) { // stops growing once out of range
            value = value * 10 + (*text - '0');
        }
    }
    if (negative) {
        // Of the negative numbers only -1 is kept: "-1" gives -1, "-0" gives 0 and "-2" gives
        // InstanceMarksNothing.
        return value <= 1 ? -value : InstanceMarksNothing;
    }
    return value <= TQ_INSTANCE_NUMBER_MAX ? value : InstanceMarksNothing;
}

int32_t HighlightDocument::GetLocationInstance(int16_t h, int16_t l) const {
    const TagElement* highlight = Highlight(h);
    if (!highlight) {
        return -1;
    }
    const char* value = highlight->GetLocationAttribute("INSTANCE", l);
    // A missing or empty INSTANCE reads the same as a written "-1".
    if (!value || !*value) {
        return -1;
    }
    return InstanceNumber(value);
}

const char* HighlightDocument::GetLocationContent(int16_t h, int16_t l) const {
    const TagElement* highlight = Highlight(h);
    return highlight ? highlight->GetLocationAttribute("CONTENT", l) : nullptr;
}
