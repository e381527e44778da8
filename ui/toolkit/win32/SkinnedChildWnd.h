// What the skinned child controls (value box, scroll bar, progress display) share: their window class
// (class style 0, arrow cursor, black background, no title, control id 0), the module their skin pictures
// come from, and drawing a skin picture into a DC.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "ui/toolkit/win32/GdiOwners.h"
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

protected:
    // Registers the class (once) and creates the child window; style is added to WS_CHILD.
    bool CreateChild(const wchar_t* className, HWND parent, DWORD style, int x, int y, int width, int height);
    void DestroyChild();
    // Answers WM_PAINT by copying the paint rectangle from the back buffer (nothing while there is none).
    void PaintFromBuffer(const CBitmapDC& buffer);
};

// The window's DC for the life of the object.
class CWindowDC {
public:
    CWindowDC() = default;
    ~CWindowDC() { Reset(); }
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;
    bool Get(HWND window);
    void Reset();
    HDC Dc() const { return m_dc; }

private:
    HWND m_hWnd = nullptr;
    HDC m_dc = nullptr;
};
