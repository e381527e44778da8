// The profile management window's decisions as plain code: where its parts lie (design units of the main
// window, which the window covers), which action a click on a row's region means, the first visible item,
// the keyboard's page scrolling, the drop line and auto-scroll of a drag, and the edits of the item list
// (removal and move) with the selection that follows them. The window is CProfileWnd
// (win32/ProfileWnd.h); the commit of the edited list is core/profile/ProfileCommit.h.
#pragma once

#include <vector>

#include "core/profile/ProfileCommit.h"
#include "ui/toolkit/HitTest.h"

namespace profile_wnd {

inline constexpr int kRows = 7;  // rows shown at once

// The layout, in design units of the window (the main window's 1100 x 619).
inline constexpr int kPanelX = 276;  // "PROFILE_MANAGEMENT_BG", 548 x 389
inline constexpr int kPanelY = 140;
inline constexpr int kPanelWidth = 548;
inline constexpr int kPanelHeight = 389;
inline constexpr int kRowX = kPanelX + 33;  // row buttons, 461 x 47, overlapping by 5
inline constexpr int kRowY = kPanelY + 62;
inline constexpr int kRowWidth = 461;
inline constexpr int kRowHeight = 47;
inline constexpr int kRowPitch = 42;
inline constexpr int kScrollX = kPanelX + 508;  // the bar, 20 x 295
inline constexpr int kScrollY = kRowY + 2;
inline constexpr int kLineIndent = 38;  // the drop line, 455 x 2, from the panel's left edge
inline constexpr int kLineWidth = 455;
inline constexpr int kLineHeight = 2;
inline constexpr int kTitleX = kPanelX + 34;  // "IDS_PORFILE"
inline constexpr int kTitleY = kPanelY + 14;
inline constexpr int kTitleWidth = 360;
inline constexpr int kTitleHeight = 32;
inline constexpr int kAddX = kPanelX + 472;  // add and import, 23 x 19 each, in the title band
inline constexpr int kImportX = kPanelX + 506;
inline constexpr int kIconButtonY = kPanelY + 21;
inline constexpr int kUpArrowX = 1027;  // the place of the main window's down arrow
inline constexpr int kUpArrowY = 107;
inline constexpr int kIconWidth = 23;
inline constexpr int kIconHeight = 19;
// Inside a row: the check mark, the name, the export and delete icons.
inline constexpr int kHookX = 18, kHookY = 14, kHookWidth = 22, kHookHeight = 18;
inline constexpr int kNameX = 50, kNameY = 9, kNameWidth = 318, kNameHeight = 28;
inline constexpr int kExportX = 384, kDeleteX = 420, kRowIconY = 14;

// The row's top edge (design units) and the drop line's top edge before row `line` (0..7).
inline int RowTop(int row) { return kRowY + row * kRowPitch; }
inline int LineTop(int line) { return kRowY + line * kRowPitch + 1; }

// What a click on a row's hit region does. Region 0 is the export icon, region 1 the delete icon (the
// rest of the row on the applied item's row, which has no delete icon), region 2 the rest of the row.
enum class RowAction { Export, Delete, Select, None };
RowAction ActionForRegion(int region, bool applied);
// The row's hit regions: export, delete and the row; the applied row has no delete region.
inline int RegionCountFor(bool applied) { return applied ? 2 : 3; }

// The first visible item after a change: 0 when negative or when everything fits, never past the last page.
int ClampViewBegin(int viewBegin, int count);
// The first visible item that shows the end of the list (after add and import).
int ViewBeginAtEnd(int count);

// Keyboard paging (Page Up / Page Down, the wheel): the new first item, or -1 when the page does not move;
// why is the log line of a refusal.
struct PageScroll {
    int viewBegin = -1;
    const wchar_t* why = nullptr;
};
PageScroll PageScrollFor(bool up, int viewBegin, int count, bool messageShown, bool renaming);

// Dragging. The dragged row reports a hover code: 3 x row + third of the row (0 upper, 1 middle, 2 lower)
// for the seven rows, 21 and 22 for the band below them, -1 elsewhere.
enum class AutoScroll { None = 0, Up = 1, Down = 2 };
// The drop targets in the window's client pixels at the scale: 21 thirds of rows, then the two bands.
std::vector<HitAreaF> DropTargets(float scale);
// The hover code clamped to the items there are (3 x count + 1).
int ClampHoverCode(int code, int count);
AutoScroll AutoScrollForCode(int code);
// The gap (0..7) the drop line shows for a code (-1: no line).
int DropLineForCode(int code);

// The item's final position for a drop at the gap `line` of the page starting at viewBegin.
int DropFinalIndex(int moveIndex, int line, int viewBegin);
// Moves item `from` to position `to` (the others shift) and keeps *selected on the same item. False, with
// nothing changed, when either position is outside the list or they are the same.
bool MoveItem(std::vector<PROFILE_MANAGEMENT_ITEM>& items, int from, int to, int* selected);

// Removes item `index` after a confirmed deletion: the view is pulled back so that the last page stays
// full, and the selection moves one up when it was at or after the removed item (and above 0). False when
// the index is outside the list.
bool RemoveItem(std::vector<PROFILE_MANAGEMENT_ITEM>& items, int index, int* viewBegin, int* selected);

}  // namespace profile_wnd
