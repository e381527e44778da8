// The gallery's controls page: the three value boxes with their pop-up editors open, a scroll bar of each
// length, and the progress display at 0, 50 and 100 per cent, as real windows over the main background.
#pragma once

#include <windows.h>

#include <memory>

class CControlsPage;
struct CControlsPageDeleter {
    void operator()(CControlsPage* page) const;
};
using ControlsPagePtr = std::unique_ptr<CControlsPage, CControlsPageDeleter>;

// Draws the page's background into pageDC (width x height, header pixels of heading on top) and creates the
// controls as children of window. The page lives until the pointer goes, which must be before GDI+ stops.
ControlsPagePtr ShowControlsPage(HWND window, HDC pageDC, int width, int height, int header);
