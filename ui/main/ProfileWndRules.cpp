/*
 * Turns the profile window's row clicks, paging, drag and list edits into plain rules over an item
 * count and the first visible item (viewBegin). ClampViewBegin is the shared bound, keeping
 * viewBegin between 0 and count - kRows; PageScrollFor and RemoveItem both go through it. A drag
 * runs in this order: DropTargets gives hit areas whose index is the hover code, ClampHoverCode
 * limits that code to the items there are, AutoScrollForCode and DropLineForCode read it, and
 * DropFinalIndex turns the line into the position that MoveItem takes.
 */
#include "ui/main/ProfileWndRules.h"

#include <algorithm>

namespace profile_wnd {

RowAction ActionForRegion(int region, bool applied) {
    switch (region) {
        case 0: return RowAction::Export;
        case 1: return applied ? RowAction::Select : RowAction::Delete;
        case 2: return RowAction::Select;
        default: return RowAction::None;
    }
}

// Example with kRows 7: for 10 items, viewBegin 5 becomes min(5, 10 - 7) = 3; any count of 7 or
// fewer gives 0.
int ClampViewBegin(int viewBegin, int count) {
    if (viewBegin < 0 || count <= kRows) return 0;
    return std::min(viewBegin, count - kRows);
}

int ViewBeginAtEnd(int count) { return count >= kRows + 1 ? count - kRows : 0; }

// The refusals are checked in this order and the first match only sets why, so viewBegin stays -1.
// Example for 10 items: up from 3 gives ClampViewBegin(-4, 10) = 0, and down from 0 gives min(7,
// 3) = 3.
PageScroll PageScrollFor(bool up, int viewBegin, int count, bool messageShown, bool renaming) {
    PageScroll result;
    if (count <= kRows) {
        result.why = L"size <= 7";
    } else if (messageShown) {
        result.why = L"m_MessageWnd";
    } else if (renaming) {
        result.why = L"i < 7, prompt edit, skip";
    } else if (up && viewBegin <= 0) {
        result.why = L"bUp and viewbegin already bound to top";
    } else if (!up && viewBegin >= count - kRows) {
        result.why = L"!bUp and viewbegin already bound to bottom";
    } else {
        result.viewBegin = ClampViewBegin(viewBegin + (up ? -kRows : kRows), count);
    }
    return result;
}

// The vector's index is the hover code: 3 x row + part, then 21 and 22 for the two bands below the
// rows. Each band is kRowPitch / 3 = 14 units high, so the bands tile the pitch even though the
// rows are 47 units tall. Sizes are worked out in design units and scaled last.
std::vector<HitAreaF> DropTargets(float scale) {
    std::vector<HitAreaF> targets;
    const float third = kRowPitch / 3.0f;
    const float x = kRowX * scale;
    const float width = kRowWidth * scale;
    for (int row = 0; row < kRows; ++row) {
        for (int part = 0; part < 3; ++part) {
            const float top = RowTop(row) + part * third;
            targets.push_back(HitAreaF{x, top * scale, width, third * scale});
        }
    }
    for (int band = 0; band < 2; ++band) {
        const float top = RowTop(kRows) + band * third;
        targets.push_back(HitAreaF{x, top * scale, width, third * scale});
    }
    return targets;
}

// Negative codes pass through unchanged. With 2 items the cap is 7, and DropLineForCode(7) = 8 / 3
// = 2, the gap after the last item. A negative count counts as 0.
int ClampHoverCode(int code, int count) { return code < 0 ? code : std::min(code, 3 * std::max(count, 0) + 1); }

// Codes 0 and 1 are the upper and middle thirds of the top row. Codes 20 to 22 are the lower third
// of the last row and the band below it.
AutoScroll AutoScrollForCode(int code) {
    if (code == 0 || code == 1) return AutoScroll::Up;
    if (code >= 20 && code <= 22) return AutoScroll::Down;
    return AutoScroll::None;
}

// Adding 1 before dividing sends a lower third to the gap below its row: code 1 gives 0 and code 2
// gives 1. Codes 21 and 22 both give 7.
int DropLineForCode(int code) { return code < 0 ? -1 : std::min((code + 1) / 3, kRows); }

int DropFinalIndex(int moveIndex, int line, int viewBegin) {
    const int gap = line + viewBegin;
    return moveIndex < gap ? gap - 1 : gap;
}

// Example: moving 1 to 4 with selection 3 puts the selection in (1, 4], so it becomes 2 and still
// names the same item.
bool MoveItem(std::vector<PROFILE_MANAGEMENT_ITEM>& items, int from, int to, int* selected) {
    const int count = static_cast<int>(items.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
    PROFILE_MANAGEMENT_ITEM moved = std::move(items[static_cast<size_t>(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(moved));
    if (selected) {
        int& s = *selected;
        if (s == from) {
            s = to;
        } else if (from < to && s > from && s <= to) {
            --s;  // the items between shifted up
        } else if (from > to && s >= to && s < from) {
            ++s;  // the items between shifted down
        }
    }
    return true;
}

bool RemoveItem(std::vector<PROFILE_MANAGEMENT_ITEM>& items, int index, int* viewBegin, int* selected) {
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    items.erase(items.begin() + index);
    // Once the list is empty, viewBegin and the selection are left as they were.
    if (items.empty()) return true;
    if (viewBegin) *viewBegin = ClampViewBegin(*viewBegin, static_cast<int>(items.size()));
    // Removing index 0 with selection 0 keeps 0. Removing index 2 with selection 5 gives 4.
    if (selected && *selected >= index && *selected > 0) --*selected;
    return true;
}

}  // namespace profile_wnd
