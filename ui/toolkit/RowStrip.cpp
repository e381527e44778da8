/*
 * Keeps one stale flag per held row at index row - m_nFirst. Every range call clips its list-row
 * bounds to the held window, so rows outside it are ignored. NextIdleRow orders the idle drawing
 * outward from the visible rows.
 */
#include "ui/toolkit/RowStrip.h"

#include <algorithm>

void CRowStrip::Reset(int first, int rows, bool stale) {
    m_nFirst = first;
    // A negative count gives an empty strip instead of converting to a huge size_t.
    m_vbStale.assign(static_cast<size_t>(std::max(rows, 0)), stale);
}

void CRowStrip::MarkStale(int from, int to) {
    // The range is clipped to the held rows, so a range that is empty or lies outside the strip
    // changes nothing.
    for (int row = std::max(from, m_nFirst); row < std::min(to, m_nFirst + Rows()); ++row) {
        m_vbStale[static_cast<size_t>(row - m_nFirst)] = true;
    }
}

void CRowStrip::MarkDrawn(int from, int to) {
    for (int row = std::max(from, m_nFirst); row < std::min(to, m_nFirst + Rows()); ++row) {
        m_vbStale[static_cast<size_t>(row - m_nFirst)] = false;
    }
}

bool CRowStrip::Complete() const { return std::find(m_vbStale.begin(), m_vbStale.end(), true) == m_vbStale.end(); }

std::vector<int> CRowStrip::StaleIn(int from, int to) const {
    std::vector<int> rows;
    for (int row = std::max(from, m_nFirst); row < std::min(to, m_nFirst + Rows()); ++row) {
        if (m_vbStale[static_cast<size_t>(row - m_nFirst)]) rows.push_back(row);
    }
    return rows;
}

int CRowStrip::NextIdleRow(int viewFirst, int visibleRows) const {
    for (int row = viewFirst; row < viewFirst + visibleRows; ++row) {
        if (IsStale(row)) return row;
    }
    // With visibleRows 0, the view's last row is viewFirst itself, so the search still spreads out
    // from it.
    const int viewLast = viewFirst + std::max(visibleRows, 1) - 1;
    const int end = m_nFirst + Rows();
    // Runs while either side still has held rows. IsStale is false outside the strip, so a side
    // that has run out just never matches. For view 10..14 in a strip 0..29 it tries 15, 9, 16, 8
    // and so on.
    for (int distance = 1; viewLast + distance < end || viewFirst - distance >= m_nFirst; ++distance) {
        if (IsStale(viewLast + distance)) return viewLast + distance;
        if (IsStale(viewFirst - distance)) return viewFirst - distance;
    }
    return -1;
}
