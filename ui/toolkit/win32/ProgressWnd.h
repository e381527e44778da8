// CProgressWnd: the overlay that covers the main window while a profile is written to the keyboard. It
// fades a dark veil in over a blurred picture of the window (five frames, 30 ms apart), then shows the
// ten-step bar picture ("PB_00" .. "PB_10") and the text "<IDS_PROGRESS>......N%". The owner's timer calls
// UpdateProgress, which redraws only the text while the tens of the percentage stay. The choices are in
// ../ProgressRules.h.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/toolkit/ProgressRules.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OverlayFrame.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"

inline constexpr UINT_PTR kProgressFadeTimer = 1;

// Fills target (width x height) with the blurred picture of the window the display covers; false when it
// cannot. By default the shared backdrop of win32/BlurBackdrop.h (CaptureBlurredWindow), the same picture
// the message box and the profile window are shown over.
using BlurredCaptureSource = std::function<bool(HWND window, HDC target, int width, int height)>;

class CProgressWnd : public CSkinnedChildWnd {
public:
    CProgressWnd() = default;
    ~CProgressWnd() override;

    // The percentage the display follows (the apply work's m_iPercentage); read on every UpdateProgress.
    void SetPercentageSource(const std::atomic<int32_t>* percentage) { m_pPercentage = percentage; }
    void SetBlurredCaptureSource(BlurredCaptureSource source) { m_blurSource = std::move(source); }

    // Covers (0, 0, width, height) of the parent, starts the veil's fade-in and shows 0 per cent. veilDC is
    // the parent's "BLACK_MASK" picture (premultiplied alpha), lent for the display's life.
    BOOL Create(HWND parent, HDC veilDC, int width, int height);
    // Redraws what changed since the percentage last shown.
    void UpdateProgress();
    void Release();

    int ShownPercent() const { return m_nShownPercent; }
    int PictureReloads() const { return m_nPictureReloads; }  // pictures loaded so far, for the tests

    CBitmapDC m_hBufferDC;
    CBitmapDC m_hPictureBackDC;
    HDC m_hVeilDC = nullptr;
    RECT m_rcWnd{};
    RECT m_rcPicture{};
    float m_fDpiRate = 1.0f;
    RECT m_rcText{};
    int m_nShownPercent = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_pPicture;
    BOOL m_bCreated = FALSE;
    CBitmapDC m_hBlurDC;
    BOOL m_bFading = FALSE;
    int m_nFadeStep = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawFadeFrame(bool fromTimer);
    void DrawProgress(int percent, bool drawPicture, bool reloadPicture);
    void CopyToWindow(const RECT& rect);
    int CurrentPercent() const { return m_pPercentage ? m_pPercentage->load() : 0; }

    const std::atomic<int32_t>* m_pPercentage = nullptr;
    BlurredCaptureSource m_blurSource = &CaptureBlurredWindow;
    int m_nPictureReloads = 0;
    CFrameTimer m_fadeTimer{kProgressFadeTimer, 30, L"CProgressWnd"};
};
