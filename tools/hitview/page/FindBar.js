// The find bar of a page written by hitview show --html: "hit k of N", previous and next
// (buttons, n and p, Enter and Shift+Enter), the current hit outlined and brought into view.
// Only the hits a reader can see are counted and stepped through; those in text the page hides
// are told as "M more hidden", and a hit folded in a closed <details> is opened when reached.
// The document around it is untrusted: a named element can shadow a method of document, so
// every DOM method used here is taken from its prototype before the document is read. The bar
// is built here, in a shadow root the document's style rules cannot reach (its host's own
// rules, all !important, outweigh theirs), and shown as a popover, in the top layer, above
// anything the document draws.
(function () {
    "use strict";
    var call = Function.prototype.call;
    function method(owner, name) {
        var found = owner.prototype[name];
        return function (self) {
            return call.apply(found, arguments);
        };
    }
    function getter(owner, name) {
        var found = Object.getOwnPropertyDescriptor(owner.prototype, name).get;
        return function (self) {
            return call.call(found, self);
        };
    }
    function setter(owner, name) {
        var found = Object.getOwnPropertyDescriptor(owner.prototype, name).set;
        return function (self, value) {
            call.call(found, self, value);
        };
    }
    var byTag = method(Document, "querySelectorAll");
    var create = method(Document, "createElement");
    var createText = method(Document, "createTextNode");
    var listen = method(EventTarget, "addEventListener");
    var attribute = method(Element, "getAttribute");
    var hasAttribute = method(Element, "hasAttribute");
    var setAttribute = method(Element, "setAttribute");
    var attachShadow = method(Element, "attachShadow");
    var append = method(Node, "appendChild");
    var showPopover = method(HTMLElement, "showPopover");
    var scrollTo = method(Element, "scrollIntoView");
    var path = method(Event, "composedPath");
    var rects = method(Element, "getClientRects");
    var seenByBrowser = Element.prototype.checkVisibility ? method(Element, "checkVisibility") : null;
    var computed = window.getComputedStyle;
    var parent = getter(Node, "parentElement");
    var classes = getter(Element, "classList");
    var localName = getter(Element, "localName");
    var editable = getter(HTMLElement, "isContentEditable");
    var readyState = getter(Document, "readyState");
    var root = getter(Document, "documentElement");
    var setText = setter(Node, "textContent");
    var setDisabled = setter(HTMLButtonElement, "disabled");
    var add = DOMTokenList.prototype.add;
    var remove = DOMTokenList.prototype.remove;
    var script = getter(Document, "currentScript")(document);
    var title = attribute(script, "data-title") || "";
    var documentPath = attribute(script, "data-path") || "";
    var allHits = attribute(script, "data-all");

    var style =
        ":host { all: initial !important; display: block !important; position: fixed !important;" +
        " inset: 0 0 auto 0 !important; margin: 0 !important; padding: 0 !important;" +
        " border: 0 !important; width: auto !important; height: auto !important;" +
        " max-width: none !important; max-height: none !important; overflow: visible !important;" +
        " z-index: 2147483647 !important; visibility: visible !important; opacity: 1 !important;" +
        " transform: none !important; filter: none !important; clip-path: none !important;" +
        " mask: none !important; background: transparent !important; }\n" +
        ":host::backdrop { display: none !important; }\n" +
        "div { display: flex; align-items: center; gap: 0.5em; padding: 0.4em 0.8em;" +
        " background: #eef1f4; color: #1f2328; border-bottom: 1px solid #c9ced6;" +
        " font: 14px/1.4 sans-serif; text-align: left; }\n" +
        "button { font: inherit; min-width: 2.2em; padding: 0.1em 0.5em; color: inherit;" +
        " background: #fff; border: 1px solid #9aa4b0; border-radius: 4px; cursor: pointer; }\n" +
        "button:disabled { opacity: 0.5; cursor: default; }\n" +
        "#status { min-width: 7em; font-variant-numeric: tabular-nums; }\n" +
        "#title { flex: 1; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }\n";

    function element(name, parent, attributes, text) {
        var made = create(document, name);
        for (var key in attributes) {
            setAttribute(made, key, attributes[key]);
        }
        if (text !== undefined) {
            setText(made, text);
        }
        append(parent, made);
        return made;
    }

    function start() {
        var host = create(document, "hitview-findbar");
        var shadow = attachShadow(host, {mode: "open"});
        element("style", shadow, {}, style);
        var bar = element("div", shadow, {role: "search"});
        var previous = element("button", bar, {type: "button", id: "previous",
            title: "Previous hit (p, Shift+Enter)", "aria-label": "Previous hit"}, "\u25b2");
        var next = element("button", bar, {type: "button", id: "next",
            title: "Next hit (n, Enter)", "aria-label": "Next hit"}, "\u25bc");
        var status = element("span", bar, {id: "status"});
        var heading = element("span", bar, {id: "title"});
        element("b", heading, {}, title);
        append(heading, createText(document, " \u2014 " + documentPath));
        setAttribute(host, "popover", "manual");
        append(root(document), host);
        showPopover(host);

        // A hit split by the document's markup has a mark in each piece: the first opens it,
        // the others say they continue it.
        var marks = byTag(document, "h-m");
        var starts = [];
        var current = 0;
        for (var i = 0; i < marks.length; ++i) {
            if (!hasAttribute(marks[i], "c")) {
                if (hasAttribute(marks[i], "o")) {
                    current = starts.length;
                }
                starts.push(i);
            }
        }
        if (starts.length === 0) {
            setText(status, "no hits");
            setDisabled(previous, true);
            setDisabled(next, true);
            return;
        }

        // Each hit is judged when the bar starts and again when a step reaches it: the page
        // may open or close what hides it. A hit inside a closed <details> is folded, not
        // hidden: reaching it opens the details, as a browser's own find does.
        var VISIBLE = 0, FOLDED = 1, HIDDEN = 2;
        var states = [];
        var hidden = 0;
        function shown(mark) {
            var boxes = rects(mark);
            if (boxes.length === 0 || (boxes[0].width === 0 && boxes[0].height === 0)) {
                return false;
            }
            if (seenByBrowser) {
                return seenByBrowser(mark, {checkVisibilityCSS: true, visibilityProperty: true,
                                            contentVisibilityAuto: false});
            }
            return call.call(computed, window, mark).visibility === "visible";
        }
        function closedDetails(mark) {
            var found = [];
            var inSummary = false;
            for (var up = parent(mark); up !== null; up = parent(up)) {
                var name = localName(up);
                if (name === "summary") {
                    inSummary = true;
                } else if (name === "details") {
                    if (!inSummary && !hasAttribute(up, "open")) {
                        found.push(up);
                    }
                    inSummary = false;
                }
            }
            return found;
        }
        function judge(hit) {
            var mark = marks[starts[hit]];
            var state = shown(mark) ? VISIBLE : closedDetails(mark).length > 0 ? FOLDED : HIDDEN;
            if (states[hit] !== state) {
                hidden += (state === HIDDEN ? 1 : 0) - (states[hit] === HIDDEN ? 1 : 0);
                states[hit] = state;
            }
            return state;
        }
        function reveal(hit) {
            var folds = closedDetails(marks[starts[hit]]);
            for (var f = 0; f < folds.length; ++f) {
                setAttribute(folds[f], "open", "");
            }
            return judge(hit) === VISIBLE;
        }
        // The next hit from wanted on, in the step's direction, that can be brought into view.
        function reachable(wanted, step) {
            for (var tried = 0; tried < starts.length; ++tried) {
                var hit = ((wanted + step * tried) % starts.length + starts.length) % starts.length;
                var state = judge(hit);
                if (state === VISIBLE || (state === FOLDED && reveal(hit))) {
                    return hit;
                }
            }
            return -1;
        }
        for (var h = 0; h < starts.length; ++h) {
            judge(h);
        }
        function outline(on) {
            var end = current + 1 < starts.length ? starts[current + 1] : marks.length;
            for (var k = starts[current]; k < end; ++k) {
                call.call(on ? add : remove, classes(marks[k]), "hitview-current");
            }
        }
        function describe() {
            var more = hidden > 0 ? ", " + hidden + " more hidden" : "";
            var cut = allHits ? " (the first of " + allHits + " hits)" : "";
            if (current < 0) {
                return "no visible hits" + more.replace(", ", ": ") + cut;
            }
            var before = 0;
            for (var b = 0; b < current; ++b) {
                before += states[b] === HIDDEN ? 0 : 1;
            }
            return "hit " + (before + 1) + " of " + (starts.length - hidden) + more + cut;
        }
        function show(wanted, step) {
            if (current >= 0) {
                outline(false);
            }
            var found = reachable(wanted, step);
            if (found < 0) {
                current = -1;
                setText(status, describe());
                setDisabled(previous, true);
                setDisabled(next, true);
                return;
            }
            current = found;
            outline(true);
            setText(status, describe());
            scrollTo(marks[starts[current]], {block: "center", inline: "nearest"});
        }
        // The page opens on a hit in view as it stands; a folded one only when none is.
        function opening() {
            for (var tried = 0; tried < starts.length; ++tried) {
                var hit = (current + tried) % starts.length;
                if (states[hit] === VISIBLE) {
                    return hit;
                }
            }
            return current;
        }
        function takesTyping(target) {
            if (!(target instanceof Element)) {
                return false;
            }
            var name = localName(target);
            return name === "input" || name === "select" || name === "textarea" ||
                   (target instanceof HTMLElement && editable(target));
        }

        listen(previous, "click", function () {
            show(current - 1, -1);
        });
        listen(next, "click", function () {
            show(current + 1, 1);
        });
        listen(document, "keydown", function (event) {
            var target = path(event)[0];
            if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing ||
                takesTyping(target)) {
                return;
            }
            var step = 0;
            if (event.key === "n" || event.key === "p") {
                step = event.key === "n" ? 1 : -1;
            } else if (event.key === "Enter") {
                if (target instanceof Element && localName(target) === "button") {
                    return; // the button takes its own Enter
                }
                step = event.shiftKey ? -1 : 1;
            }
            if (step !== 0) {
                event.preventDefault();
                if (current >= 0) {
                    show(current + step, step);
                }
            }
        }, true);
        show(opening(), 1);
    }

    if (readyState(document) === "loading") {
        listen(document, "DOMContentLoaded", start);
    } else {
        start();
    }
})();
