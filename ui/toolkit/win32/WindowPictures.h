// Small helpers the editor's animations and windows share: a window stood in for by a picture (collapsed
// and restored), whether a window is layered, a rectangle's width and height, and a premultiplied
// picture blended with a constant alpha.
#pragma once

#include <windows.h>

// Whether the window has the layered style (false for none).
bool IsLayered(HWND window);
// Size 0 x 0 at the top of the z-order, without redrawing: a picture stands in for the window.
void Collapse(HWND window);
// Its own size again, above its siblings, shown, without redrawing.
void Restore(HWND window, int width, int height);

inline int RectWidth(const RECT& rect) { return rect.right - rect.left; }
inline int RectHeight(const RECT& rect) { return rect.bottom - rect.top; }

// Blends the premultiplied picture source (sourceX, sourceY, sourceWidth x sourceHeight) onto target at
// (x, y, width x height), stretched when the sizes differ, with alpha over its own. Nothing for a missing
// DC or an empty size.
void BlendPicture(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, BYTE alpha = 255);
// The same at the picture's size, from its origin.
inline void BlendPicture(HDC target, int x, int y, int width, int height, HDC source, BYTE alpha = 255) {
    BlendPicture(target, x, y, width, height, source, 0, 0, width, height, alpha);
}
