#!/usr/bin/env python3
"""Writes src/text/Windows1252Table.inc: the code point of each Windows-1252 byte, from the
charmap of the system.

The charmap names a character for all but a few bytes; those rows are written as
kUnassigned, and src/text/Windows1252.h says what each use reads them as, so the choice is
made in one place and not here.
"""

import gzip
import hashlib
import os
import re
import sys

from table_file import header_text, parse_arguments, write_table

MAPPING = re.compile(r"<U([0-9A-Fa-f]{4,6})>\s+/x([0-9A-Fa-f]{2})(\s|$)")


class SourceError(Exception):
    pass


def read_charmap(path, raw):
    """Code point of each byte, None where the charmap maps none; raw is the file's bytes."""
    text = gzip.decompress(raw) if raw[:2] == b"\x1f\x8b" else raw
    try:
        lines = text.decode("ascii").splitlines()
    except UnicodeDecodeError as error:
        raise SourceError(f"{path}: not ASCII text at byte {error.start}") from None
    code_points = [None] * 256
    in_map = False
    for number, line in enumerate(lines, 1):
        if line.startswith("END CHARMAP"):
            break
        if line.startswith("CHARMAP"):
            in_map = True
            continue
        if not in_map or not line.startswith("<U"):
            continue
        found = MAPPING.match(line)
        if not found:
            raise SourceError(f"{path}:{number}: not a one-byte mapping: {line!r}")
        code_point, byte = int(found.group(1), 16), int(found.group(2), 16)
        if code_points[byte] is not None:
            raise SourceError(f"{path}:{number}: byte 0x{byte:02X} mapped twice")
        if code_point > 0xFFFF:
            raise SourceError(f"{path}:{number}: U+{code_point:X} is past the 16-bit table")
        code_points[byte] = code_point
    if not in_map:
        raise SourceError(f"{path}: no CHARMAP section")
    if sum(code is not None for code in code_points) < 128:
        raise SourceError(f"{path}: maps too few bytes to be the Windows-1252 charmap")
    for byte in range(0x80):
        if code_points[byte] != byte:
            raise SourceError(f"{path}: byte 0x{byte:02X} is not ASCII's")
    return code_points


def render(code_points, source_name, digest):
    cells = ["kUnassigned" if code is None else f"0x{code:04X}" for code in code_points]
    unassigned = ", ".join(f"0x{byte:02X}" for byte, code in enumerate(code_points)
                           if code is None)
    about = [
        f"Source: the system's charmap {source_name}, sha256 {digest}.",
        f"Unassigned there: {unassigned or 'none'}.",
    ]
    body = [
        "// A byte the charmap gives no character; past every code point, so it is none.",
        "inline constexpr uint32_t kUnassigned = 0x110000;",
        "",
        "inline constexpr uint32_t kCharmap[256] = {",
        *("    " + " ".join(f"{cell}," for cell in cells[start:start + 8])
          for start in range(0, 256, 8)),
        "};",
    ]
    return header_text("windows_1252.py", about, "windows_1252", body)


def main():
    args = parse_arguments(__doc__, "--charmap", "/usr/share/i18n/charmaps/CP1252.gz",
                           "the Windows-1252 charmap, gzipped or not (Debian package locales)",
                           "src/text/Windows1252Table.inc")

    try:
        with open(args.charmap, "rb") as source:
            raw = source.read()
        code_points = read_charmap(args.charmap, raw)
    except OSError as error:
        sys.exit(f"windows_1252.py: cannot read {args.charmap}: {error.strerror}"
                 " (install the Debian package locales)")
    except (SourceError, gzip.BadGzipFile, EOFError) as error:
        sys.exit(f"windows_1252.py: {error}")
    text = render(code_points, os.path.basename(args.charmap), hashlib.sha256(raw).hexdigest())
    write_table(args.output, text, "windows_1252.py")


if __name__ == "__main__":
    main()
