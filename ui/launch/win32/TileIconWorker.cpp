#include "ui/launch/win32/TileIconWorker.h"

#include <commctrl.h>
#include <commoncontrols.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>

#include <algorithm>
#include <map>

#include "core/log/Log.h"
#include "platform/win32/Win32Owners.h"
#include "platform/win32/SystemFunction.h"
#include "ui/toolkit/WorkerThread.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

struct CTileIconWorker::Batch {
    struct Slot {
        std::vector<uint32_t> pixels;  // empty: no icon
        std::atomic<bool> done{false};
    };
    HWND window = nullptr;
    UINT message = 0;
    WPARAM number = 0;
    int size = 0;
    BOOL wow64 = FALSE;
    std::vector<TileIconPlan::Source> sources;
    std::unique_ptr<Slot[]> slots;
    std::atomic<bool> stop{false};
};

namespace {

// IImageList's interface id (the import libraries here do not define it).
constexpr IID kIidImageList = {0x46eb5926, 0x582e, 0x4017, {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};

// Switches file-system redirection off for the object's life (32-bit process on 64-bit Windows); the
// switch is per thread.
class CRedirectionOff {
public:
    explicit CRedirectionOff(BOOL wow64) {
        if (!wow64) return;
        using EnableFn = BOOLEAN(WINAPI*)(BOOLEAN);
        m_enable = SystemFunction<EnableFn>(L"kernel32.dll", "Wow64EnableWow64FsRedirection");
        if (m_enable) m_enable(FALSE);
    }
    ~CRedirectionOff() {
        if (m_enable) m_enable(TRUE);
    }
    CRedirectionOff(const CRedirectionOff&) = delete;
    CRedirectionOff& operator=(const CRedirectionOff&) = delete;

private:
    BOOLEAN(WINAPI* m_enable)(BOOLEAN) = nullptr;
};

// The pixels of a 32-bit DIB section, bottom-up as it holds them.
std::vector<uint32_t> PixelsOf(const CBitmapDC& dib) {
    if (!dib || !dib.Bits()) return {};
    ::GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(dib.Bits());
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(dib.Width()) * dib.Height());
}

// An icon drawn at size x size as premultiplied pixels. Icons without an alpha channel get it from their
// mask.
std::vector<uint32_t> IconPixels(HICON icon, int size) {
    CBitmapDC colour, mask;
    if (!CreateMemoryDC(size, size, colour, TRUE) || !CreateMemoryDC(size, size, mask, TRUE)) return {};
    ::DrawIconEx(colour.Dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    std::vector<uint32_t> pixels = PixelsOf(colour);
    if (std::none_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; })) {
        ::DrawIconEx(mask.Dc(), 0, 0, icon, size, size, 0, nullptr, DI_MASK);
        const std::vector<uint32_t> maskPixels = PixelsOf(mask);
        for (size_t k = 0; k < pixels.size() && k < maskPixels.size(); ++k) {
            pixels[k] = (maskPixels[k] & 0xFFFFFF) ? 0 : (pixels[k] | 0xFF000000u);
        }
    }
    return pixels;
}

// The shell's icon of a program: its system image list entry (index cached per batch, since several
// programs share an entry).
std::vector<uint32_t> ShellIconPixels(const std::wstring& path, int size, BOOL wow64, IImageList* list,
                                      std::map<int, std::vector<uint32_t>>& byIndex) {
    SHFILEINFOW info{};
    {
        CRedirectionOff redirection(wow64);
        if (!::SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX)) {
            LogMessage(path, L"SHGetFileInfoW failed @ GetFileIcon", false, ::GetLastError());
            return {};
        }
    }
    auto cached = byIndex.find(info.iIcon);
    if (cached != byIndex.end()) return cached->second;
    if (!list) return {};
    HICON handle = nullptr;
    const HRESULT got = list->GetIcon(info.iIcon, ILD_TRANSPARENT, &handle);
    if (FAILED(got) || !handle) {
        LogMessage(path, L"IImageList::GetIcon failed @ GetFileIcon", false, static_cast<uint32_t>(got));
        return {};
    }
    CIconHandle icon(handle);
    return byIndex.emplace(info.iIcon, IconPixels(icon.Get(), size)).first->second;
}

// A store application's image file scaled to size x size, premultiplied, bottom-up.
std::vector<uint32_t> ImageFilePixels(const std::wstring& path, int size) {
    std::unique_ptr<Gdiplus::Bitmap> picture = LoadImageFile(path.c_str());
    if (!picture) return {};
    CBitmapDC target;
    if (!CreateMemoryDC(size, size, target, TRUE)) return {};
    std::unique_ptr<Gdiplus::Bitmap> view = WrapDibPixels(target);
    if (!view) return {};
    {
        Gdiplus::Graphics graphics(view.get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.DrawImage(picture.get(), 0, 0, size, size);
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    return PixelsOf(target);
}

// The worker's job: fetches the batch's icons in order until it is done or asked to stop.
struct FetchIcons {
    std::shared_ptr<CTileIconWorker::Batch> held;

    void operator()() const {
        CTileIconWorker::Batch& batch = *held;
        const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        {
            CComPtr<IImageList> list;
            if (FAILED(::SHGetImageList(SHIL_LARGE, kIidImageList, reinterpret_cast<void**>(list.Put()))) || !list) {
                LogMessage(L"SHGetImageList failed", L"GetFileIcon", false);
            }
            std::map<int, std::vector<uint32_t>> byIndex;
            for (size_t k = 0; k < batch.sources.size() && !batch.stop.load(); ++k) {
                const TileIconPlan::Source& source = batch.sources[k];
                batch.slots[k].pixels =
                    source.shellIcon ? ShellIconPixels(source.location, batch.size, batch.wow64, list.Get(), byIndex)
                                     : ImageFilePixels(source.location, batch.size);
                batch.slots[k].done.store(true, std::memory_order_release);
                ::PostMessageW(batch.window, batch.message, batch.number, static_cast<LPARAM>(k));
            }
        }
        if (com) ::CoUninitialize();
    }
};

}  // namespace

bool CTileIconWorker::Start(HWND window, UINT message, const std::vector<TileIconPlan::Source>& sources, int size,
                            BOOL wow64) {
    Stop();
    m_nSize = size;
    if (sources.empty()) return true;
    auto batch = std::make_shared<Batch>();
    batch->window = window;
    batch->message = message;
    batch->number = ++m_nBatch;
    batch->size = size;
    batch->wow64 = wow64;
    batch->sources = sources;
    batch->slots = std::make_unique<Batch::Slot[]>(sources.size());
    CWorkerThread worker;
    if (!worker.Start(std::make_unique<FetchIcons>(FetchIcons{batch}), L"CTileIconWorker::Start")) return false;
    // Stop only asks: the worker may be inside a slow shell call, and it shares the batch it writes.
    worker.Detach();
    m_pBatch = std::move(batch);
    return true;
}

void CTileIconWorker::Stop() {
    if (m_pBatch) m_pBatch->stop.store(true);
    m_pBatch.reset();
}

const std::vector<uint32_t>* CTileIconWorker::Icon(size_t source) const {
    if (!m_pBatch || source >= m_pBatch->sources.size()) return nullptr;
    const Batch::Slot& slot = m_pBatch->slots[source];
    if (!slot.done.load(std::memory_order_acquire) || slot.pixels.empty()) return nullptr;
    return &slot.pixels;
}
