// libFuzzer target: any bytes as a highlight file, parsed through the stream and asked every query.
#include "file/FileStream.h"
#include "base/Memory.h"
#include "reader/HighlightDocument.h"
#include "support/TestFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Traps on the spot without a message, so the stack of the crash is what tells which rule failed.
void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// Volatile, so that the compiler must keep the reads whose results end up here.
volatile size_t sink;

// Reads the string up to its terminator, so that a sanitizer can notice a freed or unterminated
// one. Null is accepted as the answer for something absent.
void Touch(const char* text) {
    if (text) {
        sink += std::strlen(text);
    }
}

void CheckNode(const TagNode& node) {
    int16_t length = 0;
    for (const Attribute* a = node.attributes; a; a = a->next, ++length) {
        // Checked inside the loop, so that a list linked into a ring fails here instead of running
        // forever.
        Check(length < TQ_LIST_CAPACITY);
        Touch(a->name);
        Touch(a->value);
    }
    Check(length == node.attributeCount);
    Touch(node.name);
    Touch(node.endTag);
    Check(node.valueBuffer == nullptr); // scratch only while the node is read
}

// Walks items and children by their links, compares each with the one found by index and the
// totals with the stored counts, and recurses into the children.
void CheckElement(const TagElement& element) {
    CheckNode(element);
    int16_t items = 0;
    for (const TagNode* item = element.items; item; item = item->nextItem, ++items) {
        Check(item == element.ItemAt(items));
        CheckNode(*item);
    }
    Check(items == element.itemCount);
    int16_t children = 0;
    for (const TagElement* child = element.children; child; child = child->nextChild, ++children) {
        Check(child == element.ChildAt(children));
        CheckElement(*child);
    }
    Check(children == element.childCount);
    // Asks from two before the first item to one past the last: -2 to 4 for three items. The wider
    // counter cannot wrap at the top of int16_t, and positions out of range must be survived.
    for (int32_t p = -2; p <= element.itemCount + 1; ++p) {
        int16_t position = static_cast<int16_t>(p);
        Touch(element.FindAttribute("<LOCATION", "CONTENT", position));
        Touch(element.FindAttribute("<META", "NAME", position));
        Touch(element.GetLocationAttribute("INSTANCE", position));
        const TagNode* item = element.ItemAt(position);
        const char* name;
        const char* value;
        for (int32_t a = -1; item && a <= item->attributeCount; ++a) {
            // name and value start out unset, so they are read only after a true answer.
            if (item->GetAttributeAt(static_cast<int16_t>(a), &name, &value)) {
                Touch(name), Touch(value);
            }
        }
    }
}

void AskEverything(const HighlightDocument& doc) {
    Touch(doc.GetLinkHref());
    Touch(doc.GetLinkTitle());
    Touch(doc.GetContentType());
    for (const char* name : {"BYTES", "offset", "", "CONTENT-TYPE", "x"}) {
        Touch(doc.GetMetaContent(name));
    }
    sink += static_cast<size_t>(doc.GetByteCount()) + static_cast<size_t>(doc.GetStartOffset());
    int16_t highlights = doc.GetHighlightCount();
    Check(highlights >= 0);
    for (int32_t h = -2; h <= highlights + 1; ++h) {
        int16_t locations = doc.GetLocationCount(static_cast<int16_t>(h));
        Check(locations >= 0);
        for (int32_t l = -2; l <= locations + 1; ++l) {
            const int32_t instance =
                doc.GetLocationInstance(static_cast<int16_t>(h), static_cast<int16_t>(l));
            // An instance is the special value, -1, or a number up to the maximum. Positions at
            // the ends of int16_t, asked below, must always give -1 and no content.
            Check(instance == InstanceMarksNothing ||
                  (instance >= -1 && instance <= TQ_INSTANCE_NUMBER_MAX));
            sink += static_cast<size_t>(instance);
            Touch(doc.GetLocationContent(static_cast<int16_t>(h), static_cast<int16_t>(l)));
        }
        for (int16_t l : {INT16_MIN, INT16_MAX}) {
            Check(doc.GetLocationInstance(static_cast<int16_t>(h), l) == -1);
            Check(doc.GetLocationContent(static_cast<int16_t>(h), l) == nullptr);
        }
    }
    for (int16_t h : {INT16_MIN, INT16_MAX}) {
        Check(doc.GetLocationCount(h) == 0 && doc.GetLocationContent(h, 0) == nullptr);
    }
}

const std::string& ScratchPath() {
    // Static, so that the characters the stream's path points to outlive each call.
    static const std::string path = TestFolderPath("reader.xml");
    return path;
}

void ParseAndAsk(const uint8_t* data, size_t size) {
    const std::string& path = ScratchPath();
    FILE* out = std::fopen(path.c_str(), "wb");
    Check(out != nullptr);
    Check(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);

    FileStream& stream = ProcessFileStream();
    uint32_t position = 0;
    // Set anew on every call, since position lives only as long as this one.
    stream.path = path.c_str();
    stream.position = &position;
    HighlightDocument doc(nullptr, &stream);
    // valueBuffer is null when its allocation was refused, and then nothing is parsed. The close
    // below runs in either case and must leave no file behind.
    if (doc.valueBuffer && stream.open(&stream)) {
        int32_t answer = doc.ParseHighlightFile(path.c_str());
        Check(answer == 1 || answer == 0);
        Check(doc.isHighlightFile == 0 || doc.isHighlightFile == 1);
        if (doc.head) {
            CheckElement(*doc.head);
        }
        if (doc.body) {
            CheckElement(*doc.body);
        }
        // Asked whether the parse answered 1 or 0, as a document read only in part must still
        // answer its queries.
        AskEverything(doc);
    }
    stream.close(&stream);
    Check(stream.file == nullptr);
}

// The 32-bit FNV-1a hash, with the multiplication wrapping. It depends on the input alone, so a
// crash under a refused allocation can be replayed.
uint32_t Hash(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

} // namespace

// The first run refuses nothing and yields the allocation count from which the second picks its
// failure. Each run must return to the number of live blocks taken at the start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const long live = MemLiveBlocks();
    MemFaultReset();
    ParseAndAsk(data, size);
    const long allocations = MemAllocCount();
    Check(MemLiveBlocks() == live);

    // Once more with one allocation refused (or every one from it on), chosen by the input,
    // so that the failure paths are explored as well.
    uint32_t hash = Hash(data, size);
    // With 9 allocations counted, a hash of 27 gives 27 % 10 = 7 and picks the 8th; its top bit is
    // clear, so only that one is refused. The added 1 keeps the divisor above 0 and lets the
    // choice fall one past the last.
    MemFaultSet(
        {1 + static_cast<long>(hash % static_cast<uint32_t>(allocations + 1)), (hash >> 31) != 0});
    ParseAndAsk(data, size);
    MemFaultReset();
    Check(MemLiveBlocks() == live);
    return 0;
}
