#include "ui/toolkit/win32/SkinImages.h"

#include <cstring>
#include <utility>

#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"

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

    // Over a transparent black background the GDI bitmap carries premultiplied alpha, as AlphaBlend wants.
    HBITMAP bitmap = nullptr;
    if (image->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok || !bitmap) return false;
    return outDC.Attach(::CreateCompatibleDC(nullptr), bitmap, width, height);
}
