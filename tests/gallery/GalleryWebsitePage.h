// The gallery's website page: the website editor window with 0, 3 and 9 remembered sites, whose icons and
// titles are fetched from the loopback web server of the tests, over stand-ins of the main window.
#pragma once

#include <windows.h>

#include <memory>

class CWebsitePage;
struct CWebsitePageDeleter {
    void operator()(CWebsitePage* page) const;
};
using WebsitePagePtr = std::unique_ptr<CWebsitePage, CWebsitePageDeleter>;

// Draws the page's background into pageDC and creates the editors as children of window; returns once every
// fetch has ended (bounded). The page lives until the pointer goes, which must be before GDI+ stops.
WebsitePagePtr ShowWebsitePage(HWND window, HDC pageDC, int width, int height, int header);
