// The gallery's macro editor pages: the editor on a stand-in of the main window (its background, its size,
// the editor at its place) in one state each: "macro" 20 records with row 4 selected, "macro-delay" the
// delay pop-up open on row 4, "macro-empty" the idle tutorial, "macro-recording" recording an empty key
// (the second tutorial page) with the host's dark mask above the editor.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class CMacroPage;
struct CMacroPageDeleter {
    void operator()(CMacroPage* page) const;
};
using MacroPagePtr = std::unique_ptr<CMacroPage, CMacroPageDeleter>;

bool IsMacroPage(const std::wstring& page);
// Draws the main background into pageDC below the header and creates the editor in the page's state. The
// page lives until the pointer goes, which must be before GDI+ stops.
MacroPagePtr ShowMacroPage(HWND window, HDC pageDC, int width, int height, int header, const std::wstring& page);
