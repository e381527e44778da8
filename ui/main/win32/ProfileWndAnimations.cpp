#include "ui/main/win32/ProfileWndAnimations.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/log/Log.h"
#include "ui/main/win32/ProfileWnd.h"
#include "ui/toolkit/ApplicationMessages.h"
#include "ui/toolkit/PictureResample.h"
#include "ui/toolkit/WorkerThread.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/OverlayFrame.h"
#include "ui/toolkit/win32/WindowPictures.h"

namespace {

constexpr UI_ANIMATION_SECONDS kArrowSeconds = 0.3;
constexpr UI_ANIMATION_SECONDS kFadeSeconds = 0;
constexpr double kFadeFrom = 100, kFadeTo = 200;
constexpr UI_ANIMATION_SECONDS kShrinkSeconds = 0.1;
constexpr UI_ANIMATION_SECONDS kSlideSeconds = 0.2;

void SetButtonEnabled(CTransparentButton& button, bool enable) {
    if (button.GetSafeHwnd()) button.SetEnabled(enable, false);
}

void RedrawArea(HWND window, const RECT& area, UINT flags) {
    if (window) ::RedrawWindow(window, &area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | flags);
}

}  // namespace

// Turning a button

CTransparentButtonRotationAnimation::CTransparentButtonRotationAnimation(CTransparentButton& button,
                                                                         const CAnimationConfiguration& configuration)
    : CTapforgeRotationAnimation(AnimationRect{0, 0, button.Width(), button.Height()}, &configuration),
      m_button(button),
      m_pictureDC(button.DrawButtonPicture()) {
    if (m_pictureDC.Dc()) m_picture = WrapDibPixels(m_pictureDC);
    CreateMemoryDC(button.Width(), button.Height(), m_frame, TRUE);
}

void CTransparentButtonRotationAnimation::DisableButton() { SetButtonEnabled(m_button, false); }

void CTransparentButtonRotationAnimation::OnRotationChanged(double current, double, double) {
    HWND window = m_button.GetSafeHwnd();
    if (!window || !m_frame.Dc()) return;
    const int width = m_button.Width(), height = m_button.Height();
    if (m_button.Background()) {
        ::BitBlt(m_frame.Dc(), 0, 0, width, height, m_button.Background(), m_button.X(), m_button.Y(), SRCCOPY);
        MakeDibOpaque(m_frame);
    } else {
        ClearDibPixels(m_frame);
    }
    ::GdiFlush();
    if (m_picture) {
        Gdiplus::Graphics graphics(m_frame.Dc());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(m_dPivotX), static_cast<Gdiplus::REAL>(m_dPivotY));
        graphics.RotateTransform(static_cast<Gdiplus::REAL>(current));
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-m_dPivotX), static_cast<Gdiplus::REAL>(-m_dPivotY));
        graphics.DrawImage(m_picture.get(), Gdiplus::Rect(0, 0, width, height));
    }
    if (IsLayered(window)) {
        PresentLayered(window, m_frame.Dc(), width, height, 255, L"CTransparentButtonRotationAnimation");
    } else if (const CWindowDC dc(window); dc) {
        ::BitBlt(dc.Get(), 0, 0, width, height, m_frame.Dc(), 0, 0, SRCCOPY);
    }
}

void PresentArrowButton(CTransparentButton& button) {
    HWND window = button.GetSafeHwnd();
    if (!window) return;
    ::SetWindowPos(window, HWND_TOP, 0, 0, button.Width(), button.Height(),
                   SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    button.SuppressPresent(false);
    SetButtonEnabled(button, true);
    button.SetMouseState(button::kMouseNormal);
    button.UpdateButton(FALSE, 1);
    button.SuppressPresent(true);
}

// Opening

class CProfileWndStartupAnimationSet::CDownArrowTBtnRotationAnimation : public CTransparentButtonRotationAnimation {
public:
    CDownArrowTBtnRotationAnimation(CProfileWndStartupAnimationSet& set, const CAnimationConfiguration& configuration)
        : CTransparentButtonRotationAnimation(set.m_downArrow, configuration), m_set(set) {}

protected:
    void OnUnitStart() override { DisableButton(); }
    void OnRotationChanged(double current, double previous, double final) override {
        CTransparentButtonRotationAnimation::OnRotationChanged(current, previous, final);
        if (m_set.m_onFrame) m_set.m_onFrame();
    }
    void OnUnitEnd() override {
        Collapse(m_button.GetSafeHwnd());
        PresentArrowButton(m_set.m_window.m_btnUpArrow);
    }

private:
    CProfileWndStartupAnimationSet& m_set;
};

// The window fading in over the blurred backdrop. The blur runs on a worker thread from the set's making to
// the fade's start; the worker reads and writes only m_job, which the fade reads only once the worker
// has ended, and the destructor waits for it, so it never writes into freed memory. The UI thread only
// copies pixels in and out; shrinking, blurring and stretching back run on the worker.
class CProfileWndStartupAnimationSet::CBackgroundBlurAnimation : public CTapforgeIntegerValueAnimationBase {
public:
    CBackgroundBlurAnimation(CProfileWndStartupAnimationSet& set, const CAnimationConfiguration& configuration)
        : CTapforgeIntegerValueAnimationBase(&configuration), m_set(set) {
        if (!TakeBlurSource(set.m_work, &m_job)) return;
        m_onWorkerStart = s_onBlurWorkerStart;
        m_worker.Start(std::make_unique<BlurWorker>(BlurWorker{*this}), L"CBackgroundBlurAnimation::BlurWorker");
    }
    ~CBackgroundBlurAnimation() override { m_worker.Join(); }

protected:
    void OnUnitStart() override {
        CProfileWnd& window = m_set.m_window;
        const int width = window.Width(), height = window.Height();
        m_set.m_bBlurReady = JoinWorker(m_set.m_dwBlurWaitMs);
        if (!m_set.m_bBlurReady) LogMessage(L"blur not ready, plain backdrop", L"CBackgroundBlurAnimation", false);
        CreateMemoryDC(width, height, m_backdrop, TRUE);
        if (!m_backdrop.Dc()) return;
        if (!m_set.m_bBlurReady || !PutBlurResult(m_job, m_backdrop)) {
            ::BitBlt(m_backdrop.Dc(), 0, 0, width, height, m_set.m_work.Dc(), 0, 0, SRCCOPY);
            MakeDibOpaque(m_backdrop);
        }
        // The window composed over the backdrop: what it shows once restored.
        window.RedrawOverBackdrop(m_backdrop.Dc());
        if (CreateMemoryDC(width, height, m_picture, TRUE)) window.DrawWindowTo(m_picture.Dc());
        m_upArrow = window.m_btnUpArrow.DrawButtonPicture();
        if (CreateMemoryDC(width, height, m_composed, TRUE)) {
            m_nComposedAlpha = static_cast<BYTE>(kFadeTo);
            Compose(m_composed.Dc(), m_nComposedAlpha);
        }
        Restore(m_set.m_animated.GetSafeHwnd(), width, height);
    }
    void OnIntegerChanged(int current, int, int) override {
        HDC frame = m_set.m_animated.GetPictureDC();
        if (!frame || !m_backdrop.Dc()) return;
        const BYTE alpha = static_cast<BYTE>(std::clamp(current, 0, 255));
        // The fade lasts no time: its one frame, at the final alpha, was composed when the unit started.
        if (alpha != m_nComposedAlpha)
            Compose(frame, alpha);
        else
            ::BitBlt(frame, 0, 0, m_composed.Width(), m_composed.Height(), m_composed.Dc(), 0, 0, SRCCOPY);
        m_set.m_animated.Redraw();
        if (m_set.m_onFrame) m_set.m_onFrame();
    }
    // The backdrop, the window's picture over it at alpha, and the up arrow at its place.
    void Compose(HDC frame, BYTE alpha) {
        CProfileWnd& window = m_set.m_window;
        const int width = window.Width(), height = window.Height();
        ::BitBlt(frame, 0, 0, width, height, m_backdrop.Dc(), 0, 0, SRCCOPY);
        BlendPicture(frame, 0, 0, width, height, m_picture.Dc(), 0, 0, width, height, alpha);
        const CTransparentButton& arrow = window.m_btnUpArrow;
        BlendPicture(frame, arrow.X(), arrow.Y(), arrow.Width(), arrow.Height(), m_upArrow.Dc(), 0, 0, arrow.Width(),
                     arrow.Height(), 255);
    }
    void OnUnitEnd() override {
        CProfileWnd& window = m_set.m_window;
        Restore(window.GetSafeHwnd(), window.Width(), window.Height());
        ::ShowWindow(m_set.m_animated.GetSafeHwnd(), SW_HIDE);
        Collapse(m_set.m_animated.GetSafeHwnd());
        ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }

private:
    // The worker's job: blurs m_job in place. The animation joins the worker before it goes.
    struct BlurWorker {
        CBackgroundBlurAnimation& self;
        void operator()() const {
            if (self.m_onWorkerStart) self.m_onWorkerStart();
            self.m_bBlurred = RunBlurJob(self.m_job);
        }
    };
    // True when the worker has ended, within waitMs, with a blurred picture; false once it was joined.
    bool JoinWorker(DWORD waitMs) {
        if (!m_worker.Joinable() || !m_worker.WaitFor(std::chrono::milliseconds(waitMs))) return false;
        return m_bBlurred;
    }

    CProfileWndStartupAnimationSet& m_set;
    BlurJob m_job;  // the worker's: the dialog's pixels, blurred in place
    std::function<void()> m_onWorkerStart;
    bool m_bBlurred = false;
    CWorkerThread m_worker;
    CBitmapDC m_backdrop;  // the blurred backdrop at the window's size
    CBitmapDC m_picture;   // the window over it
    CBitmapDC m_upArrow;
    CBitmapDC m_composed;  // the frame at the fade's final alpha
    BYTE m_nComposedAlpha = 0;
};

CProfileWndStartupAnimationSet::CProfileWndStartupAnimationSet(HWND dialog, HDC dialogBackground,
                                                               CTransparentButton& downArrow, CProfileWnd& window)
    : m_hDialog(dialog), m_window(window), m_downArrow(downArrow) {
    const int width = window.Width(), height = window.Height();
    // The dialog as the screen shows it, without the down arrow, which turns over it.
    CaptureBackdropSnapshot(dialog);
    if (!CreateMemoryDC(width, height, m_work, TRUE)) return;
    if (HDC snapshot = BackdropSnapshotDC()) {
        ::BitBlt(m_work.Dc(), 0, 0, width, height, snapshot, 0, 0, SRCCOPY);
    } else if (dialogBackground) {
        ::BitBlt(m_work.Dc(), 0, 0, width, height, dialogBackground, 0, 0, SRCCOPY);
    }
    if (dialogBackground) {
        ::BitBlt(m_work.Dc(), downArrow.X(), downArrow.Y(), downArrow.Width(), downArrow.Height(), dialogBackground,
                 downArrow.X(), downArrow.Y(), SRCCOPY);
    }
    MakeDibOpaque(m_work);
    const RECT rect{0, 0, width, height};
    if (!m_animated.Create(dialog, rect, m_work.Dc())) return;
    m_animated.m_bOpaque = TRUE;
    window.m_bModified = FALSE;
    window.Relayout();
    const CLinerConfiguration rotation(0, 0, 180, kArrowSeconds);
    m_pRotation = std::make_unique<CDownArrowTBtnRotationAnimation>(*this, rotation);
    const CLinerConfiguration fade(kFadeFrom, 0, kFadeTo, kFadeSeconds);
    m_pBlur = std::make_unique<CBackgroundBlurAnimation>(*this, fade);
    AddAnimation(m_pRotation.get());
    AddAnimation(m_pBlur.get());
    AddDependency(m_pBlur.get(), m_pRotation.get(), kStartAfterPredecessor);
    window.m_btnUpArrow.SuppressPresent(true);
    m_bReady = true;
}

CProfileWndStartupAnimationSet::~CProfileWndStartupAnimationSet() {
    m_pBlur.reset();  // joins the blur worker
    m_animated.Destroy();
}

HRESULT CProfileWndStartupAnimationSet::Initialize() {
    if (!m_bReady) return E_FAIL;
    return CTapforgeAnimationSetBase::Initialize();
}

void CProfileWndStartupAnimationSet::OnSetStart() { ::EnableWindow(m_hDialog, FALSE); }

void CProfileWndStartupAnimationSet::OnSetEnd() {
    ::EnableWindow(m_hDialog, TRUE);
    ::SetFocus(m_window.GetSafeHwnd());
}

// Closing

class CProfileWndEndingAnimationSet::CTBtnUpArrowRotationAnimation : public CTransparentButtonRotationAnimation {
public:
    using CTransparentButtonRotationAnimation::CTransparentButtonRotationAnimation;

protected:
    void OnUnitStart() override { DisableButton(); }
    void OnUnitEnd() override { Collapse(m_button.GetSafeHwnd()); }
};

CProfileWndEndingAnimationSet::CProfileWndEndingAnimationSet(CProfileWnd& window) : m_window(window) {
    const CLinerConfiguration rotation(0, 0, -180, kArrowSeconds);
    m_pRotation = std::make_unique<CTBtnUpArrowRotationAnimation>(window.m_btnUpArrow, rotation);
    AddAnimation(m_pRotation.get());
    PaintDialogBackgroundUnderArrow(window);
}

void CProfileWndEndingAnimationSet::PaintDialogBackgroundUnderArrow(CProfileWnd& window) {
    HWND handle = window.GetSafeHwnd();
    HDC background = window.DialogBackgroundDC();
    const CTransparentButton& arrow = window.m_btnUpArrow;
    if (!handle || !background) return;
    // The window's own DC without its children clipped out: the paint lies under the arrow's window, so that
    // where the turning arrow leaves the area, and once it is collapsed, the window shows the dialog there
    // (the window covers the dialog from its client origin: the same coordinates in both).
    const CWindowDC dc(handle, ::GetDCEx(handle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS));
    if (!dc) {
        LogMessage(L"GetDCEx failed", L"CProfileWndEndingAnimationSet", false, ::GetLastError());
        return;
    }
    ::BitBlt(dc.Get(), arrow.X(), arrow.Y(), arrow.Width(), arrow.Height(), background, arrow.X(), arrow.Y(), SRCCOPY);
}

CProfileWndEndingAnimationSet::~CProfileWndEndingAnimationSet() = default;

void CProfileWndEndingAnimationSet::OnSetEnd() { FinishClosing(m_window); }

void CProfileWndEndingAnimationSet::FinishClosing(CProfileWnd& window) {
    if (window.m_pDialogDownArrow) PresentArrowButton(*window.m_pDialogDownArrow);
    HWND dialog = ::GetParent(window.GetSafeHwnd());
    ::PostMessageW(dialog, WM_ACTION_CLOSEPROFILEMANAGEMENT, reinterpret_cast<WPARAM>(window.GetSafeHwnd()),
                   window.m_bModified ? 1 : 0);
}

// Deleting a row

class CProfileWndItemDeletionAnimationSet::CTBtnTabDeletionRectScaleDownAnimation
    : public CTapforgeRectScaleAnimationBase {
public:
    CTBtnTabDeletionRectScaleDownAnimation(CProfileWndItemDeletionAnimationSet& set, const AnimationRect& rect)
        : CTapforgeRectScaleAnimationBase(rect), m_set(set) {
        SetScaleYConfiguration(CLinerConfiguration(1.0, 0, 0.0, kShrinkSeconds));
        SetPivots(CPivotPercentageValue(0.5), CPivotPercentageValue(0.5));
    }
    void Draw(const AnimationRect& current) {
        HDC frame = m_set.m_animated.GetPictureDC();
        if (!frame) return;
        const RECT& row = m_set.m_rowRect;
        const int width = row.right - row.left, height = row.bottom - row.top;
        ::BitBlt(frame, row.left, row.top, width, height, m_set.m_window.BackgroundDC(), row.left, row.top, SRCCOPY);
        BlendPicture(frame, current.x, current.y, current.width, current.height, m_set.m_rowPicture.Dc(), 0, 0, width,
                     height, 255);
        m_set.PresentArea(row);
    }

protected:
    void OnRectChanged(const AnimationRect& current, const AnimationRect&, const AnimationRect&) override {
        Draw(current);
    }

private:
    CProfileWndItemDeletionAnimationSet& m_set;
};

class CProfileWndItemDeletionAnimationSet::CProfileItemsMoveAnimation : public CTapforgeIntegerValueAnimationBase {
public:
    CProfileItemsMoveAnimation(CProfileWndItemDeletionAnimationSet& set, const CAnimationConfiguration& configuration)
        : CTapforgeIntegerValueAnimationBase(&configuration), m_set(set) {}
    // The frame with the block's top at y. Only the part of the destination area that changes is drawn and
    // presented: from the block's top (or its top of the frame before, when higher) to the area's bottom. Above
    // it the destination shows the background already (drawn by the first frame, which draws the whole area),
    // so a frame costs no more than the block it moves.
    void Draw(int y) {
        HDC frame = m_set.m_animated.GetPictureDC();
        if (!frame) return;
        const int bottom = m_set.m_nDestTop + m_set.m_nDestHeight;
        y = std::clamp(y, m_set.m_nDestTop, m_set.m_nSourceTop);
        const int top = std::min(y, m_nLastTop);
        m_nLastTop = y;
        const RECT area{m_set.m_nX, top, m_set.m_nX + m_set.m_nWidth, bottom};
        if (!DrawInMemory(frame, area, y)) {
            ::BitBlt(frame, area.left, area.top, m_set.m_nWidth, bottom - top, m_set.m_window.BackgroundDC(), area.left,
                     area.top, SRCCOPY);
            BlendPicture(frame, m_set.m_nX, y, m_set.m_nWidth, bottom - y, m_set.m_stack.Dc(), 0, 0, m_set.m_nWidth,
                         bottom - y, 255);
        }
        m_set.PresentArea(area);
    }

protected:
    void OnIntegerChanged(int current, int, int) override { Draw(current); }

private:
    // The same frame on the pictures' pixels (all three are 32-bit DIB sections): the background's rows copied,
    // the block blended over them. Under Wine, AlphaBlend takes several times as long, and a frame that
    // lasts longer is more often cut into by other work. False when a picture is not such a section.
    bool DrawInMemory(HDC frame, const RECT& area, int y) const {
        PixelPlane target, background, stack;
        if (!DibPlaneOf(frame, target) || !DibPlaneOf(m_set.m_window.BackgroundDC(), background) ||
            !DibPlaneOf(m_set.m_stack.Dc(), stack)) {
            return false;
        }
        const int width = area.right - area.left, height = area.bottom - area.top;
        const PixelPlane to = PlanePart(target, area.left, area.top, width, height);
        const PixelPlane from = PlanePart(background, area.left, area.top, width, height);
        const PixelPlane block = PlanePart(stack, 0, 0, width, area.bottom - y);
        if (!to.pixels || !from.pixels || !block.pixels) return false;
        ::GdiFlush();
        for (int row = 0; row < height; ++row) std::memcpy(to.Row(row), from.Row(row), static_cast<size_t>(width) * 4);
        return BlendPictureOver(block, 255, PlanePart(target, area.left, y, width, area.bottom - y));
    }

    CProfileWndItemDeletionAnimationSet& m_set;
    // The block's top in the last frame: the first frame draws the whole area, the shrunk row's place too.
    int m_nLastTop = m_set.m_nDestTop;
};

CProfileWndItemDeletionAnimationSet::CProfileWndItemDeletionAnimationSet(CProfileWnd& window, int row)
    : m_window(window), m_hWindow(window.GetSafeHwnd()), m_hDialog(::GetParent(window.GetSafeHwnd())), m_nRow(row) {
    const int width = window.Width(), height = window.Height();
    const bool rowShown = row >= 0 && row < profile_wnd::kRows;
    if (rowShown) {
        CTransparentButton& deleted = window.m_btnTab[row];
        m_rowRect = deleted.Place();
        m_rowPicture = deleted.DrawButtonPicture();
    }
    // The picture standing in for the window: what it showed when delete was pressed.
    const RECT rect{0, 0, width, height};
    const bool created = m_animated.Create(m_hDialog, rect, window.DeletionCaptureDC()) != FALSE;
    if (created) m_animated.m_bOpaque = TRUE;
    ::EnableWindow(m_hWindow, FALSE);
    ::EnableWindow(m_hDialog, FALSE);
    if (created) {
        Restore(m_animated.GetSafeHwnd(), width, height);
        m_animated.Redraw(TRUE);
        Collapse(m_hWindow);
    }
    // The item goes now: the window lays its rows out without it behind the picture.
    window.RemoveKeySelectedItem();
    if (!created || !rowShown || !m_rowPicture.Dc()) return;

    // The rows from the deleted one's place down, as they are now, stacked one pitch apart.
    const int pitch = window.RowPitch();
    const CTransparentButton& first = window.m_btnTab[0];
    m_nX = first.X();
    m_nWidth = first.Width();
    m_nDestTop = first.Y() + row * pitch;
    m_nDestHeight = (profile_wnd::kRows - row) * pitch;
    m_nSourceTop = first.Y() + (row + 1) * pitch;
    m_nSourceHeight = (profile_wnd::kRows - row - 1) * pitch;
    if (CreateMemoryDC(m_nWidth, m_nDestHeight + first.Height(), m_stack, TRUE)) {
        ClearDibPixels(m_stack);
        for (int r = row; r < profile_wnd::kRows; ++r) {
            CTransparentButton& button = window.m_btnTab[r];
            if (!button.GetSafeHwnd() || !(::GetWindowLongPtrW(button.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE)) continue;
            CBitmapDC picture = button.DrawButtonPicture();
            BlendPicture(m_stack.Dc(), 0, (r - row) * pitch, button.Width(), button.Height(), picture.Dc(), 0, 0,
                         button.Width(), button.Height(), 255);
        }
    }
    const AnimationRect shrink{m_rowRect.left, m_rowRect.top, m_rowRect.right - m_rowRect.left,
                               m_rowRect.bottom - m_rowRect.top};
    m_pShrink = std::make_unique<CTBtnTabDeletionRectScaleDownAnimation>(*this, shrink);
    m_pSlide = std::make_unique<CProfileItemsMoveAnimation>(
        *this, CLinerConfiguration(m_nSourceTop, 0, m_nDestTop, kSlideSeconds));
    AddAnimation(m_pShrink.get());
    AddAnimation(m_pSlide.get());
    AddDependency(m_pSlide.get(), m_pShrink.get(), kStartAfterPredecessor);
    m_bReady = true;
}

CProfileWndItemDeletionAnimationSet::~CProfileWndItemDeletionAnimationSet() { m_animated.Destroy(); }

HRESULT CProfileWndItemDeletionAnimationSet::Initialize() {
    if (!m_bReady) return E_FAIL;
    return CTapforgeAnimationSetBase::Initialize();
}

void CProfileWndItemDeletionAnimationSet::PresentArea(const RECT& area) {
    RedrawArea(m_animated.GetSafeHwnd(), area, 0);
    if (m_onFrame) m_onFrame();
}

void CProfileWndItemDeletionAnimationSet::DrawShrinkFrame(double scale) {
    if (!m_pShrink) return;
    const int height = static_cast<int>((m_rowRect.bottom - m_rowRect.top) * scale);
    const int top = (m_rowRect.top + m_rowRect.bottom - height) / 2;
    m_pShrink->Draw(AnimationRect{m_rowRect.left, top, m_rowRect.right - m_rowRect.left, height});
}

void CProfileWndItemDeletionAnimationSet::DrawSlideFrame(double share) {
    if (!m_pSlide) return;
    m_pSlide->Draw(m_nSourceTop - static_cast<int>((m_nSourceTop - m_nDestTop) * share));
}

void CProfileWndItemDeletionAnimationSet::OnSetStart() {
    for (CTransparentButton& button : m_window.m_btnTab) SetButtonEnabled(button, false);
}

void CProfileWndItemDeletionAnimationSet::OnSetEnd() {
    const int width = m_window.Width(), height = m_window.Height();
    RedrawArea(m_animated.GetSafeHwnd(), RECT{0, 0, width, height}, 0);
    Restore(m_hWindow, width, height);
    ::ShowWindow(m_animated.GetSafeHwnd(), SW_HIDE);
    ::RedrawWindow(m_hWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::EnableWindow(m_hWindow, TRUE);
    ::EnableWindow(m_hDialog, TRUE);
    for (CTransparentButton& button : m_window.m_btnTab) SetButtonEnabled(button, true);
    m_animated.Destroy();
}

// Playing

void PlayProfileWndStartup(HWND dialog, HDC dialogBackground, CTransparentButton& downArrow, CProfileWnd& window) {
    auto set = std::make_unique<CProfileWndStartupAnimationSet>(dialog, dialogBackground, downArrow, window);
    if (SUCCEEDED(CTapforgeAnimationPlayer::Play(set))) return;
    set.reset();
    // Shown at once over the dialog's picture, the down arrow replaced by the up arrow.
    ::EnableWindow(dialog, TRUE);
    window.m_bModified = FALSE;
    window.RedrawOverBackdrop(BackdropSnapshotDC() ? BackdropSnapshotDC() : dialogBackground);
    window.Relayout();
    Collapse(downArrow.GetSafeHwnd());
    PresentArrowButton(window.m_btnUpArrow);
    Restore(window.GetSafeHwnd(), window.Width(), window.Height());
    ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void PlayProfileWndEnding(CProfileWnd& window) {
    auto set = std::make_unique<CProfileWndEndingAnimationSet>(window);
    if (SUCCEEDED(CTapforgeAnimationPlayer::Play(set))) return;
    set.reset();
    Collapse(window.m_btnUpArrow.GetSafeHwnd());
    CProfileWndEndingAnimationSet::FinishClosing(window);
}

void PlayProfileWndItemDeletion(CProfileWnd& window, int row) {
    auto set = std::make_unique<CProfileWndItemDeletionAnimationSet>(window, row);
    if (SUCCEEDED(CTapforgeAnimationPlayer::Play(set))) return;
    // The item is already removed; the window comes back as the set's end would bring it.
    set.reset();
    HWND handle = window.GetSafeHwnd();
    Restore(handle, window.Width(), window.Height());
    ::EnableWindow(handle, TRUE);
    ::EnableWindow(::GetParent(handle), TRUE);
    for (CTransparentButton& button : window.m_btnTab) SetButtonEnabled(button, true);
    ::RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
