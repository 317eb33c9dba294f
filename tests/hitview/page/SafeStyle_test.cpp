// The document's CSS as the page keeps it: what styles stays, what loads is gone, however it
// is spelt.
#include <gtest/gtest.h>

#include "page/SafeStyle.h"

#include <string>

TEST(SafeStyle, KeepsWhatStylesAndLoadsNothing) {
    struct Case {
        const char* css;
        std::string written;
    };
    const Case cases[] = {
        {"p { color: red; margin: 0 1em }", "p { color: red; margin: 0 1em }"},
        {"body { background: url(http://elsewhere.example/b.png) blue }",
         "body { background: none blue }"},
        {"p{background:url( '../../../../etc/hosts' )}", "p{background:none}"},
        {"p{background:URL(\"a.png\")}", "p{background:none}"},
        {"p{background:u\\72l(a.png)}", "p{background:none}"},
        {"p{background:\\75 \\52 L(a.png)}", "p{background:none}"},
        {"p{background:url(a\\)b.png) red}", "p{background:none red}"},
        {"p{background:url(a(b.png) red}", "p{background:none red}"},
        {"p{background:image-set(\"a.png\" 1x, url(b.png) 2x)}", "p{background:none}"},
        {"p{background:-webkit-image-set(url(a.png) 1x)}", "p{background:none}"},
        {"p{background:cross-fade(url(a.png), url(b.png))}", "p{background:none}"},
        {"p{background:image(\"a.png\")}", "p{background:none}"},
        {"p{background:src(\"a.png\")}", "p{background:none}"},
        {"@import url(other/sheet.css); p{color:red}", " p{color:red}"},
        {"@import 'sheet.css' layer(x) screen;p{}", "p{}"},
        {"@IM\\70 ORT \"sheet.css\";p{}", "p{}"},
        {"@font-face { font-family: F; src: url(f.woff2), local(F) } p{font-family:F}",
         " p{font-family:F}"},
        {"@media print { @import 'x.css'; p { color: red } }",
         "@media print {  p { color: red } }"},
        {"@media screen { p { cursor: url(c.png), auto } }",
         "@media screen { p { cursor: none, auto } }"},
        {"--a: url(x.png); b: var(--a)", "--a: none; b: var(--a)"},
        // A part of the page stays: an SVG's filter, mask or marker.
        {"rect { filter: url(#f); mask: url( \"#m\" ) }",
         "rect { filter: url(#f); mask: url( \"#m\" ) }"},
        // Comments go; text inside a string or comment is no call.
        {"p/* url(a.png) */{content:\"url(a.png)\"}", "p {content:\"url(a.png)\"}"},
        {"p{content:'it\\'s'}q{background:url(a.png)}", "p{content:'it\\'s'}q{background:none}"},
        {"p{content:\"open\nq{background:url(a.png)}", "p{content:\"open\nq{background:none}"},
        {"x-url(a) -url(b) 1url(c)", "x-url(a) -url(b) 1url(c)"},
        // Nothing ends the style element or reaches a terminal.
        {"p::after{content:\"</style><script>\"}",
         "p::after{content:\"\\3c /style>\\3c script>\"}"},
        {"<!-- p{color:red} -->", " p{color:red} "},
        {"p{content:\"\x1b]0;owned\x07\"}", "p{content:\"\\1b ]0;owned\\7 \"}"},
        {"p{background:url(a.png", "p{background:none"},
        // Inside svg a reference is decoded before CSS reads the style.
        {"p{background:u&#114;l(a.png)}", "p{background:u\\26 #114;l(a.png)}"},
        {"p{background:&#x75;rl(a.png)}", "p{background:\\26 #x75;rl(a.png)}"},
        {".a { & .b { color: red } &:hover {} }", ".a { & .b { color: red } &:hover {} }"},
        {"@import", ""},
        {"u\\", "u\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(SafeStyle(c.css), c.written);
    }
}
