// Reading the element tree: items with their attributes, elements with their content.
#include "reader/TagNode.h"

#include "base/Memory.h"
#include "base/AsciiCase.h"

#include <cstring>
#include <new>

// Turns the token stream of a highlight file into a tree of elements, items and attributes, all
// placed in one arena. An element reads its opening pairs, then loops over tokens until its end
// tag or the end of input, handing highlights in a body to a nested read and item tags to
// TagNode::Create. Whatever cannot be stored is still consumed token by token, so that the reader
// stays in step with the file. Lists grow at the front, while index arrays beside them keep
// document order.
static_assert(TQ_LIST_CAPACITY <= INT16_MAX, "list counts and positions are 16-bit");
// EndTagOf subtracts 4 from this size to limit an unsigned length; a smaller size would wrap to a
// huge limit and the copy would have no bound.
static_assert(TQ_TOKEN_SIZE >= 4, "an end tag keeps \"</\", a letter and its \">\"");

namespace {

// Attribute names that are stored; every other attribute is read and dropped.
const char* const KeptAttributeNames[] = {"HREF",    "BYTETEMPLATE", "TITLE",    "NAME",
                                          "CONTENT", "UNITS",        "WEIGHT",   "PAGE",
                                          "MARKER",  "POSITION",     "INSTANCE", "LENGTH"};

// Opening tokens that make an item.
const char* const ItemTags[] = {"<LINK", "<META", "<FIELD", "<LOCATION", "<HIGHLIGHT", "<BODY"};

// N is deduced from the table, so a name can be added to either table without a count to keep in
// step.
template <size_t N> bool IsOneOf(const char* token, const char* const (&table)[N]) {
    for (const char* entry : table) {
        if (EqualNoCase(token, entry)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsItemTag(const char* token) {
    return IsOneOf(token, ItemTags);
}

// The letters lie between "<" and a closing ">" if the token has one: "<HEAD>" has 6 - 1 - 1 = 4,
// "<BODY" has 5 - 1 = 4, and both get an end tag of the same form. An empty token or a lone
// character has none and gives "</>".
void EndTagOf(const char* token, char* endTag) {
    size_t nameLength = std::strlen(token);
    bool hasAttributes = nameLength == 0 || token[nameLength - 1] != '>';
    size_t letters = nameLength > 1 ? nameLength - 1 - (hasAttributes ? 0 : 1) : 0;
    // "</", ">" and the terminator take four bytes, so the result never exceeds TQ_TOKEN_SIZE
    // bytes.
    if (letters > TQ_TOKEN_SIZE - 4) {
        letters = TQ_TOKEN_SIZE - 4;
    }
    std::memcpy(endTag, "</", 2);
    std::memcpy(endTag + 2, token + 1, letters);
    std::strcpy(endTag + 2 + letters, ">");
}

// The attribute pairs of an opening tag, read through reader; stored in node when there
// is one, otherwise only consumed.
void TagNode::ReadPairs(TagReader& reader, TagNode* node, TreeArena& arena) {
    for (;;) {
        char* token = reader.NextToken();
        // ">" can only close a token, so a token beginning with it is the lone ">".
        if (!token || token[0] == '>') {
            return;
        }
        // The value is read whatever the name, so that a dropped one is consumed too.
        char* value = reader.ReadAttributeValue();
        // The name is used after the value has been read, so the two must lie in separate buffers.
        if (node && IsOneOf(token, KeptAttributeNames)) {
            node->AddAttribute(arena, token, value);
        }
    }
}

TagNode::TagNode(const TagReader& parent, char* name, char* endTag)
    : TagReader(parent, parent.valueBuffer), nextItem(nullptr), name(name), endTag(endTag),
      attributeCount(0), attributes(nullptr) {}

// The name and then the value follow the record in its block: HREF with "a.htm" takes 5 + 6 bytes
// beyond the Attribute. A null value stays null, distinct from an empty one. A repeated name is
// stored again, ahead of the earlier one.
void TagNode::AddAttribute(TreeArena& arena, const char* attributeName, const char* value) {
    if (attributeCount == TQ_LIST_CAPACITY) {
        return;
    }
    size_t nameSize = std::strlen(attributeName) + 1;
    size_t valueSize = value ? std::strlen(value) + 1 : 0;
    void* block = arena.Allocate(sizeof(Attribute) + nameSize + valueSize);
    if (!block) {
        return;
    }
    Attribute* attribute = static_cast<Attribute*>(block);
    attribute->name = static_cast<char*>(block) + sizeof(Attribute);
    std::memcpy(attribute->name, attributeName, nameSize);
    attribute->value = value ? attribute->name + nameSize : nullptr;
    if (value) {
        std::memcpy(attribute->value, value, valueSize);
    }
    attribute->next = attributes;
    attributes = attribute;
    ++attributeCount;
}

void TagNode::ReadAttributes(TreeArena& arena) {
    attributes = nullptr;
    attributeCount = 0;
    ReadPairs(*this, this, arena);
}

TagNode* TagNode::Create(TagReader& parent, TreeArena& arena, const char* token) {
    size_t nameSize = std::strlen(token) + 1;
    // The two extra bytes hold the item's end tag, ">" and its terminator.
    void* block = arena.Allocate(sizeof(TagNode) + nameSize + 2);
    if (!block) {
        // The pairs must still be consumed, or the element's loop would take them for content.
        ReadPairs(parent, nullptr, arena);
        return nullptr;
    }
    char* name = static_cast<char*>(block) + sizeof(TagNode);
    std::memcpy(name, token, nameSize);
    char* endTag = name + nameSize;
    std::memcpy(endTag, ">", 2);
    TagNode* node = new (block) TagNode(parent, name, endTag);
    node->ReadAttributes(arena);
    node->valueBuffer = nullptr;
    return node;
}

TagElement::TagElement(const TagReader& parent, char* name, char* endTag)
    : TagNode(parent, name, endTag), nextChild(nullptr), children(nullptr), childCount(0),
      itemCount(0), items(nullptr), itemIndex(nullptr), childIndex(nullptr), itemCapacity(0),
      childCapacity(0) {}

TagElement* TagElement::ReadElement(TagReader& parent, TreeArena& arena, const char* token) {
    return Read(parent, arena, token, true);
}

namespace {

// Puts entry at document-order place count, growing the array when it is full.
template <typename Entry>
void Append(TreeArena& arena, Entry**& index, int32_t& capacity, int16_t count, Entry* entry) {
    // An array given up stays given up: starting again would leave the earlier places unfilled.
    if (capacity < 0) {
        return;
    }
    if (count == capacity) {
        // Room goes 8, 16, 32 and so on up to the list limit. Callers add only while count is
        // below that limit, so a full array can always be made larger. The outgrown array stays in
        // the arena.
        int32_t larger = capacity ? capacity * 2 : 8;
        if (larger > TQ_LIST_CAPACITY) {
            larger = TQ_LIST_CAPACITY;
        }
        Entry** grown = static_cast<Entry**>(arena.Allocate(sizeof(Entry*) * larger));
        if (!grown) {
            // An array without this entry would answer wrongly, so it is dropped whole; the linked
            // list still receives the entry.
            index = nullptr;
            capacity = -1;
            return;
        }
        if (count) {
            std::memcpy(grown, index, sizeof(Entry*) * count);
        }
        index = grown;
        capacity = larger;
    }
    index[count] = entry;
}

} // namespace

// The index is filled before the count goes up, since the old count is the item's place in
// document order: the third item goes to slot 2, and is then position 0 of the list.
void TagElement::AddItem(TreeArena& arena, TagNode* item) {
    Append(arena, itemIndex, itemCapacity, itemCount, item);
    item->nextItem = items;
    items = item;
    ++itemCount;
}

void TagElement::AddChild(TreeArena& arena, TagElement* child) {
    Append(arena, childIndex, childCapacity, childCount, child);
    child->nextChild = children;
    children = child;
    ++childCount;
}

void TagElement::DropIndexes() {
    TagElement* child = children;
    for (int16_t i = 0; i < childCount && child; ++i, child = child->nextChild) {
        child->DropIndexes();
    }
    itemIndex = nullptr;
    childIndex = nullptr;
    // With 0 here instead, a later Append to a list that has entries would find count and capacity
    // unequal and write through the null array.
    itemCapacity = -1;
    childCapacity = -1;
}

// With keep false, or when memory runs short, the element is read through parent and
// nothing of it is kept; only elements that begin with "<BODY" hold children, so the
// recursion is never deeper than a highlight inside a body.
TagElement* TagElement::Read(TagReader& parent, TreeArena& arena, const char* token, bool keep) {
    size_t nameLength = std::strlen(token);
    bool hasAttributes = nameLength == 0 || token[nameLength - 1] != '>';
    char endTag[EndTagSize];
    // Worked out before any further token is read, and kept in a local array because it is needed
    // even when no element is built.
    EndTagOf(token, endTag);
    bool isBody = BeginsWithNoCase(token, "<BODY");

    TagElement* element = nullptr;
    if (keep) {
        size_t endSize = std::strlen(endTag) + 1;
        void* block = arena.Allocate(sizeof(TagElement) + nameLength + 1 + endSize);
        if (block) {
            char* name = static_cast<char*>(block) + sizeof(TagElement);
            std::memcpy(name, token, nameLength + 1);
            char* end = name + nameLength + 1;
            std::memcpy(end, endTag, endSize);
            element = new (block) TagElement(parent, name, end);
        }
    }
    TagReader& reader = element ? static_cast<TagReader&>(*element) : parent;

    // A token that closed itself, such as "<HEAD>", has no pairs; looking for them would swallow
    // the content up to the next lone ">".
    if (hasAttributes) {
        ReadPairs(reader, element, arena);
    }
    for (;;) {
        char* next = reader.NextToken();
        // The end of input closes the element too, and it keeps what it has read so far.
        if (!next || BeginsWithNoCase(next, endTag)) {
            break;
        }
        // This test comes before IsItemTag, which also accepts "<HIGHLIGHT": inside a body it
        // opens a child, in any other element it is a plain item.
        if (isBody && BeginsWithNoCase(next, "<HIGHLIGHT")) {
            bool room = element && element->childCount < TQ_LIST_CAPACITY;
            // Without room the child is read with keep false and comes back null, so element is
            // not touched below when it is null itself.
            TagElement* child = Read(reader, arena, next, room);
            if (child) {
                element->AddChild(arena, child);
            }
        } else if (IsItemTag(next)) {
            if (element && element->itemCount < TQ_LIST_CAPACITY) {
                TagNode* item = TagNode::Create(*element, arena, next);
                if (item) {
                    element->AddItem(arena, item);
                }
            } else {
                ReadPairs(reader, nullptr, arena);
            }
        } else {
            reader.SkipTextRun();
        }
    }
    if (element) {
        element->valueBuffer = nullptr;
    }
    return element;
}
