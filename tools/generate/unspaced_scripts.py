#!/usr/bin/env python3
"""Writes src/text/UnspacedScriptTable.inc: the code points of the scripts written without spaces.

Han, Hiragana, Katakana, Thai, Lao, Khmer and Myanmar are written without spaces between
their words, so a run of their characters is no single word to a reader. A code point
belongs to them when Scripts.txt gives it one of these scripts, or when it gives it Common
or Inherited and ScriptExtensions.txt names only these scripts for it: the prolonged sound
mark U+30FC, the kana repeat marks U+3031..3035 and the combining voiced sound marks
U+3099..309A are used with kana alone, and so stand inside their runs; the ideographic
comma and full stop, also used with Hangul, Bopomofo and Yi, do not.

The bits are laid out as in UnicodeWordTable.inc (word_classes.py): blocks of 2**BLOCK_BITS
code points, an index of one byte per block up to the last block that holds one of them,
and each distinct block's bits once.
"""

import hashlib
import os
import re
import sys

from table_file import header_text, parse_arguments, ucd_fields, write_table
from word_classes import CODE_SPACE, block_table_body, build_blocks

# The long names of Scripts.txt and the short ones of ScriptExtensions.txt.
UNSPACED_SCRIPTS = {
    "Han": "Hani",
    "Hiragana": "Hira",
    "Katakana": "Kana",
    "Thai": "Thai",
    "Lao": "Laoo",
    "Khmer": "Khmr",
    "Myanmar": "Mymr",
}
SHARED_SCRIPTS = ("Common", "Inherited")


class SourceError(Exception):
    pass


def read_ranges(path, convert):
    """(first, last, value) of every data line of a file of the UCD's "range ; value" form."""
    ranges = []
    for number, fields in ucd_fields(path):
        if len(fields) != 2:
            raise SourceError(f"{path}:{number}: {len(fields)} fields, expected 2")
        found = re.fullmatch(r"([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?", fields[0])
        if not found:
            raise SourceError(f"{path}:{number}: bad code point range {fields[0]!r}")
        first = int(found.group(1), 16)
        last = int(found.group(2), 16) if found.group(2) else first
        if first > last or last >= CODE_SPACE:
            raise SourceError(f"{path}:{number}: range {fields[0]} out of the code space")
        ranges.append((first, last, convert(fields[1])))
    if not ranges:
        raise SourceError(f"{path}: no code points")
    return ranges


def unspaced_code_points(scripts_path, extensions_path):
    scripts = [None] * CODE_SPACE
    for first, last, script in read_ranges(scripts_path, str):
        for cp in range(first, last + 1):
            if scripts[cp] is not None:
                raise SourceError(f"{scripts_path}: U+{cp:04X} is given two scripts")
            scripts[cp] = script
    known = set(scripts)
    missing = [name for name in (*UNSPACED_SCRIPTS, *SHARED_SCRIPTS) if name not in known]
    if missing:
        raise SourceError(f"{scripts_path}: no code point of {', '.join(missing)}")
    unspaced = [script in UNSPACED_SCRIPTS for script in scripts]
    short_names = set(UNSPACED_SCRIPTS.values())
    for first, last, names in read_ranges(extensions_path, str.split):
        if not set(names) <= short_names:
            continue
        for cp in range(first, last + 1):
            if scripts[cp] in SHARED_SCRIPTS:
                unspaced[cp] = True
    return unspaced


def unicode_version(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        found = re.match(r"# \w+-(\d+\.\d+\.\d+)\.txt", text.readline())
    return found.group(1) if found else None


def digest(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def render(index, blocks, sources):
    about = []
    for path in sources:
        about += [f"Source: {os.path.basename(path)} of the Unicode Character Database"
                  f" {unicode_version(path) or '(version not stated)'},",
                  f"  sha256 {digest(path)}."]
    about += ["Scripts: " + ", ".join(UNSPACED_SCRIPTS) + ";",
              "  and the Common and Inherited code points whose extensions are all among them."]
    body = block_table_body(index, blocks, "none", "a code point of these scripts")
    return header_text("unspaced_scripts.py", about, "unspaced_scripts", body)


def main():
    args = parse_arguments(__doc__, "--scripts", "/usr/share/unicode/Scripts.txt",
                           "Scripts.txt (Debian package unicode-data); ScriptExtensions.txt is"
                           " read from its folder", "src/text/UnspacedScriptTable.inc")
    extensions = os.path.join(os.path.dirname(os.path.abspath(args.scripts)),
                              "ScriptExtensions.txt")
    try:
        unspaced = unspaced_code_points(args.scripts, extensions)
        index, blocks = build_blocks(unspaced)
        text = render(index, blocks, (args.scripts, extensions))
    except OSError as error:
        sys.exit(f"unspaced_scripts.py: cannot read {error.filename}: {error.strerror}"
                 " (install the Debian package unicode-data)")
    except UnicodeDecodeError as error:
        sys.exit(f"unspaced_scripts.py: a source is not UTF-8 text: {error.reason}")
    except SourceError as error:
        sys.exit(f"unspaced_scripts.py: {error}")
    write_table(args.output, text, "unspaced_scripts.py")


if __name__ == "__main__":
    main()
