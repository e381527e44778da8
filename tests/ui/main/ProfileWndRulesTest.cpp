// The profile management window's arithmetic: row regions, the first visible item and paging, the drag's
// hover codes, drop line, auto-scroll and final position, and the list edits with the selection that follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/main/ProfileWndRules.h"

using namespace profile_wnd;

namespace {

std::vector<PROFILE_MANAGEMENT_ITEM> Items(int count) {
    std::vector<PROFILE_MANAGEMENT_ITEM> items;
    for (int i = 0; i < count; ++i) {
        PROFILE_MANAGEMENT_ITEM item;
        item.tszName = L"P" + std::to_wstring(i);
        item.dwID = i + 1;
        items.push_back(item);
    }
    return items;
}

std::wstring Names(const std::vector<PROFILE_MANAGEMENT_ITEM>& items) {
    std::wstring names;
    for (const auto& item : items) names += item.tszName + L" ";
    return names;
}

TEST(ProfileWndRulesTest, RegionsOfARowAndOfTheAppliedRow) {
    EXPECT_EQ(ActionForRegion(0, false), RowAction::Export);
    EXPECT_EQ(ActionForRegion(1, false), RowAction::Delete);
    EXPECT_EQ(ActionForRegion(2, false), RowAction::Select);
    // The applied row has no delete icon: its region 1 is the rest of the row.
    EXPECT_EQ(ActionForRegion(0, true), RowAction::Export);
    EXPECT_EQ(ActionForRegion(1, true), RowAction::Select);
    EXPECT_EQ(RegionCountFor(true), 2);
    EXPECT_EQ(RegionCountFor(false), 3);
    EXPECT_EQ(ActionForRegion(-1, false), RowAction::None);
}

TEST(ProfileWndRulesTest, FirstVisibleItemStaysInsideTheList) {
    struct Case {
        int viewBegin, count, expected;
    } cases[] = {{-3, 20, 0}, {5, 7, 0}, {5, 3, 0}, {5, 20, 5}, {15, 20, 13}, {13, 20, 13}, {2, 8, 1}};
    for (const Case& c : cases) EXPECT_EQ(ClampViewBegin(c.viewBegin, c.count), c.expected) << c.viewBegin;
    EXPECT_EQ(ViewBeginAtEnd(7), 0);
    EXPECT_EQ(ViewBeginAtEnd(8), 1);
    EXPECT_EQ(ViewBeginAtEnd(20), 13);
}

TEST(ProfileWndRulesTest, PagingMovesBySevenAndRefusesWithItsReason) {
    struct Case {
        bool up;
        int viewBegin, count;
        bool message, renaming;
        int expected;
        std::wstring why;
    } cases[] = {
        {false, 0, 20, false, false, 7, L""},
        {false, 7, 20, false, false, 13, L""},  // the last page stays full
        {true, 13, 20, false, false, 6, L""},
        {true, 3, 20, false, false, 0, L""},
        {false, 0, 7, false, false, -1, L"size <= 7"},
        {false, 0, 20, true, false, -1, L"m_MessageWnd"},
        {false, 0, 20, false, true, -1, L"i < 7, prompt edit, skip"},
        {true, 0, 20, false, false, -1, L"bUp and viewbegin already bound to top"},
        {false, 13, 20, false, false, -1, L"!bUp and viewbegin already bound to bottom"},
    };
    for (const Case& c : cases) {
        const PageScroll scroll = PageScrollFor(c.up, c.viewBegin, c.count, c.message, c.renaming);
        EXPECT_EQ(scroll.viewBegin, c.expected) << c.viewBegin << " " << c.count;
        EXPECT_EQ(scroll.why ? std::wstring(scroll.why) : std::wstring(), c.why);
    }
}

TEST(ProfileWndRulesTest, HoverCodesGiveTheLineAndTheAutoScroll) {
    struct Case {
        int code, line;
        AutoScroll scroll;
    } cases[] = {{-1, -1, AutoScroll::None}, {0, 0, AutoScroll::Up},    {1, 0, AutoScroll::Up},
                 {2, 1, AutoScroll::None},   {3, 1, AutoScroll::None},  {4, 1, AutoScroll::None},
                 {14, 5, AutoScroll::None},  {19, 6, AutoScroll::None}, {20, 7, AutoScroll::Down},
                 {21, 7, AutoScroll::Down},  {22, 7, AutoScroll::Down}};
    for (const Case& c : cases) {
        EXPECT_EQ(DropLineForCode(c.code), c.line) << c.code;
        EXPECT_EQ(AutoScrollForCode(c.code), c.scroll) << c.code;
    }
    // With three items the lowest gap is after the third: codes past 3 x 3 + 1 are clamped there.
    EXPECT_EQ(ClampHoverCode(22, 3), 10);
    EXPECT_EQ(DropLineForCode(ClampHoverCode(22, 3)), 3);
    EXPECT_EQ(ClampHoverCode(5, 3), 5);
    EXPECT_EQ(ClampHoverCode(-1, 3), -1);
}

TEST(ProfileWndRulesTest, DropTargetsCoverTheRowsInThirdsAndTheBandBelow) {
    const std::vector<HitAreaF> targets = DropTargets(1.5f);
    ASSERT_EQ(targets.size(), 23u);
    // Row 2's middle third, and the second band below the last row, at the scale.
    const float third = kRowPitch / 3.0f;
    EXPECT_FLOAT_EQ(targets[7].y, (RowTop(2) + third) * 1.5f);
    EXPECT_FLOAT_EQ(targets[22].y, (RowTop(7) + third) * 1.5f);
    EXPECT_FLOAT_EQ(targets[0].x, kRowX * 1.5f);
    EXPECT_FLOAT_EQ(targets[0].width, kRowWidth * 1.5f);
    // The targets follow each other without a gap.
    for (size_t i = 1; i < targets.size(); ++i) EXPECT_FLOAT_EQ(targets[i].y, targets[i - 1].y + targets[i - 1].height);
}

TEST(ProfileWndRulesTest, DropPutsTheItemAtTheGapAndKeepsTheSelectionOnItsItem) {
    struct Case {
        int from, line, viewBegin, selected;
        std::wstring names;
        int selectedAfter;
        bool moved;
    } cases[] = {
        // Row 2 dropped before row 5 lands at position 4.
        {2, 5, 0, 2, L"P0 P1 P3 P4 P2 P5 P6 P7 P8 ", 4, true},
        {2, 5, 0, 3, L"P0 P1 P3 P4 P2 P5 P6 P7 P8 ", 2, true},
        {2, 5, 0, 5, L"P0 P1 P3 P4 P2 P5 P6 P7 P8 ", 5, true},
        // Upwards, on a scrolled page: item 8 before row 0 of the page starting at 2.
        {8, 0, 2, 4, L"P0 P1 P8 P2 P3 P4 P5 P6 P7 ", 5, true},
        {8, 0, 2, 8, L"P0 P1 P8 P2 P3 P4 P5 P6 P7 ", 2, true},
        {8, 0, 2, 1, L"P0 P1 P8 P2 P3 P4 P5 P6 P7 ", 1, true},
        // Past the last row of the page on a scrolled list: the end.
        {0, 7, 2, 0, L"P1 P2 P3 P4 P5 P6 P7 P8 P0 ", 8, true},
        // Its own gaps change nothing.
        {2, 2, 0, 2, L"P0 P1 P2 P3 P4 P5 P6 P7 P8 ", 2, false},
        {2, 3, 0, 2, L"P0 P1 P2 P3 P4 P5 P6 P7 P8 ", 2, false},
    };
    for (const Case& c : cases) {
        auto items = Items(9);
        int selected = c.selected;
        EXPECT_EQ(MoveItem(items, c.from, DropFinalIndex(c.from, c.line, c.viewBegin), &selected), c.moved);
        EXPECT_EQ(Names(items), c.names) << c.from << " to gap " << c.line;
        EXPECT_EQ(selected, c.selectedAfter) << c.from << " to gap " << c.line;
    }
    auto items = Items(3);
    int selected = 0;
    EXPECT_FALSE(MoveItem(items, 5, 0, &selected));
    EXPECT_FALSE(MoveItem(items, 0, 3, &selected));
}

TEST(ProfileWndRulesTest, RemovalKeepsTheLastPageFullAndTheSelectionOnARow) {
    struct Case {
        int count, index, viewBegin, selected;
        int viewAfter, selectedAfter;
    } cases[] = {
        {10, 9, 3, 9, 2, 8},  // the last item of a long list: the view is pulled back
        {10, 2, 0, 5, 0, 4},  // before the selection
        {10, 5, 0, 2, 0, 2},  // after the selection
        {10, 0, 0, 0, 0, 0},  // the first, selected: stays on the first
        {10, 4, 3, 4, 2, 3},  // the selected one: the row above
        {3, 1, 0, 2, 0, 1},
    };
    for (const Case& c : cases) {
        auto items = Items(c.count);
        int viewBegin = c.viewBegin, selected = c.selected;
        ASSERT_TRUE(RemoveItem(items, c.index, &viewBegin, &selected));
        EXPECT_EQ(static_cast<int>(items.size()), c.count - 1);
        EXPECT_EQ(viewBegin, c.viewAfter) << c.count << " " << c.index;
        EXPECT_EQ(selected, c.selectedAfter) << c.count << " " << c.index;
    }
    auto items = Items(2);
    int viewBegin = 0, selected = 0;
    EXPECT_FALSE(RemoveItem(items, 2, &viewBegin, &selected));
    EXPECT_EQ(items.size(), 2u);
}

}  // namespace
