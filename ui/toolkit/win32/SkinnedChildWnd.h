// What the skinned child controls (value box, scroll bar, progress display) share: their window class
// (class style 0, arrow cursor, black background, no title, control id 0), the module their skin pictures
// come from, and drawing a skin picture into a DC.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/Wnd.h"

// The module whose resources hold the skin pictures: the program itself unless set (test programs that
// borrow the pictures of Tapforge.exe set its module).
HMODULE SkinModule();
void SetSkinModule(HMODULE module);
// A skin picture of the current set (g_tszSkinSet), unscaled; null when missing.
std::unique_ptr<Gdiplus::Bitmap> LoadControlSkin(const wchar_t* name);
// The picture as a 32-bit premultiplied bitmap of width x height in a memory DC, for AlphaBlend with
// per-pixel alpha; empty on failure.
CBitmapDC PictureToAlphaDC(Gdiplus::Bitmap* picture, int width, int height);

// A skinned child control's window.
class CSkinnedChildWnd : public CWnd {
public:
    CSkinnedChildWnd() = default;
    ~CSkinnedChildWnd() override;

    CWindowDC m_hWndDC;  // the window's own DC, drawn to outside WM_PAINT
    int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    // Set before Create: the window is made hidden even where its Create would show it (its owner shows it
    // later, for example a window that builds its children while it already shows itself).
    bool m_bCreateHidden = false;

protected:
    // The start of each control's Create: creates the child window at (x, y) of width x height (style added
    // to WS_CHILD), remembers where it is and takes its DC. False when the window cannot be made; a missing
    // DC is logged under place and leaves the window without one.
    bool CreateControlWindow(const wchar_t* className, HWND parent, DWORD style, int x, int y, int width, int height,
                             const wchar_t* place);
    // Registers the class (once) and creates the child window; style is added to WS_CHILD. Failures are logged.
    bool CreateChild(const wchar_t* className, HWND parent, DWORD style, int x, int y, int width, int height,
                     DWORD exStyle = 0);
    void DestroyChild();
    // Answers WM_PAINT by copying the paint rectangle from the back buffer (nothing while there is none).
    void PaintFromBuffer(const CBitmapDC& buffer);
    // Answers an overlay's WM_PAINT (win32/OverlayFrame.h): a layered overlay shows what was pushed to it and
    // only validates; a plain one copies from its back buffer.
    void PaintOverlay(const CBitmapDC& buffer);
};
