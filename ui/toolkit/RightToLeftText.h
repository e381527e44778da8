// Right-to-left text made ready for a text engine that draws glyph by glyph from left to right in the order
// it is given, without joining Arabic letters (Wine's GDI+ does so on 32-bit pictures): the letters in their
// joined presentation forms and the line in the order it is seen. Plain code, tested natively.
#pragma once

#include <string>

// True when the text holds an Arabic or Hebrew letter.
bool HasRightToLeftLetters(const std::wstring& text);

// One line of a right-to-left paragraph as it is seen from left to right: Arabic letters take their
// initial, medial, final or isolated presentation forms (lam before alef as one ligature), the runs are
// ordered right to left while Latin words and numbers keep their own order, the marks of a right-to-left
// letter come just before it (a mark drawn where its letter starts sits over it), and brackets at
// right-to-left places are mirrored. Characters outside the Arabic letters pass unchanged.
std::wstring ShapedVisualLine(const std::wstring& logical);
