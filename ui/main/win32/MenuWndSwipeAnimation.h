// The key-type menu's opening: the menu revealed from the left, "Integer" linear from 0 to the menu's width
// in pixels in 0.1 s. Each frame shows the leftmost columns of the menu as drawn; at the end the menu draws
// itself normally. Started by the main dialog right after CMenuWnd::Show, played once by
// CTapforgeAnimationPlayer (which deletes it).
#pragma once

#include <windows.h>

#include <functional>

#include "ui/toolkit/animation/TapforgeAnimation.h"
#include "platform/win32/Win32Owners.h"

class CMenuWnd;

inline constexpr double kMenuSwipeSeconds = 0.1;

class CMenuWndSwipeAnimation : public CTapforgeIntegerValueAnimationBase {
public:
    // Copies the menu's picture and shows the first frame (nothing of the menu) at once.
    explicit CMenuWndSwipeAnimation(CMenuWnd& menu);

    // Called after each frame is shown with its width (for observers such as the gallery and the tests).
    std::function<void(int width)> m_onFrame;
    int ShownWidth() const { return m_nShownWidth; }

protected:
    void OnIntegerChanged(int current, int previous, int final) override;
    void OnUnitEnd() override;

private:
    void ShowColumns(int width);

    CMenuWnd& m_menu;
    int m_nWidth;
    int m_nHeight;
    CBitmapDC m_picture;  // the menu as drawn when the swipe was made
    CBitmapDC m_frame;
    int m_nShownWidth = -1;
};
