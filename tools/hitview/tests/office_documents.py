#!/usr/bin/env python3
"""hitview on Word, OpenDocument and EPUB documents that pandoc makes at test time from the
bundled report, turned into Markdown with headings, a list, a table and a footnote.

The hits in each document are the hits in the Markdown source: the same words, in the same
order and number (Markdown's own marks, "#", "|", "[^1]", hold none of the terms; the
footnote is the source's last paragraph, and the readers put notes after the body). Damaged
packages, made from pandoc's by cutting and replacing their parts, give one line and exit 1.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import zipfile

TERMS = ["budget", "forecast", "contractor", "volunteers", "reading", "courtyard", "wing",
         "October", "Roof", "Total", "Prepared"]
FORMATS = {"docx": "Word document", "odt": "OpenDocument text", "epub": "EPUB book"}
PARTS = {"docx": re.compile(r"^word/(document|footnotes)\.xml$"),
         "odt": re.compile(r"^content\.xml$"),
         "epub": re.compile(r"^EPUB/text/(title_page|ch\d+)\.xhtml$")}


def markdown_of(report):
    """The report as Markdown: its title as the document's, numbered lines as headings, the
    spending table as a pipe table, its last line as a footnote of the last paragraph (an
    EPUB book has its notes at the end of the chapter that cites them)."""
    lines = open(report, encoding="utf-8").read().splitlines()
    title, rest = lines[0], lines[1:]
    closing = [i for i, line in enumerate(rest) if line.startswith("Prepared for")][0]
    note = rest.pop(closing)
    out = ["---", "title: " + title, "---", ""]
    table = []
    for line in rest:
        if re.match(r"^\d+\.\d+ ", line):
            out.append("## " + line)
        elif re.match(r"^\d+\. ", line):
            out.append("# " + line)
        elif line.startswith("    ") and re.search(r"\d", line) or "Plan       Actual" in line:
            cells = re.split(r"\s{2,}", line.strip())
            if len(cells) == 2:
                cells = ["Item"] + cells
            table.append("| " + " | ".join(cells) + " |")
            if len(table) == 1:
                table.append("|---|---|---|")
            continue
        else:
            if table:
                out += table + [""]
                table = []
            out.append(line)
    while not out[-1]:
        out.pop()
    out[-1] += " [^1]"
    out += ["", "[^1]: " + note, ""]
    return "\n".join(out)


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


def words_of(hitview, path):
    arguments = [hitview, "hits"]
    for term in TERMS:
        arguments += ["-e", term]
    done = run(arguments + [path])
    if done.returncode != 0 or done.stderr:
        raise AssertionError(f"hits on {path}: {done.returncode} {done.stderr}")
    return [line.split(" ", 2)[2] for line in done.stdout.splitlines()]


def check(condition, message, failures):
    if not condition:
        failures.append(message)


def replaced(source, target, part, content):
    """The package source with part's bytes replaced by content, written at target."""
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w") as new:
        for item in old.infolist():
            if item.filename != part:
                new.writestr(item, old.read(item.filename))
        new.writestr(part, content, zipfile.ZIP_DEFLATED)


def damaged_packages(work, made):
    """(name, path, reader name, what its line must say), each made from pandoc's output."""
    cases = []

    def path(name):
        return os.path.join(work, name)

    for extension, name in FORMATS.items():
        data = open(made[extension], "rb").read()
        cut = path("cut." + extension)
        open(cut, "wb").write(data[: len(data) // 2])
        cases.append(("cut " + extension, cut, name, "is not a whole zip package"))

    for extension, mimetype, missing in (("odt", "application/vnd.oasis.opendocument.text",
                                          "content.xml"),
                                         ("epub", "application/epub+zip",
                                          "META-INF/container.xml")):
        empty = path("empty." + extension)
        with zipfile.ZipFile(empty, "w") as package:
            package.writestr("mimetype", mimetype, zipfile.ZIP_STORED)
        cases.append(("mimetype only " + extension, empty, FORMATS[extension], "has no " + missing))

    for extension, part in (("docx", "word/document.xml"), ("odt", "content.xml"),
                            ("epub", "EPUB/content.opf")):
        with zipfile.ZipFile(made[extension]) as package:
            xml = package.read(part)
        broken = path("malformed." + extension)
        replaced(made[extension], broken, part, xml[: len(xml) // 2])
        cases.append(("malformed " + extension, broken, FORMATS[extension],
                      part + " is not well-formed XML"))

    # A few hundred kilobytes that would unpack to 300 MiB, written as it is packed.
    bomb = path("bomb.docx")
    with zipfile.ZipFile(made["docx"]) as old, zipfile.ZipFile(bomb, "w",
                                                               zipfile.ZIP_DEFLATED) as new:
        for item in old.infolist():
            if item.filename != "word/document.xml":
                new.writestr(item, old.read(item.filename))
        info = zipfile.ZipInfo("word/document.xml")
        info.compress_type = zipfile.ZIP_DEFLATED
        with new.open(info, "w", force_zip64=True) as stream:
            block = b" " * (1 << 20)
            for _ in range(300):
                stream.write(block)
    cases.append(("zip bomb", bomb, "Word document", "more than 256 MiB"))

    # Entities that would grow a few bytes into gigabytes of text.
    word = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    laughs = "".join('<!ENTITY e%d "%s">' % (n + 1, ("&e%d;" % n) * 10) for n in range(9))
    laughs = ('<?xml version="1.0"?><!DOCTYPE d [<!ENTITY e0 "lol lol lol lol lol">%s]>'
              '<w:document xmlns:w="%s"><w:body><w:p><w:r><w:t>budget &e9;</w:t></w:r></w:p>'
              '</w:body></w:document>' % (laughs, word))
    expanding = path("laughs.docx")
    replaced(made["docx"], expanding, "word/document.xml", laughs.encode("utf-8"))
    cases.append(("entity expansion", expanding, "Word document", "is not well-formed XML"))

    # An OpenDocument package saved with a password says so in its manifest.
    with zipfile.ZipFile(made["odt"]) as package:
        manifest = package.read("META-INF/manifest.xml").decode("utf-8")
    locked = re.sub(r'(<manifest:file-entry[^>]*manifest:full-path="content.xml"[^>]*?)\s*/>',
                    r'\1><manifest:encryption-data manifest:checksum-type="SHA1/1K" '
                    r'manifest:checksum="AAAA"><manifest:algorithm '
                    r'manifest:algorithm-name="Blowfish CFB" manifest:initialisation-vector="AAAA"/>'
                    r'</manifest:encryption-data></manifest:file-entry>', manifest)
    assert locked != manifest, "pandoc's manifest has no entry for content.xml"
    encrypted = path("encrypted.odt")
    replaced(made["odt"], encrypted, "META-INF/manifest.xml", locked.encode("utf-8"))
    cases.append(("encrypted odt", encrypted, "OpenDocument text", "needs a password"))

    # A Word document under a password is a compound file holding the encrypted package.
    cases.append(("encrypted docx", compound_file(path("encrypted.docx")), "Word document",
                  "needs a password"))
    return cases


def compound_file(target):
    """A compound file of 512-byte sectors, as Office writes a document under a password:
    its directory holds the root, EncryptionInfo and EncryptedPackage streams (their
    contents are not what the check reads)."""
    import struct

    def entry(name, kind, left=0xFFFFFFFF, right=0xFFFFFFFF, child=0xFFFFFFFF, start=0, size=0):
        encoded = (name + "\0").encode("utf-16-le")
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1) +
                struct.pack("<III", left, right, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16 +
                struct.pack("<IQ", start, size))

    directory = (entry("Root Entry", 5, child=1, start=0xFFFFFFFE) +
                 entry("EncryptionInfo", 2, right=2, start=2, size=4096) +
                 entry("EncryptedPackage", 2, start=10, size=4096) + b"\0" * 128)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 +
              struct.pack("<HHHH", 0x3E, 3, 0xFFFE, 9) + struct.pack("<H", 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, 1, 1, 0, 0x1000, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0))
    fat = struct.pack("<I", 0xFFFFFFFD) + struct.pack("<I", 0xFFFFFFFE)
    fat += b"".join(struct.pack("<I", n + 1) for n in range(2, 9)) + struct.pack("<I", 0xFFFFFFFE)
    fat += b"".join(struct.pack("<I", n + 1) for n in range(10, 17)) + struct.pack("<I", 0xFFFFFFFE)
    fat = fat.ljust(512, b"\xff")
    # The first FAT sector is sector 0; the other 108 places of the header's list are free.
    header += struct.pack("<I", 0) + b"\xff" * (436 - 4)
    assert len(header) == 512 and len(directory) == 512
    with open(target, "wb") as out:
        out.write(header + fat + directory + os.urandom(16 * 512))
    return target


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--hitview", required=True)
    parser.add_argument("--pandoc", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    if not os.path.isfile(options.pandoc):
        print("pandoc is not installed (scripts/setup installs it): skipped")
        return 77
    os.makedirs(options.work, exist_ok=True)
    source = os.path.join(options.work, "report.md")
    open(source, "w", encoding="utf-8").write(markdown_of(options.report))
    made = {}
    for extension in FORMATS:
        made[extension] = os.path.join(options.work, "report." + extension)
        done = run([options.pandoc, "--from", "markdown", source, "-o", made[extension]])
        if done.returncode != 0:
            print(f"pandoc could not make {made[extension]}: {done.stderr}")
            return 1

    failures = []
    expected = words_of(options.hitview, source)
    check(len(expected) > 30 and set(expected) == set(TERMS), f"the source's hits: {expected}",
          failures)
    for extension, name in FORMATS.items():
        document = made[extension]
        check(words_of(options.hitview, document) == expected,
              f"{extension}: its hits differ from the source's", failures)
        done = run([options.hitview, "hits", "--json", "-e", "budget", "-e", "Prepared",
                    document])
        hits = [json.loads(line) for line in done.stdout.splitlines()]
        check(done.returncode == 0 and hits, f"{extension}: hits --json failed", failures)
        for hit in hits:
            check(PARTS[extension].match(hit.get("part", "")) and hit.get("paragraph", -1) >= 0
                  and "page" not in hit, f"{extension}: {hit} names no part and paragraph",
                  failures)
        if extension == "docx":
            check(hits[-1]["part"] == "word/footnotes.xml",
                  f"docx: the footnote's hit is not in the footnotes: {hits[-1]}", failures)
        done = run([options.hitview, "check", "-e", "budget", document])
        check(f"(readable, {name}, " in done.stdout, f"{extension}: check says {done.stdout}",
              failures)
        done = run([options.hitview, "show", "--color=never", "-e", "budget", document])
        check(done.returncode == 0 and "within its [[budget]]" in done.stdout,
              f"{extension}: show gives {done.stdout[:200]}", failures)

    # A folder's packages are searched, though their bytes look binary.
    folder = os.path.join(options.work, "folder")
    os.makedirs(folder)
    for extension in FORMATS:
        os.link(made[extension], os.path.join(folder, "report." + extension))
    done = run([options.hitview, "hits", "-c", "-e", "budget", folder])
    counted = sorted(line.rsplit(":", 1)[0] for line in done.stdout.splitlines())
    check(counted == sorted(os.path.join(folder, "report." + e) for e in FORMATS),
          f"a folder of packages: {done.stdout!r} {done.stderr!r}", failures)

    # An EPUB chapter's hidden text is hidden as in any HTML page.
    hiding = os.path.join(options.work, "hiding.md")
    with open(hiding, "w", encoding="utf-8") as out:
        out.write("# Hidden\n\nA budget line.\n\n<p hidden>The hidden budget line.</p>\n\n"
                  'Another <span style="display:none">budget</span> and the budget.\n')
    book = os.path.join(options.work, "hiding.epub")
    run([options.pandoc, "--metadata", "title=Hidden", hiding, "-o", book])
    done = run([options.hitview, "hits", "--json", "-e", "budget", book])
    hidden = [json.loads(line).get("hidden", False) for line in done.stdout.splitlines()]
    check(hidden == [False, True, True, False], f"epub: hidden hits {hidden}", failures)

    # An entity naming a file of the machine is never read into the text.
    secret = os.path.join(options.work, "secret.txt")
    with open(secret, "w") as out:
        out.write("secretword\n")
    outside = os.path.join(options.work, "outside.docx")
    xml = ('<?xml version="1.0"?><!DOCTYPE d [<!ENTITY x SYSTEM "file://%s">]>'
           '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
           '<w:body><w:p><w:r><w:t>budget &x;</w:t></w:r></w:p></w:body></w:document>' % secret)
    replaced(made["docx"], outside, "word/document.xml", xml.encode("utf-8"))
    done = run([options.hitview, "hits", "-e", "budget", "-e", "secretword", outside])
    check(done.returncode == 0 and done.stdout == "0 6 budget\n",
          f"an outside entity: {done.returncode} {done.stdout!r} {done.stderr!r}", failures)

    for case, path, name, why in damaged_packages(options.work, made):
        done = run([options.hitview, "hits", "-e", "budget", path])
        lines = done.stderr.splitlines()
        start = f"hitview: cannot read the {name} {path}: "
        check(done.returncode == 1 and done.stdout == "" and len(lines) == 1 and
              lines[0].startswith(start) and why in lines[0],
              f"{case}: exit {done.returncode}, stdout {done.stdout[:80]!r}, "
              f"stderr {done.stderr!r}", failures)

    for failure in failures:
        print("FAIL " + failure)
    print(f"office documents: {'failed' if failures else 'as expected'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
