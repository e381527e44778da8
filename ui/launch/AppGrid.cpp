/*
 * Computes paging, arrow-key moves, scrolling and hit tests for a grid of tiles, kGridColumns to a
 * row. Tile index is column + kGridColumns * row, and the view shows kGridVisibleRows whole rows
 * from firstRow plus part of one more. Each function works only on the indices and geometry it is
 * given.
 */
#include "ui/launch/AppGrid.h"

bool PageAllowed(bool down, int firstRow, int tiles) { return down ? firstRow < LastFirstRow(tiles) : firstRow > 0; }

int PagedFirstRow(bool down, int step, int firstRow, int tiles) {
    // A step of 1 moves one row; any other step moves a whole page.
    const int rows = step == 1 ? 1 : kGridVisibleRows;
    return ClampFirstRow(firstRow + (down ? rows : -rows), tiles);
}

int ArrowTarget(int focus, int direction, int tiles) {
    // Directions 1 and 2 move a row back or forward, and 3 and 4 move one index forward or back,
    // so they run across row ends. A move that would leave the tiles keeps the focus, as does an
    // out-of-range focus such as -1.
    if (focus < 0 || focus >= tiles) return focus;
    switch (direction) {
        case 1: return focus >= kGridColumns ? focus - kGridColumns : focus;
        case 2: return focus + kGridColumns < tiles ? focus + kGridColumns : focus;
        case 3: return focus + 1 < tiles ? focus + 1 : focus;
        case 4: return focus > 0 ? focus - 1 : focus;
        default: return focus;
    }
}

int FollowRow(int row, int firstRow, int tiles) {
    if (row < firstRow) return row;
    // A row below the whole rows becomes the first one (or the list ends on the last rows).
    if (row >= firstRow + kGridVisibleRows) return ClampFirstRow(row, tiles);
    return firstRow;
}

int FirstRowForFocus(int focus, int tiles) {
    if (focus < 0) return 0;
    const int row = focus / kGridColumns;
    // Snaps to the start of the page holding the row, so every row of one page gives the same
    // first row.
    return ClampFirstRow(row - row % kGridVisibleRows, tiles);
}

// The height left below four gaps and three tiles. For example, listHeight 380, pitch 110 and tile
// 100 give 380 - 40 - 300 = 40.
int GridGeometry::LastRowHeight() const { return std::max(listHeight - 4 * (pitch - tile) - 3 * tile, 0); }

int TileAtPoint(const GridGeometry& g, int x, int y, int firstRow, int tiles) {
    for (int column = 0; column < kGridColumns; ++column) {
        const int left = g.TileX(column);
        // The comparisons are strict, so points on a tile's edge or in the gaps between tiles hit
        // nothing.
        if (x <= left || x >= left + g.tile) continue;
        for (int j = 0; j <= kGridVisibleRows; ++j) {
            const int top = g.ScreenRowY(j);
            const int height = j == kGridVisibleRows ? g.LastRowHeight() : g.tile;
            if (y <= top || y >= top + height) continue;
            const int index = column + kGridColumns * (ClampFirstRow(firstRow, tiles) + j);
            // A point in the last row beyond the final tile gives -1.
            return index < tiles ? index : -1;
        }
    }
    return -1;
}

int StripFirstRowFor(int firstRow, int currentStripFirst, int tiles, int stripRows) {
    const int rows = GridRowCount(tiles);
    if (rows <= stripRows) return 0;
    const int shown = kGridVisibleRows + 1;  // three whole rows and the top of a fourth
    const int last = std::min(firstRow + shown, rows);
    // A negative currentStripFirst means no strip yet. An existing strip is kept while every shown
    // row fits inside it.
    if (currentStripFirst >= 0 && firstRow >= currentStripFirst && last <= currentStripFirst + stripRows) {
        return currentStripFirst;
    }
    // Otherwise the shown rows are centred. For example, with 20 rows, a strip of 10, 4 shown rows
    // and firstRow 12, the result is clamp(12 - 3, 0, 10) = 9.
    return std::clamp(firstRow - (stripRows - shown) / 2, 0, rows - stripRows);
}
