// CMouseEventCtrl: the hit-test object a skinned window embeds to find which of its areas (and, inside
// one area, which of its regions) is under the mouse, and to get one mouse-leave notification at a time.
// The owning window fills the size, window and areas and keeps them up to date when it re-lays out.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/toolkit/HitTest.h"

class CMouseEventCtrl {
public:
    CMouseEventCtrl() = default;
    virtual ~CMouseEventCtrl() = default;
    CMouseEventCtrl(const CMouseEventCtrl&) = delete;
    CMouseEventCtrl& operator=(const CMouseEventCtrl&) = delete;

    // The index of the first area under the client point, or -1 (edge rules in ../HitTest.h). When the
    // area is the one the regions belong to, m_nRegionHit becomes the first region holding the point
    // relative to the area's top-left corner; otherwise it is -1.
    int HitTest(int x, int y);
    // Left button down at the client point packed in lParam: hit-tests first when nothing is hovered
    // (requesting the mouse-leave notification), then the hovered area becomes the pressed one.
    int OnButtonDown(LPARAM lParam);
    // Requests one WM_MOUSELEAVE for m_hWnd unless one is pending.
    void RequestLeaveTracking();
    // WM_MOUSELEAVE arrived: nothing is tracked or hovered any more.
    void OnMouseLeave();

    // Replaces the areas (and their count); regions of an area index that no longer exists never hit.
    void SetAreas(const HitAreaF* areas, int count);
    // Regions (owned by the caller) tried inside area areaIndex; none when count is 0.
    void SetRegions(const HRGN* regions, int count, int areaIndex);

    BOOL m_bTracking = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nHoverIndex = -1;
    int m_nPressIndex = -1;
    std::vector<HitAreaF> m_pAreas;
    int m_nAreaCount = 0;  // the areas tried: at most m_pAreas.size(), fewer while a window disables some
    HWND m_hWnd = nullptr;
    std::vector<HRGN> m_pRegions;
    int m_nRegionCount = 0;
    int m_nRegionArea = -1;
    int m_nRegionHit = -1;
};
