// The gallery's application chooser page: four choosers holding 0, 1, 17 and 40 applications (desktop
// programs of the Windows folder, two store applications and the program's own red tile), each over the
// part of the main background it covers in the dialog; the 17 show a focus and a hover tile, the 40 are
// paged down to their last rows.
#pragma once

#include <windows.h>

#include <memory>

class CLaunchPage;
struct CLaunchPageDeleter {
    void operator()(CLaunchPage* page) const;
};
using LaunchPagePtr = std::unique_ptr<CLaunchPage, CLaunchPageDeleter>;

// Draws the page's background into pageDC and creates the choosers as children of window.
LaunchPagePtr ShowLaunchPage(HWND window, HDC pageDC, int width, int height, int header);
