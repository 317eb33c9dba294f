#!/usr/bin/env python3
"""Makes the seed corpora of the package readers' fuzz targets (docx, odt, epub) from the
documents pandoc makes of a short Markdown text: each seed is the package's parts in the
fuzz targets' input form (fuzz/PackageFuzz.h). Run by hand when the form changes:
    python3 fuzz/package_seeds.py [PANDOC]
"""
import hashlib
import os
import subprocess
import sys
import tempfile
import zipfile

MARK = b"\n\x01part\x01\n"
SOURCE = """# Harbour report

The renovation stayed within its budget [^1] this quarter.

## Works

- roof and gutters
- reading room

| Item | Cost |
|------|------|
| slates | twelve |

[^1]: The footnote tells of the roof.
"""
# The parts each reader reads (the others, themes, settings, pictures, left out), by the
# start of their names.
KEEP = {"docx": ("[Content_Types].xml", "word/_rels/document.xml.rels", "word/document.xml",
                 "word/styles.xml", "word/footnotes.xml"),
        "odt": ("mimetype", "META-INF/manifest.xml", "content.xml"),
        "epub": ("mimetype", "META-INF/container.xml", "EPUB/content.opf", "EPUB/text/")}


def main():
    pandoc = sys.argv[1] if len(sys.argv) > 1 else "pandoc"
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "seed.md")
        with open(source, "w", encoding="utf-8") as out:
            out.write(SOURCE)
        for extension in ("docx", "odt", "epub"):
            made = os.path.join(work, "seed." + extension)
            subprocess.run([pandoc, "--metadata", "title=Seed", source, "-o", made], check=True)
            with zipfile.ZipFile(made) as package:
                parts = [item.filename.encode("utf-8") + b"\n" + package.read(item.filename)
                         for item in package.infolist()
                         if item.filename.startswith(KEEP[extension])]
            seed = MARK.join(parts)
            folder = os.path.join(here, "corpus", extension)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, hashlib.sha1(seed).hexdigest()), "wb") as out:
                out.write(seed)


if __name__ == "__main__":
    main()
