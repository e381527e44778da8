#include "ui/toolkit/win32/SkinImages.h"

#include <cstring>
#include <utility>
#include <vector>

#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

// A straight-alpha pixel premultiplied, as AlphaBlend wants it.
uint32_t Premultiplied(uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 255) return argb;
    if (alpha == 0) return 0;
    const auto channel = [alpha](uint32_t value) { return (value * alpha + 127) / 255; };
    return (alpha << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}

// Copies the image's pixels, premultiplied, into a new 32-bit DIB section of its size. A palette image (the
// skin pictures are mostly 8-bit ones) is read as its indices and looked up in the premultiplied palette, a
// 32-bit one as it is: under Wine GDI+'s own conversion to a GDI bitmap costs a full-window picture some
// hundred milliseconds, this a few. False, with outDC empty, when the pixels cannot be read this way.
bool CopyPremultiplied(Gdiplus::Bitmap& image, CBitmapDC& outDC) {
    const int width = static_cast<int>(image.GetWidth());
    const int height = static_cast<int>(image.GetHeight());
    const Gdiplus::PixelFormat format = image.GetPixelFormat();
    const bool indexed = format == PixelFormat8bppIndexed;
    const bool premultiplied = format == PixelFormat32bppPARGB;
    const Gdiplus::PixelFormat readAs =
        indexed ? PixelFormat8bppIndexed : (premultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB);
    uint32_t palette[256] = {};
    if (indexed) {
        const INT size = image.GetPaletteSize();
        if (size < static_cast<INT>(sizeof(Gdiplus::ColorPalette))) return false;
        std::vector<BYTE> buffer(static_cast<size_t>(size));
        auto* colours = reinterpret_cast<Gdiplus::ColorPalette*>(buffer.data());
        if (image.GetPalette(colours, size) != Gdiplus::Ok) return false;
        for (UINT i = 0; i < colours->Count && i < 256; ++i) palette[i] = Premultiplied(colours->Entries[i]);
    }
    if (!CreateMemoryDC(width, height, outDC, TRUE) || !outDC.Bits()) {
        outDC.Reset();
        return false;
    }
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (image.LockBits(&all, Gdiplus::ImageLockModeRead, readAs, &data) != Gdiplus::Ok) {
        outDC.Reset();
        return false;
    }
    auto* target = static_cast<uint32_t*>(outDC.Bits());
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        uint32_t* destination = target + static_cast<size_t>(height - 1 - y) * width;  // bottom-up rows
        if (indexed) {
            for (int x = 0; x < width; ++x) destination[x] = palette[row[x]];
        } else if (premultiplied) {
            std::memcpy(destination, row, static_cast<size_t>(width) * 4);
        } else {
            const auto* source = reinterpret_cast<const uint32_t*>(row);
            for (int x = 0; x < width; ++x) destination[x] = Premultiplied(source[x]);
        }
    }
    image.UnlockBits(&data);
    return true;
}

}  // namespace

CGdiplusSession::CGdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
}

CGdiplusSession::~CGdiplusSession() {
    if (m_token != 0) Gdiplus::GdiplusShutdown(m_token);
}

int ScreenDeviceCaps(int index) {
    CScreenDC screen;
    return screen ? ::GetDeviceCaps(screen.Get(), index) : 0;
}

void ChooseSkinSet(bool force4K) {
    ApplySkinSetChoice(ChooseSkinSet(ScreenDeviceCaps(HORZRES), ScreenDeviceCaps(VERTRES), force4K));
}

void ComputeDpiRate() {
    float rate = ComputeDpiRate(ScreenDeviceCaps(LOGPIXELSX), ScreenDeviceCaps(LOGPIXELSY), g_fSkinRate);
    g_fDpiRateX = rate;
    g_fDpiRateY = rate;
}

std::unique_ptr<Gdiplus::Bitmap> LoadSkinImage(HMODULE module, const wchar_t* name, const wchar_t* set) {
    HRSRC resource = ::FindResourceW(module, name, set);
    if (!resource) return nullptr;
    DWORD size = ::SizeofResource(module, resource);
    if (size == 0) return nullptr;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;

    // A growable stream that frees its memory when released; the bitmap keeps its own reference.
    CComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())) || !stream) return nullptr;
    ULONG written = 0;
    std::unique_ptr<Gdiplus::Bitmap> image;
    if (SUCCEEDED(stream->Write(bytes, size, &written)) && written == size) {
        image.reset(Gdiplus::Bitmap::FromStream(stream.Get()));
    }
    if (image && image->GetLastStatus() != Gdiplus::Ok) image.reset();
    return image;
}

std::unique_ptr<Gdiplus::Bitmap> ScaleImage(Gdiplus::Bitmap* image, int width, int height) {
    if (!image || width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> result;
    if (static_cast<int>(image->GetWidth()) == width && static_cast<int>(image->GetHeight()) == height) {
        result.reset(image->Clone(0, 0, width, height, image->GetPixelFormat()));
    } else {
        Gdiplus::Bitmap canvas(width, height, PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics graphics(&canvas);
            // One pixel larger than the target, so that the right and bottom edges are fully covered.
            graphics.DrawImage(image, Gdiplus::Rect(0, 0, width + 1, height + 1));
        }
        result.reset(canvas.Clone(0, 0, width, height, PixelFormat32bppPARGB));
    }
    if (result && result->GetLastStatus() != Gdiplus::Ok) result.reset();
    return result;
}

bool LoadSkinImageToDC(HMODULE module, const wchar_t* name, const wchar_t* set, float rate, CBitmapDC& outDC) {
    outDC.Reset();
    std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImage(module, name, set);
    if (!image) return false;
    int width = static_cast<int>(image->GetWidth());
    int height = static_cast<int>(image->GetHeight());
    if (rate != 1.0f) {
        int targetWidth = ScaledExtent(width, rate);
        int targetHeight = ScaledExtent(height, rate);
        if (targetWidth > 0) {
            std::unique_ptr<Gdiplus::Bitmap> scaled = ScaleImage(image.get(), targetWidth, targetHeight);
            if (!scaled) return false;
            image = std::move(scaled);
            width = targetWidth;
            height = targetHeight;
        }
    }

    if (CopyPremultiplied(*image, outDC)) return true;
    // Over a transparent black background the GDI bitmap carries premultiplied alpha, as AlphaBlend wants.
    HBITMAP bitmap = nullptr;
    if (image->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok || !bitmap) return false;
    return outDC.Attach(::CreateCompatibleDC(nullptr), bitmap, width, height);
}
