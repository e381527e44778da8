// The main window's start-up animation and the skinned-button animations it is made of: the window's
// picture zooms from 0.8 to 1.0 about its centre, then the minimise and close buttons fade in, the command
// buttons with them, the profile and key tabs fade and zoom in one after another, and the down arrow last.
//
// The animations draw only prepared pictures: each button's picture is taken once at construction, and the
// window's zoom is composed in memory and copied into the window, cut to the picture's rectangle.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/toolkit/ZoomFrame.h"
#include "ui/toolkit/animation/TapforgeAnimation.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/TransparentButton.h"

// A button whose window is not layered (drawn through its back buffer) cannot be shown with a constant
// alpha or a zoomed content: while it is animated its window stays hidden and each frame is drawn on its
// parent window instead, at the button's place over the parent's picture, under and over the other buttons
// drawn so at the same time as their windows' z-order says. When the animation ends the window is shown;
// the last frame is the button's own picture, so nothing changes on screen.
class CButtonFramesOnParent {
public:
    // picture: the button's own drawing on a transparent picture of its size (premultiplied 32-bit); it
    // must outlive this object.
    CButtonFramesOnParent(CTransparentButton& button, const CBitmapDC& picture);
    ~CButtonFramesOnParent();
    CButtonFramesOnParent(const CButtonFramesOnParent&) = delete;
    CButtonFramesOnParent& operator=(const CButtonFramesOnParent&) = delete;

    // Hides the window (z-order kept) and draws the frames on the parent from now on.
    void Begin();
    // The button's content with the constant alpha in rect (the button's own coordinates).
    void ShowFrame(uint8_t alpha, const AnimationRect& rect);
    // Stops drawing on the parent; the window is shown when the animation ended visible.
    void End(bool showWindow);

    const CTransparentButton& Button() const { return m_button; }
    const CBitmapDC& Picture() const { return m_picture; }
    uint8_t Alpha() const { return m_nAlpha; }
    const AnimationRect& Rect() const { return m_rect; }  // in the button's coordinates

private:
    CTransparentButton& m_button;
    const CBitmapDC& m_picture;
    uint8_t m_nAlpha = 0;
    AnimationRect m_rect{};
    bool m_bStaged = false;
    static int s_nInstances;  // the buffer the frames are composed in lives while any exists
};

// One skinned button fading in or out: its own picture, presented with a constant alpha.
class CTransparentButtonAlphaAnimation : public CTapforgeAlphaAnimationBase {
public:
    CTransparentButtonAlphaAnimation(CTransparentButton& button, const CAnimationConfiguration& configuration);

protected:
    void OnUnitStart() override;
    void OnUnitEnd() override;
    void OnAlphaChanged(uint8_t current, uint8_t previous, uint8_t final) override;

    CTransparentButton& m_button;
    CBitmapDC m_picture;
    CButtonFramesOnParent m_onParent;  // buttons that are not layered
    uint8_t m_nFinalAlpha = 255;
};

// One skinned button whose content fades and zooms inside its own rectangle.
class CTransparentButtonAlphaAndRectScaleAnimationSet : public CTapforgeAlphaAndRectScaleAnimationSet {
public:
    CTransparentButtonAlphaAndRectScaleAnimationSet(CTransparentButton& button, const CAnimationConfiguration& alpha,
                                                    const CAnimationConfiguration& scaleX,
                                                    const CAnimationConfiguration& scaleY);

protected:
    void OnSetStart() override;
    void OnSetEnd() override;
    void OnAlphaAndRectChanged(uint8_t alpha, uint8_t, uint8_t, const AnimationRect& rect, const AnimationRect&,
                               const AnimationRect&) override;

    CTransparentButton& m_button;
    CBitmapDC m_picture;
    CBitmapDC m_frame;
    CButtonFramesOnParent m_onParent;  // buttons that are not layered
    uint8_t m_nFinalAlpha = 255;
};

// What the start-up animation needs of the main window.
struct TapforgeDlgView {
    HWND dialog = nullptr;
    HDC background = nullptr;  // the window's picture (premultiplied 32-bit)
    int width = 0;
    int height = 0;
    CTransparentButton* minimize = nullptr;
    CTransparentButton* close = nullptr;
    CTransparentButton* downArrow = nullptr;
    std::vector<CTransparentButton*> commands;     // Apply, Save, Restore
    std::vector<CTransparentButton*> profileTabs;  // the shown ones
    std::vector<CTransparentButton*> keyTabs;
    std::function<void()> onEnd;  // the window shows its editors again
};

// The start-up is made in two steps, so that the window shows early: the set is made on the window's picture
// alone (view.dialog, background, width and height) and shows the zoom's first frame at once; the buttons,
// tabs and the end's step join once the window has built them, and then the set is played, its clock starting
// there: until then the first frame holds.
class CTapforgeDlgStartupAnimationSet : public CTapforgeAnimationSetBase {
public:
    explicit CTapforgeDlgStartupAnimationSet(TapforgeDlgView view);
    ~CTapforgeDlgStartupAnimationSet() override;

    // Shows the window, disabled and still empty (cut to nothing), while its picture is being made: the window
    // appears on screen with ShowFirstFrame without waiting for its mapping. The window's children must be
    // hidden and stay hidden until the set plays (its animations show them); the zoom paints the window.
    void ShowEmptyWindow();
    // Shows the window (as ShowEmptyWindow when it did not) with the zoom's first frame of background (the
    // window's picture, when the view had none): the picture at 0.8 about its centre, the window cut to it,
    // painted and sent to the screen when this returns.
    void ShowFirstFrame(HDC background);
    // The buttons and tabs of controls and its end's step (the window part of controls is not used); once,
    // before the set is played. A set played without them zooms the picture alone.
    void AddControls(const TapforgeDlgView& controls);
    // Puts the window back as it was before the set took it (children shown, enabled, whole): for a
    // set that could not be played.
    void RestoreWindow();
    // Called by every start-up set after each frame of its zoom is on screen, the first frame shown by
    // ShowFirstFrame included (benchmarks: the program sets none).
    static std::function<void()> s_onZoomFrame;

protected:
    void OnSetStart() override;
    void OnSetEnd() override;

private:
    void ShowDialog();

    class CTapforgeDlgScaleUpAnimation;
    class CTapforgeDlgTBtnAlphaFadeInAnimation;
    class CTapforgeDlgTBtnTabAlphaAndRectScaleAnimationSet;

    TapforgeDlgView m_view;
    CTapforgeDlgScaleUpAnimation* m_zoom = nullptr;  // one of the children
    bool m_bFirstFrameShown = false;
    std::vector<std::unique_ptr<CAnimation>> m_children;
};

// Plays the start-up set on the window, which the set shows unless its first frame already did; when it cannot
// be played the window is shown as it is, whole.
void PlayTapforgeDlgStartupAnimation(std::unique_ptr<CTapforgeDlgStartupAnimationSet> set);
// Makes the set on the window and controls of view and plays it, its first frame shown as it starts.
void PlayTapforgeDlgStartupAnimation(TapforgeDlgView view);
