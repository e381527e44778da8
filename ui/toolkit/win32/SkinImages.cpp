#include "ui/toolkit/win32/SkinImages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "ui/toolkit/WorkerThread.h"
#include "core/log/Log.h"

#include "ui/toolkit/PngDecode.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

using png::Premultiplied;

// Reads the image's pixels, premultiplied, into target: width x height 32-bit pixels, bottom row first (as
// a bottom-up DIB section holds them). A palette image (the skin pictures are mostly 8-bit ones) is read as
// its indices and looked up in the premultiplied palette, a 32-bit one as it is: under Wine GDI+'s own
// conversion to a GDI bitmap costs a full-window picture some hundred milliseconds, this a few. False when
// the pixels cannot be read this way.
bool ReadPremultiplied(Gdiplus::Bitmap& image, uint32_t* target) {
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
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (image.LockBits(&all, Gdiplus::ImageLockModeRead, readAs, &data) != Gdiplus::Ok) return false;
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

// The skin picture's bytes in the program's resources; false when it is missing or empty.
bool FindSkinResource(HMODULE module, const wchar_t* name, const wchar_t* set, const void** bytes, DWORD* size) {
    HRSRC resource = ::FindResourceW(module, name, set);
    if (!resource) return false;
    *size = ::SizeofResource(module, resource);
    if (*size == 0) return false;
    HGLOBAL loaded = ::LoadResource(module, resource);
    *bytes = loaded ? ::LockResource(loaded) : nullptr;
    return *bytes != nullptr;
}

// LoadSkinImage without the preload, for any thread.
std::unique_ptr<Gdiplus::Bitmap> DecodeSkinImage(HMODULE module, const wchar_t* name, const wchar_t* set);
// The image scaled by rate (unless rate is exactly 1.0), as LoadSkinImageToDC shows it; null on failure.
std::unique_ptr<Gdiplus::Bitmap> LoadScaledSkinImage(HMODULE module, const wchar_t* name, const wchar_t* set,
                                                     float rate);

// The picture as LoadSkinImageToDC shows it, in a new DIB section: decoded straight into its pixels by the
// program's PNG decoder at the rate 1.0, otherwise through GDI+ (scaled). False, with outDC empty, when it does
// not load or its pixels cannot be read this way.
bool LoadSkinPixels(HMODULE module, const wchar_t* name, const wchar_t* set, float rate, CBitmapDC& outDC) {
    const void* bytes = nullptr;
    DWORD size = 0;
    int width = 0, height = 0;
    if (rate == 1.0f && FindSkinResource(module, name, set, &bytes, &size) &&
        png::ReadSize(static_cast<const uint8_t*>(bytes), size, width, height) &&
        CreateMemoryDC(width, height, outDC, TRUE) &&
        png::DecodePremultiplied(static_cast<const uint8_t*>(bytes), size, static_cast<uint32_t*>(outDC.Bits()), width,
                                 height)) {
        return true;
    }
    outDC.Reset();
    std::unique_ptr<Gdiplus::Bitmap> image = LoadScaledSkinImage(module, name, set, rate);
    if (!image ||
        !CreateMemoryDC(static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()), outDC, TRUE) ||
        !ReadPremultiplied(*image, static_cast<uint32_t*>(outDC.Bits()))) {
        outDC.Reset();
        return false;
    }
    return true;
}

// The preload: what the worker makes, and the thread that makes it.
struct PreloadedPicture {
    std::wstring name;
    bool asImage = false;
    int copies = 1;
    bool done = false;                       // the worker makes no more of it
    std::unique_ptr<Gdiplus::Bitmap> image;  // asImage: for the first caller
    std::vector<CBitmapDC> dcs;              // otherwise: one for each of the first callers
};

struct SkinPreload {
    HMODULE module = nullptr;
    std::wstring set;
    float rate = 1.0f;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<PreloadedPicture> pictures;  // the list never changes size once the worker runs
    bool stop = false;
};

// How long a caller waits for a picture the worker is making, and the end for the worker itself. A full-window
// 4k picture takes the worker a few hundred milliseconds on a busy machine.
constexpr DWORD kPreloadWaitMs = 5000;
constexpr DWORD kPreloadEndMs = 5000;

// The running preload, used only by the thread that started it (g_preloadOwner); other threads decode.
std::shared_ptr<SkinPreload> g_preload;
CWorkerThread g_preloadWorker;
std::atomic<DWORD> g_preloadOwner{0};

std::shared_ptr<SkinPreload> OwnPreload() {
    return g_preloadOwner.load() == ::GetCurrentThreadId() ? g_preload : nullptr;
}

// The worker: makes the pictures in order until the list ends or it is asked to stop.
void RunPreload(SkinPreload& preload) {
    for (size_t i = 0; i < preload.pictures.size(); ++i) {
        std::wstring name;
        bool asImage = false;
        int copies = 1;
        {
            std::lock_guard<std::mutex> guard(preload.lock);
            if (preload.stop) break;
            name = preload.pictures[i].name;
            asImage = preload.pictures[i].asImage;
            copies = preload.pictures[i].copies;
        }
        // Each picture is published as soon as it is made (the first copy before the others), then marked done.
        const auto publish = [&](std::unique_ptr<Gdiplus::Bitmap> image, CBitmapDC* dc) {
            {
                std::lock_guard<std::mutex> guard(preload.lock);
                PreloadedPicture& picture = preload.pictures[i];
                if (image) picture.image = std::move(image);
                if (dc) picture.dcs.push_back(std::move(*dc));
            }
            preload.changed.notify_all();
        };
        if (asImage) {
            publish(DecodeSkinImage(preload.module, name.c_str(), preload.set.c_str()), nullptr);
        } else {
            // Each copy in its own fresh memory, touched here rather than on the UI thread.
            CBitmapDC first;
            if (LoadSkinPixels(preload.module, name.c_str(), preload.set.c_str(), preload.rate, first)) {
                CBitmapDC source;
                const bool more = copies > 1 && CreateMemoryDC(first.Width(), first.Height(), source, TRUE);
                if (more) {
                    std::memcpy(source.Bits(), first.Bits(), static_cast<size_t>(first.Width()) * first.Height() * 4);
                }
                publish(nullptr, &first);
                for (int copy = 1; more && copy < copies; ++copy) {
                    CBitmapDC dc;
                    if (copy + 1 == copies) {
                        dc = std::move(source);  // the last copy is the source itself
                    } else if (CreateMemoryDC(source.Width(), source.Height(), dc, TRUE)) {
                        std::memcpy(dc.Bits(), source.Bits(),
                                    static_cast<size_t>(source.Width()) * source.Height() * 4);
                    } else {
                        break;
                    }
                    publish(nullptr, &dc);
                }
            }
        }
        {
            std::lock_guard<std::mutex> guard(preload.lock);
            preload.pictures[i].done = true;
        }
        preload.changed.notify_all();
    }
    {
        // Whatever was not made is not coming: its callers decode it themselves.
        std::lock_guard<std::mutex> guard(preload.lock);
        for (PreloadedPicture& picture : preload.pictures) picture.done = true;
    }
    preload.changed.notify_all();
}

// The worker's job, with its own reference: the preload outlives a worker that EndSkinPreload stopped
// waiting for.
struct PreloadJob {
    std::shared_ptr<SkinPreload> preload;
    void operator()() const { RunPreload(*preload); }
};

// The preloaded picture of that name and kind once the worker has made one for the caller or will make none
// (waiting a bounded time); null when it is not preloaded. A caller that finds nothing to take decodes it.
PreloadedPicture* TakePreloaded(const std::shared_ptr<SkinPreload>& preload, std::unique_lock<std::mutex>& guard,
                                HMODULE module, const wchar_t* name, const wchar_t* set, bool asImage, float rate) {
    if (!preload || preload->module != module || !name || !set || preload->set != set ||
        (!asImage && preload->rate != rate)) {
        return nullptr;
    }
    guard = std::unique_lock<std::mutex>(preload->lock);
    for (PreloadedPicture& picture : preload->pictures) {
        if (picture.asImage != asImage || picture.name != name) continue;
        preload->changed.wait_for(guard, std::chrono::milliseconds(kPreloadWaitMs),
                                  [&picture] { return picture.done || picture.image || !picture.dcs.empty(); });
        return &picture;
    }
    return nullptr;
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
    if (std::shared_ptr<SkinPreload> preload = OwnPreload()) {
        std::unique_lock<std::mutex> guard;
        if (PreloadedPicture* picture = TakePreloaded(preload, guard, module, name, set, true, 1.0f)) {
            if (picture->image) return std::move(picture->image);
        }
    }
    return DecodeSkinImage(module, name, set);
}

namespace {

std::unique_ptr<Gdiplus::Bitmap> DecodeSkinImage(HMODULE module, const wchar_t* name, const wchar_t* set) {
    const void* bytes = nullptr;
    DWORD size = 0;
    if (!FindSkinResource(module, name, set, &bytes, &size)) return nullptr;
    // The program's decoder straight into a premultiplied GDI+ bitmap of the picture's size.
    int width = 0, height = 0;
    if (png::ReadSize(static_cast<const uint8_t*>(bytes), size, width, height)) {
        auto image = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
        Gdiplus::Rect all(0, 0, width, height);
        Gdiplus::BitmapData data{};
        if (image->GetLastStatus() == Gdiplus::Ok &&
            image->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
            const bool decoded = data.Stride == width * 4 &&
                                 png::DecodePremultiplied(static_cast<const uint8_t*>(bytes), size,
                                                          static_cast<uint32_t*>(data.Scan0), width, height, true);
            image->UnlockBits(&data);
            if (decoded) return image;
        }
    }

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

}  // namespace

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

namespace {

std::unique_ptr<Gdiplus::Bitmap> LoadScaledSkinImage(HMODULE module, const wchar_t* name, const wchar_t* set,
                                                     float rate) {
    std::unique_ptr<Gdiplus::Bitmap> image = DecodeSkinImage(module, name, set);
    if (!image || rate == 1.0f) return image;
    const int targetWidth = ScaledExtent(static_cast<int>(image->GetWidth()), rate);
    const int targetHeight = ScaledExtent(static_cast<int>(image->GetHeight()), rate);
    if (targetWidth <= 0) return image;
    return ScaleImage(image.get(), targetWidth, targetHeight);
}

}  // namespace

bool LoadSkinImageToDC(HMODULE module, const wchar_t* name, const wchar_t* set, float rate, CBitmapDC& outDC) {
    outDC.Reset();
    if (std::shared_ptr<SkinPreload> preload = OwnPreload()) {
        std::unique_lock<std::mutex> guard;
        if (PreloadedPicture* picture = TakePreloaded(preload, guard, module, name, set, false, rate)) {
            if (!picture->dcs.empty()) {
                outDC = std::move(picture->dcs.back());
                picture->dcs.pop_back();
                return true;
            }
        }
    }
    if (LoadSkinPixels(module, name, set, rate, outDC)) return true;
    std::unique_ptr<Gdiplus::Bitmap> image = LoadScaledSkinImage(module, name, set, rate);
    if (!image) return false;
    // Over a transparent black background the GDI bitmap carries premultiplied alpha, as AlphaBlend wants.
    HBITMAP bitmap = nullptr;
    if (image->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok || !bitmap) return false;
    return outDC.Attach(::CreateCompatibleDC(nullptr), bitmap, static_cast<int>(image->GetWidth()),
                        static_cast<int>(image->GetHeight()));
}

bool ReadSkinImageSize(HMODULE module, const wchar_t* name, const wchar_t* set, float rate, int& width, int& height) {
    const void* bytes = nullptr;
    DWORD size = 0;
    int w = 0, h = 0;
    if (!FindSkinResource(module, name, set, &bytes, &size) ||
        !png::ReadSize(static_cast<const uint8_t*>(bytes), size, w, h) || w <= 0 || h <= 0) {
        return false;
    }
    // As LoadScaledSkinImage scales it.
    if (rate != 1.0f && ScaledExtent(w, rate) > 0) {
        const int scaledWidth = ScaledExtent(w, rate);
        h = ScaledExtent(h, rate);
        w = scaledWidth;
    }
    width = w;
    height = h;
    return true;
}

void StartSkinPreload(HMODULE module, const wchar_t* set, float rate, const std::vector<SkinPreloadItem>& items) {
    EndSkinPreload();
    if (!set || items.empty()) return;
    auto preload = std::make_shared<SkinPreload>();
    preload->module = module;
    preload->set = set;
    preload->rate = rate;
    for (const SkinPreloadItem& item : items) {
        if (!item.name) continue;
        PreloadedPicture picture;
        picture.name = item.name;
        picture.asImage = item.asImage;
        picture.copies = item.asImage ? 1 : std::max(1, item.copies);
        preload->pictures.push_back(std::move(picture));
    }
    if (!g_preloadWorker.Start(std::make_unique<PreloadJob>(PreloadJob{preload}), L"StartSkinPreload")) {
        return;  // every picture is decoded where it is asked for, as without the preload
    }
    g_preload = std::move(preload);
    g_preloadOwner.store(::GetCurrentThreadId());
}

void EndSkinPreload() {
    if (!OwnPreload()) return;
    g_preloadOwner.store(0);
    {
        std::lock_guard<std::mutex> guard(g_preload->lock);
        g_preload->stop = true;
    }
    if (!g_preloadWorker.WaitFor(std::chrono::milliseconds(kPreloadEndMs))) {
        // The worker keeps its own reference and ends after its current picture.
        LogMessage(L"the picture preload did not end in time", L"EndSkinPreload", false);
        g_preloadWorker.Detach();
    }
    g_preload.reset();
}
