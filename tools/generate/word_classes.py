#!/usr/bin/env python3
"""Writes src/text/UnicodeWordTable.inc: which code points belong to words.

A code point belongs to a word when its general category is a letter (L*), a mark (M*) or
a number (N*); everything else, unassigned code points included, separates words.

The word bits are kept in two levels: the code points in blocks of 2**BLOCK_BITS, an index
of one byte per block, and each distinct block's bits once. The index stops after the last
block that holds a word character, so one comparison rejects both the empty tail of the
code space and values past U+10FFFF.
"""

import hashlib
import os
import re
import sys

from table_file import header_text, parse_arguments, write_table

BLOCK_BITS = 8
BLOCK_SIZE = 1 << BLOCK_BITS
WORD_BITS = 32
CODE_SPACE = 0x110000
WORD_CATEGORY_CLASSES = ("L", "M", "N")
KNOWN_CATEGORIES = {
    "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No",
    "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So",
    "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn",
}


class SourceError(Exception):
    pass


def read_categories(path):
    """General category of every code point; None where the file assigns none."""
    categories = [None] * CODE_SPACE
    range_start = None  # (code point, name stem, line number) of an open "<..., First>"
    previous = -1
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            fields = line.split(";")
            if len(fields) != 15:
                raise SourceError(f"{path}:{number}: {len(fields)} fields, expected 15")
            try:
                code_point = int(fields[0], 16)
            except ValueError:
                raise SourceError(f"{path}:{number}: bad code point {fields[0]!r}") from None
            name, category = fields[1], fields[2]
            if code_point >= CODE_SPACE:
                raise SourceError(f"{path}:{number}: code point {code_point:X} beyond U+10FFFF")
            if code_point <= previous:
                raise SourceError(f"{path}:{number}: code point {code_point:X} out of order")
            if category not in KNOWN_CATEGORIES:
                raise SourceError(f"{path}:{number}: unknown general category {category!r}")
            previous = code_point
            if name.endswith(", First>"):
                if range_start is not None:
                    raise SourceError(f"{path}:{number}: range opened inside the range"
                                      f" of line {range_start[2]}")
                range_start = (code_point, name[: -len(", First>")], number)
                categories[code_point] = category
                continue
            if name.endswith(", Last>"):
                if range_start is None or range_start[1] != name[: -len(", Last>")]:
                    raise SourceError(f"{path}:{number}: {name} without its First line")
                if categories[range_start[0]] != category:
                    raise SourceError(f"{path}:{number}: range ends in another category"
                                      " than it began")
                for inside in range(range_start[0], code_point + 1):
                    categories[inside] = category
                range_start = None
                continue
            if range_start is not None:
                raise SourceError(f"{path}:{number}: range of line {range_start[2]} is not closed")
            categories[code_point] = category
    if range_start is not None:
        raise SourceError(f"{path}: range of line {range_start[2]} is not closed")
    if previous < 0:
        raise SourceError(f"{path}: no code points")
    return categories


def is_word_category(category):
    return category is not None and category[0] in WORD_CATEGORY_CLASSES


def unicode_version(path):
    """The version the database's ReadMe.txt or the file's own name states, if either does."""
    readme = os.path.join(os.path.dirname(os.path.abspath(path)), "ReadMe.txt")
    try:
        with open(readme, encoding="utf-8", errors="replace") as text:
            found = re.search(r"Version (\d+\.\d+\.\d+) of the Unicode Standard", text.read())
            if found:
                return found.group(1)
    except OSError:
        pass
    found = re.search(r"UnicodeData-(\d+\.\d+\.\d+)\.txt$", os.path.basename(path))
    return found.group(1) if found else None


def build_blocks(words):
    if not any(words):
        raise SourceError("no code point is a letter, mark or number")
    limit = max(cp for cp in range(CODE_SPACE) if words[cp]) // BLOCK_SIZE + 1
    zero = tuple([0] * (BLOCK_SIZE // WORD_BITS))
    blocks = {zero: 0}  # block 0 is all separators
    index = []
    for block in range(limit):
        base = block * BLOCK_SIZE
        bits = []
        for word in range(BLOCK_SIZE // WORD_BITS):
            value = 0
            for bit in range(WORD_BITS):
                if words[base + word * WORD_BITS + bit]:
                    value |= 1 << bit
            bits.append(value)
        index.append(blocks.setdefault(tuple(bits), len(blocks)))
    if len(blocks) > 256:
        raise SourceError(f"{len(blocks)} distinct blocks do not fit a one-byte index")
    return index, list(blocks)


def rows(values, per_row, width):
    for start in range(0, len(values), per_row):
        yield "    " + " ".join(f"0x{v:0{width}X}," for v in values[start:start + per_row])


def block_table_body(index, blocks, beyond, bit):
    """The lines of a two-level table of bits: its sizes, the block index and the blocks.
    beyond says what no code point at or past the index's end is, bit what a set bit means."""
    words_per_block = BLOCK_SIZE // WORD_BITS
    table_bytes = len(index) + len(blocks) * words_per_block * 4
    return [
        f"inline constexpr unsigned kBlockBits = {BLOCK_BITS};",
        f"inline constexpr uint32_t kIndexedLimit = 0x{len(index) * BLOCK_SIZE:X};"
        f" // {beyond} at or above",
        f"inline constexpr unsigned kBlockCount = {len(blocks)};",
        f"inline constexpr unsigned kTableBytes = {table_bytes};",
        "",
        "// Block of each 256 code points below kIndexedLimit.",
        f"inline constexpr uint8_t kBlockIndex[{len(index)}] = {{",
        *rows(index, 16, 2),
        "};",
        "",
        f"// Bit (cp % 32) of word (cp % 256 / 32) of block b, at b * {words_per_block}: set for"
        f" {bit}.",
        f"inline constexpr unsigned kWordsPerBlock = {words_per_block};",
        f"inline constexpr uint32_t kBlockWords[{len(blocks) * words_per_block}] = {{",
        *rows([v for block in blocks for v in block], words_per_block, 8),
        "};",
    ]


def render(index, blocks, source_name, version, digest):
    about = [
        f"Source: {source_name} of the Unicode Character Database"
        f" {version or '(version not stated)'},",
        f"  sha256 {digest}.",
        "Word characters: general categories L*, M* and N*.",
    ]
    body = block_table_body(index, blocks, "no word character", "a word character")
    return header_text("word_classes.py", about, "unicode_words", body)


def main():
    args = parse_arguments(__doc__, "--unicode-data", "/usr/share/unicode/UnicodeData.txt",
                           "UnicodeData.txt (Debian package unicode-data)",
                           "src/text/UnicodeWordTable.inc")

    try:
        categories = read_categories(args.unicode_data)
    except OSError as error:
        sys.exit(f"word_classes.py: cannot read {args.unicode_data}: {error.strerror}"
                 " (install the Debian package unicode-data)")
    except UnicodeDecodeError as error:
        sys.exit(f"word_classes.py: {args.unicode_data} is not UTF-8 text: {error.reason}"
                 f" at byte {error.start}")
    except SourceError as error:
        sys.exit(f"word_classes.py: {error}")
    words = [is_word_category(category) for category in categories]
    try:
        index, blocks = build_blocks(words)
    except SourceError as error:
        sys.exit(f"word_classes.py: {error}")
    with open(args.unicode_data, "rb") as source:
        digest = hashlib.sha256(source.read()).hexdigest()

    text = render(index, blocks, os.path.basename(args.unicode_data),
                  unicode_version(args.unicode_data), digest)
    write_table(args.output, text, "word_classes.py")


if __name__ == "__main__":
    main()
