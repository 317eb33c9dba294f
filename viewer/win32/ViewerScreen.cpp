// GDI painting and scrolling of the reference viewer. The layout is rebuilt when the text
// or the window width changes; painting touches only the lines in view.
#include "ViewerScreen.h"

#include "viewer/ReferenceViewerSettings.h"
#include "viewer/ViewerDocument.h"
#include "text/Windows1252.h"

#include <tqxmlview.h>

#include <algorithm>
#include <cstring>

namespace {

// Turns a document's text into wrapped lines, paints those in view with GDI, and keeps a scroll
// position and a current hit over them. Window messages enter through OnWindowMessage and become
// layout, scrolling, hit movement or painting. The layout and the copy of the marks are caches,
// each with its own flag that says when it must be rebuilt. Scrolling goes through ScrollTo, which
// keeps the top line in range, and changes of the current hit go through SetCurrentHit, which
// tells the parent window.
const int kMargin = 6;

} // namespace

// The first conversion call only measures and the second fills the string; as the byte count is
// passed explicitly, neither counts a terminating zero. Empty input leaves early because
// MultiByteToWideChar fails on a length of zero. If measuring gives nothing, UTF-8 input falls
// through to the single-byte table, which makes exactly one UTF-16 unit of each byte.
std::wstring WideText(const std::string& bytes, bool utf8) {
    std::wstring wide;
    if (bytes.empty()) {
        return wide;
    }
    if (utf8) {
        int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        if (length > 0) {
            wide.resize(size_t(length));
            MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &wide[0], length);
            return wide;
        }
    }
    // Windows-1252 by the viewer's own table, whatever the system's code page; every code it
    // maps to lies in the Basic Multilingual Plane.
    wide.reserve(bytes.size());
    for (unsigned char byte : bytes) {
        wide.push_back(wchar_t(Windows1252ToUnicode(byte)));
    }
    return wide;
}

ViewerScreen::ViewerScreen(HWND window) : window(window) {
    // DEFAULT_CHARSET: the font's glyphs for every script it has, not the ANSI page's alone.
    font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       FIXED_PITCH | FF_MODERN, L"Courier New");
    HDC dc = GetDC(window);
    if (dc) {
        // Measured with the font that Paint will select, stock fallback included, so that columns
        // and line steps fit what is drawn. Without a DC or metrics the header's 8 by 16 stays.
        HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(ANSI_FIXED_FONT));
        TEXTMETRICW metrics;
        if (GetTextMetricsW(dc, &metrics)) {
            charWidth = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
            lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
            // VisibleLines divides by this height and Paint steps by it, so it must stay above
            // zero.
            if (lineHeight <= 0) {
                lineHeight = 16;
            }
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
}

ViewerScreen::~ViewerScreen() {
    // Only the created font is owned here; the stock font used in its place is never stored in
    // this field.
    if (font) {
        DeleteObject(font);
    }
}

int ViewerScreen::VisibleLines() const {
    RECT client;
    GetClientRect(window, &client);
    // Whole lines below the top margin: a client height of 406 with lines of 16 gives 400 / 16 =
    // 25. The floor of one keeps paging moving in a very low window.
    int lines = (client.bottom - client.top - kMargin) / lineHeight;
    return lines > 1 ? lines : 1;
}

// The order matters: SetCurrentHit may send a notice that counts the marks, so they are declared
// stale first, and Resize builds with the new encoding and scrolls to the new top line.
void ViewerScreen::DocumentChanged(const ViewerDocument& document) {
    laidOut = false;
    marksStale = true;
    topLine = 0;
    utf8 = document.LastStream().utf8;
    SetCurrentHit(document, -1);
    Resize(document);
    if (document.Displayed()) {
        ShowWindow(window, SW_SHOW);
    }
}

void ViewerScreen::Resize(const ViewerDocument& document) {
    RECT client;
    GetClientRect(window, &client);
    int width = client.right - client.left - 2 * kMargin;
    // A client width of 812 with characters of 8 gives (812 - 12) / 8 = 100 columns; a window
    // narrower than its margins still gets one.
    int newColumns = std::max(1, width / charWidth);
    if (!laidOut || newColumns != columns) {
        columns = newColumns;
        layout.Build(document.Text(), columns, utf8);
        laidOut = true;
    }
    // Runs even when the wrapping is unchanged, since a new height alters the page size and the
    // last allowed top line.
    ScrollTo(topLine);
}

void ViewerScreen::GoTo(const ViewerDocument& document, int64_t offset) {
    if (!laidOut) {
        Resize(document);
    }
    long line = long(layout.LineOfOffset(offset));
    // Some context above the first hit reads better than the hit on the top line.
    ScrollTo(line - VisibleLines() / 4);
    // The hit gone to, or the first after it, is the current one.
    const std::vector<ViewerHit>& marked = Marks(document);
    // Finds the first mark that ends after the offset, which needs the marks ordered by their
    // ends. With marks at 10 to 15 and 40 to 44, offset 12 finds the first, offset 15 the second,
    // and offset 50 none, which leaves the current hit as it was.
    auto at = std::lower_bound(
        marked.begin(), marked.end(), offset,
        [](const ViewerHit& hit, int64_t value) { return hit.offset + hit.length <= value; });
    if (at != marked.end()) {
        SetCurrentHit(document, at->offset);
    }
}

const std::vector<ViewerHit>& ViewerScreen::Marks(const ViewerDocument& document) {
    if (marksStale) {
        marks = document.Hits().Marked();
        marksStale = false;
    }
    return marks;
}

void ViewerScreen::SetCurrentHit(const ViewerDocument& document, int64_t offset) {
    if (offset == currentHit) {
        return;
    }
    // Stored before the notice is built and sent: CurrentHit reads it, and a parent that asks back
    // from inside SendMessage gets the new hit.
    currentHit = offset;
    InvalidateRect(window, nullptr, FALSE);
    RvCurrentHitNotice notice;
    std::memset(&notice, 0, sizeof notice);
    notice.header.hwndFrom = window;
    notice.header.idFrom = UINT_PTR(GetDlgCtrlID(window));
    notice.header.code = RVN_CURRENT_HIT;
    notice.size = sizeof notice;
    notice.hit = CurrentHit(document);
    notice.hitCount = HitCount(document);
    notice.offset = notice.hit ? LONG(offset) : -1;
    if (HWND parent = GetParent(window)) {
        SendMessageA(parent, WM_NOTIFY, notice.header.idFrom, reinterpret_cast<LPARAM>(&notice));
    }
}

// The number is worked out on each call because the hit is kept by offset: if the current hit at
// 40 is the second and a mark is added at 20, it becomes the third without being moved.
long ViewerScreen::CurrentHit(const ViewerDocument& document) {
    if (currentHit < 0) {
        return 0;
    }
    const std::vector<ViewerHit>& marked = Marks(document);
    auto at = std::lower_bound(
        marked.begin(), marked.end(), currentHit,
        [](const ViewerHit& hit, int64_t value) { return hit.offset + hit.length <= value; });
    return at == marked.end() ? 0 : long(at - marked.begin()) + 1;
}

long ViewerScreen::HitCount(const ViewerDocument& document) {
    return long(Marks(document).size());
}

long ViewerScreen::MoveToHit(const ViewerDocument& document, bool forward) {
    const std::vector<ViewerHit>& marked = Marks(document);
    if (marked.empty()) {
        return 0;
    }
    long index = CurrentHit(document) - 1; // -1: none yet
    // With three marks and none current, forward takes index 0 and backward index 2. On the last
    // mark, forward matches no branch, so the index stays and 3 is answered again.
    if (index < 0) {
        index = forward ? 0 : long(marked.size()) - 1;
    } else if (forward && index + 1 < long(marked.size())) {
        ++index;
    } else if (!forward && index > 0) {
        --index;
    }
    const ViewerHit& hit = marked[size_t(index)];
    if (!laidOut) {
        Resize(document);
    }
    long line = long(layout.LineOfOffset(hit.offset));
    if (line < topLine || line >= topLine + VisibleLines()) {
        ScrollTo(line - VisibleLines() / 4);
    }
    SetCurrentHit(document, hit.offset);
    return index + 1;
}

void ViewerScreen::ScrollTo(long line) {
    long last = long(layout.LineCount()) - VisibleLines();
    // The upper limit comes first: 10 lines in a window of 30 give a last top line of -20, which
    // the second test then raises to 0.
    if (line > last) {
        line = last;
    }
    if (line < 0) {
        line = 0;
    }
    topLine = line;
    UpdateScrollBar();
    InvalidateRect(window, nullptr, FALSE);
}

void ViewerScreen::UpdateScrollBar() {
    SCROLLINFO info;
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range includes its maximum, so 100 lines with a page of 30 let the thumb reach 99 - 30 +
    // 1 = 70, the same limit as in ScrollTo.
    info.nMax = layout.LineCount() > 0 ? int(layout.LineCount()) - 1 : 0;
    info.nPage = UINT(VisibleLines());
    info.nPos = int(topLine);
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

void ViewerScreen::Scroll(int code) {
    SCROLLINFO info;
    info.cbSize = sizeof info;
    // The scroll message carries only 16 bits of thumb position; asking for the track position
    // gives all 32, which long texts need.
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window, SB_VERT, &info);
    long page = VisibleLines();
    switch (code) {
    case SB_LINEUP:
        ScrollTo(topLine - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(topLine + 1);
        break;
    case SB_PAGEUP:
        ScrollTo(topLine - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(topLine + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollTo(info.nTrackPos);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        // One past the last line on purpose; ScrollTo brings it back to the last full page.
        ScrollTo(long(layout.LineCount()));
        break;
    default:
        break;
    }
}

void ViewerScreen::Wheel(int delta) {
    // A positive delta means the wheel turned away from the user: 240 is two notches, so the view
    // moves six lines up.
    ScrollTo(topLine - delta / WHEEL_DELTA * 3);
}

bool ViewerScreen::Key(const ViewerDocument& document, WPARAM key) {
    switch (key) {
    case VK_F3:
        // GetKeyState is negative while the key is down, so F3 without Shift goes forward.
        MoveToHit(document, GetKeyState(VK_SHIFT) >= 0);
        return true;
    case VK_UP:
        Scroll(SB_LINEUP);
        return true;
    case VK_DOWN:
        Scroll(SB_LINEDOWN);
        return true;
    case VK_PRIOR:
        Scroll(SB_PAGEUP);
        return true;
    case VK_NEXT:
        Scroll(SB_PAGEDOWN);
        return true;
    case VK_HOME:
        Scroll(SB_TOP);
        return true;
    case VK_END:
        Scroll(SB_BOTTOM);
        return true;
    default:
        return false;
    }
}

void ViewerScreen::Paint(const ViewerDocument& document) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) {
        return;
    }
    if (!laidOut) {
        // Built directly, as Resize would also scroll and invalidate the window in the middle of
        // its painting.
        layout.Build(document.Text(), columns, utf8);
        laidOut = true;
    }
    // Called for its effect: it refreshes the marks member that the loop below hands to LineRuns.
    Marks(document);
    RECT client;
    GetClientRect(window, &client);
    COLORREF paper = GetSysColor(COLOR_WINDOW);
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF hitInk = GetSysColor(COLOR_HIGHLIGHTTEXT);
    COLORREF hitPaper = GetSysColor(COLOR_HIGHLIGHT);
    if (document.HasColors()) {
        hitInk = document.Colors().text;
        hitPaper = document.Colors().background;
    }
    HBRUSH background = CreateSolidBrush(paper);
    FillRect(dc, &client, background);
    DeleteObject(background);

    HGDIOBJ oldFont = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(ANSI_FIXED_FONT));
    // Opaque text fills its own background, which is what paints the highlight behind a marked
    // run.
    SetBkMode(dc, OPAQUE);
    const std::string& text = document.Text();
    int y = kMargin;
    for (size_t index = size_t(topLine); index < layout.LineCount() && y < client.bottom;
         ++index, y += lineHeight) {
        int x = kMargin;
        for (const DisplayRun& run : LineRuns(text, layout.Line(index), marks, utf8)) {
            std::wstring wide = WideText(run.text, utf8);
            SetTextColor(dc, run.marked ? hitInk : ink);
            SetBkColor(dc, run.marked ? hitPaper : paper);
            TextOutW(dc, x, y, wide.data(), int(wide.size()));
            SIZE extent;
            // The next run starts where this one really ends, since a glyph from a substitute font
            // may differ in width from the average.
            if (!GetTextExtentPoint32W(dc, wide.data(), int(wide.size()), &extent)) {
                extent.cx = int(wide.size()) * charWidth;
            }
            // The current hit has a frame in the ink's colour, so the reader sees where F3 is.
            if (run.marked && currentHit >= int64_t(run.start) && currentHit < int64_t(run.end)) {
                // Only the run that holds the hit's first byte gets here, so a hit wrapped over
                // two lines is framed on the first alone.
                RECT frame = {x - 1, y, x + extent.cx + 1, y + lineHeight};
                HBRUSH pen = CreateSolidBrush(ink);
                FrameRect(dc, &frame, pen);
                DeleteObject(pen);
            }
            x += extent.cx;
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

bool ViewerScreen::OnWindowMessage(const ViewerDocument& document, UINT message, WPARAM wParam,
                                   LRESULT* answer) {
    *answer = 0;
    switch (message) {
    case WM_SIZE:
        Resize(document);
        return true;
    case WM_PAINT:
        Paint(document);
        return true;
    // Answers that the background is done: Paint fills the whole client area itself, and erasing
    // first would flicker.
    case WM_ERASEBKGND:
        *answer = 1;
        return true;
    case WM_VSCROLL:
        Scroll(LOWORD(wParam));
        return true;
    case WM_MOUSEWHEEL:
        Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return true;
    case WM_KEYDOWN:
        return Key(document, wParam);
    case WM_CHAR:
        if (wParam == 'n' || wParam == 'p') {
            MoveToHit(document, wParam == 'n');
            return true;
        }
        return false;
    case VWM_CMD_4203:
        switch (wParam) {
        case RVC_CURRENT_HIT:
            *answer = CurrentHit(document);
            return true;
        case RVC_HIT_COUNT:
            *answer = HitCount(document);
            return true;
        case RVC_NEXT_HIT:
        case RVC_PREVIOUS_HIT:
            *answer = MoveToHit(document, wParam == RVC_NEXT_HIT);
            return true;
        default:
            return false;
        }
    case WM_LBUTTONDOWN:
        // A click does not give a child window the keyboard by itself, and the scrolling and hit
        // keys arrive only with the focus.
        SetFocus(window);
        return true;
    default:
        return false;
    }
}
