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

bool TakeBlurSource(const CBitmapDC& source, BlurJob* job) {
    if (!job || !source.Bits() || source.Width() <= 0 || source.Height() <= 0) return false;
    ::GdiFlush();
    job->width = source.Width();
    job->height = source.Height();
    const size_t width = static_cast<size_t>(job->width);
    job->pixels.resize(width * job->height);
    // The DIB section is bottom-up.
    const auto* bits = static_cast<const uint32_t*>(source.Bits());
    for (int y = 0; y < job->height; ++y) {
        std::copy_n(bits + width * (job->height - 1 - y), width, job->pixels.data() + width * y);
    }
    return true;
}

namespace {

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Each small pixel the mean of the source pixels its area covers.
std::vector<uint32_t> ShrinkPixels(const std::vector<uint32_t>& source, int width, int height, int smallWidth,
                                   int smallHeight) {
    std::vector<uint32_t> small(static_cast<size_t>(smallWidth) * smallHeight);
    for (int sy = 0; sy < smallHeight; ++sy) {
        const int y0 = sy * height / smallHeight, y1 = std::max(y0 + 1, (sy + 1) * height / smallHeight);
        for (int sx = 0; sx < smallWidth; ++sx) {
            const int x0 = sx * width / smallWidth, x1 = std::max(x0 + 1, (sx + 1) * width / smallWidth);
            uint32_t sum[3] = {};
            for (int y = y0; y < y1; ++y) {
                const uint32_t* row = source.data() + static_cast<size_t>(y) * width;
                for (int x = x0; x < x1; ++x) {
                    sum[0] += Channel(row[x], 0);
                    sum[1] += Channel(row[x], 8);
                    sum[2] += Channel(row[x], 16);
                }
            }
            const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            small[static_cast<size_t>(sy) * smallWidth + sx] =
                0xFF000000u | (sum[2] / count) << 16 | (sum[1] / count) << 8 | (sum[0] / count);
        }
    }
    return small;
}

// The small picture stretched to width x height, each pixel interpolated between its four nearest.
void StretchPixels(const std::vector<uint32_t>& small, int smallWidth, int smallHeight, int width, int height,
                   std::vector<uint32_t>& target) {
    target.resize(static_cast<size_t>(width) * height);
    std::vector<int> x0(width), x1(width), fx(width);
    for (int x = 0; x < width; ++x) {
        const int position = std::max(0, ((2 * x + 1) * smallWidth * 256) / (2 * width) - 128);
        x0[x] = std::min(position >> 8, smallWidth - 1);
        x1[x] = std::min(x0[x] + 1, smallWidth - 1);
        fx[x] = position & 0xFF;
    }
    for (int y = 0; y < height; ++y) {
        const int position = std::max(0, ((2 * y + 1) * smallHeight * 256) / (2 * height) - 128);
        const int y0 = std::min(position >> 8, smallHeight - 1), y1 = std::min(y0 + 1, smallHeight - 1);
        const int fy = position & 0xFF;
        const uint32_t* top = small.data() + static_cast<size_t>(y0) * smallWidth;
        const uint32_t* bottom = small.data() + static_cast<size_t>(y1) * smallWidth;
        uint32_t* out = target.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int a = static_cast<int>(Channel(top[x0[x]], shift)),
                          b = static_cast<int>(Channel(top[x1[x]], shift));
                const int c = static_cast<int>(Channel(bottom[x0[x]], shift));
                const int d = static_cast<int>(Channel(bottom[x1[x]], shift));
                const int upper = a * 256 + (b - a) * fx[x], lower = c * 256 + (d - c) * fx[x];
                const int value = (upper * 256 + (lower - upper) * fy) >> 16;
                pixel |= static_cast<uint32_t>(std::clamp(value, 0, 255)) << shift;
            }
            out[x] = pixel;
        }
    }
}

}  // namespace

bool RunBlurJob(BlurJob& job) {
    if (job.width <= 0 || job.height <= 0 || job.pixels.size() != static_cast<size_t>(job.width) * job.height)
        return false;
    const int smallWidth = std::max(1, static_cast<int>(job.width * job.rate));
    const int smallHeight = std::max(1, static_cast<int>(job.height * job.rate));
    std::vector<uint32_t> small = ShrinkPixels(job.pixels, job.width, job.height, smallWidth, smallHeight);
    CBitmapEx blurred;
    const size_t stride = static_cast<size_t>(smallWidth) * 4;
    if (!blurred.Assign(smallWidth, smallHeight, 32, reinterpret_cast<const uint8_t*>(small.data()), stride))
        return false;
    for (int pass = 0; pass < job.passes; ++pass) {
        if (!blurred.BoxBlur()) return false;
    }
    for (int y = 0; y < smallHeight; ++y) {
        std::copy_n(blurred.Pixels() + blurred.Stride() * y, stride,
                    reinterpret_cast<uint8_t*>(small.data()) + stride * y);
    }
    StretchPixels(small, smallWidth, smallHeight, job.width, job.height, job.pixels);
    return true;
}

bool PutBlurResult(const BlurJob& job, const CBitmapDC& target) {
    if (!target.Bits() || target.Width() != job.width || target.Height() != job.height ||
        job.pixels.size() != static_cast<size_t>(job.width) * job.height)
        return false;
    ::GdiFlush();
    const size_t width = static_cast<size_t>(job.width);
    auto* bits = static_cast<uint32_t*>(target.Bits());
    for (int y = 0; y < job.height; ++y) {
        std::copy_n(job.pixels.data() + width * y, width, bits + width * (job.height - 1 - y));
    }
    return true;
}
