#!/usr/bin/env python3
"""Pages made by `hitview show --html`, opened in headless Chromium.

  hitview_pages.py find-bar --hitview PATH --fixtures DIR --work DIR [--screenshot PNG]
      Every hit is marked (as many as `hitview hits` counts), the find bar opens at the first
      hit, n and p (and Enter, Shift+Enter, the buttons) move the current hit and bring it
      into view, and nothing of a hostile document runs or loads.
  hitview_pages.py text --hitview PATH --fixtures DIR --work DIR
      The text the browser shows for a page (document.body.innerText, scripts off) holds as
      many hits as hitview finds in the page, within 0.5%.

Exits 77 (skipped) when Chromium, ChromeDriver or Selenium is missing.
"""

import argparse
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import threading

SKIPPED = 77
TOLERANCE = 0.005

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common import utils as selenium_utils
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
except ImportError:
    webdriver = None


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAILED: " + message)
        return condition


if webdriver is not None:
    class LoopbackService(Service):
        """ChromeDriver reached at 127.0.0.1: a machine without /etc/hosts (a fresh minimal
        Debian) cannot resolve "localhost", the name Selenium would use."""

        @property
        def service_url(self):
            return "http://127.0.0.1:%d" % self.port

        def is_connectable(self):
            return selenium_utils.is_connectable(self.port, host="127.0.0.1")


def launch_chromium(chromium, profile, width, height):
    """Chromium started here and attached to by its DevTools address, 127.0.0.1: ChromeDriver
    would reach a browser it started itself through "localhost"."""
    arguments = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=%d,%d" % (width, height),
                 "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium refuses to run as root otherwise
    process = subprocess.Popen(arguments + ["about:blank"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError("chromium exited at start (status %d)" % process.returncode)
        try:
            with open(port_file) as lines:
                port = lines.readline().strip()
            if port:
                return process, int(port)
        except OSError:
            pass
        time.sleep(0.05)
    process.kill()
    raise RuntimeError("chromium did not open its DevTools port within 30 s")


def start_browser(scripts=True, width=1100, height=800):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if webdriver is None or not chromium or not driver:
        print("skipped: needs chromium, chromedriver and python3-selenium (scripts/setup)")
        sys.exit(SKIPPED)
    profile = tempfile.mkdtemp(prefix="hitview-chromium-")
    process, port = launch_chromium(chromium, profile, width, height)
    options = webdriver.ChromeOptions()
    options.debugger_address = "127.0.0.1:%d" % port
    try:
        browser = webdriver.Chrome(service=LoopbackService(driver), options=options)
    except Exception:
        process.kill()
        process.wait()
        shutil.rmtree(profile, ignore_errors=True)
        raise
    browser.profile = profile
    browser.chromium = process
    if not scripts:
        browser.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    return browser


def stop_browser(browser):
    browser.quit()
    browser.chromium.terminate()
    try:
        browser.chromium.wait(timeout=10)
    except subprocess.TimeoutExpired:
        browser.chromium.kill()
        browser.chromium.wait()
    shutil.rmtree(browser.profile, ignore_errors=True)


def run_hitview(hitview, *arguments):
    run = subprocess.run([hitview] + list(arguments), capture_output=True, text=True,
                         encoding="utf-8", errors="replace")
    if run.returncode != 0:
        raise RuntimeError("hitview %s failed (%d): %s" %
                           (" ".join(arguments), run.returncode, run.stderr.strip()))
    return run.stdout


def hit_count(hitview, highlight):
    """What `hitview hits -c` prints; the hit lines counted where -c is not known yet."""
    counted = subprocess.run([hitview, "hits", "-c", highlight], capture_output=True, text=True)
    if counted.returncode == 0 and re.fullmatch(r"\d+\s*", counted.stdout):
        return int(counted.stdout)
    return len(run_hitview(hitview, "hits", highlight).splitlines())


class RequestLog(http.server.BaseHTTPRequestHandler):
    """A server on loopback that answers nothing and remembers every request."""
    requests = []

    def do_GET(self):
        RequestLog.requests.append(self.path)
        self.send_response(404)
        self.end_headers()

    do_POST = do_GET

    def log_message(self, *arguments):
        pass


def copy_fixture(fixtures, work, name, origin):
    with open(os.path.join(fixtures, name), encoding="utf-8") as source:
        text = source.read().replace("HITVIEW_TEST_ORIGIN", origin)
    path = os.path.join(work, name)
    with open(path, "w", encoding="utf-8") as target:
        target.write(text)
    return path


# The hostile document names elements to shadow document's methods: take them from the prototype.
ALL = "Document.prototype.querySelectorAll.call(document, %s)"
BY_ID = "Document.prototype.getElementById.call(document, %s)"

# The find bar lives in a shadow root, shown in the top layer; each hit's first mark opens it,
# the marks of its other pieces say "c".
STATE = """
const marks = [...ALL("h-m")];
let hit = -1;
const hitOf = marks.map(m => m.hasAttribute("c") ? hit : ++hit);
const current = marks.filter(m => m.classList.contains("hitview-current"));
const host = [...ALL("hitview-findbar")].find(h => h.shadowRoot);
const shadow = host ? host.shadowRoot : null;
const bar = host ? host.getBoundingClientRect() : {bottom: 0, top: 0, left: 0, right: 0};
const x = (bar.left + bar.right) / 2, y = (bar.top + bar.bottom) / 2;
const seen = current.length > 0 && current.every(m => {
    const r = m.getBoundingClientRect();
    const style = getComputedStyle(m);
    return r.top >= bar.bottom - 1 && r.bottom <= window.innerHeight + 1 && r.height > 0 &&
        style.visibility === "visible" && style.backgroundColor !== "rgba(0, 0, 0, 0)";
});
return {
    marks: marks.length,
    hits: hit + 1,
    status: shadow ? shadow.getElementById("status").textContent : "no bar",
    current: current.map(m => String(hitOf[marks.indexOf(m)])),
    inView: seen,
    barOnTop: !!host && bar.bottom - bar.top > 10 && document.elementFromPoint(x, y) === host &&
        host.matches(":popover-open") && getComputedStyle(host).display !== "none",
    scrollY: window.scrollY,
};
"""

# What a document could have done if anything of it had run or loaded.
TRACES = """
const owned = [document.documentElement, document.body].map(e => e.getAttribute("data-owned"));
const handlers = [...ALL("*")].flatMap(
    e => [...e.attributes].filter(a => a.name.startsWith("on")).map(a => e.localName + " " + a.name));
const links = [...ALL("[href]")].map(e => e.getAttribute("href"))
    .filter(h => /^\\s*javascript:/i.test(h));
return {
    owned: owned.filter(o => o !== null),
    title: document.title,
    scripts: document.scripts.length,
    frames: ALL("iframe, frame, object, embed, base").length,
    handlers: handlers,
    links: links,
    forged: [...ALL("[id^=hitview-], [class*=hitview-]")]
        .filter(e => e.localName !== "h-m" && e.className !== "hitview-raw")
        .map(e => e.outerHTML.slice(0, 80)),
    bars: ALL("hitview-findbar").length,
    bodyBackground: getComputedStyle(document.body).backgroundColor,
    fonts: [...document.fonts].map(f => f.family),
    violations: window.hitviewViolations || [],
};
"""

WATCH_VIOLATIONS = """
window.hitviewViolations = [];
document.addEventListener("securitypolicyviolation",
    e => window.hitviewViolations.push(e.violatedDirective + " " + e.blockedURI));
"""


def page_script(script):
    return re.sub(r"(ALL|BY_ID)\(([^()]*)\)",
                  lambda m: (ALL if m.group(1) == "ALL" else BY_ID) % m.group(2), script)


def press(browser, *keys, shift=False):
    actions = ActionChains(browser)
    if shift:
        actions.key_down(Keys.SHIFT)
    actions.send_keys(*keys)
    if shift:
        actions.key_up(Keys.SHIFT)
    actions.perform()


def check_find_bar(browser, failures, name, page, expected):
    browser.get("file://" + page)
    state = browser.execute_script(page_script(STATE))
    failures.check(state["hits"] == expected,
                   "%s: %d hits marked, hitview counts %d" % (name, state["hits"], expected))
    failures.check(state["marks"] >= state["hits"], "%s: fewer marks than hits" % name)
    if expected == 0:
        failures.check(state["status"] == "no hits", "%s: status %r" % (name, state["status"]))
        return
    failures.check(state["status"] == "hit 1 of %d" % expected,
                   "%s: opens at %r, not at the first hit" % (name, state["status"]))
    failures.check(state["current"][:1] == ["0"] and state["inView"],
                   "%s: the first hit is not outlined in view: %r" % (name, state))
    failures.check(state["barOnTop"], "%s: the find bar is hidden or drawn over: %r" % (name, state))

    # Each step moves the current hit and brings it into view; the ends wrap round.
    steps = [("n", False, 2), ("n", False, 3), ("p", False, 2), ("p", False, 1),
             ("p", False, expected), (Keys.ENTER, False, 1), (Keys.ENTER, True, expected)]
    for key, shift, wanted in steps:
        press(browser, key, shift=shift)
        state = browser.execute_script(page_script(STATE))
        failures.check(state["status"] == "hit %d of %d" % (wanted, expected),
                       "%s: after %r%s the bar says %r, not hit %d" %
                       (name, key, " with shift" if shift else "", state["status"], wanted))
        failures.check(state["inView"], "%s: hit %d is not in view" % (name, wanted))
    host = browser.find_element("css selector", "hitview-findbar")
    host.shadow_root.find_element("css selector", "#next").click()
    state = browser.execute_script(page_script(STATE))
    failures.check(state["status"] == "hit 1 of %d" % expected,
                   "%s: the next button leads to %r" % (name, state["status"]))


def check_hidden(browser, failures, hitview, work):
    """A page hiding hits each way a page can (a style sheet's rule on its menu, the hidden
    attribute, an inline display:none and visibility:hidden, a closed <details>): the bar counts
    the hits a reader can see, says how many more are hidden, never opens or stops on a hidden
    one, and opens the details to show the hit folded in it."""
    page = os.path.join(work, "hidden.page.html")
    run_hitview(hitview, "show", "--html", page, os.path.join(work, "hidden.hl"))
    browser.get("file://" + page)
    state = browser.execute_script(page_script(STATE))
    failures.check(state["hits"] == 7, "hidden: %d hits marked, not 7" % state["hits"])
    # Hits 0 (menu), 2 (hidden), 3 (display:none), 4 (visibility) are hidden; 5 is folded.
    steps = [(None, 1, "1"), ("n", 2, "5"), ("n", 3, "6"), ("n", 1, "1"), ("p", 3, "6"),
             ("p", 2, "5")]
    for key, wanted, hit in steps:
        if key:
            press(browser, key)
            state = browser.execute_script(page_script(STATE))
        failures.check(state["status"] == "hit %d of 3, 4 more hidden" % wanted,
                       "hidden: after %r the bar says %r, not hit %d" % (key, state["status"], wanted))
        failures.check(state["current"][:1] == [hit] and state["inView"],
                       "hidden: after %r hit %s is not outlined in view: %r" % (key, hit, state))
    opened = browser.execute_script("return document.querySelector('details').open")
    failures.check(opened, "hidden: the details holding a hit stayed closed")
    # The viewer's own reading of what the page hides, its style sheet's rule included, is
    # the browser's: the hits --json marks hidden are the ones the bar leaves out.
    hits = [json.loads(line) for line in
            run_hitview(hitview, "hits", "--json", os.path.join(work, "hidden.hl")).splitlines()]
    hidden = [i for i, hit in enumerate(hits) if hit.get("hidden")]
    failures.check(hidden == [0, 2, 3, 4],
                   "hidden: hits --json marks hits %r hidden, not 0, 2, 3 and 4" % hidden)


def check_opener(browser, failures, page):
    """The hostile link asks to keep its opener; the page it opens must find none, and the
    hitview tab must stay where it was."""
    browser.get("file://" + page)
    before = browser.current_window_handle
    link = browser.find_element("id", "tabnab")
    browser.execute_script("arguments[0].scrollIntoView({block: 'center'})", link)
    link.click()
    deadline = time.monotonic() + 10
    while len(browser.window_handles) < 2 and time.monotonic() < deadline:
        time.sleep(0.05)
    opened = [h for h in browser.window_handles if h != before]
    if not failures.check(opened, "hostile: the link opened no tab"):
        return
    browser.switch_to.window(opened[0])
    deadline = time.monotonic() + 10
    while browser.title not in ("no opener", "had an opener") and time.monotonic() < deadline:
        time.sleep(0.05)
    failures.check(browser.title == "no opener",
                   "hostile: the opened page says %r" % browser.title)
    browser.close()
    browser.switch_to.window(before)
    failures.check(browser.current_url == "file://" + page,
                   "hostile: the opened page sent the hitview tab to %r" % browser.current_url)


def check_terminal(hitview, failures, highlight):
    """show on a terminal: the only escapes are hitview's own colours, and there is no bell."""
    shown = run_hitview(hitview, "show", "--color=always", highlight)
    own = re.sub(r"\x1b\[(1;30;43|0)m", "", shown)
    failures.check(not re.search(r"[\x00-\x08\x0b-\x1f\x7f]", own.replace("\r\n", "\n")),
                   "hostile: show wrote control bytes of the document to the terminal")
    failures.check("\\x1b]0;owned\\x07" in shown, "hostile: show lost the escaped title change")


# Text of a Word document that reads as markup: on the page it must stay text.
WORD_SOURCE = r"""# Harbour notice

The harbour \<script\>document.documentElement.setAttribute("data-owned", "word text")\</script\>
opens at dawn. \<img src=x onerror="document.body.setAttribute('data-owned', 'word img')"\>

- The harbour master keeps the keys.
- The harbour bell rings at noon.

| Berth | Harbour dues |
|-------|--------------|
| north | harbour rate |
"""


def check_word_document(browser, failures, hitview, pandoc, work):
    """A Word document pandoc makes: its page is a plain rendering whose find bar steps
    through its hits, and whose text, whatever it says, never runs."""
    source = os.path.join(work, "notice.md")
    with open(source, "w", encoding="utf-8") as out:
        out.write(WORD_SOURCE)
    document = os.path.join(work, "notice.docx")
    subprocess.run([pandoc, "--from", "markdown", source, "-o", document], check=True)
    highlight = os.path.join(work, "notice.hl")
    with open(highlight, "w", encoding="utf-8") as out:
        out.write('<XML>\n<HEAD>\n<LINK HREF="notice.docx" TITLE="A Word notice">\n</HEAD>\n'
                  '<BODY>\n<HIGHLIGHT>\n<LOCATION CONTENT="harbour">\n</HIGHLIGHT>\n</BODY>\n'
                  '</XML>\n')
    page = os.path.join(work, "notice.page.html")
    run_hitview(hitview, "show", "--html", page, highlight)
    check_find_bar(browser, failures, "word document", page, hit_count(hitview, highlight))
    browser.get("file://" + page)
    traces = browser.execute_script(page_script(TRACES))
    failures.check(not traces["owned"], "word document: its text ran: %r" % traces["owned"])
    failures.check(traces["scripts"] == 1, "word document: %d scripts" % traces["scripts"])
    failures.check(not traces["handlers"], "word document: handlers %r" % traces["handlers"])
    shown = browser.execute_script(
        "return [document.querySelector('h1').innerText,"
        " document.querySelector('.hitview-part').innerText, document.body.innerText]")
    failures.check(shown[0] == "Harbour notice" and shown[1] == "word/document.xml" and
                   "<script>" in shown[2],
                   "word document: its heading, part or text is not shown: %r" % shown[:2])

    # An EPUB chapter's hidden text stays hidden on the page, and its hits are told apart.
    source = os.path.join(work, "hiding.md")
    with open(source, "w", encoding="utf-8") as out:
        out.write("# Hiding\n\nA harbour line.\n\n<p hidden>The hidden harbour line.</p>\n\n"
                  'One <span style="display:none">harbour</span> and the harbour.\n')
    book = os.path.join(work, "hiding.epub")
    subprocess.run([pandoc, "--metadata", "title=Hiding", source, "-o", book], check=True)
    page = os.path.join(work, "hiding.page.html")
    run_hitview(hitview, "show", "--html", page, "-e", "harbour", book)
    browser.get("file://" + page)
    state = browser.execute_script(page_script(STATE))
    failures.check(state["status"] == "hit 1 of 2, 2 more hidden",
                   "epub: the bar says %r of its hidden hits" % state["status"])


def many_hits(browser, failures, hitview, work):
    """Two million hits: the page marks as many as a browser opens in time, says how many it
    leaves unmarked, and opens (measured and printed here, not held to a time by a test)."""
    text = os.path.join(work, "many.txt")
    with open(text, "w") as out:
        out.write(("ferry boat " * 10 + "\n") * 200000)
    page = os.path.join(work, "many.page.html")
    made = subprocess.run([hitview, "show", "--html", page, "-e", "ferry", text],
                          capture_output=True, text=True)
    failures.check(made.returncode == 0, "many: hitview failed: %s" % made.stderr)
    failures.check("the page marks the first 200000 of 2000000 hits" in made.stderr,
                   "many: hitview did not say the page is cut: %r" % made.stderr)
    print("many: the page of 2,000,000 hits is %.1f MB" % (os.path.getsize(page) / 1e6))
    browser.set_page_load_timeout(170)
    start = time.monotonic()
    browser.get("file://" + page)
    state = browser.execute_script(page_script(STATE))
    print("many: opened in Chromium in %.1f s, the bar says %r" %
          (time.monotonic() - start, state["status"]))
    failures.check(state["status"] == "hit 1 of 200000 (the first of 2000000 hits)",
                   "many: the bar says %r" % state["status"])
    failures.check(state["inView"] and state["barOnTop"], "many: %r" % state)


def find_bar(arguments):
    failures = Failures()
    work = arguments.work
    os.makedirs(work, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), RequestLog)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    origin = "http://127.0.0.1:%d" % server.server_address[1]
    for name in ["manual.html", "manual.hl", "hostile.html", "hostile.hl", "opened.html",
                 "hidden.html", "hidden.hl"]:
        copy_fixture(arguments.fixtures, work, name, origin)
    # What the hostile page links from another folder: it must not apply.
    os.makedirs(os.path.join(work, "other"), exist_ok=True)
    with open(os.path.join(work, "other", "sheet.css"), "w") as sheet:
        sheet.write("body { background: rgb(1, 2, 3) !important; }\n")
    cases = [("manual", os.path.join(work, "manual.hl")),
             ("hostile", os.path.join(work, "hostile.hl")),
             ("plain text", os.path.join(arguments.examples, "report.hl"))]

    browser = start_browser()
    try:
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                {"source": WATCH_VIOLATIONS})
        for name, highlight in cases:
            page = os.path.join(work, name.replace(" ", "-") + ".page.html")
            run_hitview(arguments.hitview, "show", "--html", page, highlight)
            check_find_bar(browser, failures, name, page, hit_count(arguments.hitview, highlight))
            if name == "hostile":
                browser.get("file://" + page)
                traces = browser.execute_script(page_script(TRACES))
                failures.check(not traces["owned"], "hostile: its code ran: %r" % traces["owned"])
                failures.check(traces["title"] == "Harbour notice",
                               "hostile: the title became %r" % traces["title"])
                failures.check(traces["scripts"] == 1, "hostile: %d scripts" % traces["scripts"])
                failures.check(traces["frames"] == 0, "hostile: frames or plug-ins are left")
                failures.check(not traces["handlers"], "hostile: handlers %r" % traces["handlers"])
                failures.check(not traces["links"], "hostile: links %r" % traces["links"])
                failures.check(not traces["forged"],
                               "hostile: its forged bar or marks stayed: %r" % traces["forged"])
                failures.check(traces["bars"] == 1, "hostile: %d find bars" % traces["bars"])
                failures.check(traces["bodyBackground"] != "rgb(1, 2, 3)",
                               "hostile: a style sheet from another folder applied")
                failures.check("Forged" not in traces["fonts"], "hostile: its font face stayed")
                # Blocked by the policy would be too late: it must not have been there at all.
                failures.check(not traces["violations"],
                               "hostile: left for the policy: %r" % traces["violations"])
                check_opener(browser, failures, page)
                check_terminal(arguments.hitview, failures, highlight)
            if name == "manual" and arguments.screenshot:
                browser.get("file://" + page)
                press(browser, *["n"] * 16)
                # Into the run's own folder first: a run beside this one may be writing it too.
                shot = os.path.join(work, "page.png")
                browser.save_screenshot(shot)
                os.makedirs(os.path.dirname(os.path.abspath(arguments.screenshot)), exist_ok=True)
                part = "%s.%d.part" % (arguments.screenshot, os.getpid())
                shutil.copyfile(shot, part)
                os.replace(part, arguments.screenshot)
        if arguments.pandoc:
            check_word_document(browser, failures, arguments.hitview, arguments.pandoc, work)
        check_hidden(browser, failures, arguments.hitview, work)
        many_hits(browser, failures, arguments.hitview, work)
        failures.check(not RequestLog.requests,
                       "requests reached the loopback server: %r" % RequestLog.requests)
    finally:
        stop_browser(browser)
        server.shutdown()
    return finish(failures)


def long_log(path):
    """A month of six-minute readings from a tide gauge, as the logger's web page lists them:
    about 7,400 rows with notes between the days."""
    flags = ["good", "good", "good", "good", "good", "good", "good", "suspect", "good"]
    lines = ["<!DOCTYPE html>", "<html lang=\"en\"><head><meta charset=\"utf-8\">",
             "<title>Tidewater 4 &ndash; March log</title>",
             "<style>td { padding: 0 0.6em; } .day { margin-top: 1.5em; }</style></head><body>",
             "<h1>Tide log, March 2026</h1>",
             "<p>Six-minute readings above chart datum, quality flag after each reading.</p>"]
    for day in range(1, 32):
        lines.append("<h2 class=\"day\">March %d</h2>" % day)
        lines.append("<p>Day %d: wind %s force %d, the gauge&rsquo;s battery at %d&nbsp;%%."
                     "</p>" % (day, ["SW", "W", "NW", "S"][day % 4], 2 + day % 5, 100 - day))
        lines.append("<table><tr><th>Time (UTC)</th><th>Height</th><th>Water</th>"
                     "<th>Flag</th></tr>")
        for step in range(240):
            height = 2.5 + 1.8 * ((step * 7 + day * 13) % 124 - 62) / 62.0
            lines.append("<tr><td>%02d:%02d</td><td>%.3f&nbsp;m</td><td>%.1f&deg;C</td>"
                         "<td>%s</td></tr>" % (step // 10, step % 10 * 6, height,
                                               8 + (day % 7) / 2.0,
                                               flags[(step + day) % len(flags)]))
        lines.append("</table>")
    lines.append("</body></html>")
    with open(path, "w", encoding="utf-8") as page:
        page.write("\n".join(lines) + "\n")


def text(arguments):
    failures = Failures()
    work = arguments.work
    os.makedirs(work, exist_ok=True)
    pages = []
    for name in ["manual", "book"]:
        copy_fixture(arguments.fixtures, work, name + ".html", "")
        copy_fixture(arguments.fixtures, work, name + ".hl", "")
        pages.append(name)
    long_log(os.path.join(work, "log.html"))
    with open(os.path.join(work, "manual.hl"), encoding="utf-8") as manual:
        terms = "\n".join(['<LOCATION CONTENT="%s">' % t for t in ["good", "suspect", "the"]])
        highlight = re.sub(r"<HIGHLIGHT>.*</HIGHLIGHT>", "<HIGHLIGHT>\n%s\n</HIGHLIGHT>" % terms,
                           manual.read().replace("manual.html", "log.html"), flags=re.S)
    with open(os.path.join(work, "log.hl"), "w", encoding="utf-8") as log:
        log.write(highlight)
    pages.append("log")

    browser = start_browser(scripts=False)
    try:
        for name in pages:
            browser.get("file://" + os.path.join(work, name + ".html"))
            shown = browser.execute_cdp_cmd(
                "Runtime.evaluate",
                {"expression": "document.body.innerText", "returnByValue": True})["result"]["value"]
            with open(os.path.join(work, name + ".txt"), "w", encoding="utf-8") as out:
                out.write(shown)
            # The same terms looked for in the browser's text, as a plain-text document.
            with open(os.path.join(work, name + ".hl"), encoding="utf-8") as source:
                highlight = source.read()
            with open(os.path.join(work, name + ".text.hl"), "w", encoding="utf-8") as target:
                target.write(highlight.replace(name + ".html", name + ".txt"))
            in_page = hit_count(arguments.hitview, os.path.join(work, name + ".hl"))
            in_text = hit_count(arguments.hitview, os.path.join(work, name + ".text.hl"))
            print("%s: %d hits in the page, %d in the text the browser shows" %
                  (name, in_page, in_text))
            failures.check(in_page > 0, "%s: no hits at all" % name)
            failures.check(abs(in_page - in_text) <= TOLERANCE * max(in_page, in_text),
                           "%s: %d hits against %d, more than 0.5%% apart" %
                           (name, in_page, in_text))
    finally:
        stop_browser(browser)
    return finish(failures)


def finish(failures):
    if failures.messages:
        print("%d checks failed" % len(failures.messages))
        return 1
    print("all checks passed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["find-bar", "text"])
    parser.add_argument("--hitview", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--examples", default="")
    parser.add_argument("--work", required=True)
    parser.add_argument("--screenshot", default="")
    parser.add_argument("--pandoc", default="",
                        help="makes a Word document whose page is checked too")
    arguments = parser.parse_args()
    arguments.work = os.path.abspath(arguments.work)
    return find_bar(arguments) if arguments.mode == "find-bar" else text(arguments)


if __name__ == "__main__":
    sys.exit(main())
