#include "ui/toolkit/win32/BlurBackdrop.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/log/Log.h"
#include "ui/toolkit/BitmapEx.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/BitmapEx.h"
#include "ui/toolkit/PictureResample.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

// The small copy that is blurred, and the blur's own buffers.
struct BlurWork {
    std::vector<uint8_t> small;
    CBitmapEx picture;
};

// The process-wide pictures and the backdrop's blur work, kept from one capture to the next while the
// window keeps its size (KeepOrCreateDib): their contents are replaced.
CBitmapDC g_snapshot;
RECT g_snapshotRect{};  // where on the screen the snapshot was taken
CBitmapDC g_backdrop;
std::unique_ptr<BlurWork> g_backdropWork;

// A plane of width x height at the top-left corner of dc's picture: its own pixels when it is a 32-bit DIB
// section at least that large, otherwise those of a copy made in copy.
bool PlaneOfAtLeast(HDC dc, int width, int height, CBitmapDC& copy, PixelPlane& plane) {
    if (!DibPlaneOf(dc, plane) || plane.width < width || plane.height < height) {
        if (!CreateMemoryDC(width, height, copy, TRUE)) return false;
        ::BitBlt(copy.Dc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
        ::GdiFlush();
        if (!DibPlaneOf(copy.Dc(), plane)) return false;
    }
    plane.width = width;
    plane.height = height;
    return true;
}

// source shrunk to smallWidth x smallHeight, blurred in passes and enlarged into target (both of one size).
bool BlurPlane(const ConstPixelPlane& source, int smallWidth, int smallHeight, int passes, const PixelPlane& target,
               BlurWork& work) {
    const ptrdiff_t smallStride = static_cast<ptrdiff_t>(smallWidth) * 4;
    work.small.resize(static_cast<size_t>(smallStride) * smallHeight);
    if (!ShrinkByAreaMean(source, PixelPlane{work.small.data(), smallWidth, smallHeight, smallStride}) ||
        !work.picture.Assign(smallWidth, smallHeight, 32, work.small.data(), static_cast<size_t>(smallStride))) {
        return false;
    }
    for (int pass = 0; pass < passes; ++pass) work.picture.BoxBlur();
    const ConstPixelPlane blurred(work.picture.Pixels(), smallWidth, smallHeight,
                                  static_cast<ptrdiff_t>(work.picture.Stride()));
    return EnlargeBilinear(blurred, target);
}

int SmallSide(int side, float rate) { return std::clamp(static_cast<int>(side * rate), 1, side); }

// What the screen shows in the window's rectangle (screen coordinates), to (0, 0) of dest. Where no child
// window is layered the window's own picture holds all of it, its children included, and reading it costs
// a copy in memory (under Wine the screen is read back from the display server instead: about 300 ms for
// a window of the 4k size). Layered child windows are composed by the system outside the window's
// picture; then the screen is read, layered windows included.
bool CaptureWindowPicture(HDC dest, HWND window, const RECT& rect) {
    if (g_bLayeredChild) return CaptureScreenBehind(dest, window) != FALSE;
    const CWindowDC own(window, ::GetWindowDC(window));
    if (!own) {
        LogMessage(L"GetWindowDC failed", L"CaptureWindowPicture", false, ::GetLastError());
        return CaptureScreenBehind(dest, window) != FALSE;
    }
    const BOOL copied = ::BitBlt(dest, 0, 0, rect.right - rect.left, rect.bottom - rect.top, own.Get(), 0, 0, SRCCOPY);
    if (!copied) LogMessage(L"BitBlt failed", L"CaptureWindowPicture", false);
    return copied != FALSE;
}

}  // namespace

BOOL BlurPictureInto(HDC source, int width, int height, float rate, int passes, HDC target) {
    if (!source || !target || width <= 0 || height <= 0) return FALSE;
    ::GdiFlush();
    CBitmapDC sourceCopy;
    PixelPlane from;
    if (!PlaneOfAtLeast(source, width, height, sourceCopy, from)) return FALSE;
    // Straight into the target's pixels when it is a DIB section large enough, else through a copy.
    PixelPlane to;
    CBitmapDC targetCopy;
    const bool direct = DibPlaneOf(target, to) && to.width >= width && to.height >= height;
    if (!direct && (!CreateMemoryDC(width, height, targetCopy, TRUE) || !DibPlaneOf(targetCopy.Dc(), to))) {
        return FALSE;
    }
    to.width = width;
    to.height = height;
    BlurWork work;
    if (!BlurPlane(from, SmallSide(width, rate), SmallSide(height, rate), passes, to, work)) return FALSE;
    if (!direct) return ::BitBlt(target, 0, 0, width, height, targetCopy.Dc(), 0, 0, SRCCOPY);
    return TRUE;
}

BOOL CaptureBackdropSnapshot(HWND window) {
    constexpr const wchar_t* kPlace = L"CaptureBackdropSnapshot";
    RECT rect{};
    if (!window || !::GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) {
        LogMessage(L"no window to capture", kPlace, false);
        return FALSE;
    }
    if (!KeepOrCreateDib(rect.right - rect.left, rect.bottom - rect.top, g_snapshot)) return FALSE;
    if (!CaptureWindowPicture(g_snapshot.Dc(), window, rect)) {
        g_snapshot = CBitmapDC();
        return FALSE;
    }
    MakeDibOpaque(g_snapshot);
    g_snapshotRect = rect;
    return TRUE;
}

bool BackdropSnapshotOffset(HWND window, POINT& offset) {
    RECT rect{};
    if (!g_snapshot || !window || !::GetWindowRect(window, &rect)) return false;
    RECT inside{};
    if (!::IntersectRect(&inside, &rect, &g_snapshotRect) || !::EqualRect(&inside, &rect)) return false;
    offset = POINT{rect.left - g_snapshotRect.left, rect.top - g_snapshotRect.top};
    return true;
}

BOOL ShowBlurBackdrop(HWND window, float rate, HDC veilDC) {
    constexpr const wchar_t* kPlace = L"ShowBlurBackdrop";
    const BOOL captured = CaptureBackdropSnapshot(window);
    RECT rect{};
    if (!window || !::GetWindowRect(window, &rect)) return FALSE;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || !KeepOrCreateDib(width, height, g_backdrop)) {
        g_backdrop = CBitmapDC();
        return FALSE;
    }
    PixelPlane backdrop;
    ::GdiFlush();
    const bool pixels = DibPlaneOf(g_backdrop.Dc(), backdrop);
    // The pixel work leaves the backdrop opaque; the system's drawing (a fallback) does not.
    bool opaque = false;
    BOOL blurred = FALSE;
    if (captured) {
        PixelPlane snapshot;
        if (!g_backdropWork) g_backdropWork = std::make_unique<BlurWork>();
        blurred = pixels && DibPlaneOf(g_snapshot.Dc(), snapshot) &&
                  BlurPlane(snapshot, SmallSide(width, rate), SmallSide(height, rate), kBackdropBlurPasses, backdrop,
                            *g_backdropWork);
        opaque = blurred != FALSE;
        if (!blurred) {
            LogMessage(L"blur failed", kPlace, false);
            ::BitBlt(g_backdrop.Dc(), 0, 0, width, height, g_snapshot.Dc(), 0, 0, SRCCOPY);
        }
    } else {
        ::PatBlt(g_backdrop.Dc(), 0, 0, width, height, BLACKNESS);
    }
    const SIZE veil = PictureSize(veilDC);
    if (veil.cx > 0 && veil.cy > 0) {
        // The veil is stretched over the whole window when its picture is of another size.
        PixelPlane veilPixels;
        ::GdiFlush();
        if (!pixels || !DibPlaneOf(veilDC, veilPixels) || !BlendPictureOver(veilPixels, kBackdropVeilAlpha, backdrop)) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, kBackdropVeilAlpha, AC_SRC_ALPHA};
            ::AlphaBlend(g_backdrop.Dc(), 0, 0, width, height, veilDC, 0, 0, veil.cx, veil.cy, blend);
            opaque = false;
        }
    }
    if (!opaque) MakeDibOpaque(g_backdrop);
    return blurred;
}

HDC BackdropSnapshotDC() { return g_snapshot.Dc(); }
HDC BackdropDC() { return g_backdrop.Dc(); }
SIZE BackdropSize() { return SIZE{g_backdrop.Width(), g_backdrop.Height()}; }

void ReleaseBlurBackdrop() {
    g_snapshot = CBitmapDC();
    g_backdrop = CBitmapDC();
    g_backdropWork.reset();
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
