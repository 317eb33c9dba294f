// The find bar of a page written by hitview show --html: "hit k of N", previous and next
// (buttons, n and p, Enter and Shift+Enter), the current hit outlined and brought into view.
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

        function outline(on) {
            var end = current + 1 < starts.length ? starts[current + 1] : marks.length;
            for (var k = starts[current]; k < end; ++k) {
                call.call(on ? add : remove, classes(marks[k]), "hitview-current");
            }
        }
        function show(wanted) {
            outline(false);
            current = (wanted + starts.length) % starts.length;
            outline(true);
            setText(status, "hit " + (current + 1) + " of " + starts.length +
                    (allHits ? " (the first of " + allHits + " hits)" : ""));
            scrollTo(marks[starts[current]], {block: "center", inline: "nearest"});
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
            show(current - 1);
        });
        listen(next, "click", function () {
            show(current + 1);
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
                show(current + step);
            }
        }, true);
        show(current);
    }

    if (readyState(document) === "loading") {
        listen(document, "DOMContentLoaded", start);
    } else {
        start();
    }
})();
