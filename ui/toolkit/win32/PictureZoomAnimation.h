// A whole picture that fades and zooms about a pivot over a background, shown through a CAnimatedWnd:
// the frame pattern of the animations that stand a picture in for a window. Each frame copies the
// background, blends the picture stretched into the current rectangle with the current alpha, and
// repaints the helper window at once. All pictures are 32-bit premultiplied; nothing is made per frame.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/toolkit/ZoomFrame.h"
#include "ui/toolkit/animation/TapforgeAnimation.h"
#include "ui/toolkit/win32/AnimatedWnd.h"

// The pixels of the 32-bit bottom-up DIB section selected into the DC (empty for other bitmaps).
PixelRows DibRowsOf(HDC dc);

// Draws one frame into target (width x height): the background, then the picture (pictureWidth x
// pictureHeight) stretched into rect with constant alpha. An empty rectangle or alpha 0 shows the background.
void DrawZoomFrame(HDC target, HDC background, int width, int height, HDC picture, int pictureWidth, int pictureHeight,
                   const AnimationRect& rect, BYTE alpha);

class CPictureZoomAnimation : public CTapforgeAlphaAndRectScaleAnimationSet {
public:
    // The rectangle is in the helper window's coordinates; the background must be opaque (every frame is);
    // the pictures must outlive the animation.
    CPictureZoomAnimation(CAnimatedWnd& window, HDC background, HDC picture, int pictureWidth, int pictureHeight,
                          const CAnimationConfiguration& alpha, const AnimationRect& rect,
                          const CAnimationConfiguration& scale);

    // Called after each frame is shown (for observers such as the gallery).
    std::function<void(BYTE alpha, const AnimationRect& rect)> m_onFrame;

protected:
    void OnSetStart() override;
    void OnAlphaAndRectChanged(uint8_t alpha, uint8_t, uint8_t, const AnimationRect& rect, const AnimationRect&,
                               const AnimationRect&) override;

private:
    CAnimatedWnd& m_window;
    HDC m_hBackground;
    HDC m_hPicture;
    int m_nPictureWidth;
    int m_nPictureHeight;
    // When the pictures are DIB sections, frames are composed in memory (ComposeZoomFrame) straight into the
    // helper window's picture (a DIB section too); otherwise GDI draws them (DrawZoomFrame).
    PixelRows m_backgroundRows;
    PixelRows m_pictureRows;
};
