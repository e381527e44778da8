/*
 * Implements the off-screen drawing helpers with GDI, and with GDI+ for pictures read from files.
 * CreateMemoryDC is the common maker: it builds a memory DC with a 32-bit DIB section or a
 * screen-compatible bitmap and hands both to a CBitmapDC. KeepOrCreateDib and CMemoryDC build on
 * it. The pixel helpers work on a DIB section's memory directly, and the two that write to it call
 * GdiFlush first. CMemDC2 buffers a paint handler's drawing and copies it out in its destructor.
 * CMemoryDC keeps a copied or blank picture together with its size.
 */
#include "ui/toolkit/win32/OffscreenDraw.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <shlwapi.h>

#include <vector>

#include "core/log/Log.h"
#include "ui/toolkit/BitmapEx.h"

namespace {

// All callers pass depths of 9 bits or more, so no colour table follows the header.
BITMAPINFO DibInfo(int width, int height, int bitCount) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up rows, negative: top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

BOOL CreateMemoryDC(int width, int height, CBitmapDC& outDC, BOOL bDib32) {
    constexpr const wchar_t* kPlace = L"CreateMemoryDC";
    // Emptying outDC first means every FALSE return below leaves it empty.
    outDC.Reset();
    if (width <= 0 || height <= 0) return FALSE;
    // A DIB section needs no screen DC (so a worker thread may make one); a screen-compatible bitmap does.
    std::optional<CScreenDC> screen;
    if (!bDib32) {
        screen.emplace();
        if (!screen->Get()) {
            LogMessage(L"GetDC failed", kPlace, false);
            return FALSE;
        }
    }
    // Without a screen DC, CreateCompatibleDC makes a DC compatible with the current screen, which
    // is enough to hold a DIB section.
    HDC dc = ::CreateCompatibleDC(screen ? screen->Get() : nullptr);
    if (!dc) {
        LogMessage(L"CreateCompatibleDC failed", kPlace, false);
        return FALSE;
    }
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (bDib32) {
        BITMAPINFO info = DibInfo(width, height, 32);
        bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // A DIB section without pixel memory counts as a failure, because callers write to Bits()
        // directly.
        if (bitmap && !bits) {
            ::DeleteObject(bitmap);
            bitmap = nullptr;
        }
    } else {
        bitmap = ::CreateCompatibleBitmap(screen->Get(), width, height);
    }
    if (!bitmap) {
        LogMessage(bDib32 ? L"CreateDIBSection failed" : L"CreateCompatibleBitmap failed", kPlace, false);
        ::DeleteDC(dc);
        return FALSE;
    }
    // Attach gives the DC and the bitmap back by itself when it fails, so nothing is deleted here.
    if (!outDC.Attach(dc, bitmap, width, height, bits)) {
        LogMessage(L"SelectObject failed", kPlace, false);
        return FALSE;
    }
    return TRUE;
}

BOOL KeepOrCreateDib(int width, int height, CBitmapDC& dib) {
    // Reuse needs a DIB section (Bits not null) of exactly this size. For example, a 1920 x 1080
    // DIB asked for at 1920 x 1040 is replaced. A kept one keeps its old pixels.
    if (dib && dib.Bits() && dib.Width() == width && dib.Height() == height) return TRUE;
    return CreateMemoryDC(width, height, dib, TRUE);
}

SIZE PictureSize(HDC dc) {
    BITMAP bitmap{};
    HGDIOBJ object = dc ? ::GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    // GetObjectW has to fill the whole BITMAP; any other result, or no bitmap selected, gives 0 x
    // 0.
    if (!object || ::GetObjectW(object, sizeof(bitmap), &bitmap) != sizeof(bitmap)) return SIZE{0, 0};
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

std::unique_ptr<Gdiplus::Bitmap> WrapDibPixels(const CBitmapDC& dib) {
    if (!dib || !dib.Bits()) return nullptr;
    // The DIB section is bottom-up, so the top row is the last one in memory, and the negative
    // stride walks upward from it. For a 100 x 50 DIB the stride is 400 and the top row starts 400
    // x 49 = 19600 bytes in. GDI+ uses this memory in place, so the DIB must outlive the returned
    // bitmap.
    const INT stride = dib.Width() * 4;
    BYTE* top = static_cast<BYTE*>(dib.Bits()) + static_cast<size_t>(stride) * (dib.Height() - 1);
    return std::make_unique<Gdiplus::Bitmap>(dib.Width(), dib.Height(), -stride, PixelFormat32bppPARGB, top);
}

bool DibPlaneOf(HDC dc, PixelPlane& plane) {
    HGDIOBJ bitmap = dc ? ::GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    DIBSECTION section{};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits || section.dsBm.bmWidth <= 0) return false;
    // The sign of biHeight gives the row order. A positive height is bottom-up, so the plane
    // starts at the last row in memory and steps back by the stride.
    const int height = std::abs(section.dsBmih.biHeight);
    const ptrdiff_t stride = section.dsBm.bmWidthBytes;
    auto* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
    const bool bottomUp = section.dsBmih.biHeight > 0;
    plane = PixelPlane{bottomUp ? bits + (height - 1) * stride : bits, section.dsBm.bmWidth, height,
                       bottomUp ? -stride : stride};
    // A zero height gives false even though plane has been set.
    return height > 0;
}

void MakeDibOpaque(const CBitmapDC& dib) {
    if (!dib.Bits()) return;
    ::GdiFlush();
    auto* pixel = static_cast<uint32_t*>(dib.Bits());
    const size_t count = static_cast<size_t>(dib.Width()) * dib.Height();
    // GdiFlush has already made pending GDI drawing land in the pixels. Each pixel's top byte, its
    // alpha in this layout, is then set to 255 while the colour bytes are kept.
    for (size_t i = 0; i < count; ++i) pixel[i] |= 0xFF000000u;
}

void ClearDibPixels(const CBitmapDC& dib) {
    if (!dib.Bits()) return;
    ::GdiFlush();
    // width x height x 4 bytes covers every pixel, since a 32-bit row needs no padding.
    std::memset(dib.Bits(), 0, static_cast<size_t>(dib.Width()) * dib.Height() * 4);
}

BOOL CaptureScreenBehind(HDC hdcDest, HWND hWnd) {
    RECT rect{};
    if (!hdcDest || !::GetWindowRect(hWnd, &rect)) {
        LogMessage(L"GetWindowRect failed", L"CaptureScreenBehind", false);
        return FALSE;
    }
    CScreenDC screen;
    if (!screen.Get()) return FALSE;
    // CAPTUREBLT includes layered windows in the copy. The window's screen rectangle is copied at
    // its own size to the destination's (0, 0).
    BOOL copied = ::BitBlt(hdcDest, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen.Get(), rect.left,
                           rect.top, SRCCOPY | CAPTUREBLT);
    if (!copied) LogMessage(L"BitBlt failed", L"CaptureScreenBehind", false);
    return copied;
}

// GDI+ may read a picture from its stream lazily and keeps the stream (and so the file) open while the
// picture lives. The decoded picture is therefore drawn into a bitmap of its own and the stream let go.
std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const wchar_t* path) {
    // A null or empty path gives null before any file is touched.
    if (!path || !*path) return nullptr;
    CComPtr<IStream> stream;
    // STGM_SHARE_DENY_WRITE keeps others from writing the file while it is being decoded. The
    // FALSE create flag makes a missing file fail instead of being created.
    HRESULT opened = ::SHCreateStreamOnFileEx(path, STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE,
                                              nullptr, stream.Put());
    if (FAILED(opened) || !stream) return nullptr;

    std::unique_ptr<Gdiplus::Bitmap> copy;
    {
        // decoded lives only inside this block, so it and its hold on the stream end before the
        // copy is returned.
        Gdiplus::Bitmap decoded(stream.Get());
        if (decoded.GetLastStatus() == Gdiplus::Ok && decoded.GetWidth() > 0 && decoded.GetHeight() > 0) {
            const INT width = static_cast<INT>(decoded.GetWidth());
            const INT height = static_cast<INT>(decoded.GetHeight());
            copy = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
            if (copy->GetLastStatus() == Gdiplus::Ok) {
                Gdiplus::Graphics graphics(copy.get());
                // SourceCopy writes the decoded pixels, alpha included, instead of blending them
                // over the new bitmap's empty pixels.
                graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
                if (graphics.DrawImage(&decoded, 0, 0, width, height) != Gdiplus::Ok) copy.reset();
            } else {
                copy.reset();
            }
        }
    }
    return copy;
}

CBitmapHandle BlurBitmap(HBITMAP bitmap, int passes) {
    constexpr const wchar_t* kPlace = L"BlurBitmap";
    BITMAP info{};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) {
        LogMessage(L"GetObject failed", kPlace, false);
        return {};
    }
    // Palette bitmaps (8 bits or fewer) give an empty handle.
    if (info.bmBitsPixel < 9) return {};
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    const int bitCount = info.bmBitsPixel;

    // The rows are read top-down in the bitmap's own depth (16-bit DIB pixels are 5-5-5).
    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // DIB rows are padded to 4 bytes. At width 101 and 24 bits the stride is (2424 + 31) / 32 x 4
    // = 76 x 4 = 304 bytes.
    std::vector<uint8_t> bits(stride * height);
    // The negative height asks GetDIBits for top-down rows.
    BITMAPINFO request = DibInfo(width, -height, bitCount);
    {
        CScreenDC screen;
        // Success needs every row copied; a smaller count is treated as a failure.
        if (!screen.Get() ||
            ::GetDIBits(screen.Get(), bitmap, 0, height, bits.data(), &request, DIB_RGB_COLORS) != height) {
            LogMessage(L"GetDIBits failed", kPlace, false);
            return {};
        }
    }

    CBitmapEx picture;
    if (!picture.Assign(width, height, bitCount, bits.data(), stride) || !picture.ConvertTo32Bpp()) return {};
    // The rows are flipped before the blur and flipped back after it, so CreateBitmap gets them
    // top row first, as they were read.
    picture.FlipVertical();
    for (int pass = 0; pass < passes; ++pass) picture.BoxBlur();
    picture.FlipVertical();

    // The caller owns the new bitmap through the returned handle; it is empty, with the failure
    // logged, when CreateBitmap fails.
    CBitmapHandle blurred(::CreateBitmap(width, height, 1, 32, picture.Pixels()));
    if (!blurred) LogMessage(L"CreateBitmap failed", kPlace, false);
    return blurred;
}

CMemDC2::CMemDC2(HDC targetDC, const RECT* rect) : m_targetDC(targetDC) {
    // On a raster printer nothing is buffered and drawing goes to the target.
    const bool printing = ::GetDeviceCaps(targetDC, TECHNOLOGY) == DT_RASPRINTER;
    if (printing) return;
    if (rect && !::IsRectEmpty(rect)) {
        m_rect = *rect;
    } else {
        ::GetClipBox(targetDC, &m_rect);
    }
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    // An empty clip box leaves m_buffer empty, so drawing goes straight to the target.
    if (width <= 0 || height <= 0) return;
    HDC dc = ::CreateCompatibleDC(targetDC);
    HBITMAP bitmap = dc ? ::CreateCompatibleBitmap(targetDC, width, height) : nullptr;
    // Attach also gives back a DC that was made without a bitmap, so this failure leaks nothing.
    // When it succeeds, the window origin is moved so callers keep the target's coordinates.
    if (!m_buffer.Attach(dc, bitmap, width, height)) {
        LogMessage(L"memory DC or bitmap not created, drawing directly", L"CMemDC2::CMemDC2", false);
        return;
    }
    ::SetWindowOrgEx(m_buffer.Dc(), m_rect.left, m_rect.top, nullptr);
}

CMemDC2::~CMemDC2() {
    // Without a buffer the drawing already went to the target, so there is nothing to copy.
    if (!m_buffer) return;
    ::BitBlt(m_targetDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_buffer.Dc(),
             m_rect.left, m_rect.top, SRCCOPY);
}

void CMemoryDC::Release() {
    m_picture.Reset();
    m_bValid = FALSE;
    m_rect = RECT{};
}

BOOL CMemoryDC::CreateBlank(int width, int height) {
    Release();
    if (!CreateMemoryDC(width, height, m_picture, TRUE)) return FALSE;  // a new DIB section is all zeros
    m_bValid = TRUE;
    m_rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL CMemoryDC::CopyFrom(HDC hdcSrc, const RECT& rect) {
    Release();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!hdcSrc || width <= 0 || height <= 0) return FALSE;
    // A 32-bit DIB section: it keeps the alpha channel whatever the screen's depth, and frames can be
    // composed straight into its pixels.
    if (!CreateMemoryDC(width, height, m_picture, TRUE)) {
        LogMessage(L"memory DC or bitmap not created", L"CMemoryDC::CopyFrom", false);
        return FALSE;
    }
    // A premultiplied 32-bit source blended over the new picture's transparent black gives its own pixels:
    // those are copied as they are (a window-sized blend costs about 80 ms at the 4k size under Wine, the copy
    // a few). Other sources are blended.
    PixelPlane source;
    // DibPlaneOf succeeds only for a source holding a 32-bit DIB section, and that choice decides
    // between the plain copy and the blend.
    const bool copy = DibPlaneOf(hdcSrc, source);
    if (copy) {
        m_bValid = ::BitBlt(m_picture.Dc(), 0, 0, width, height, hdcSrc, rect.left, rect.top, SRCCOPY);
    } else {
        // Per-pixel alpha at full constant alpha: each source pixel is laid over the new picture's
        // zero pixels by its own alpha.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        m_bValid = ::AlphaBlend(m_picture.Dc(), 0, 0, width, height, hdcSrc, rect.left, rect.top, width, height, blend);
    }
    if (!m_bValid) {
        LogMessage(copy ? L"BitBlt failed" : L"AlphaBlend failed", L"CMemoryDC::CopyFrom", false);
        // After a failure there is no picture, m_bValid is FALSE and m_rect is empty, as after
        // Release.
        m_picture.Reset();
        return FALSE;
    }
    // The picture sits at (0, 0) wherever the source rectangle was. A copy of (10, 20, 110, 70)
    // gives m_rect (0, 0, 100, 50).
    m_rect = RECT{0, 0, width, height};
    return TRUE;
}
