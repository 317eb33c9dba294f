#!/usr/bin/env python3
"""Writes src/text/FoldingTable.inc: what each code point becomes when words are compared
without case, without accents, or without both.

- Case: Unicode's full case folding, the mappings of CaseFolding.txt with status C or F.
- Accents: the code point's canonical decomposition from UnicodeData.txt, taken whole (each
  code point of it decomposed again), with every nonspacing mark (general category Mn)
  dropped, a mark that decomposes to nothing at all dropped as well.
- Both: case folded, then decomposed with its marks dropped, then case folded again, so that
  a decomposition that leads to a capital still meets its small letter.

Each of the three folds is one table in two levels: the code points in blocks of
2**BLOCK_BITS, an index of one 16-bit block number for each block, and each distinct block
once, shared by the three folds: a 16-bit number for each code point, 0 when the code point
stays itself, else the number of its folded form in the list of forms, each kept once as its
UTF-8 bytes. The index stops after the last block with a change, so one comparison answers
for the rest of the code space.
"""

import argparse
import hashlib
import os
import sys

from table_file import TREE, header_text, ucd_fields, write_table
from word_classes import SourceError, read_categories, unicode_version

BLOCK_BITS = 7
BLOCK_SIZE = 1 << BLOCK_BITS
CODE_SPACE = 0x110000
FOLDS = ("case", "accents", "both")


def read_case_folding(path):
    """Code point to its full case folding (a tuple), for the lines of status C and F."""
    folding = {}
    for number, fields in ucd_fields(path):
        if len(fields) < 3:
            raise SourceError(f"{path}:{number}: {len(fields)} fields, expected 4")
        if fields[1] not in ("C", "F", "S", "T"):
            raise SourceError(f"{path}:{number}: unknown status {fields[1]!r}")
        if fields[1] not in ("C", "F"):
            continue
        try:
            code_point = int(fields[0], 16)
            mapping = tuple(int(part, 16) for part in fields[2].split())
        except ValueError:
            raise SourceError(f"{path}:{number}: bad code point") from None
        if code_point in folding:
            raise SourceError(f"{path}:{number}: U+{code_point:04X} folded twice")
        if not mapping or max(mapping + (code_point,)) >= CODE_SPACE:
            raise SourceError(f"{path}:{number}: mapping outside the code space")
        folding[code_point] = mapping
    if not folding:
        raise SourceError(f"{path}: no mapping of status C or F")
    return folding


def read_decompositions(path):
    """Code point to its canonical decomposition mapping (one level, a tuple); compatibility
    mappings (those with a <tag>) are left out."""
    decompositions = {}
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            fields = line.rstrip("\n").split(";")
            if len(fields) != 15 or not fields[5] or fields[5].startswith("<"):
                continue
            try:
                decompositions[int(fields[0], 16)] = tuple(int(part, 16)
                                                          for part in fields[5].split())
            except ValueError:
                raise SourceError(f"{path}:{number}: bad decomposition {fields[5]!r}") from None
    if not decompositions:
        raise SourceError(f"{path}: no canonical decomposition")
    return decompositions


def fold_function(case_folding, decompositions, categories):
    def case(code_points):
        return tuple(c for cp in code_points for c in case_folding.get(cp, (cp,)))

    def decompose(cp):
        if cp not in decompositions:
            return (cp,)
        return tuple(c for part in decompositions[cp] for c in decompose(part))

    def accents(code_points):
        return tuple(c for cp in code_points for c in decompose(cp) if categories[c] != "Mn")

    folds = {
        "case": case,
        "accents": accents,
        "both": lambda code_points: case(accents(case(code_points))),
    }
    return folds


def utf8(code_points):
    return "".join(chr(cp) for cp in code_points).encode("utf-8", "surrogatepass")


def build(folds):
    forms = {}  # form 0 is never used: a number of 0 means unchanged
    pool = bytearray()
    starts = [0]
    numbers = {name: [0] * CODE_SPACE for name in FOLDS}
    for name in FOLDS:
        fold = folds[name]
        for cp in range(CODE_SPACE):
            if 0xD800 <= cp < 0xE000:
                continue
            folded = fold((cp,))
            if folded == (cp,):
                continue
            form = utf8(folded)
            if form not in forms:
                forms[form] = len(starts)
                starts.append(len(pool))
                pool.extend(form)
            numbers[name][cp] = forms[form]
    starts.append(len(pool))
    if len(starts) > 0xFFFF:
        raise SourceError("more folded forms than a 16-bit number holds")
    blocks = {tuple([0] * BLOCK_SIZE): 0}
    indexes = {}
    for name in FOLDS:
        limit = max(cp for cp in range(CODE_SPACE) if numbers[name][cp])
        index = []
        for block in range(limit // BLOCK_SIZE + 1):
            values = tuple(numbers[name][block * BLOCK_SIZE:(block + 1) * BLOCK_SIZE])
            index.append(blocks.setdefault(values, len(blocks)))
        indexes[name] = index
    if len(blocks) > 0xFFFF:
        raise SourceError("more blocks than a 16-bit index holds")
    ordered = sorted(blocks, key=blocks.get)
    return indexes, ordered, starts, bytes(pool)


def rows(values, per_row, width):
    for at in range(0, len(values), per_row):
        yield "    " + " ".join(f"0x{value:0{width}X}," for value in values[at:at + per_row])


def render(built, sources, version):
    indexes, blocks, starts, pool = built
    about = [f"Sources of the Unicode Character Database {version or '(version unknown)'}:"]
    for name, digest in sources:
        about.append(f"  {name}, sha256 {digest}.")
    about.append("Folds: case (full case folding, C and F), accents (canonical decomposition")
    about.append("  without nonspacing marks), both (case, accents, case again).")
    body = [
        f"inline constexpr unsigned kBlockBits = {BLOCK_BITS};",
        f"inline constexpr unsigned kBlockCount = {len(blocks)};",
        f"inline constexpr unsigned kFormCount = {len(starts) - 1};",
        "",
    ]
    for name in FOLDS:
        title = name.capitalize()
        body.append(f"// Block of each {BLOCK_SIZE} code points below k{title}Limit, {name} folded;")
        body.append("// none at or above it changes.")
        body.append(f"inline constexpr uint32_t k{title}Limit = "
                    f"0x{len(indexes[name]) * BLOCK_SIZE:X};")
        body.append(f"inline constexpr uint16_t k{title}Index[{len(indexes[name])}] = {{")
        body.extend(rows(indexes[name], 16, 4))
        body.append("};")
        body.append("")
    flat = [value for block in blocks for value in block]
    body.append("// The number of each code point's folded form, block by block; 0: unchanged.")
    body.append(f"inline constexpr uint16_t kBlockForms[{len(flat)}] = {{")
    body.extend(rows(flat, 16, 4))
    body.append("};")
    body.append("")
    body.append("// Form n is kFormBytes[kFormStarts[n], kFormStarts[n + 1]); it may be empty.")
    body.append(f"inline constexpr uint16_t kFormStarts[{len(starts)}] = {{")
    body.extend(rows(starts, 16, 4))
    body.append("};")
    body.append("")
    body.append(f"inline constexpr unsigned char kFormBytes[{max(len(pool), 1)}] = {{")
    body.extend(rows(list(pool) or [0], 16, 2))
    body.append("};")
    return header_text("folding.py", about, "unicode_folding", body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unicode-data", default="/usr/share/unicode/UnicodeData.txt",
                        help="UnicodeData.txt (Debian package unicode-data)")
    parser.add_argument("--case-folding", default=None,
                        help="CaseFolding.txt (by default beside UnicodeData.txt)")
    parser.add_argument("--output",
                        default=os.path.join(TREE, "src", "text", "FoldingTable.inc"))
    arguments = parser.parse_args()
    case_path = arguments.case_folding or os.path.join(
        os.path.dirname(os.path.abspath(arguments.unicode_data)), "CaseFolding.txt")
    sources = []
    try:
        for path in (arguments.unicode_data, case_path):
            with open(path, "rb") as source:
                sources.append((os.path.basename(path), hashlib.sha256(source.read()).hexdigest()))
        categories = read_categories(arguments.unicode_data)
        folds = fold_function(read_case_folding(case_path),
                              read_decompositions(arguments.unicode_data), categories)
        built = build(folds)
    except OSError as error:
        sys.exit(f"folding.py: cannot read {error.filename}: {error.strerror}")
    except SourceError as error:
        sys.exit(f"folding.py: {error}")
    write_table(arguments.output, render(built, sources, unicode_version(arguments.unicode_data)),
                "folding.py")


if __name__ == "__main__":
    main()
