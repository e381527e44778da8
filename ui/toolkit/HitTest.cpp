/*
 * Finds which of a window's floating-point rectangles lies under an integer client point.
 */
#include "ui/toolkit/HitTest.h"

bool AreaHolds(const HitAreaF& area, float x, float y) {
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

int HitTestAreas(const HitAreaF* areas, int areaCount, int clientWidth, int clientHeight, int x, int y) {
    // The > tests let x equal to clientWidth through, so each area's own half-open rule then
    // decides.
    if (x < 0 || y < 0 || x > clientWidth || y > clientHeight) return -1;
    if (!areas) return -1;
    for (int i = 0; i < areaCount; ++i) {
        if (AreaHolds(areas[i], static_cast<float>(x), static_cast<float>(y))) return i;
    }
    return -1;
}
