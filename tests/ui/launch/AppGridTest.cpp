/*
 * Checks the free functions behind the launcher's application grid, which work only on tile
 * indices and row numbers. Tiles sit eight to a row and three rows fill the view, so the first
 * shown row runs from 0 to the row count minus three. Paging, arrow keys, focus following and
 * hit-testing must all give values inside those limits. A strip of rows of bounded size must
 * always hold every row that is drawn.
 */
#include "ui/launch/AppGrid.h"

#include <gtest/gtest.h>

namespace {

TEST(AppGridTest, RowsAndPaging) {
    // Each tile count with its rows, scroll rows and last first row: 40 tiles make 5 rows, and 5 -
    // 3 leaves 2. Zero tiles still give one scroll row.
    struct Case {
        int tiles, rows, scrollRows, lastFirst;
    } const cases[] = {{0, 0, 1, 0},  {1, 1, 1, 0},  {8, 1, 1, 0},      {17, 3, 3, 0},
                       {25, 4, 4, 1}, {40, 5, 5, 2}, {400, 50, 50, 47}, {401, 51, 51, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        EXPECT_EQ(GridRowCount(c.tiles), c.rows);
        EXPECT_EQ(ScrollRowCount(c.tiles), c.scrollRows);
        EXPECT_EQ(LastFirstRow(c.tiles), c.lastFirst);
        EXPECT_FALSE(PageAllowed(false, 0, c.tiles));
        EXPECT_EQ(PageAllowed(true, 0, c.tiles), c.lastFirst > 0);
        EXPECT_FALSE(PageAllowed(true, c.lastFirst, c.tiles));
    }
    // 17 applications: three rows, page down refused at row 0 (= 3 - 3).
    EXPECT_FALSE(PageAllowed(true, 0, 17));
    EXPECT_EQ(PagedFirstRow(true, 0, 0, 40), 2);  // three rows asked, two possible
    EXPECT_EQ(PagedFirstRow(true, 1, 0, 40), 1);
    EXPECT_EQ(PagedFirstRow(false, 0, 2, 40), 0);
    EXPECT_EQ(ClampFirstRow(-4, 40), 0);
    EXPECT_EQ(ClampFirstRow(9, 40), 2);
}

TEST(AppGridTest, ArrowMovesWrapAtRowEndsAndStopAtTheEdges) {
    struct Case {
        // Directions 1 to 4 go up, down, right and left. 11 up is 3, 7 right wraps to 8, and 31
        // down is 39. 35 down would be 43, past tile 39, so it stays. Direction 9 and focus -1
        // change nothing.
        int focus, direction, tiles, expected;
    } const cases[] = {
        {3, 1, 40, 3},   {11, 1, 40, 3}, {3, 2, 40, 11}, {35, 2, 40, 35}, {31, 2, 40, 39}, {7, 3, 40, 8},
        {39, 3, 40, 39}, {8, 4, 40, 7},  {0, 4, 40, 0},  {5, 9, 40, 5},   {-1, 2, 40, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << " dir " << c.direction);
        EXPECT_EQ(ArrowTarget(c.focus, c.direction, c.tiles), c.expected);
    }
}

TEST(AppGridTest, ViewFollowsTheFocusRow) {
    EXPECT_EQ(FollowRow(1, 2, 80), 1);  // above: becomes the first
    EXPECT_EQ(FollowRow(4, 2, 80), 2);  // visible whole row: unchanged
    EXPECT_EQ(FollowRow(5, 2, 80), 5);  // below: becomes the first
    EXPECT_EQ(FollowRow(9, 2, 80), 7);  // ... but the list ends on its last three rows
    EXPECT_EQ(FirstRowForFocus(-1, 80), 0);
    // Tile 42 is in row 5 and becomes the third shown row, so the first row is 3. Tile 79 in row 9
    // gives 7 the same way.
    EXPECT_EQ(FirstRowForFocus(8 * 5 + 2, 80), 3);
    EXPECT_EQ(FirstRowForFocus(79, 80), 7);
    EXPECT_EQ(FirstRowForFocus(16, 17), 0);
}

TEST(AppGridTest, PointsHitTilesStrictlyInsideAndNeverPastTheLast) {
    GridGeometry g;
    g.listHeight = 290;
    // The hits put row r at y 6 + 83*r and column c at x 12 + 83*c, edges excluded. A 290-high
    // list therefore leaves 290 - 6 - 3*83 = 35 for its fourth row.
    ASSERT_EQ(g.LastRowHeight(), 35);
    struct Case {
        // A first row of 5 is clamped to 2 for 40 tiles, so y 90 hits row 3, tile 24. In a
        // nine-tile list the point of tile 9 hits nothing.
        int x, y, firstRow, tiles, expected;
    } const cases[] = {
        {13, 7, 0, 40, 0},
        {12, 7, 0, 40, -1},
        {89, 7, 0, 40, -1},
        {96, 7, 0, 40, 1},
        {13, 90, 0, 40, 8},
        {13, 90, 1, 40, 16},
        {13 + 83 * 7, 7, 0, 40, 7},
        {13, 6 + 83 * 3 + 34, 0, 40, 24},
        {13, 6 + 83 * 3 + 35, 0, 40, -1},
        {96, 90, 0, 9, -1},
        {13, 90, 5, 40, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " first " << c.firstRow);
        EXPECT_EQ(TileAtPoint(g, c.x, c.y, c.firstRow, c.tiles), c.expected);
    }
}

TEST(AppGridTest, EveryRowOfALongListIsReachableThroughTheStrip) {
    for (int tiles : {17, 400, 401, 1000, 4096}) {
        SCOPED_TRACE(tiles);
        const int stripRows = StripRowsFor(tiles);
        EXPECT_LE(stripRows, kStripCapacityRows);
        int stripFirst = 0;
        for (int first = 0; first <= LastFirstRow(tiles); ++first) {
            stripFirst = StripFirstRowFor(first, stripFirst, tiles, stripRows);
            const int lastShown = std::min(first + kGridVisibleRows + 1, GridRowCount(tiles));
            ASSERT_LE(stripFirst, first);
            ASSERT_GE(stripFirst + stripRows, lastShown);
            ASSERT_GE(stripFirst, 0);
            ASSERT_LE(stripFirst + stripRows, GridRowCount(tiles));
        }
    }
    // Scrolling inside the strip keeps it; jumping out re-centres it.
    EXPECT_EQ(StripFirstRowFor(10, 0, 1000, 50), 0);
    // Row 60 lies outside the kept rows 0 to 49, so the strip moves to start at 37, which puts row
    // 60 23 rows in.
    EXPECT_EQ(StripFirstRowFor(60, 0, 1000, 50), 37);
}

}  // namespace
