// The find bar of a page written by hitview show --html: "hit k of N", previous and next
// (buttons, n and p, Enter and Shift+Enter), the current hit outlined and brought into view.
// The document around it is untrusted: a named element can shadow a method of document, so
// every DOM method used here is taken from its prototype before the document is read.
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
    var byId = method(Document, "getElementById");
    var select = method(Document, "querySelectorAll");
    var listen = method(EventTarget, "addEventListener");
    var attribute = method(Element, "getAttribute");
    var scrollTo = method(Element, "scrollIntoView");
    var classes = getter(Element, "classList");
    var localName = getter(Element, "localName");
    var editable = getter(HTMLElement, "isContentEditable");
    var readyState = getter(Document, "readyState");
    var setText = setter(Node, "textContent");
    var setDisabled = setter(HTMLButtonElement, "disabled");
    var add = DOMTokenList.prototype.add;
    var remove = DOMTokenList.prototype.remove;

    function start() {
        var bar = byId(document, "hitview-findbar");
        var status = byId(document, "hitview-status");
        var previous = byId(document, "hitview-previous");
        var next = byId(document, "hitview-next");
        if (!bar || !status || !previous || !next) {
            return;
        }
        // A hit split by the document's markup has a mark in each piece.
        var hits = [];
        var position = Object.create(null);
        var marks = select(document, "mark.hitview-hit");
        for (var i = 0; i < marks.length; ++i) {
            var index = attribute(marks[i], "data-hitview-hit");
            if (!(index in position)) {
                position[index] = hits.length;
                hits.push([]);
            }
            hits[position[index]].push(marks[i]);
        }
        if (hits.length === 0) {
            setText(status, "no hits");
            setDisabled(previous, true);
            setDisabled(next, true);
            return;
        }
        var first = attribute(bar, "data-first");
        var current = first in position ? position[first] : 0;

        function outline(on) {
            var pieces = hits[current];
            for (var k = 0; k < pieces.length; ++k) {
                call.call(on ? add : remove, classes(pieces[k]), "hitview-current");
            }
        }
        function show(wanted) {
            outline(false);
            current = (wanted + hits.length) % hits.length;
            outline(true);
            setText(status, "hit " + (current + 1) + " of " + hits.length);
            scrollTo(hits[current][0], {block: "center", inline: "nearest"});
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
            if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing ||
                takesTyping(event.target)) {
                return;
            }
            var step = 0;
            if (event.key === "n" || event.key === "p") {
                step = event.key === "n" ? 1 : -1;
            } else if (event.key === "Enter") {
                if (event.target instanceof Element && localName(event.target) === "button") {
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
