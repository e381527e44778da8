// Hit testing of a window's areas, with the client-area and area edge rules.
#include <gtest/gtest.h>

#include "ui/toolkit/HitTest.h"

namespace {

TEST(HitTest, EdgesOfTheClientAreaAndOfTheAreas) {
    // A 100 x 50 client area: a left half, a right area reaching 10 pixels past the right edge, a bottom
    // strip ending exactly on the bottom edge, and a last strip reaching past the bottom edge.
    const HitAreaF areas[] = {{0, 0, 50, 25}, {50, 0, 60, 25}, {0, 25, 100, 20}, {0, 45, 100, 15}};
    struct Case {
        int x, y, expected;
    };
    const Case cases[] = {
        {0, 0, 0},     {49, 24, 0},   {50, 0, 1},  // left and top edges belong to the area
        {100, 10, 1},                              // on the client's right edge, inside the wider area
        {101, 10, -1},                             // past the client area, although the area goes on
        {99, 30, 2},   {100, 30, -1},              // the strip ends at x = 100: its right edge is outside
        {10, 25, 2},                               // a shared edge belongs to the lower area
        {10, 50, 3},                               // on the client's bottom edge, inside the taller strip
        {10, 51, -1},  {-1, 5, -1},   {5, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestAreas(areas, 4, 100, 50, c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(HitTest, FractionalAreasCompareInFloatingPoint) {
    const HitAreaF areas[] = {{0.5f, 0.5f, 10.0f, 10.0f}};
    EXPECT_EQ(HitTestAreas(areas, 1, 20, 20, 0, 5), -1);
    EXPECT_EQ(HitTestAreas(areas, 1, 20, 20, 1, 1), 0);
    EXPECT_EQ(HitTestAreas(areas, 1, 20, 20, 10, 10), 0);  // 10 < 10.5
    EXPECT_EQ(HitTestAreas(areas, 1, 20, 20, 11, 5), -1);
    EXPECT_EQ(HitTestAreas(nullptr, 0, 20, 20, 1, 1), -1);
}

}  // namespace
