#include "ui/toolkit/win32/BlurBackdrop.h"

#include <algorithm>

#include "core/log/Log.h"
#include "ui/toolkit/BitmapEx.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

CBitmapDC g_snapshot;
CBitmapDC g_backdrop;

SIZE PictureSize(HDC dc) {
    BITMAP bitmap{};
    HGDIOBJ object = dc ? ::GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    if (!object || ::GetObjectW(object, sizeof(bitmap), &bitmap) != sizeof(bitmap)) return SIZE{0, 0};
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

bool WindowSize(HWND window, int& width, int& height) {
    RECT rect{};
    if (!window || !::GetWindowRect(window, &rect)) return false;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    return width > 0 && height > 0;
}

}  // namespace

BOOL BlurPictureInto(HDC source, int width, int height, float rate, int passes, HDC target) {
    if (!source || !target || width <= 0 || height <= 0) return FALSE;
    const int smallWidth = std::max(1, static_cast<int>(width * rate));
    const int smallHeight = std::max(1, static_cast<int>(height * rate));
    CBitmapDC small;
    if (!CreateMemoryDC(smallWidth, smallHeight, small, TRUE)) return FALSE;
    ::SetStretchBltMode(small.Dc(), HALFTONE);
    ::SetBrushOrgEx(small.Dc(), 0, 0, nullptr);
    ::StretchBlt(small.Dc(), 0, 0, smallWidth, smallHeight, source, 0, 0, width, height, SRCCOPY);
    CBitmapHandle blurred = BlurBitmap(small.Bitmap(), passes);
    if (!blurred) return FALSE;
    HDC blurredDC = ::CreateCompatibleDC(target);
    if (!blurredDC) return FALSE;
    BOOL drawn = FALSE;
    {
        CSelectedObject selected(blurredDC, blurred.Get());
        ::SetStretchBltMode(target, HALFTONE);
        ::SetBrushOrgEx(target, 0, 0, nullptr);
        drawn = ::StretchBlt(target, 0, 0, width, height, blurredDC, 0, 0, smallWidth, smallHeight, SRCCOPY);
    }
    ::DeleteDC(blurredDC);
    return drawn;
}

BOOL CaptureBackdropSnapshot(HWND window) {
    constexpr const wchar_t* kPlace = L"CaptureBackdropSnapshot";
    int width = 0, height = 0;
    if (!WindowSize(window, width, height)) {
        LogMessage(L"no window to capture", kPlace, false);
        return FALSE;
    }
    CBitmapDC snapshot;
    if (!CreateMemoryDC(width, height, snapshot, TRUE)) return FALSE;
    if (!CaptureScreenBehind(snapshot.Dc(), window)) {
        g_snapshot = CBitmapDC();
        return FALSE;
    }
    MakeDibOpaque(snapshot);
    g_snapshot = std::move(snapshot);
    return TRUE;
}

BOOL ShowBlurBackdrop(HWND window, float rate, HDC veilDC) {
    constexpr const wchar_t* kPlace = L"ShowBlurBackdrop";
    const BOOL captured = CaptureBackdropSnapshot(window);
    int width = 0, height = 0;
    if (!WindowSize(window, width, height)) return FALSE;
    CBitmapDC backdrop;
    if (!CreateMemoryDC(width, height, backdrop, TRUE)) {
        g_backdrop = CBitmapDC();
        return FALSE;
    }
    BOOL blurred = FALSE;
    if (captured) {
        blurred = BlurPictureInto(g_snapshot.Dc(), width, height, rate, kBackdropBlurPasses, backdrop.Dc());
        if (!blurred) {
            LogMessage(L"blur failed", kPlace, false);
            ::BitBlt(backdrop.Dc(), 0, 0, width, height, g_snapshot.Dc(), 0, 0, SRCCOPY);
        }
    } else {
        ::PatBlt(backdrop.Dc(), 0, 0, width, height, BLACKNESS);
    }
    MakeDibOpaque(backdrop);
    const SIZE veil = PictureSize(veilDC);
    if (veil.cx > 0 && veil.cy > 0) {
        // The veil is stretched over the whole window when its picture is of another size.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, kBackdropVeilAlpha, AC_SRC_ALPHA};
        ::AlphaBlend(backdrop.Dc(), 0, 0, width, height, veilDC, 0, 0, veil.cx, veil.cy, blend);
        MakeDibOpaque(backdrop);
    }
    g_backdrop = std::move(backdrop);
    return blurred;
}

HDC BackdropSnapshotDC() { return g_snapshot.Dc(); }
HDC BackdropDC() { return g_backdrop.Dc(); }
SIZE BackdropSize() { return SIZE{g_backdrop.Width(), g_backdrop.Height()}; }

void ReleaseBlurBackdrop() {
    g_snapshot = CBitmapDC();
    g_backdrop = CBitmapDC();
}

bool CaptureBlurredWindow(HWND window, HDC target, int width, int height) {
    if (!target || !ShowBlurBackdrop(window, kBackdropRate, nullptr)) return false;
    const SIZE size = BackdropSize();
    return ::BitBlt(target, 0, 0, std::min<int>(width, size.cx), std::min<int>(height, size.cy), BackdropDC(), 0, 0,
                    SRCCOPY) != FALSE;
}

bool ShrinkForBlur(HDC source, int width, int height, float rate, ShrunkPicture* picture) {
    if (!source || !picture || width <= 0 || height <= 0) return false;
    const int smallWidth = std::max(1, static_cast<int>(width * rate));
    const int smallHeight = std::max(1, static_cast<int>(height * rate));
    CBitmapDC small;
    if (!CreateMemoryDC(smallWidth, smallHeight, small, TRUE)) return false;
    ::SetStretchBltMode(small.Dc(), HALFTONE);
    ::SetBrushOrgEx(small.Dc(), 0, 0, nullptr);
    ::StretchBlt(small.Dc(), 0, 0, smallWidth, smallHeight, source, 0, 0, width, height, SRCCOPY);
    ::GdiFlush();
    // The DIB section is bottom-up: its rows are turned over into the top-first order of the blur.
    const size_t stride = static_cast<size_t>(smallWidth) * 4;
    picture->width = smallWidth;
    picture->height = smallHeight;
    picture->pixels.resize(stride * smallHeight);
    const auto* bits = static_cast<const uint8_t*>(small.Bits());
    for (int y = 0; y < smallHeight; ++y) {
        std::copy_n(bits + stride * (smallHeight - 1 - y), stride, picture->pixels.data() + stride * y);
    }
    return true;
}

bool BlurShrunkPixels(ShrunkPicture& picture, int passes) {
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    CBitmapEx blurred;
    if (!blurred.Assign(picture.width, picture.height, 32, picture.pixels.data(), stride)) return false;
    for (int pass = 0; pass < passes; ++pass) {
        if (!blurred.BoxBlur()) return false;
    }
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(blurred.Pixels() + blurred.Stride() * y, stride, picture.pixels.data() + stride * y);
    }
    return true;
}

BOOL StretchBlurred(const ShrunkPicture& picture, HDC target, int width, int height) {
    if (!target || picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return FALSE;
    CBitmapDC small;
    if (!CreateMemoryDC(picture.width, picture.height, small, TRUE)) return FALSE;
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    auto* bits = static_cast<uint8_t*>(small.Bits());
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.pixels.data() + stride * y, stride, bits + stride * (picture.height - 1 - y));
    }
    MakeDibOpaque(small);
    ::SetStretchBltMode(target, HALFTONE);
    ::SetBrushOrgEx(target, 0, 0, nullptr);
    return ::StretchBlt(target, 0, 0, width, height, small.Dc(), 0, 0, picture.width, picture.height, SRCCOPY);
}
