// Off-screen drawing helpers: memory DCs (plain or a 32-bit DIB section), double buffering for paint
// handlers (CMemDC2), copies of part of a DC (CMemoryDC), the screen under a window, the box-blurred copy
// of a bitmap, and pictures loaded from files.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/PictureResample.h"

// A memory DC compatible with the screen holding a width x height bitmap: a 32-bit bottom-up DIB section
// when bDib32 (its pixels in outDC.Bits(); made without the screen's DC, so any thread may make one),
// otherwise a screen-compatible bitmap. outDC owns both. FALSE (outDC empty) when the size is not positive or
// a system call fails; the failure is logged.
BOOL CreateMemoryDC(int width, int height, CBitmapDC& outDC, BOOL bDib32);
// Keeps dib when it already holds a 32-bit DIB section of width x height (its pixels as they are), else
// makes one as CreateMemoryDC does. For pictures redrawn whole each time: a large picture costs more to get
// from the system than to draw (at the 4k size a window-sized one about as much as a blur of it).
BOOL KeepOrCreateDib(int width, int height, CBitmapDC& dib);

// The size of the bitmap selected into a memory DC; 0 x 0 for none.
SIZE PictureSize(HDC dc);

// A GDI+ view of a 32-bit DIB section's pixels (premultiplied, top row first); null for other bitmaps.
std::unique_ptr<Gdiplus::Bitmap> WrapDibPixels(const CBitmapDC& dib);
// The pixels of the 32-bit DIB section selected into dc as a plane read from its top row (GDI keeps most
// DIB sections bottom-up); false for other bitmaps. Call GdiFlush before touching them after GDI drawing.
bool DibPlaneOf(HDC dc, PixelPlane& plane);
// Sets every alpha byte of a DIB section to 255 (GDI drawing leaves them 0; such a picture is opaque).
void MakeDibOpaque(const CBitmapDC& dib);
// Sets every pixel of a DIB section to transparent black.
void ClearDibPixels(const CBitmapDC& dib);

// Copies what the screen shows in the window's rectangle, layered windows included, to (0, 0) of hdcDest.
BOOL CaptureScreenBehind(HDC hdcDest, HWND hWnd);

// Opens the file read-only as a stream (never creating it) and decodes it. The result is a copy in memory
// that keeps neither the stream nor the file open, so the file can be replaced while the picture is shown.
// Null when the file is missing or not a picture.
std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const wchar_t* path);

// A new bitmap of the same size: the bitmap's pixels converted to 32 bits and box-blurred passes times
// (the program uses 10). Empty for bitmaps of fewer than 9 bits a pixel (nothing is blurred) and when the
// pixels cannot be read.
CBitmapHandle BlurBitmap(HBITMAP bitmap, int passes);

// Double buffering in a paint handler: drawing goes to a memory DC whose window origin is moved to the
// rectangle's top-left corner (so callers keep the target's coordinates) and is copied to the target when
// the object ends. A printing DC is drawn to directly. An empty or missing rectangle means the target's
// clip box.
class CMemDC2 {
public:
    CMemDC2(HDC targetDC, const RECT* rect = nullptr);
    ~CMemDC2();
    CMemDC2(const CMemDC2&) = delete;
    CMemDC2& operator=(const CMemDC2&) = delete;

    HDC GetSafeHdc() const { return m_buffer ? m_buffer.Dc() : m_targetDC; }
    operator HDC() const { return GetSafeHdc(); }

private:
    HDC m_targetDC;
    CBitmapDC m_buffer;  // empty when drawing directly
    RECT m_rect{};
};

// A picture copied from part of another DC (window captures, animation frames). x and y of m_rect are 0
// after a copy; width and height are the copied size.
class CMemoryDC {
public:
    CMemoryDC() = default;
    virtual ~CMemoryDC() = default;
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // Releases any previous picture, then makes a memory DC holding a 32-bit DIB section of the
    // rectangle's size and copies that part of hdcSrc into it with per-pixel alpha blending.
    BOOL CopyFrom(HDC hdcSrc, const RECT& rect);
    // Releases any previous picture, then makes a transparent (all zero) picture of the size.
    BOOL CreateBlank(int width, int height);
    void Release();
    HDC GetSafeHdc() const { return m_picture.Dc(); }

    BOOL m_bValid = FALSE;
    RECT m_rect{};  // left, top = 0; right, bottom = width, height

private:
    CBitmapDC m_picture;
};
