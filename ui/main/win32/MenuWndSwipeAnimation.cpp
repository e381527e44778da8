/*
 * Reveals the menu from the left. The constructor copies the menu's drawn picture and makes a
 * blank frame. Each integer step from the base animation copies that many leftmost columns into
 * the cleared frame and presents it through the menu. At the end the menu redraws itself and the
 * full width counts as shown.
 */
#include "ui/main/win32/MenuWndSwipeAnimation.h"

#include <algorithm>

#include "ui/main/win32/Overlays.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

CMenuWndSwipeAnimation::CMenuWndSwipeAnimation(CMenuWnd& menu)
    : m_menu(menu), m_nWidth(menu.Width()), m_nHeight(menu.Height()) {
    SetIntegerConfiguration(CLinerConfiguration(0, 0, m_nWidth, kMenuSwipeSeconds));
    if (CreateMemoryDC(m_nWidth, m_nHeight, m_picture, TRUE) && menu.GetPictureDC()) {
        ::BitBlt(m_picture.Dc(), 0, 0, m_nWidth, m_nHeight, menu.GetPictureDC(), 0, 0, SRCCOPY);
    }
    CreateMemoryDC(m_nWidth, m_nHeight, m_frame, TRUE);
    ShowColumns(0);
}

void CMenuWndSwipeAnimation::ShowColumns(int width) {
    // Clamping keeps an out-of-range value inside the picture: 205 on a 180-wide menu shows 180
    // columns, and -3 shows none.
    width = std::clamp(width, 0, m_nWidth);
    if (!m_frame) return;
    ClearDibPixels(m_frame);
    if (width > 0 && m_picture) ::BitBlt(m_frame.Dc(), 0, 0, width, m_nHeight, m_picture.Dc(), 0, 0, SRCCOPY);
    m_menu.PresentFrame(m_frame.Dc());
    m_nShownWidth = width;
    if (m_onFrame) m_onFrame(width);
}

void CMenuWndSwipeAnimation::OnIntegerChanged(int current, int, int) { ShowColumns(current); }

void CMenuWndSwipeAnimation::OnUnitEnd() {
    m_menu.Redraw();
    m_nShownWidth = m_nWidth;
    if (m_onFrame) m_onFrame(m_nWidth);
}
