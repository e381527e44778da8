// Hit testing of a window's hit areas: which of its rectangles lies under a client point. The window side
// (mouse-leave tracking, regions as system objects) is CMouseEventCtrl in win32/MouseEventCtrl.h.
#pragma once

struct HitAreaF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The index of the first area that holds (x, y), or -1. A point outside the client area (negative, or
// beyond clientWidth / clientHeight) never hits; a point exactly on the client area's right or bottom
// edge still counts as inside. An area holds a point on its left and top edges but not on its right and
// bottom edges; the comparison is done in floating point.
int HitTestAreas(const HitAreaF* areas, int areaCount, int clientWidth, int clientHeight, int x, int y);

// Whether an area holds the point, by the edge rule above.
bool AreaHolds(const HitAreaF& area, float x, float y);
