#!/usr/bin/env python3
"""Writes src/text/UnicodeWordTable.inc: which code points belong to words, and what
each Windows-1252 byte decodes to.

A code point belongs to a word when its general category is a letter (L*), a mark (M*) or
a number (N*); everything else, unassigned code points included, separates words.

The word bits are kept in two levels: the code points in blocks of 2**BLOCK_BITS, an index
of one byte per block, and each distinct block's bits once. The index stops after the last
block that holds a word character, so one comparison rejects both the empty tail of the
code space and values past U+10FFFF.
"""

import argparse
import hashlib
import os
import re
import sys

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


def windows_1252_code_points():
    """Bytes the codec leaves undefined decode to the C1 control of the same value."""
    code_points = []
    for byte in range(256):
        try:
            code_points.append(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            code_points.append(byte)
    return code_points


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


def render(index, blocks, cp1252, cp1252_words, source_name, version, digest):
    words_per_block = BLOCK_SIZE // WORD_BITS
    cp1252_bits = [0] * (256 // WORD_BITS)
    for byte, word in enumerate(cp1252_words):
        if word:
            cp1252_bits[byte // WORD_BITS] |= 1 << (byte % WORD_BITS)
    table_bytes = len(index) + len(blocks) * words_per_block * 4
    out = [
        "// Generated by tools/generate/word_classes.py (build target generate-tables);"
        " do not edit.",
        f"// Source: {source_name} of the Unicode Character Database"
        f" {version or '(version not stated)'},",
        f"//   sha256 {digest}.",
        "// Windows-1252: Python's cp1252 codec; its undefined bytes decode to the C1 controls.",
        "// Word characters: general categories L*, M* and N*.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace unicode_words {",
        "",
        f"inline constexpr unsigned kBlockBits = {BLOCK_BITS};",
        f"inline constexpr uint32_t kIndexedLimit = 0x{len(index) * BLOCK_SIZE:X};"
        " // no word character at or above",
        f"inline constexpr unsigned kBlockCount = {len(blocks)};",
        f"inline constexpr unsigned kTableBytes = {table_bytes};",
        "",
        "// Block of each 256 code points below kIndexedLimit.",
        f"inline constexpr uint8_t kBlockIndex[{len(index)}] = {{",
        *rows(index, 16, 2),
        "};",
        "",
        f"// Bit (cp % 32) of word (cp % 256 / 32) of block b, at b * {words_per_block}: set for a word"
        " character.",
        f"inline constexpr unsigned kWordsPerBlock = {words_per_block};",
        f"inline constexpr uint32_t kBlockWords[{len(blocks) * words_per_block}] = {{",
        *rows([v for block in blocks for v in block], words_per_block, 8),
        "};",
        "",
        "inline constexpr uint16_t kWindows1252CodePoint[256] = {",
        *rows(cp1252, 12, 4),
        "};",
        "",
        "// Bit (byte % 32) of word (byte / 32): set when the byte decodes to a word character.",
        "inline constexpr uint32_t kWindows1252WordBits[8] = {",
        *rows(cp1252_bits, 8, 8),
        "};",
        "",
        "} // namespace unicode_words",
        "",
    ]
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unicode-data", default="/usr/share/unicode/UnicodeData.txt",
                        help="UnicodeData.txt (Debian package unicode-data)")
    parser.add_argument("--output", default=os.path.join(here, "..", "..", "src", "text",
                                                         "UnicodeWordTable.inc"))
    args = parser.parse_args()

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
    cp1252 = windows_1252_code_points()
    cp1252_words = [words[cp] for cp in cp1252]
    with open(args.unicode_data, "rb") as source:
        digest = hashlib.sha256(source.read()).hexdigest()

    text = render(index, blocks, cp1252, cp1252_words, os.path.basename(args.unicode_data),
                  unicode_version(args.unicode_data), digest)
    # Written only when it changes, so the sources that include it are not rebuilt for nothing.
    try:
        with open(args.output, encoding="utf-8") as current:
            if current.read() == text:
                return
    except OSError:
        pass
    # Through a neighbour and a rename, so a failed write never leaves half a table behind.
    partial = args.output + ".partial"
    try:
        with open(partial, "w", encoding="utf-8", newline="\n") as output:
            output.write(text)
        os.replace(partial, args.output)
    except OSError as error:
        sys.exit(f"word_classes.py: cannot write {error.filename}: {error.strerror}")


if __name__ == "__main__":
    main()
