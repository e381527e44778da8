// Skin images from the program's resources (GDI+ decoding from resource streams), and the start-up
// decisions that read the screen: the skin set from its size, the DPI rate from its logical pixels.
//
// GDI+ must be running (CGdiplusSession) before any image is loaded; the main dialog starts it when it is
// constructed and keeps it for the life of the process.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Win32Owners.h"

// Starts GDI+ for the life of the object.
class CGdiplusSession {
public:
    CGdiplusSession();
    ~CGdiplusSession();
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;
    bool IsRunning() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};

// One device capability of the whole screen (GetDeviceCaps on a screen DC); 0 when no DC is available.
int ScreenDeviceCaps(int index);
// Sets g_tszSkinSet and g_fSkinRate from the screen's HORZRES and VERTRES and force4K (the /force4k switch).
void ChooseSkinSet(bool force4K);
// Sets g_fDpiRateX and g_fDpiRateY from the screen's LOGPIXELSX and LOGPIXELSY and g_fSkinRate.
void ComputeDpiRate();

// Decodes the skin image name of the resource type set from module, unscaled; null when the resource is
// missing, empty, cannot be locked or does not decode.
std::unique_ptr<Gdiplus::Bitmap> LoadSkinImage(HMODULE module, const wchar_t* name, const wchar_t* set);
// A resampled copy of width x height (a plain copy when the image already has that size); null on failure.
std::unique_ptr<Gdiplus::Bitmap> ScaleImage(Gdiplus::Bitmap* image, int width, int height);
// Loads the image, scales it by rate when rate is not exactly 1.0, and selects it as a 32-bit premultiplied
// bitmap into a new memory DC compatible with the screen, owned by outDC together with its size. outDC is
// empty on failure. Callers pass g_fDpiRateX as the rate.
bool LoadSkinImageToDC(HMODULE module, const wchar_t* name, const wchar_t* set, float rate, CBitmapDC& outDC);

// The size LoadSkinImageToDC gives the picture at the rate, read from its PNG header without decoding it; false
// when the resource is missing or its header cannot be read this way.
bool ReadSkinImageSize(HMODULE module, const wchar_t* name, const wchar_t* set, float rate, int& width, int& height);

// Start-up preloading: a worker thread decodes, in the order given, pictures the program is about to ask for
// while the UI thread does other work. LoadSkinImageToDC (item asImage false, at the rate given here) and
// LoadSkinImage (asImage true) then take the preloaded picture instead of decoding it, waiting a bounded time
// for the worker when it is still on its way, and decoding it themselves when it cannot be had (a picture
// that does not load fails there as it would without the preload). A picture for DCs serves as many callers
// as its item says, a GDI+ image the first. One preload at a time; a second start ends the first.
// The worker touches no window. Call both from the UI thread, with GDI+ running from start to end.
struct SkinPreloadItem {
    const wchar_t* name;
    bool asImage;
    int copies;  // for DCs: how many callers ask for it (each gets its own picture, made by the worker)
};
void StartSkinPreload(HMODULE module, const wchar_t* set, float rate, const std::vector<SkinPreloadItem>& items);
// Stops the worker after its current picture, waits for it (bounded) and frees every preloaded picture;
// later loads decode again. Nothing when no preload runs.
void EndSkinPreload();
