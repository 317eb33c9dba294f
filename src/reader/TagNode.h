// The element tree of a highlight file: attributes, items (nodes) and elements.
#pragma once

#include "reader/TagReader.h"
#include "reader/TreeArena.h"

#include <cstddef>
#include <cstdint>

// Two rules of the grammar, shared with the lint, which walks a file the way the reader does.
// Whether an opening token makes an item (inside an element, where it is read with its pairs).
bool IsItemTag(const char* token);
// The end tag an element opened by token ends at, as the reader gives a closing token back:
// "</", as many characters as an opening token keeps, and ">", in EndTagSize bytes.
const size_t EndTagSize = TQ_TOKEN_SIZE + 2;
void EndTagOf(const char* token, char* endTag);

// Every list below is newest first: position 0 is the entry read last. A count always
// equals its list's length and never passes TQ_LIST_CAPACITY; entries past it are read and
// dropped.

// Every record of the tree, with its names and values, is drawn from the document's arena and
// released with it; a record that cannot be had is skipped and reading goes on.

// The record, its name and its value are drawn together.
struct Attribute {
    char* name;
    char* value; // null only when the end of input cut the value off
    Attribute* next;
};

// An item, such as a link, a meta value or a location. Its name and end tag live in the
// node's own block. While a node reads its opening tag, valueBuffer is the document's: every
// value is copied into its attribute before anything else is read, so one buffer serves the
// whole tree. Once the node has been read it holds none.
class TagNode : public TagReader {
  public:
    TagNode* nextItem;
    char* name;   // the opening token as read, e.g. "<LOCATION"
    char* endTag; // ">" for an item, "</NAME>" for an element
    int16_t attributeCount;
    Attribute* attributes;

    // Reads on in parent's parse, with its valueBuffer.
    TagNode(const TagReader& parent, char* name, char* endTag);

    // Builds an item from its opening token, which is copied first, then reads its
    // attributes. Null when memory for it cannot be had; the attributes are then read and
    // dropped through parent, so reading stays in step.
    static TagNode* Create(TagReader& parent, TreeArena& arena, const char* token);

    // Name and value pairs up to the lone ">" that ends the opening tag.
    void ReadAttributes(TreeArena& arena);

    const Attribute* AttributeAt(int16_t position) const;
    // 0 when position is negative or not below attributeCount.
    int32_t GetAttributeAt(int16_t position, const char** name, const char** value) const;

  private:
    friend class TagElement;
    // Stored in node when there is one, otherwise read through reader and dropped.
    static void ReadPairs(TagReader& reader, TagNode* node, TreeArena& arena);
    void AddAttribute(TreeArena& arena, const char* attributeName, const char* value);
};

// An element with content: head, body or highlight.
class TagElement : public TagNode {
  public:
    TagElement* nextChild;
    TagElement* children; // only an element whose name begins with "<BODY" has any
    int16_t childCount;
    int16_t itemCount;
    TagNode* items;

    TagElement(const TagReader& parent, char* name, char* endTag);

    // Builds the element from its opening token with its attributes and all its content,
    // up to and including its end tag. Null when memory for it cannot be had; everything
    // it would have held is then read and dropped through parent.
    static TagElement* ReadElement(TagReader& parent, TreeArena& arena, const char* token);

    TagNode* ItemAt(int16_t position) const;
    TagElement* ChildAt(int16_t position) const;
    // position negative: the last matching item of the file that has the attribute.
    const char* FindAttribute(const char* tag, const char* attributeName, int16_t position) const;
    // l counts in document order among all items, whatever their tags.
    const char* GetLocationAttribute(const char* attributeName, int16_t l) const;

    // Positions are answered from arrays filled as the lists grow, so that a pass over every
    // item costs no list walks; an array that cannot grow is dropped and the walks answer
    // the same. Dropping them all, here and below, leaves only the walks.
    void DropIndexes();

  private:
    // Document order; null: walk the list. Capacity -1: dropped for good.
    TagNode** itemIndex;
    TagElement** childIndex;
    int32_t itemCapacity;
    int32_t childCapacity;
    static TagElement* Read(TagReader& parent, TreeArena& arena, const char* token, bool keep);
    void AddItem(TreeArena& arena, TagNode* item);
    void AddChild(TreeArena& arena, TagElement* child);
};
