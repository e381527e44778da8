// The numbered text styles and alignment codes every text of the editor is drawn with, as plain data:
// which font size, weight and colour a style number gives in the current language, which typeface and
// reading direction the language uses, and how an alignment code places the text in its rectangle. The
// GDI+ drawing itself is DrawStyledText (win32/StyledText.h); keeping the choice here lets it be tested
// without a graphics system.
#pragma once

#include <cstdint>
#include <optional>

enum class FontWeight { Regular, Bold, Italic };

// One style as drawn: the size in design pixels before scaling, the weight, the ARGB colour, and whether
// only whole lines may be drawn (the line-limit format flag).
struct TextStyle {
    float designSize = 0.0f;
    FontWeight weight = FontWeight::Regular;
    uint32_t argb = 0;
    bool lineLimit = false;
};

inline constexpr int kCallerColourStyle = 50;  // the only style that accepts a caller's colour

// The style a number gives in the language langId. With a caller colour only style 50 draws, in that
// colour and at its caller-colour size; every other style then draws nothing. Without one, a number that
// is not in the table (53, 58, 59, 60, anything outside 31..65) draws nothing. Nothing: std::nullopt.
std::optional<TextStyle> ChooseTextStyle(int style, uint16_t langId, std::optional<uint32_t> callerColour);

// Font size in pixels: design size x skin rate x text DPI rate, in floating point and never rounded.
float FontPixelSize(float designSize, float skinRate, float textDpiRate);

// "Meiryo" for language index 9 (Japanese), "Segoe UI" for every other.
const wchar_t* TypefaceForLanguage(int languageIndex);
// Texts run right to left for language index 4 (Arabic).
bool IsRightToLeftLanguage(int languageIndex);

enum class TextAlign { Near, Center, Far };  // left / top, centre / middle, right / bottom

struct TextAlignment {
    TextAlign horizontal = TextAlign::Near;
    TextAlign vertical = TextAlign::Near;
};

// Alignment codes 0..9 (code 9 lays out as code 1); any other code keeps left, top.
TextAlignment AlignmentFromCode(int code);

// Everything DrawStyledText needs for one text, taken from the process-wide skin and language values
// (g_fSkinRate, g_fTextDpiRate, g_nLanguageIndex, g_wLangID). Nothing when the style draws nothing.
struct TextLook {
    const wchar_t* typeface = nullptr;
    float pixelSize = 0.0f;
    FontWeight weight = FontWeight::Regular;
    uint32_t argb = 0;
    bool lineLimit = false;
    bool rightToLeft = false;
    TextAlignment alignment;
};
std::optional<TextLook> CurrentTextLook(int style, int alignCode, std::optional<uint32_t> callerColour);
