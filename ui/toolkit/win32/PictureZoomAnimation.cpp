/*
 * Draws the frames of a picture zoom animation. On each alpha-and-rect change the window's picture
 * DC gets the background with the picture laid over it, scaled to the animated rectangle at the
 * animated alpha. The window is then redrawn and m_onFrame is called if it is set. When the
 * background, the picture and the window's picture are all bottom-up 32-bit DIB sections, and the
 * background and the target have the window's size, ComposeZoomFrame writes their pixel rows
 * directly. Otherwise DrawZoomFrame draws the frame with GDI. OnSetStart shows the window without
 * activating it.
 */
#include "ui/toolkit/win32/PictureZoomAnimation.h"

PixelRows DibRowsOf(HDC dc) {
    DIBSECTION section{};
    HGDIOBJ bitmap = dc ? ::GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    // Only a bottom-up 32-bit DIB section with pixel memory gives rows. Anything else gives empty
    // rows with null bits, which sends frames to the GDI path.
    if (!bitmap || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits ||
        section.dsBm.bmBitsPixel != 32 || section.dsBmih.biHeight <= 0) {
        return {};
    }
    return PixelRows{static_cast<uint32_t*>(section.dsBm.bmBits), section.dsBm.bmWidth, section.dsBm.bmHeight};
}

void DrawZoomFrame(HDC target, HDC background, int width, int height, HDC picture, int pictureWidth, int pictureHeight,
                   const AnimationRect& rect, BYTE alpha) {
    if (!target) return;
    // The background is copied first so that each frame starts from it. Without one, the target
    // keeps whatever it already holds.
    if (background) ::BitBlt(target, 0, 0, width, height, background, 0, 0, SRCCOPY);
    // Zero alpha or an empty rectangle leaves only the background.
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
      m_nPictureHeight(pictureHeight),
      m_backgroundRows(DibRowsOf(background)),
      m_pictureRows(DibRowsOf(picture)) {}

void CPictureZoomAnimation::OnSetStart() {
    m_window.m_bOpaque = TRUE;
    if (m_window.GetSafeHwnd()) ::ShowWindow(m_window.GetSafeHwnd(), SW_SHOWNA);
}

void CPictureZoomAnimation::OnAlphaAndRectChanged(uint8_t alpha, uint8_t, uint8_t, const AnimationRect& rect,
                                                  const AnimationRect&, const AnimationRect&) {
    const int width = m_window.m_nWidth;
    const int height = m_window.m_nHeight;
    // The source rows are read once at construction; the target's rows are read again on every
    // frame.
    if (m_backgroundRows.bits && m_pictureRows.bits && m_backgroundRows.width == width &&
        m_backgroundRows.height == height) {
        const PixelRows target = DibRowsOf(m_window.GetPictureDC());
        // GdiFlush comes before the direct writes so that GDI drawing still queued on the target
        // lands first.
        if (target.bits && target.width == width && target.height == height) {
            ::GdiFlush();
            ComposeZoomFrame(target, m_backgroundRows, m_pictureRows, rect, alpha);
            m_window.Redraw();
            if (m_onFrame) m_onFrame(alpha, rect);
            return;
        }
    }
    DrawZoomFrame(m_window.GetPictureDC(), m_hBackground, width, height, m_hPicture, m_nPictureWidth, m_nPictureHeight,
                  rect, alpha);
    m_window.Redraw();
    if (m_onFrame) m_onFrame(alpha, rect);
}
