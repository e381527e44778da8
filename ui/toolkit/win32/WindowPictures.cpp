/*
 * Implements the shared picture helpers: a style test, collapse and restore through SetWindowPos,
 * and a constant-alpha blend through AlphaBlend.
 */
#include "ui/toolkit/win32/WindowPictures.h"

bool IsLayered(HWND window) { return window && (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

void Collapse(HWND window) {
    if (window) ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void Restore(HWND window, int width, int height) {
    if (window) {
        ::SetWindowPos(window, HWND_TOP, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOREDRAW | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
}

void BlendPicture(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, BYTE alpha) {
    if (!target || !source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
    // AC_SRC_ALPHA makes AlphaBlend use the source's per-pixel alpha, so the source must be
    // premultiplied; alpha scales it further, and 255 leaves it unchanged.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    ::AlphaBlend(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, blend);
}
