#include "ui/toolkit/win32/StyledText.h"

#include "ui/toolkit/TextStyles.h"

namespace {

Gdiplus::StringAlignment ToGdiplus(TextAlign align) {
    switch (align) {
        case TextAlign::Center: return Gdiplus::StringAlignmentCenter;
        case TextAlign::Far: return Gdiplus::StringAlignmentFar;
        default: return Gdiplus::StringAlignmentNear;
    }
}

INT FontStyleOf(FontWeight weight) {
    switch (weight) {
        case FontWeight::Bold: return Gdiplus::FontStyleBold;
        case FontWeight::Italic: return Gdiplus::FontStyleItalic;
        default: return Gdiplus::FontStyleRegular;
    }
}

}  // namespace

void SetUpTextFormat(Gdiplus::StringFormat& format, const TextLook& look) {
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetAlignment(ToGdiplus(look.alignment.horizontal));
    format.SetLineAlignment(ToGdiplus(look.alignment.vertical));
    INT flags = format.GetFormatFlags();
    if (look.rightToLeft) flags |= Gdiplus::StringFormatFlagsDirectionRightToLeft;
    if (look.lineLimit) flags |= Gdiplus::StringFormatFlagsLineLimit;
    format.SetFormatFlags(flags);
}

// The generic family is asked for by name each time rather than kept: a family object outlives no GDI+
// session, and tests start and end several.
std::unique_ptr<Gdiplus::FontFamily> CreateTextFontFamily(const wchar_t* typeface) {
    auto family = std::make_unique<Gdiplus::FontFamily>(typeface);
    if (family->GetLastStatus() == Gdiplus::Ok && family->IsAvailable()) return family;

    Gdiplus::GpFontFamily* generic = nullptr;
    if (Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(&generic) != Gdiplus::Ok || !generic) return nullptr;
    WCHAR name[LF_FACESIZE] = {};
    Gdiplus::Status status = Gdiplus::DllExports::GdipGetFamilyName(generic, name, LANG_NEUTRAL);
    Gdiplus::DllExports::GdipDeleteFontFamily(generic);
    if (status != Gdiplus::Ok) return nullptr;
    family = std::make_unique<Gdiplus::FontFamily>(name);
    if (family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
    return family;
}

CStyledTextPen::CStyledTextPen(int style, int align, std::optional<Gdiplus::ARGB> colour) {
    std::optional<TextLook> look = CurrentTextLook(style, align, colour);
    if (!look) return;
    SetUpTextFormat(m_format, *look);
    SetUpTextFormat(m_lineFormat, *look);
    // The typographic format limits drawing to whole lines; a line's own box is exactly one line high, which
    // rounding may make a little too low.
    m_lineFormat.SetFormatFlags((m_lineFormat.GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap) &
                                ~Gdiplus::StringFormatFlagsLineLimit);
    m_family = CreateTextFontFamily(look->typeface);
    if (!m_family) return;
    m_font =
        std::make_unique<Gdiplus::Font>(m_family.get(), look->pixelSize, FontStyleOf(look->weight), Gdiplus::UnitPixel);
    if (m_font->GetLastStatus() != Gdiplus::Ok) {
        m_font.reset();
        return;
    }
    m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(look->argb));
}

void CStyledTextPen::Draw(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout,
                          Gdiplus::RectF* measured) const {
    if (!m_font || !text) return;
    graphics.DrawString(text, -1, m_font.get(), layout, &m_format, m_brush.get());
    if (measured) graphics.MeasureString(text, -1, m_font.get(), layout, &m_format, measured);
}

void CStyledTextPen::DrawLine(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout) const {
    if (!m_font || !text) return;
    graphics.DrawString(text, -1, m_font.get(), layout, &m_lineFormat, m_brush.get());
}

float CStyledTextPen::LineWidth(Gdiplus::Graphics& graphics, const wchar_t* text, size_t length) const {
    if (!m_font || !text || length == 0) return 0.0f;
    Gdiplus::RectF box;
    graphics.MeasureString(text, static_cast<INT>(length), m_font.get(), Gdiplus::PointF(0.0f, 0.0f), &m_lineFormat,
                           &box);
    return box.Width;
}

float CStyledTextPen::LineHeight(Gdiplus::Graphics& graphics) const {
    return m_font ? m_font->GetHeight(&graphics) : 0.0f;
}

void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout, int align,
                    int style, Gdiplus::RectF* measured, std::optional<Gdiplus::ARGB> colour) {
    const CStyledTextPen pen(style, align, colour);
    pen.Draw(graphics, text, layout, measured);
}

void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::Rect& layout, int align, int style,
                    Gdiplus::RectF* measured, std::optional<Gdiplus::ARGB> colour) {
    const Gdiplus::RectF floating(static_cast<Gdiplus::REAL>(layout.X), static_cast<Gdiplus::REAL>(layout.Y),
                                  static_cast<Gdiplus::REAL>(layout.Width), static_cast<Gdiplus::REAL>(layout.Height));
    DrawStyledText(graphics, text, floating, align, style, measured, colour);
}
