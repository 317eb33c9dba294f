#!/usr/bin/env python3
"""hitview on PDF documents that headless Chromium prints from real prose, made at test time.

  hitview_pdf.py hits --hitview PATH --examples DIR --work DIR
      The hits in each PDF are those in the HTML page it was printed from, term by term and
      in order, within 1%; show marks as many.
  hitview_pdf.py page --hitview PATH --examples DIR --work DIR [--screenshot PNG]
      The page of show --html, in headless Chromium: every mark lies over its hit's word, as
      Poppler's own pdftotext -bbox places the word, and the find bar steps through them.
  hitview_pdf.py copy --hitview PATH --examples DIR --work DIR
      show --pdf writes a copy with one highlight annotation per hit, at its word's box, that
      reads as the original; it never writes over the document it reads.
  hitview_pdf.py unreadable --hitview PATH --examples DIR --work DIR
      A PDF cut short, one of garbage after its header and one encrypted by qpdf each get one
      line and exit status 1; one encrypted without a user password reads as the original.

Exits 77 (skipped) when Chromium, poppler-utils or qpdf is missing (and, for page, Selenium).
"""

import argparse
import difflib
import html
import json
import os
import re
import shutil
import subprocess
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hitview_pages  # noqa: E402  the browser's start and stop, and the checks' report

SKIPPED = 77
TOLERANCE = 0.01
CSS_PIXELS_PER_POINT = 96.0 / 72.0
# Sources of real prose: the examples' plain texts (one in several scripts and accents) and
# the project's README, several pages long.
SOURCES = ["report.txt", "market.txt", "../README.md"]


def need(*programs):
    missing = [name for name in programs if not shutil.which(name)]
    if missing:
        print("skipped: needs %s (scripts/setup)" % ", ".join(missing))
        sys.exit(SKIPPED)


def chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


def prose_page(text, title):
    """The text as an HTML page of paragraphs: lines joined, paragraphs at blank lines."""
    paragraphs = [" ".join(block.split()) for block in re.split(r"\n\s*\n", text)]
    body = "\n".join("<p>%s</p>" % html.escape(p) for p in paragraphs if p)
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>"
            "<style>body { font: 12pt serif; margin: 2cm; }</style></head>\n<body>\n%s\n"
            "</body></html>\n" % (html.escape(title), body))


def print_to_pdf(page, pdf, work):
    arguments = [chromium(), "--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + os.path.join(work, "profile"),
                 "--no-pdf-header-footer", "--print-to-pdf=" + pdf, page]
    if os.geteuid() == 0:
        arguments.insert(1, "--no-sandbox")  # Chromium refuses to run as root otherwise
    subprocess.run(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                   check=True)
    if not os.path.getsize(pdf):
        raise RuntimeError("chromium printed nothing to " + pdf)


def make_documents(examples, work):
    """(name, html path, pdf path, source text) for each source."""
    os.makedirs(work, exist_ok=True)
    made = []
    for source in SOURCES:
        with open(os.path.join(examples, source), encoding="utf-8") as text:
            prose = text.read()
        name = os.path.splitext(os.path.basename(source))[0]
        page = os.path.join(work, name + ".html")
        with open(page, "w", encoding="utf-8") as out:
            out.write(prose_page(prose, name))
        pdf = os.path.join(work, name + ".pdf")
        print_to_pdf(page, pdf, work)
        made.append((name, page, pdf, prose))
    return made


def terms_of(prose, count=30):
    """The source's most frequent words of five letters or more, found by a rule of its own."""
    words = Counter(w.lower() for w in re.findall(r"[^\W\d_]{5,}", prose))
    return [w for w, _ in words.most_common(count)]


def term_arguments(terms):
    arguments = []
    for term in terms:
        arguments += ["-e", term]
    return arguments


def hit_words(hitview, document, terms):
    """The hits' words, in order, as `hitview hits` prints them."""
    lines = hitview_pages.run_hitview(hitview, "hits", *term_arguments(terms), document)
    return [line.split(" ", 2)[2].lower() for line in lines.splitlines()]


def hits(arguments):
    need(chromium() or "chromium", "pdftotext")
    failures = hitview_pages.Failures()
    for name, page, pdf, prose in make_documents(arguments.examples, arguments.work):
        terms = terms_of(prose)
        wanted = hit_words(arguments.hitview, page, terms)
        found = hit_words(arguments.hitview, pdf, terms)
        # Chromium neither hyphenates nor joins letters that the PDF's text would not give
        # back: every hit of the page is expected in the PDF, and the 1% is room for a word
        # Poppler splits where a line of the page breaks it.
        matcher = difflib.SequenceMatcher(None, wanted, found, autojunk=False)
        same = sum(block.size for block in matcher.get_matching_blocks())
        apart = max(len(wanted), len(found)) - same
        failures.check(len(wanted) > 20, "%s: only %d hits in the page" % (name, len(wanted)))
        failures.check(apart <= TOLERANCE * len(wanted),
                       "%s: %d of %d hits differ from the page's: %s" %
                       (name, apart, len(wanted),
                        [op for op in matcher.get_opcodes() if op[0] != "equal"][:5]))
        shown = hitview_pages.run_hitview(arguments.hitview, "show", "--color=never",
                                          *term_arguments(terms), pdf)
        marked = shown.count("[[") - prose.count("[[")  # the README writes of the markers
        failures.check(marked == len(found),
                       "%s: show marks %d hits of %d" % (name, marked, len(found)))
        print("%s: %d hits in the page, %d in the PDF, %d apart" %
              (name, len(wanted), len(found), apart))
    return hitview_pages.finish(failures)


def poppler_words(pdf):
    """Each page's words as pdftotext -bbox gives them: (text, left, top, right, bottom)."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                         check=True).stdout
    pages = []
    for page in re.findall(r"<page [^>]*>(.*?)</page>", out, re.S):
        words = []
        for match in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                                 r'yMax="([\d.]+)">(.*?)</word>', page):
            box = [float(match.group(k)) for k in range(1, 5)]
            words.append((html.unescape(match.group(5)).lower(), *box))
        pages.append(words)
    return pages


def over_word(box, word, words, slack=1.5):
    """Whether box (points: left, top, right, bottom) lies within a word of words that holds
    word, covering at least half of its width."""
    for text, left, top, right, bottom in words:
        if word not in text:
            continue
        inside = (box[0] >= left - slack and box[2] <= right + slack and
                  box[1] >= top - slack and box[3] <= bottom + slack)
        if inside and box[2] - box[0] >= 0.5 * (right - left) * len(word) / len(text):
            return True
    return False


MARKS_SCRIPT = """
var found = [];
var pages = document.querySelectorAll("div.hitview-pdf-page");
for (var p = 0; p < pages.length; ++p) {
    var page = pages[p].getBoundingClientRect();
    var marks = pages[p].querySelectorAll("h-m");
    for (var m = 0; m < marks.length; ++m) {
        var r = marks[m].getBoundingClientRect();
        found.push([p, marks[m].hasAttribute("c"), r.left - page.left, r.top - page.top,
                    r.right - page.left, r.bottom - page.top]);
    }
}
return found;
"""


def page(arguments):
    need(chromium() or "chromium", "pdftotext")
    failures = hitview_pages.Failures()
    documents = make_documents(arguments.examples, arguments.work)
    browser = hitview_pages.start_browser()
    try:
        for name, _, pdf, prose in documents:
            terms = terms_of(prose)
            words = hit_words(arguments.hitview, pdf, terms)
            shown = os.path.join(arguments.work, name + ".page.html")
            hitview_pages.run_hitview(arguments.hitview, "show", "--html", shown,
                                      *term_arguments(terms), pdf)
            browser.get("file://" + shown)
            marks = browser.execute_script(MARKS_SCRIPT)
            starts = [m for m in marks if not m[1]]
            failures.check(len(starts) == len(words),
                           "%s: %d marks start hits, hits counts %d" %
                           (name, len(starts), len(words)))
            boxes = poppler_words(pdf)
            hit = -1
            for mark in marks:
                hit += 0 if mark[1] else 1
                box = [v / CSS_PIXELS_PER_POINT for v in mark[2:]]
                failures.check(
                    hit < len(words) and over_word(box, words[hit], boxes[mark[0]]),
                    "%s: mark of hit %d (%s) at %s on page %d is over no such word" %
                    (name, hit, words[hit] if hit < len(words) else "?",
                     [round(v, 1) for v in box], mark[0] + 1))
            status = browser.execute_script(
                "var bar = document.documentElement.lastElementChild;"
                "return bar.shadowRoot.getElementById('status').textContent;")
            failures.check(status == "hit 1 of %d" % len(words),
                           "%s: the find bar says %r" % (name, status))
            hitview_pages.press(browser, "n")
            status = browser.execute_script(
                "var bar = document.documentElement.lastElementChild;"
                "return bar.shadowRoot.getElementById('status').textContent;")
            failures.check(status == "hit 2 of %d" % len(words),
                           "%s: after n the find bar says %r" % (name, status))
            if arguments.screenshot and name == "market":
                browser.save_screenshot(arguments.screenshot)
            print("%s: %d marks over %d hits" % (name, len(marks), len(words)))
    finally:
        hitview_pages.stop_browser(browser)
    return hitview_pages.finish(failures)


def highlights(pdf):
    """Per page (from 1), the highlight annotations' quadrilaterals as boxes in points from
    the page's top left, read by qpdf from the page objects' /Annots."""
    document = json.loads(subprocess.run(["qpdf", "--json", pdf], capture_output=True,
                                         check=True).stdout)
    objects = document["qpdf"][1]

    def value(reference):
        return objects.get("obj:" + reference, {}).get("value")

    found = []
    for number, page in enumerate(document["pages"], 1):
        page_object = value(page["object"])
        height = page_object["/MediaBox"][3]
        annotations = page_object.get("/Annots", [])
        if isinstance(annotations, str):
            annotations = value(annotations)
        for reference in annotations:
            annotation = value(reference)
            if annotation.get("/Subtype") != "/Highlight":
                continue
            quads = annotation["/QuadPoints"]
            boxes = []
            for q in range(0, len(quads), 8):
                xs = quads[q:q + 8:2]
                ys = quads[q + 1:q + 8:2]
                boxes.append([min(xs), height - max(ys), max(xs), height - min(ys)])
            found.append((number, boxes))
    return found


def run(arguments):
    return subprocess.run(arguments, capture_output=True, text=True)


def copy(arguments):
    need(chromium() or "chromium", "pdftotext", "qpdf")
    failures = hitview_pages.Failures()
    for name, page, pdf, prose in make_documents(arguments.examples, arguments.work):
        terms = terms_of(prose)
        words = hit_words(arguments.hitview, pdf, terms)
        out = os.path.join(arguments.work, name + ".highlighted.pdf")
        told = hitview_pages.run_hitview(arguments.hitview, "show", "--pdf", out,
                                         *term_arguments(terms), pdf)
        failures.check(told == "%s: %d hits\n" % (out, len(words)), "%s: said %r" % (name, told))
        found = highlights(out)
        failures.check(len(found) == len(words), "%s: %d highlights for %d hits" %
                       (name, len(found), len(words)))
        boxes = poppler_words(pdf)
        for k, (number, quads) in enumerate(found[:len(words)]):
            failures.check(all(over_word(q, words[k], boxes[number - 1]) for q in quads),
                           "%s: highlight %d (%s) on page %d at %s is over no such word" %
                           (name, k, words[k], number, quads))
        original = run(["pdftotext", pdf, "-"]).stdout
        failures.check(run(["pdftotext", out, "-"]).stdout == original,
                       "%s: the copy's text is not the original's" % name)
        print("%s: %d highlights" % (name, len(found)))
    # Never over what the run reads, and only of a PDF.
    _, page, pdf, _ = make_documents(arguments.examples, arguments.work)[0]
    before = open(pdf, "rb").read()
    over = run([arguments.hitview, "show", "--pdf", pdf, "-e", "budget", pdf])
    failures.check(over.returncode == 2 and len(over.stderr.splitlines()) == 1 and
                   open(pdf, "rb").read() == before,
                   "--pdf over its input: status %d, %r" % (over.returncode, over.stderr))
    not_pdf = os.path.join(arguments.work, "not-a-pdf.pdf")
    other = run([arguments.hitview, "show", "--pdf", not_pdf, "-e", "budget", page])
    failures.check(other.returncode == 1 and len(other.stderr.splitlines()) == 1 and
                   not os.path.exists(not_pdf),
                   "--pdf of HTML: status %d, %r" % (other.returncode, other.stderr))
    return hitview_pages.finish(failures)


def unreadable(arguments):
    need(chromium() or "chromium", "qpdf")
    failures = hitview_pages.Failures()
    _, _, pdf, _ = make_documents(arguments.examples, arguments.work)[0]
    whole = open(pdf, "rb").read()
    work = arguments.work
    cases = []

    def case(name, content, why):
        path = os.path.join(work, name)
        with open(path, "wb") as out:
            out.write(content)
        cases.append((path, why))

    case("cut-short.pdf", whole[:len(whole) // 2], "cut short")
    case("cut-at-end.pdf", whole[:-12], "cut short")
    garbage = bytes((k * 7919 + 13) % 251 for k in range(20000))
    case("garbage.pdf", b"%PDF-1.7\n" + garbage + b"\n%%EOF\n", "damaged")
    case("garbage-named-txt.txt", b"%PDF-1.7\n" + garbage + b"\n%%EOF\n", "damaged")
    encrypted = os.path.join(work, "encrypted.pdf")
    subprocess.run(["qpdf", "--encrypt", "reader", "owner", "256", "--", pdf, encrypted],
                   check=True)
    cases.append((encrypted, "needs a password"))
    for path, why in cases:
        for command in (["hits", "-e", "budget"], ["show", "-e", "budget"]):
            ran = run([arguments.hitview] + command + [path])
            failures.check(
                ran.returncode == 1 and ran.stdout == "" and
                re.fullmatch(r"hitview: cannot read the PDF %s: .*%s.*\n" %
                             (re.escape(path), why), ran.stderr) is not None,
                "%s %s: status %d, %r" % (command[0], os.path.basename(path), ran.returncode,
                                          ran.stderr))
    # An owner's password alone locks nothing a reader needs.
    open_to_all = os.path.join(work, "owner-only.pdf")
    subprocess.run(["qpdf", "--encrypt", "", "owner", "256", "--", pdf, open_to_all],
                   check=True)
    failures.check(run([arguments.hitview, "hits", "-e", "budget", open_to_all]).stdout ==
                   run([arguments.hitview, "hits", "-e", "budget", pdf]).stdout,
                   "the PDF with an owner's password alone reads otherwise")
    return hitview_pages.finish(failures)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["hits", "page", "copy", "unreadable"])
    parser.add_argument("--hitview", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--screenshot", default="")
    arguments = parser.parse_args()
    arguments.work = os.path.abspath(arguments.work)
    return {"hits": hits, "page": page, "copy": copy, "unreadable": unreadable}[
        arguments.mode](arguments)


if __name__ == "__main__":
    sys.exit(main())
