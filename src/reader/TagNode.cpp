// Reading the element tree: items with their attributes, elements with their content.
#include "reader/TagNode.h"

#include "platform/Memory.h"
#include "reader/AsciiCase.h"

#include <cstring>
#include <new>

namespace {

// Attribute names that are stored; every other attribute is read and dropped.
const char* const KeptAttributeNames[] = {"HREF",    "BYTETEMPLATE", "TITLE",    "NAME",
                                          "CONTENT", "UNITS",        "WEIGHT",   "PAGE",
                                          "MARKER",  "POSITION",     "INSTANCE", "LENGTH"};

// Opening tokens that make an item.
const char* const ItemTags[] = {"<LINK", "<META", "<FIELD", "<LOCATION", "<HIGHLIGHT", "<BODY"};

template <size_t N> bool IsOneOf(const char* token, const char* const (&table)[N]) {
    for (const char* entry : table)
        if (EqualNoCase(token, entry))
            return true;
    return false;
}

} // namespace

// The attribute pairs of an opening tag, read through reader; stored in node when there
// is one, otherwise only consumed.
void TagNode::ReadPairs(TagReader& reader, TagNode* node) {
    for (;;) {
        char* token = reader.NextToken();
        // ">" can only close a token, so a token beginning with it is the lone ">".
        if (!token || token[0] == '>')
            return;
        // The value is read whatever the name, so that a dropped one is consumed too.
        char* value = reader.ReadAttributeValue();
        if (node && IsOneOf(token, KeptAttributeNames))
            node->AddAttribute(token, value);
    }
}

TagNode::TagNode(EngineInstance* owner, FileStream* stream, char* valueBuffer, char* name,
                 char* endTag)
    : TagReader(owner, stream, valueBuffer), nextItem(nullptr), name(name), endTag(endTag),
      attributeCount(0), attributes(nullptr) {}

TagNode::~TagNode() {
    FreeAttributes();
}

void TagNode::FreeAttributes() {
    for (int16_t i = 0; i < attributeCount && attributes; ++i) {
        Attribute* next = attributes->next;
        MemFree(attributes);
        attributes = next;
    }
    attributes = nullptr;
    attributeCount = 0;
}

void TagNode::AddAttribute(const char* attributeName, const char* value) {
    if (attributeCount == MaxListLength)
        return;
    size_t nameSize = std::strlen(attributeName) + 1;
    size_t valueSize = value ? std::strlen(value) + 1 : 0;
    void* block = MemAlloc(sizeof(Attribute) + nameSize + valueSize);
    if (!block)
        return;
    Attribute* attribute = static_cast<Attribute*>(block);
    attribute->name = static_cast<char*>(block) + sizeof(Attribute);
    std::memcpy(attribute->name, attributeName, nameSize);
    attribute->value = value ? attribute->name + nameSize : nullptr;
    if (value)
        std::memcpy(attribute->value, value, valueSize);
    attribute->next = attributes;
    attributes = attribute;
    ++attributeCount;
}

void TagNode::ReadAttributes() {
    FreeAttributes();
    ReadPairs(*this, this);
}

TagNode* TagNode::Create(TagReader& parent, const char* token) {
    size_t nameSize = std::strlen(token) + 1;
    // The scratch buffer first: released again before the next node takes one, it leaves
    // a hole of its own size that the next node's buffer fills.
    char* buffer = static_cast<char*>(MemAlloc(ValueCapacity));
    void* block = buffer ? MemAlloc(sizeof(TagNode) + nameSize + 2) : nullptr;
    if (!block) {
        MemFree(buffer);
        ReadPairs(parent, nullptr);
        return nullptr;
    }
    char* name = static_cast<char*>(block) + sizeof(TagNode);
    std::memcpy(name, token, nameSize);
    char* endTag = name + nameSize;
    std::memcpy(endTag, ">", 2);
    TagNode* node = new (block) TagNode(parent.owner, parent.stream, buffer, name, endTag);
    node->ReadAttributes();
    node->ReleaseValueBuffer();
    return node;
}

void TagNode::Destroy(TagNode* node) {
    if (!node)
        return;
    node->~TagNode();
    MemFree(node);
}

TagElement::TagElement(EngineInstance* owner, FileStream* stream, char* valueBuffer, char* name,
                       char* endTag)
    : TagNode(owner, stream, valueBuffer, name, endTag), nextChild(nullptr), children(nullptr),
      childCount(0), itemCount(0), items(nullptr), itemIndex(nullptr), childIndex(nullptr) {}

TagElement::~TagElement() {
    for (int16_t i = 0; i < itemCount && items; ++i) {
        TagNode* next = items->nextItem;
        TagNode::Destroy(items);
        items = next;
    }
    for (int16_t i = 0; i < childCount && children; ++i) {
        TagElement* next = children->nextChild;
        Destroy(children);
        children = next;
    }
    MemFree(itemIndex);
}

TagElement* TagElement::ReadElement(TagReader& parent, const char* token) {
    return Read(parent, token, true);
}

void TagElement::Destroy(TagElement* element) {
    if (!element)
        return;
    element->~TagElement();
    MemFree(element);
}

// With keep false, or when memory runs short, the element is read through parent and
// nothing of it is kept; only elements that begin with "<BODY" hold children, so the
// recursion is never deeper than a highlight inside a body.
TagElement* TagElement::Read(TagReader& parent, const char* token, bool keep) {
    size_t nameLength = std::strlen(token);
    bool hasAttributes = nameLength == 0 || token[nameLength - 1] != '>';
    char endTag[TokenCapacity + 4] = "</";
    size_t tail = nameLength > 1 ? nameLength - 1 : 0;
    if (tail > TokenCapacity)
        tail = TokenCapacity; // longer than any token the reader makes
    std::memcpy(endTag + 2, token + 1, tail);
    std::strcpy(endTag + 2 + tail, hasAttributes ? ">" : "");
    bool isBody = BeginsWithNoCase(token, "<BODY");

    TagElement* element = nullptr;
    if (keep) {
        size_t endSize = std::strlen(endTag) + 1;
        char* buffer = static_cast<char*>(MemAlloc(ValueCapacity));
        void* block = buffer ? MemAlloc(sizeof(TagElement) + nameLength + 1 + endSize) : nullptr;
        if (block) {
            char* name = static_cast<char*>(block) + sizeof(TagElement);
            std::memcpy(name, token, nameLength + 1);
            char* end = name + nameLength + 1;
            std::memcpy(end, endTag, endSize);
            element = new (block) TagElement(parent.owner, parent.stream, buffer, name, end);
        } else {
            MemFree(buffer);
        }
    }
    TagReader& reader = element ? static_cast<TagReader&>(*element) : parent;

    if (hasAttributes)
        ReadPairs(reader, element);
    for (;;) {
        char* next = reader.NextToken();
        if (!next || BeginsWithNoCase(next, endTag))
            break;
        if (isBody && BeginsWithNoCase(next, "<HIGHLIGHT")) {
            bool room = element && element->childCount < MaxListLength;
            TagElement* child = Read(reader, next, room);
            if (child) {
                child->nextChild = element->children;
                element->children = child;
                ++element->childCount;
            }
        } else if (IsOneOf(next, ItemTags)) {
            if (element && element->itemCount < MaxListLength) {
                TagNode* item = TagNode::Create(*element, next);
                if (item) {
                    item->nextItem = element->items;
                    element->items = item;
                    ++element->itemCount;
                }
            } else {
                ReadPairs(reader, nullptr);
            }
        } else {
            reader.SkipTextRun();
        }
    }
    if (element)
        element->ReleaseValueBuffer();
    return element;
}

void TagElement::BuildIndexes() {
    TagElement* child = children;
    for (int16_t i = 0; i < childCount && child; ++i, child = child->nextChild)
        child->BuildIndexes();
    if (itemIndex || itemCount + childCount == 0)
        return;
    itemIndex = static_cast<TagNode**>(
        MemAlloc(sizeof(TagNode*) * itemCount + sizeof(TagElement*) * childCount));
    if (!itemIndex)
        return;
    childIndex = reinterpret_cast<TagElement**>(itemIndex + itemCount);
    TagNode* item = items;
    for (int16_t i = 0; i < itemCount; ++i, item = item ? item->nextItem : nullptr)
        itemIndex[i] = item;
    child = children;
    for (int16_t i = 0; i < childCount; ++i, child = child ? child->nextChild : nullptr)
        childIndex[i] = child;
}
