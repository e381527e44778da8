// The application chooser's grid arithmetic: tiles eight to a row, three whole rows and the top of a
// fourth on screen, the first visible row kept in range, pointer hit tests, arrow-key moves, paging, and the
// part of the tile strip that is rendered.
//
// The tiles are rendered once per refresh into a strip and only blended back while scrolling. The strip
// holds at most kStripCapacityRows rows (a 4k strip of every row of a long list would take hundreds of
// megabytes); when the list is longer, the strip holds a window of rows around the visible ones and is
// rendered again only when the view leaves it, so every listed application stays reachable.
#pragma once

#include <algorithm>

inline constexpr int kGridColumns = 8;
inline constexpr int kGridVisibleRows = 3;  // whole rows on screen (a fourth shows its top part)
inline constexpr int kStripCapacityRows = 50;

// Design units.
inline constexpr int kTileSize = 77;
inline constexpr int kTilePitch = 83;    // tile plus the 6 between tiles
inline constexpr int kTileLeft = 12;     // x of column 0
inline constexpr int kStripTop = 12;     // y of row 0 in the strip
inline constexpr int kScreenRowTop = 6;  // y of visible row 0 in the list area
inline constexpr int kAppWndWidth = 701;
inline constexpr int kAppWndHeight = 348;

// Rows of n tiles.
inline int GridRowCount(int tiles) { return tiles <= 0 ? 0 : (tiles + kGridColumns - 1) / kGridColumns; }
// The rows the scroll bar counts: at least 1.
inline int ScrollRowCount(int tiles) { return std::max(1, GridRowCount(tiles)); }
// The last row that can be the first visible one.
inline int LastFirstRow(int tiles) { return std::max(GridRowCount(tiles) - kGridVisibleRows, 0); }
// The first visible row held between 0 and LastFirstRow.
inline int ClampFirstRow(int firstRow, int tiles) { return std::clamp(firstRow, 0, LastFirstRow(tiles)); }

// Page messages: refused at the top (up) and at the last first row (down).
bool PageAllowed(bool down, int firstRow, int tiles);
// The first row after a page: rows 3 (wParam 0) or 1 (wParam 1), kept in range.
int PagedFirstRow(bool down, int step, int firstRow, int tiles);

// Arrow keys (1 up, 2 down, 3 right, 4 left) from the focus tile: the new focus, or the same one when the
// move is not possible.
int ArrowTarget(int focus, int direction, int tiles);
// The first visible row that shows a row the focus moved to.
int FollowRow(int row, int firstRow, int tiles);
// The first visible row when the key's tile is shown: its row rounded down to a multiple of 3, in range.
int FirstRowForFocus(int focus, int tiles);

// Pixel geometry of the grid at one scale.
struct GridGeometry {
    int tile = kTileSize;
    int pitch = kTilePitch;
    int left = kTileLeft;
    int stripTop = kStripTop;
    int screenTop = kScreenRowTop;
    int listHeight = 0;  // height of the list area (the top background picture less 12)
    // Height of row 3 on screen: the list height less four gaps and three tiles.
    int LastRowHeight() const;
    int TileX(int column) const { return left + pitch * column; }
    int ScreenRowY(int visibleRow) const { return screenTop + pitch * visibleRow; }
    int StripRowY(int stripRow) const { return stripTop + pitch * stripRow; }
};
// The pixel geometry for a scale function (design units to pixels).
template <typename Scale>
GridGeometry ScaledGridGeometry(Scale scale, int listHeight) {
    GridGeometry g;
    g.tile = scale(kTileSize);
    g.pitch = scale(kTilePitch);
    g.left = scale(kTileLeft);
    g.stripTop = scale(kStripTop);
    g.screenTop = scale(kScreenRowTop);
    g.listHeight = listHeight;
    return g;
}

// The tile under a point of the list area (x, y relative to it), strictly inside a tile; -1 for none or a
// place past the last tile.
int TileAtPoint(const GridGeometry& g, int x, int y, int firstRow, int tiles);

// The strip's first row for a view starting at firstRow: 0 while every row fits, otherwise the current
// one when it holds the visible rows, else a window centred on them. stripRows is the capacity.
int StripFirstRowFor(int firstRow, int currentStripFirst, int tiles, int stripRows);
// The number of rows the strip holds for a list.
inline int StripRowsFor(int tiles) { return std::max(1, std::min(GridRowCount(tiles), kStripCapacityRows)); }
