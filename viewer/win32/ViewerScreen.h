// The painted face of the reference viewer on Windows: the text in a fixed-pitch font,
// drawn from its own encoding (UTF-8 or Windows-1252) through the wide-character calls,
// wrapped to the window, hits in the highlight colours, a vertical scroll bar, and a current
// hit that F3 and Shift+F3 (or n and p) move to the next and previous hit.
#pragma once

#include <windows.h>

#include "viewer/TextLayout.h"

#include <string>

class ViewerDocument;

class ViewerScreen {
  public:
    explicit ViewerScreen(HWND window);
    ~ViewerScreen();
    ViewerScreen(const ViewerScreen&) = delete;
    ViewerScreen& operator=(const ViewerScreen&) = delete;

    void DocumentChanged(const ViewerDocument& document);
    void HitsChanged() {
        marksStale = true;
        InvalidateRect(window, nullptr, FALSE);
    }
    void Resize(const ViewerDocument& document);
    void GoTo(const ViewerDocument& document, int64_t offset);
    void Scroll(int code);
    void Wheel(int delta);
    bool Key(const ViewerDocument& document, WPARAM key);
    void Paint(const ViewerDocument& document);
    // The current hit counted from 1 among the marked hits (0 when there is none yet), and
    // how many are marked.
    long CurrentHit(const ViewerDocument& document);
    long HitCount(const ViewerDocument& document);
    // Moves to the next (or previous) hit and scrolls it into view; before any, the next is
    // the first and the previous the last. At either end it stays. Answers the current hit.
    long MoveToHit(const ViewerDocument& document, bool forward);
    // The window system's own messages: true with *answer set when handled here.
    bool OnWindowMessage(const ViewerDocument& document, UINT message, WPARAM wParam,
                         LRESULT* answer);

  private:
    int VisibleLines() const;
    const std::vector<ViewerHit>& Marks(const ViewerDocument& document);
    void SetCurrentHit(const ViewerDocument& document, int64_t offset);
    void ScrollTo(long line);
    void UpdateScrollBar();

    HWND window;
    HFONT font = nullptr;
    int charWidth = 8;
    int lineHeight = 16;
    int columns = 80;
    TextLayout layout;
    bool laidOut = false;
    std::vector<ViewerHit> marks;
    bool marksStale = true;
    long topLine = 0;
    int64_t currentHit = -1; // offset of the current hit's mark
    bool utf8 = false;
};

// The bytes of a run of the document text as UTF-16, from UTF-8 or Windows-1252; a byte that
// is no UTF-8 becomes U+FFFD.
std::wstring WideText(const std::string& bytes, bool utf8);
