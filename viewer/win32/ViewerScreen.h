// The painted face of the reference viewer on Windows: the text in a fixed-pitch font,
// wrapped to the window, hits in the highlight colours, a vertical scroll bar.
#pragma once

#include <windows.h>

#include "TextLayout.h"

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
    bool Key(WPARAM key);
    void Paint(const ViewerDocument& document);
    // The window system's own messages: true with *answer set when handled here.
    bool OnWindowMessage(const ViewerDocument& document, UINT message, WPARAM wParam,
                         LRESULT* answer);

  private:
    int VisibleLines() const;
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
};
