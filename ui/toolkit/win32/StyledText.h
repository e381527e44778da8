// DrawStyledText: the one routine that draws a text of the user interface, in a numbered text style and
// with an alignment code (the table and the codes are in ../TextStyles.h). Callers set the graphics
// object to anti-aliased text rendering with text contrast 0 before calling.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <optional>

// Draws text into the layout rectangle. measured, when given, receives the bounding box of the text as
// laid out in that rectangle. With a caller colour only style 50 is drawn (in that colour); a style that
// is not in the table, or any other style with a caller colour, draws nothing.
void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout, int align,
                    int style, Gdiplus::RectF* measured = nullptr, std::optional<Gdiplus::ARGB> colour = std::nullopt);
void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::Rect& layout, int align, int style,
                    Gdiplus::RectF* measured = nullptr, std::optional<Gdiplus::ARGB> colour = std::nullopt);

struct TextLook;
// The string format DrawStyledText uses for a look: ellipsis trimming, the alignment of its code, the
// right-to-left flag for Arabic and the line-limit flag of style 47.
void SetUpTextFormat(Gdiplus::StringFormat& format, const TextLook& look);

// The font family DrawStyledText uses for a typeface: the family of that name, or the generic sans-serif
// family when the system has none of that name. Null only when neither exists.
std::unique_ptr<Gdiplus::FontFamily> CreateTextFontFamily(const wchar_t* typeface);
