#include "ui/toolkit/win32/PictureZoomAnimation.h"

void DrawZoomFrame(HDC target, HDC background, int width, int height, HDC picture, int pictureWidth, int pictureHeight,
                   const AnimationRect& rect, BYTE alpha) {
    if (!target) return;
    if (background) ::BitBlt(target, 0, 0, width, height, background, 0, 0, SRCCOPY);
    if (!picture || alpha == 0 || rect.width <= 0 || rect.height <= 0) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    ::AlphaBlend(target, rect.x, rect.y, rect.width, rect.height, picture, 0, 0, pictureWidth, pictureHeight, blend);
}

CPictureZoomAnimation::CPictureZoomAnimation(CAnimatedWnd& window, HDC background, HDC picture, int pictureWidth,
                                             int pictureHeight, const CAnimationConfiguration& alpha,
                                             const AnimationRect& rect, const CAnimationConfiguration& scale)
    : CTapforgeAlphaAndRectScaleAnimationSet(alpha, rect, scale, scale),
      m_window(window),
      m_hBackground(background),
      m_hPicture(picture),
      m_nPictureWidth(pictureWidth),
      m_nPictureHeight(pictureHeight) {}

void CPictureZoomAnimation::OnSetStart() {
    m_window.m_bOpaque = TRUE;
    if (m_window.GetSafeHwnd()) ::ShowWindow(m_window.GetSafeHwnd(), SW_SHOWNA);
}

void CPictureZoomAnimation::OnAlphaAndRectChanged(uint8_t alpha, uint8_t, uint8_t, const AnimationRect& rect,
                                                  const AnimationRect&, const AnimationRect&) {
    DrawZoomFrame(m_window.GetPictureDC(), m_hBackground, m_window.m_nWidth, m_window.m_nHeight, m_hPicture,
                  m_nPictureWidth, m_nPictureHeight, rect, alpha);
    m_window.Redraw();
    if (m_onFrame) m_onFrame(alpha, rect);
}
