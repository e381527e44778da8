#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <vector>

#include "ui/toolkit/UiGlobals.h"

namespace {

// A design size that replaces the style's own for the listed language ids.
struct LanguageSize {
    float designSize;
    std::vector<uint16_t> languages;
};
using LanguageSizes = std::vector<LanguageSize>;

struct StyleRow {
    int style;
    TextStyle look;
    LanguageSizes otherSizes;
};

bool IsListed(uint16_t langId, const std::vector<uint16_t>& languages) {
    return std::find(languages.begin(), languages.end(), langId) != languages.end();
}

float SizeFor(uint16_t langId, float ownSize, const LanguageSizes& otherSizes) {
    for (const LanguageSize& rule : otherSizes) {
        if (IsListed(langId, rule.languages)) return rule.designSize;
    }
    return ownSize;
}

constexpr FontWeight kRegular = FontWeight::Regular;
constexpr FontWeight kBold = FontWeight::Bold;
constexpr FontWeight kItalic = FontWeight::Italic;

// Size lists shared by two styles each.
const LanguageSizes kSizes36 = {{15, {0x407, 0x40E, 0x411}}, {13, {0x40C}}};
const LanguageSizes kSizes38 = {{16, {0x407, 0x419, 0x41E, 0x41F}}};
const LanguageSizes kSizes41 = {
    {15, {0x405, 0x407, 0x40A, 0x40E, 0x410, 0x413, 0x416, 0x419, 0x41F, 0x421, 0x816, 0xC0A}}, {13, {0x40C, 0x415}}};

const StyleRow kStyles[] = {
    // The profile tabs' names: the opaque deep maroon of the other dark styles (0x3D000101 would be a 24 %
    // transparent near-black that nobody can read on a tab).
    {31, {18, kBold, 0xFF3D0001}, {}},
    {32, {18, kBold, 0xFF970224}, {}},
    {33, {18, kBold, 0xFFFFFFFF}, {}},
    {34, {30, kBold, 0xFF3D0001}, {}},
    {35, {30, kBold, 0xFF970224}, {}},
    {36, {17, kBold, 0xFF3D0001}, kSizes36},
    {37, {17, kBold, 0xFF970224}, kSizes36},
    {38, {20, kBold, 0xFFFFFFFF}, kSizes38},
    {39, {20, kBold, 0x20FFFFFF}, kSizes38},
    {40, {24, kBold, 0xFFFFFFFF}, {{18, {0x415, 0x416, 0x41F}}}},
    {41, {17, kBold, 0xFFFFFFFF}, kSizes41},
    {42, {17, kBold, 0x20FFFFFF}, kSizes41},
    {43, {16, kRegular, 0xFF8F8F8F}, {}},
    {44, {16, kRegular, 0xFFFFFFFF}, {{13, {0x405, 0x407, 0x415, 0x421}}, {14, {0x40E, 0x413, 0x416, 0x41F, 0x42A}}}},
    {45, {16, kItalic, 0xFFFFFFFF}, {}},
    {46, {16, kRegular, 0xFFFFFFFF}, {{14, {0x407}}}},
    {47, {11, kRegular, 0xFF3D0001, true}, {}},
    {48,
     {16, kItalic, 0xFFFFFFFF},
     {{14, {0x405, 0x407, 0x40A, 0x40E, 0x410, 0x411, 0x413, 0x415, 0x416, 0x419, 0x41F, 0x421, 0x42A, 0x816, 0xC0A}}}},
    {49, {18, kRegular, 0xFFFFFFFF}, {}},
    {50, {16, kRegular, 0xFF6F0002}, {}},  // the caller-colour sizes are below
    {51, {16, kRegular, 0xFFAC9091}, {}},
    {52, {16, kRegular, 0xFFE0C6C7}, {}},
    {54, {15, kRegular, 0xFF3D0001}, {}},
    {55, {14, kRegular, 0xFF3D0001}, {}},
    {56, {14, kRegular, 0xFF3D0001}, {}},
    {57, {16, kRegular, 0xFFFFFFFF}, {}},
    {61, {16, kRegular, 0xFFFFFFFF}, {}},
    {62, {16, kRegular, 0xFF970224}, {}},
    {63, {15, kRegular, 0xFFE60012}, {}},
    {64, {12, kRegular, 0xFFFFFFFF}, {}},
    {65, {12, kRegular, 0xFF000000}, {}},
};

// Style 50 drawn in a caller's colour (the value boxes) takes these sizes, 16 for every other language.
const LanguageSizes kCallerColourSizes = {
    {14, {0x405, 0x409, 0x410, 0x413}},
    {10, {0x407, 0x40A, 0x40C, 0x40E, 0x411, 0x415, 0x416, 0x419, 0x41E, 0x41F, 0x421, 0x816, 0xC0A}}};

}  // namespace

std::optional<TextStyle> ChooseTextStyle(int style, uint16_t langId, std::optional<uint32_t> callerColour) {
    if (callerColour) {
        if (style != kCallerColourStyle) return std::nullopt;
        return TextStyle{SizeFor(langId, 16, kCallerColourSizes), kRegular, *callerColour, false};
    }
    for (const StyleRow& row : kStyles) {
        if (row.style != style) continue;
        TextStyle look = row.look;
        look.designSize = SizeFor(langId, look.designSize, row.otherSizes);
        return look;
    }
    return std::nullopt;
}

float FontPixelSize(float designSize, float skinRate, float textDpiRate) { return designSize * skinRate * textDpiRate; }

const wchar_t* TypefaceForLanguage(int languageIndex) { return languageIndex == 9 ? L"Meiryo" : L"Segoe UI"; }

bool IsRightToLeftLanguage(int languageIndex) { return languageIndex == 4; }

TextAlignment AlignmentFromCode(int code) {
    if (code == 9) code = 1;
    if (code < 0 || code > 8) return {};
    static constexpr TextAlign kColumns[] = {TextAlign::Near, TextAlign::Center, TextAlign::Far};
    return {kColumns[code % 3], kColumns[code / 3]};
}

std::optional<TextLook> CurrentTextLook(int style, int alignCode, std::optional<uint32_t> callerColour) {
    std::optional<TextStyle> chosen = ChooseTextStyle(style, g_wLangID, callerColour);
    if (!chosen) return std::nullopt;
    TextLook look;
    look.typeface = TypefaceForLanguage(g_nLanguageIndex);
    look.pixelSize = FontPixelSize(chosen->designSize, g_fSkinRate, g_fTextDpiRate);
    look.weight = chosen->weight;
    look.argb = chosen->argb;
    look.lineLimit = chosen->lineLimit;
    look.rightToLeft = IsRightToLeftLanguage(g_nLanguageIndex);
    // Arabic script has no italic faces (the italic files of the typefaces carry no Arabic glyphs, and the
    // text drawing does no font fallback): italic styles draw upright there instead of as empty boxes.
    if (look.rightToLeft && look.weight == FontWeight::Italic) look.weight = FontWeight::Regular;
    look.alignment = AlignmentFromCode(alignCode);
    return look;
}
