// The profile management window's animations. Opening: the dialog's down arrow turns half a turn (0.3 s),
// then the window appears over a blurred copy of the dialog (the blur made on a worker thread while the
// arrow turns). Closing: the window's up arrow turns back (0.3 s), then the dialog's down arrow shows again
// and the dialog is told to commit or discard. Deleting a row: the row shrinks to its centre line (0.1 s),
// then the rows below slide up one pitch (0.2 s) on a picture standing in for the window.
//
// Each set takes its pictures when it is made and is played once through CTapforgeAnimationPlayer, which
// deletes it at its end. When a set cannot be played, the Play functions leave the windows in the state its
// end would have left them in.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "ui/toolkit/animation/TapforgeAnimation.h"
#include "ui/toolkit/win32/AnimatedWnd.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/TransparentButton.h"

class CProfileWnd;

// One skinned button turning about a pivot (its centre by default): every frame is the owner's background
// under the button with the button's picture drawn rotated over it.
class CTransparentButtonRotationAnimation : public CTapforgeRotationAnimation {
public:
    CTransparentButtonRotationAnimation(CTransparentButton& button, const CAnimationConfiguration& configuration);

protected:
    void OnRotationChanged(double current, double previous, double final) override;
    // Disables the button while it turns (only when it was enabled).
    void DisableButton();

    CTransparentButton& m_button;
    std::unique_ptr<Gdiplus::Bitmap> m_picture;
    CBitmapDC m_pictureDC;
    CBitmapDC m_frame;
};

// Presents a skinned arrow button once as it is (its size restored, shown, enabled) and leaves it presented
// only by the animations again: the opening's and closing's last step for the other arrow.
void PresentArrowButton(CTransparentButton& button);

class CProfileWndStartupAnimationSet : public CTapforgeAnimationSetBase {
public:
    class CDownArrowTBtnRotationAnimation;
    class CBackgroundBlurAnimation;

    // dialogBackground: the dialog's picture (the down arrow's place is painted from it in the backdrop).
    CProfileWndStartupAnimationSet(HWND dialog, HDC dialogBackground, CTransparentButton& downArrow,
                                   CProfileWnd& window);
    ~CProfileWndStartupAnimationSet() override;
    HRESULT Initialize() override;

    // Benchmarks and tests: called after each frame is presented; the blur worker's time.
    std::function<void()> m_onFrame;
    // The blur worker's wait limit at the fade's start (tests shorten it), and a call every blur worker makes
    // before it blurs (tests hold the worker up with it; set before the set is made).
    DWORD m_dwBlurWaitMs = 3000;
    static inline std::function<void()> s_onBlurWorkerStart;
    // Whether the fade found the blurred backdrop ready (false: it showed the window over the plain copy).
    bool BlurWasReady() const { return m_bBlurReady; }

protected:
    void OnSetStart() override;
    void OnSetEnd() override;

private:
    HWND m_hDialog;
    CProfileWnd& m_window;
    CTransparentButton& m_downArrow;
    CBitmapDC m_work;  // the dialog as shown, without the down arrow
    CAnimatedWnd m_animated;
    bool m_bReady = false;
    bool m_bBlurReady = false;
    std::unique_ptr<CDownArrowTBtnRotationAnimation> m_pRotation;
    std::unique_ptr<CBackgroundBlurAnimation> m_pBlur;
};

class CProfileWndEndingAnimationSet : public CTapforgeAnimationSetBase {
public:
    class CTBtnUpArrowRotationAnimation;

    explicit CProfileWndEndingAnimationSet(CProfileWnd& window);
    ~CProfileWndEndingAnimationSet() override;
    // The set's end: the dialog's down arrow back, the closing message posted (also the fallback when the
    // set cannot be played).
    static void FinishClosing(CProfileWnd& window);
    // Paints the dialog's background over the up arrow's rectangle directly on the window's screen DC (under
    // the arrow's own window too), so that the turning arrow leaves nothing of itself behind. The set does it
    // when it is made.
    static void PaintDialogBackgroundUnderArrow(CProfileWnd& window);

protected:
    void OnSetEnd() override;

private:
    CProfileWnd& m_window;
    std::unique_ptr<CTBtnUpArrowRotationAnimation> m_pRotation;
};

class CProfileWndItemDeletionAnimationSet : public CTapforgeAnimationSetBase {
public:
    class CTBtnTabDeletionRectScaleDownAnimation;
    class CProfileItemsMoveAnimation;

    // row: the deleted item's row on screen. The window removes the item while the set is made.
    CProfileWndItemDeletionAnimationSet(CProfileWnd& window, int row);
    ~CProfileWndItemDeletionAnimationSet() override;
    HRESULT Initialize() override;

    // Benchmarks and gallery: draws one frame of the shrink (scale 1..0) or of the slide (share 0..1 of the
    // way) without playing, as the player would (the slide's frames follow the shrink's last).
    void DrawShrinkFrame(double scale);
    void DrawSlideFrame(double share);
    // Called after each frame is presented (benchmarks).
    std::function<void()> m_onFrame;

protected:
    void OnSetStart() override;
    void OnSetEnd() override;

private:
    void PresentArea(const RECT& area);

    CProfileWnd& m_window;
    HWND m_hWindow;
    HWND m_hDialog;
    int m_nRow;
    bool m_bReady = false;
    CAnimatedWnd m_animated;
    CBitmapDC m_rowPicture;  // the deleted row as it was
    RECT m_rowRect{};
    CBitmapDC m_stack;  // the rows from the deleted one's place down, after the removal
    int m_nX = 0, m_nWidth = 0, m_nDestTop = 0, m_nDestHeight = 0, m_nSourceTop = 0, m_nSourceHeight = 0;
    std::unique_ptr<CTBtnTabDeletionRectScaleDownAnimation> m_pShrink;
    std::unique_ptr<CProfileItemsMoveAnimation> m_pSlide;
};

// Plays the three animations; when one cannot be played the windows are left as its end would leave them.
void PlayProfileWndStartup(HWND dialog, HDC dialogBackground, CTransparentButton& downArrow, CProfileWnd& window);
void PlayProfileWndEnding(CProfileWnd& window);
void PlayProfileWndItemDeletion(CProfileWnd& window, int row);
