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
// bitmap into a new memory DC compatible with the screen, returned in outDC together with its size. The DC
// owns its bitmap: release it with DeleteSkinDC. Callers pass g_fDpiRateX as the rate.
bool LoadSkinImageToDC(HMODULE module, const wchar_t* name, const wchar_t* set, HDC* outDC, float rate,
                       int* outWidth = nullptr, int* outHeight = nullptr);
// Deletes a DC made by LoadSkinImageToDC together with the bitmap selected into it.
void DeleteSkinDC(HDC dc);

// Move-only owner of a DC made by LoadSkinImageToDC.
class CSkinImageDC {
public:
    CSkinImageDC() = default;
    ~CSkinImageDC() { Reset(); }
    CSkinImageDC(CSkinImageDC&& other) noexcept;
    CSkinImageDC& operator=(CSkinImageDC&& other) noexcept;
    CSkinImageDC(const CSkinImageDC&) = delete;
    CSkinImageDC& operator=(const CSkinImageDC&) = delete;

    bool Load(HMODULE module, const wchar_t* name, const wchar_t* set, float rate);
    void Reset();
    HDC Get() const { return m_hDC; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    HDC m_hDC = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
