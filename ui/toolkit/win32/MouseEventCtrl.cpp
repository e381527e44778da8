/*
 * Hit-tests client points against a window's areas and, inside one chosen area, against its
 * regions. OnButtonDown turns the hovered area into the pressed one. When nothing is hovered it
 * requests the mouse-leave notification and hit-tests first. OnMouseLeave clears the hover and the
 * tracking flag, so the next press hit-tests again.
 */
#include "ui/toolkit/win32/MouseEventCtrl.h"

#include <windowsx.h>

#include <algorithm>

#include "core/log/Log.h"

int CMouseEventCtrl::HitTest(int x, int y) {
    m_nRegionHit = -1;
    // The count is clamped to the vector's size, so an m_nAreaCount larger than the areas held
    // never reads past them.
    const int count = std::min(m_nAreaCount, static_cast<int>(m_pAreas.size()));
    const int area = HitTestAreas(m_pAreas.data(), count, m_nWidth, m_nHeight, x, y);
    if (area < 0 || area != m_nRegionArea) return area;
    const int regionCount = std::min(m_nRegionCount, static_cast<int>(m_pRegions.size()));
    // Regions are tested in the area's own coordinates: a point at (130, 45) in an area whose
    // corner is (100, 40) is tested as (30, 5).
    const int relativeX = x - static_cast<int>(m_pAreas[area].x);
    const int relativeY = y - static_cast<int>(m_pAreas[area].y);
    for (int i = 0; i < regionCount; ++i) {
        if (m_pRegions[i] && ::PtInRegion(m_pRegions[i], relativeX, relativeY)) {
            m_nRegionHit = i;
            break;
        }
    }
    return area;
}

int CMouseEventCtrl::OnButtonDown(LPARAM lParam) {
    // A hover index that is already set is used as it is; only an unhovered press finds its area
    // here.
    if (m_nHoverIndex == -1) {
        RequestLeaveTracking();
        m_nHoverIndex = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    }
    m_nPressIndex = m_nHoverIndex;
    return m_nPressIndex;
}

void CMouseEventCtrl::RequestLeaveTracking() {
    if (m_bTracking) return;
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    if (!::TrackMouseEvent(&request)) {
        LogMessage(L"TrackMouseEvent failed", L"CMouseEventCtrl::RequestLeaveTracking", false);
        return;
    }
    // The flag is set only on success, so a failed request is tried again on the next call.
    m_bTracking = TRUE;
}

void CMouseEventCtrl::OnMouseLeave() {
    m_bTracking = FALSE;
    m_nRegionHit = -1;
    m_nHoverIndex = -1;
}

void CMouseEventCtrl::SetAreas(const HitAreaF* areas, int count) {
    m_pAreas.assign(areas, areas + std::max(count, 0));
    m_nAreaCount = static_cast<int>(m_pAreas.size());
}

void CMouseEventCtrl::SetRegions(const HRGN* regions, int count, int areaIndex) {
    m_pRegions.assign(regions, regions + std::max(count, 0));
    m_nRegionCount = static_cast<int>(m_pRegions.size());
    m_nRegionArea = areaIndex;
}
