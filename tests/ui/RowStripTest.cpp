/*
 * Checks CRowStrip, which keeps a window of rows set by Reset(first, count) and marks each one as
 * stale or drawn. MarkDrawn and MarkStale take half-open row ranges clipped to the window. StaleIn
 * lists the stale rows of a half-open range in ascending order, and Complete holds once none is
 * stale. NextIdleRow hands out one stale row at a time and answers -1 when none remains, so a
 * caller marks each row drawn before asking again.
 */
#include "ui/toolkit/RowStrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RowStrip, AWindowOfRowsStartsStaleAndCountsItsOwnRowsOnly) {
    CRowStrip strip;
    strip.Reset(10, 5);  // rows 10 .. 14
    EXPECT_FALSE(strip.Complete());
    EXPECT_FALSE(strip.Holds(9));
    EXPECT_TRUE(strip.Holds(14));
    EXPECT_FALSE(strip.Holds(15));
    EXPECT_FALSE(strip.IsStale(9)) << "a row outside the strip is never stale";
    EXPECT_EQ(strip.StaleIn(0, 100), (std::vector<int>{10, 11, 12, 13, 14}));
    strip.MarkDrawn(8, 12);  // partly outside: only 10 and 11 change
    EXPECT_EQ(strip.StaleIn(0, 100), (std::vector<int>{12, 13, 14}));
    strip.MarkDrawn(12, 20);
    EXPECT_TRUE(strip.Complete());
    strip.MarkStale(14, 30);
    EXPECT_EQ(strip.StaleIn(0, 100), (std::vector<int>{14}));
}

TEST(RowStrip, AStripThatStartsDrawnIsToldWhichRowsChange) {
    CRowStrip strip;
    // A false third argument starts every row drawn, where the two-argument Reset starts them
    // stale.
    strip.Reset(0, 256, false);
    EXPECT_TRUE(strip.Complete());
    strip.MarkStale(3, 6);
    EXPECT_EQ(strip.StaleIn(0, 256), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(strip.StaleIn(4, 5), (std::vector<int>{4}));
    EXPECT_TRUE(strip.StaleIn(6, 3).empty()) << "an empty range";
    // A zero-row strip has nothing stale: it is complete and NextIdleRow answers -1.
    strip.Reset(0, 0);
    EXPECT_TRUE(strip.Complete());
    EXPECT_EQ(strip.NextIdleRow(0, 9), -1);
}

// The order the idle drawing takes: the view's rows, then outwards from its edges, below before above.
TEST(RowStrip, IdleRowsComeNearestToTheViewFirst) {
    struct Case {
        const char* name;
        int first, rows, viewFirst, visible;
        std::vector<int> order;
    };
    // The middle case traced: view rows 3 and 4 come first, then 5 and 2 one row out, then 6 and
    // 1, then 7 and 0.
    const Case cases[] = {
        {"view at the top", 0, 6, 0, 2, {0, 1, 2, 3, 4, 5}},
        {"view in the middle", 0, 8, 3, 2, {3, 4, 5, 2, 6, 1, 7, 0}},
        {"view at the bottom", 0, 5, 3, 2, {3, 4, 2, 1, 0}},
        {"a window of rows around the view", 20, 4, 21, 1, {21, 22, 20, 23}},
        {"view beyond the strip", 0, 3, 10, 3, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        CRowStrip strip;
        strip.Reset(c.first, c.rows);
        std::vector<int> order;
        for (int row = strip.NextIdleRow(c.viewFirst, c.visible); row >= 0;
             row = strip.NextIdleRow(c.viewFirst, c.visible)) {
            order.push_back(row);
            strip.MarkDrawn(row);
        }
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_TRUE(strip.Complete()) << c.name;
    }
}

TEST(RowStrip, DrawnRowsAreSkippedByTheIdleDrawing) {
    CRowStrip strip;
    strip.Reset(0, 10, false);
    strip.MarkStale(0, 1);
    strip.MarkStale(8, 9);
    EXPECT_EQ(strip.NextIdleRow(4, 2), 8) << "three rows below the view before the row four above";
    strip.MarkDrawn(8);
    EXPECT_EQ(strip.NextIdleRow(4, 2), 0);
}

}  // namespace
