// CRowStrip: the bookkeeping of a row strip, the picture into which a list window draws its rows ahead and
// from which it composes the visible ones (the macro editor's records, the application chooser's tile
// rows). The strip holds a window of the list's rows (all of them when they fit); each held row is drawn or
// stale. The rows on screen are drawn when they are composed, the others while the window is idle, those
// nearest to the view first (win32/RowStripIdle.h runs that drawing on a window timer).
//
// Row numbers are the list's own throughout; the strip's row of a list row is row - First().
#pragma once

#include <cstddef>
#include <vector>

class CRowStrip {
public:
    // The strip holds the list's rows first .. first + rows - 1, every one stale (or drawn: a strip that
    // starts empty and is told which rows change).
    void Reset(int first, int rows, bool stale = true);

    int First() const { return m_nFirst; }
    int Rows() const { return static_cast<int>(m_vbStale.size()); }
    bool Holds(int row) const { return row >= m_nFirst && row < m_nFirst + Rows(); }

    // Rows from .. to - 1 (those the strip holds) are to be drawn again, or count as drawn.
    void MarkStale(int from, int to);
    void MarkDrawn(int from, int to);
    void MarkDrawn(int row) { MarkDrawn(row, row + 1); }
    // A held row not drawn yet.
    bool IsStale(int row) const { return Holds(row) && m_vbStale[static_cast<size_t>(row - m_nFirst)]; }
    // No held row is stale.
    bool Complete() const;

    // The stale rows among from .. to - 1, top to bottom.
    std::vector<int> StaleIn(int from, int to) const;
    // The stale row nearest to the view, the visibleRows rows from viewFirst: the view's own rows first, then
    // the rows below and above it by their distance from its edge, the row below first at one distance.
    // -1 when none is stale.
    int NextIdleRow(int viewFirst, int visibleRows) const;

private:
    int m_nFirst = 0;
    std::vector<bool> m_vbStale;  // per held row
};
