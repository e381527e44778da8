#include "ui/toolkit/win32/StyledText.h"

#include "platform/win32/SystemFunction.h"
#include "ui/toolkit/CaptionLayout.h"
#include "ui/toolkit/RightToLeftText.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

Gdiplus::StringAlignment ToGdiplus(TextAlign align) {
    switch (align) {
        case TextAlign::Center: return Gdiplus::StringAlignmentCenter;
        case TextAlign::Far: return Gdiplus::StringAlignmentFar;
        default: return Gdiplus::StringAlignmentNear;
    }
}

// Wine's GDI+ draws text on 32-bit pictures glyph by glyph from left to right in the order it is given,
// without joining Arabic letters; only its drawing through a device bitmap orders and joins them. A line
// given as seen, behind a left-to-right override, reads right on both.
bool TextEngineDrawsInGivenOrder() {
    static const bool wine = SystemFunction<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
    return wine;
}
constexpr wchar_t kLeftToRightOverride = 0x202D;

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
    m_visualOrder = look->rightToLeft && TextEngineDrawsInGivenOrder();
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

std::wstring CStyledTextPen::ForTextEngine(const wchar_t* text, size_t length) const {
    std::wstring written(text, length);
    if (!HandedOverAsSeen(written.c_str())) return written;
    return kLeftToRightOverride + ShapedVisualLine(written);
}

bool CStyledTextPen::HandedOverAsSeen(const wchar_t* text) const {
    return m_visualOrder && text && HasRightToLeftLetters(text);
}

void CStyledTextPen::Draw(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout,
                          Gdiplus::RectF* measured) const {
    if (!m_font || !text) return;
    if (HandedOverAsSeen(text)) {
        // A text given as seen would wrap with its last words on the first line: it is broken into lines
        // here, as the engine would break it, and each line given on its own.
        const float lineHeight = LineHeight(graphics);
        const std::wstring written(text);
        const std::wstring seen = ForTextEngine(text, written.size());
        Gdiplus::RectF box;
        INT fitted = 0, filled = 0;
        graphics.MeasureString(seen.c_str(), -1, m_font.get(), layout, &m_format, &box, &fitted, &filled);
        if (filled <= 1 || lineHeight <= 0.0f) {
            graphics.DrawString(seen.c_str(), -1, m_font.get(), layout, &m_format, m_brush.get());
            if (measured) *measured = box;
            return;
        }
        const Gdiplus::RectF area = InsidePadding(layout);
        const std::vector<CaptionLine> lines =
            BreakCaption(written, area.Width, LinesIn(layout, lineHeight), LineMeasure(graphics), 1.0f);
        DrawLines(graphics, lines, layout, area, lineHeight, 1.0f);
        if (measured) {
            float widest = 0.0f;
            for (const CaptionLine& line : lines) {
                widest = std::max(widest, LineWidth(graphics, line.text.c_str(), line.text.size()));
            }
            *measured = Gdiplus::RectF(area.X, layout.Y, widest, lineHeight * static_cast<float>(lines.size()));
        }
        return;
    }
    graphics.DrawString(text, -1, m_font.get(), layout, &m_format, m_brush.get());
    if (measured) graphics.MeasureString(text, -1, m_font.get(), layout, &m_format, measured);
}

void CStyledTextPen::DrawLine(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout) const {
    if (!m_font || !text) return;
    const std::wstring given = ForTextEngine(text, std::wcslen(text));
    graphics.DrawString(given.c_str(), -1, m_font.get(), layout, &m_lineFormat, m_brush.get());
}

void CStyledTextPen::DrawCaption(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout,
                                 bool oneLine, float smallestScale) const {
    if (!m_font || !text || !*text) return;
    const float lineHeight = LineHeight(graphics);
    if (lineHeight <= 0.0f || layout.Width <= 0.0f) return;
    const std::wstring caption(text);
    const CaptionMeasure measure = LineMeasure(graphics);
    std::vector<CaptionLine> lines;
    // Where the lines go: inside the padding the plain drawing keeps at both ends, in line with the captions
    // drawn plainly beside them and clear of a picture beside the box.
    const Gdiplus::RectF area = InsidePadding(layout);
    if (oneLine) {
        // One line as the plain drawing lays it out: drawn so.
        Gdiplus::RectF box;
        INT fitted = 0, filled = 0;
        const std::wstring given = ForTextEngine(text, caption.size());
        graphics.MeasureString(given.c_str(), -1, m_font.get(), layout, &m_format, &box, &fitted, &filled);
        if (filled <= 1 && static_cast<size_t>(fitted) >= given.size()) {
            Draw(graphics, text, layout);
            return;
        }
        lines.push_back(FitCaptionLine(caption, area.Width, measure, smallestScale));
    } else {
        // The plain drawing wraps inside its padding: when every word fits that narrower line, it breaks
        // between words only and is drawn so.
        const bool hasEllipsis = caption.find(kCaptionEllipsis) != std::wstring::npos;
        const auto changed = [&](const CaptionLine& line) {
            return line.scale < 1.0f || (!hasEllipsis && !line.text.empty() && line.text.back() == kCaptionEllipsis);
        };
        const std::vector<CaptionLine> plain = BreakCaption(caption, area.Width, 1 << 16, measure);
        if (std::none_of(plain.begin(), plain.end(), changed)) {
            Draw(graphics, text, layout);
            return;
        }
        lines = BreakCaption(caption, area.Width, LinesIn(layout, lineHeight), measure, smallestScale);
    }
    DrawLines(graphics, lines, layout, area, lineHeight, 1.0f);
}

void CStyledTextPen::DrawMessage(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout,
                                 bool plainWhenItFits, float smallestScale) const {
    if (!m_font || !text || !*text) return;
    const float lineHeight = LineHeight(graphics);
    if (lineHeight <= 0.0f || layout.Width <= 0.0f) return;
    const std::wstring message(text);
    if (plainWhenItFits) {
        Gdiplus::RectF box;
        INT fitted = 0, filled = 0;
        const std::wstring given = ForTextEngine(text, message.size());
        graphics.MeasureString(given.c_str(), -1, m_font.get(), layout, &m_format, &box, &fitted, &filled);
        if (static_cast<size_t>(fitted) >= given.size() && box.Height <= layout.Height + 0.5f) {
            Draw(graphics, text, layout);
            return;
        }
    }
    // The lines keep the padding the plain drawing keeps at both ends.
    const Gdiplus::RectF area = InsidePadding(layout);
    const CaptionBlock block =
        FitCaptionBlock(message, area.Width, layout.Height, lineHeight, LineMeasure(graphics), smallestScale);
    DrawLines(graphics, block.lines, layout, area, lineHeight, block.scale);
}

void CStyledTextPen::DrawLines(Gdiplus::Graphics& graphics, const std::vector<CaptionLine>& lines,
                               const Gdiplus::RectF& layout, const Gdiplus::RectF& area, float lineHeight,
                               float blockScale) const {
    if (lines.empty()) return;
    // The lines as one block, placed in the box as the style's alignment places a text.
    const float step = lineHeight * blockScale;
    const float block = step * static_cast<float>(lines.size());
    float top = layout.Y;
    if (m_lineFormat.GetLineAlignment() == Gdiplus::StringAlignmentCenter) top += (layout.Height - block) / 2;
    if (m_lineFormat.GetLineAlignment() == Gdiplus::StringAlignmentFar) top += layout.Height - block;
    const Gdiplus::StringAlignment horizontal = m_lineFormat.GetAlignment();
    const bool rightToLeft = (m_lineFormat.GetFormatFlags() & Gdiplus::StringFormatFlagsDirectionRightToLeft) != 0;
    // Where a smaller line stays put: the side the text is aligned to, or the middle.
    const bool anchorLeft = horizontal == (rightToLeft ? Gdiplus::StringAlignmentFar : Gdiplus::StringAlignmentNear);
    const bool anchorRight = horizontal == (rightToLeft ? Gdiplus::StringAlignmentNear : Gdiplus::StringAlignmentFar);
    const Gdiplus::GraphicsState saved = graphics.Save();
    graphics.IntersectClip(layout);
    for (size_t k = 0; k < lines.size(); ++k) {
        const Gdiplus::RectF line(area.X, top + step * static_cast<float>(k), area.Width, step);
        const float scale = blockScale * lines[k].scale;
        const std::wstring& text = lines[k].text;
        if (scale >= 1.0f) {
            DrawLine(graphics, text.c_str(), line);
            continue;
        }
        // A smaller line is drawn in a font of its size, centred where the alignment puts it, rather than through
        // a scaling transform: under a transform GDI+ on Wine lays right-to-left text out in reading order from
        // the left, and it places any line by the left-to-right meaning of its alignment; centring on a place
        // worked out here reads the same in both directions everywhere.
        const float width = LineWidth(graphics, text.c_str(), text.size()) * scale;
        const float left = anchorLeft    ? line.X
                           : anchorRight ? line.X + line.Width - width
                                         : line.X + (line.Width - width) / 2;
        const Gdiplus::Font font(m_family.get(), m_font->GetSize() * scale, m_font->GetStyle(), Gdiplus::UnitPixel);
        if (font.GetLastStatus() != Gdiplus::Ok) {
            DrawLine(graphics, text.c_str(), line);  // at full size, cut by its box, rather than not at all
            continue;
        }
        Gdiplus::StringFormat centred(&m_lineFormat);
        centred.SetAlignment(Gdiplus::StringAlignmentCenter);
        // The box is left a little wider than the text on both sides: at exactly its measured width GDI+ may
        // still cut the last letter.
        const float widened = width + 2 * lineHeight * scale;
        const float height = lineHeight * scale;
        const std::wstring given = ForTextEngine(text.c_str(), text.size());
        graphics.DrawString(
            given.c_str(), -1, &font,
            Gdiplus::RectF(left + width / 2 - widened / 2, line.Y + (line.Height - height) / 2, widened, height),
            &centred, m_brush.get());
    }
    graphics.Restore(saved);
}

float CStyledTextPen::LineWidth(Gdiplus::Graphics& graphics, const wchar_t* text, size_t length) const {
    if (!m_font || !text || length == 0) return 0.0f;
    Gdiplus::RectF box;
    const std::wstring given = ForTextEngine(text, length);
    graphics.MeasureString(given.c_str(), static_cast<INT>(given.size()), m_font.get(), Gdiplus::PointF(0.0f, 0.0f),
                           &m_lineFormat, &box);
    return box.Width;
}

float CStyledTextPen::LineHeight(Gdiplus::Graphics& graphics) const {
    return m_font ? m_font->GetHeight(&graphics) : 0.0f;
}

CaptionMeasure CStyledTextPen::LineMeasure(Gdiplus::Graphics& graphics) const {
    return [this, &graphics](const wchar_t* part, size_t length) { return LineWidth(graphics, part, length); };
}

Gdiplus::RectF CStyledTextPen::InsidePadding(const Gdiplus::RectF& layout) const {
    // GDI+ keeps a sixth of the font size clear at each end of a line.
    const float padded = std::max(1.0f, layout.Width - m_font->GetSize() / 3);
    return Gdiplus::RectF(layout.X + (layout.Width - padded) / 2, layout.Y, padded, layout.Height);
}

int CStyledTextPen::LinesIn(const Gdiplus::RectF& layout, float lineHeight) {
    return std::max(1, static_cast<int>((layout.Height + lineHeight / 4) / lineHeight));
}

void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout, int align,
                    int style, Gdiplus::RectF* measured, std::optional<Gdiplus::ARGB> colour) {
    const CStyledTextPen pen(style, align, colour);
    pen.Draw(graphics, text, layout, measured);
}

void DrawStyledCaption(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::Rect& layout, int align,
                       int style, bool oneLine, float smallestScale) {
    const CStyledTextPen pen(style, align);
    pen.DrawCaption(graphics, text,
                    Gdiplus::RectF(static_cast<Gdiplus::REAL>(layout.X), static_cast<Gdiplus::REAL>(layout.Y),
                                   static_cast<Gdiplus::REAL>(layout.Width), static_cast<Gdiplus::REAL>(layout.Height)),
                    oneLine, smallestScale);
}

void DrawStyledText(Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::Rect& layout, int align, int style,
                    Gdiplus::RectF* measured, std::optional<Gdiplus::ARGB> colour) {
    const Gdiplus::RectF floating(static_cast<Gdiplus::REAL>(layout.X), static_cast<Gdiplus::REAL>(layout.Y),
                                  static_cast<Gdiplus::REAL>(layout.Width), static_cast<Gdiplus::REAL>(layout.Height));
    DrawStyledText(graphics, text, floating, align, style, measured, colour);
}
