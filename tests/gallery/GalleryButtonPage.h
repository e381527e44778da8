// The gallery's button page: skinned buttons of several families in every state, with sub-buttons, a
// label, a file icon and a cross-fade caught mid-way.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

// Draws the page into pageDC (width x height) through real CTransparentButton objects: each is created,
// put into its state and its composed picture placed on the page. graphics is the page's open GDI+ object.
void DrawButtonPage(Gdiplus::Graphics& graphics, HDC pageDC, int width, int height);
