// GDI painting and scrolling of the reference viewer. The layout is rebuilt when the text
// or the window width changes; painting touches only the lines in view.
#include "ViewerScreen.h"

#include "ViewerDocument.h"

#include <algorithm>

namespace {

const int kMargin = 6;

} // namespace

ViewerScreen::ViewerScreen(HWND window) : window(window) {
    font =
        CreateFontA(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    HDC dc = GetDC(window);
    if (dc) {
        HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(ANSI_FIXED_FONT));
        TEXTMETRICA metrics;
        if (GetTextMetricsA(dc, &metrics)) {
            charWidth = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
            lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
            if (lineHeight <= 0) {
                lineHeight = 16;
            }
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
}

ViewerScreen::~ViewerScreen() {
    if (font) {
        DeleteObject(font);
    }
}

int ViewerScreen::VisibleLines() const {
    RECT client;
    GetClientRect(window, &client);
    int lines = (client.bottom - client.top - kMargin) / lineHeight;
    return lines > 1 ? lines : 1;
}

void ViewerScreen::DocumentChanged(const ViewerDocument& document) {
    laidOut = false;
    marksStale = true;
    topLine = 0;
    Resize(document);
    if (document.Displayed()) {
        ShowWindow(window, SW_SHOW);
    }
}

void ViewerScreen::Resize(const ViewerDocument& document) {
    RECT client;
    GetClientRect(window, &client);
    int width = client.right - client.left - 2 * kMargin;
    int newColumns = std::max(1, width / charWidth);
    if (!laidOut || newColumns != columns) {
        columns = newColumns;
        layout.Build(document.Text(), columns);
        laidOut = true;
    }
    ScrollTo(topLine);
}

void ViewerScreen::GoTo(const ViewerDocument& document, int64_t offset) {
    if (!laidOut) {
        Resize(document);
    }
    long line = long(layout.LineOfOffset(offset));
    // Some context above the first hit reads better than the hit on the top line.
    ScrollTo(line - VisibleLines() / 4);
}

void ViewerScreen::ScrollTo(long line) {
    long last = long(layout.LineCount()) - VisibleLines();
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
    info.nMax = layout.LineCount() > 0 ? int(layout.LineCount()) - 1 : 0;
    info.nPage = UINT(VisibleLines());
    info.nPos = int(topLine);
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

void ViewerScreen::Scroll(int code) {
    SCROLLINFO info;
    info.cbSize = sizeof info;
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
        ScrollTo(long(layout.LineCount()));
        break;
    default:
        break;
    }
}

void ViewerScreen::Wheel(int delta) {
    ScrollTo(topLine - delta / WHEEL_DELTA * 3);
}

bool ViewerScreen::Key(WPARAM key) {
    switch (key) {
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
        layout.Build(document.Text(), columns);
        laidOut = true;
    }
    if (marksStale) {
        marks = document.Hits().Marked();
        marksStale = false;
    }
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
    SetBkMode(dc, OPAQUE);
    const std::string& text = document.Text();
    int y = kMargin;
    for (size_t index = size_t(topLine); index < layout.LineCount() && y < client.bottom;
         ++index, y += lineHeight) {
        int x = kMargin;
        for (const DisplayRun& run : LineRuns(text, layout.Line(index), marks)) {
            SetTextColor(dc, run.marked ? hitInk : ink);
            SetBkColor(dc, run.marked ? hitPaper : paper);
            TextOutA(dc, x, y, run.text.data(), int(run.text.size()));
            SIZE extent;
            if (GetTextExtentPoint32A(dc, run.text.data(), int(run.text.size()), &extent)) {
                x += extent.cx;
            } else {
                x += int(run.text.size()) * charWidth;
            }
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
        return Key(wParam);
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return true;
    default:
        return false;
    }
}
