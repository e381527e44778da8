// DrawStyledText: the one routine that draws a text of the user interface, in a numbered text style and
// with an alignment code (the table and the codes are in ../TextStyles.h). Callers set the graphics
// object to anti-aliased text rendering with text contrast 0 before calling.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <optional>
#include <vector>

#include "ui/toolkit/CaptionLayout.h"

// Draws text into the layout rectangle. measured, when given, receives the bounding box of the text as
// laid out in that rectangle. With a caller colour only style 50 is drawn (in that colour); a style that
// is not in the table, or any other style with a caller colour, draws nothing.
void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout, int align,
                    int style, Gdiplus::RectF* measured = nullptr, std::optional<Gdiplus::ARGB> colour = std::nullopt);
void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::Rect& layout, int align, int style,
                    Gdiplus::RectF* measured = nullptr, std::optional<Gdiplus::ARGB> colour = std::nullopt);

// How much smaller than its style a caption is drawn at the least before it is cut.
inline constexpr float kSmallestCaptionScale = 0.8f;
// How much smaller a message (a text the user must read whole) is drawn at the least before it is cut.
inline constexpr float kSmallestMessageScale = 0.6f;

// DrawStyledText for the caption of a button: CStyledTextPen::DrawCaption in a numbered style.
void DrawStyledCaption(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::Rect& layout, int align,
                       int style, bool oneLine = false, float smallestScale = kSmallestCaptionScale);

struct TextLook;

// One text style in one alignment, ready to draw many texts the way DrawStyledText draws one: the font
// family, font, format and brush are made once (finding a family by name is the slow part of drawing a
// short text, many times over under Wine). Made and used inside one GDI+ session; draws nothing when the
// style draws nothing or no font could be made.
class CStyledTextPen {
public:
    CStyledTextPen(int style, int align, std::optional<Gdiplus::ARGB> colour = std::nullopt);
    CStyledTextPen(const CStyledTextPen&) = delete;
    CStyledTextPen& operator=(const CStyledTextPen&) = delete;

    explicit operator bool() const { return m_font != nullptr; }
    void Draw(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout,
              Gdiplus::RectF* measured = nullptr) const;
    // Draws one line that never wraps (a line too wide is cut with an ellipsis).
    void DrawLine(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout) const;
    // Draws a caption that never breaks inside a word (../CaptionLayout.h): in as many lines as the box holds,
    // or on one line when oneLine; a word, or the one line, too wide is drawn smaller down to smallestScale
    // and cut with an ellipsis past that. A caption that needs none of that is drawn exactly as Draw draws it.
    void DrawCaption(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout,
                     bool oneLine = false, float smallestScale = kSmallestCaptionScale) const;
    // Draws a message that wraps between words and must be read whole: in lines broken between words (and
    // around Chinese and Japanese characters), each laid out in the style's direction, the whole text smaller,
    // down to smallestScale, when that is needed to fit the box (../CaptionLayout.h FitCaptionBlock), cut with
    // an ellipsis only past that. With plainWhenItFits a text that Draw lays out whole inside the box is drawn
    // exactly as Draw draws it.
    void DrawMessage(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout,
                     bool plainWhenItFits, float smallestScale = kSmallestMessageScale) const;
    // The width of a text as one line, in pixels; 0 without a font.
    float LineWidth(Gdiplus::Graphics& graphics, const wchar_t* text, size_t length) const;
    // The distance between two lines, in pixels; 0 without a font.
    float LineHeight(Gdiplus::Graphics& graphics) const;

    // Draws lines placed as one block in layout as the style's alignment places a text, each at blockScale
    // times its own scale, inside area's width, clipped to layout; lineHeight is the full-size distance between
    // lines (LineHeight).
    void DrawLines(Gdiplus::Graphics& graphics, const std::vector<CaptionLine>& lines, const Gdiplus::RectF& layout,
                   const Gdiplus::RectF& area, float lineHeight, float blockScale) const;

private:
    // The text as the system's text engine is to be given it (see m_visualOrder).
    std::wstring ForTextEngine(const wchar_t* text, size_t length) const;
    // Whether the text is handed over as seen rather than as written (right-to-left text under an engine that
    // neither orders nor joins it) and so must never be wrapped by the engine.
    bool HandedOverAsSeen(const wchar_t* text) const;
    // LineWidth on this graphics object, as the caption layout measures.
    CaptionMeasure LineMeasure(Gdiplus::Graphics& graphics) const;
    // The layout without the padding the plain drawing keeps at both ends of a line.
    Gdiplus::RectF InsidePadding(const Gdiplus::RectF& layout) const;
    // How many lines the layout holds (a line three quarters in counts).
    static int LinesIn(const Gdiplus::RectF& layout, float lineHeight);

    // A right-to-left style on a text engine that draws glyphs left to right in the order given, without
    // joining Arabic letters (Wine's GDI+ on 32-bit pictures): such texts go to it line by line, joined and in
    // the order they are seen.
    bool m_visualOrder = false;
    Gdiplus::StringFormat m_format;
    // Single lines are measured and drawn typographically (without the padding of a sixth of the font size
    // GDI+ adds at both ends), so that what a caption layout measured is what is drawn.
    Gdiplus::StringFormat m_lineFormat{Gdiplus::StringFormat::GenericTypographic()};
    std::unique_ptr<Gdiplus::FontFamily> m_family;
    std::unique_ptr<Gdiplus::Font> m_font;
    std::unique_ptr<Gdiplus::SolidBrush> m_brush;
};
// The string format DrawStyledText uses for a look: ellipsis trimming, the alignment of its code, the
// right-to-left flag for Arabic and the line-limit flag of style 47.
void SetUpTextFormat(Gdiplus::StringFormat& format, const TextLook& look);

// The font family DrawStyledText uses for a typeface: the family of that name, or the generic sans-serif
// family when the system has none of that name. Null only when neither exists.
std::unique_ptr<Gdiplus::FontFamily> CreateTextFontFamily(const wchar_t* typeface);
