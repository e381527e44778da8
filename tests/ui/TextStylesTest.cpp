// The text style table, the alignment codes and the typeface rule, as DrawStyledText applies them.
#include <gtest/gtest.h>

#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/TextStyles.h"

namespace {

// ChooseTextStyle returns no style when nothing is to be drawn. With a caller colour only style 50
// yields one: its size follows the language ID, its colour is the caller's and its weight is
// regular.
TEST(TextStyles, CallerColourDrawsOnlyStyle50AtItsLanguageSize) {
    const uint32_t caller = 0xFF123456;
    struct Case {
        uint16_t langId;
        float size;
    };
    for (const Case& c : {Case{0x409, 14}, Case{0x411, 10}, Case{0x804, 16}, Case{0x40C, 10}, Case{0x413, 14}}) {
        SCOPED_TRACE(c.langId);
        std::optional<TextStyle> style = ChooseTextStyle(50, c.langId, caller);
        ASSERT_TRUE(style);
        EXPECT_EQ(style->designSize, c.size);
        EXPECT_EQ(style->argb, caller);
        EXPECT_EQ(style->weight, FontWeight::Regular);
    }
    // Without a caller colour style 50 keeps its own colour and size in every language.
    std::optional<TextStyle> own = ChooseTextStyle(50, 0x411, std::nullopt);
    ASSERT_TRUE(own);
    // Language 0x411 gives 10 with a caller colour but 16 here, so the language sizes of style 50
    // apply only in the caller-colour case.
    EXPECT_EQ(own->designSize, 16);
    EXPECT_EQ(own->argb, 0xFF6F0002u);
    // Any other style with a caller colour draws nothing.
    for (int other : {31, 33, 49, 51}) EXPECT_FALSE(ChooseTextStyle(other, 0x409, caller)) << other;
}

// Numbers below the table, in its gaps, past its end and negative numbers all give nullopt.
TEST(TextStyles, UnknownNumbersDrawNothing) {
    for (int style : {0, 30, 53, 58, 59, 60, 66, -50})
        EXPECT_FALSE(ChooseTextStyle(style, 0x409, std::nullopt)) << style;
}

TEST(TextStyles, LanguageDependentSizes) {
    struct Case {
        int style;
        uint16_t langId;
        float size;
    };
    // Each entry pairs a style and a language ID with its design size, and the same style changes
    // with the language. For example, style 36 gives 17 for 0x409 and 13 for 0x40C.
    const Case cases[] = {
        {36, 0x409, 17}, {36, 0x411, 15}, {36, 0x40C, 13}, {37, 0x40E, 15},  // 37 follows 36
        {38, 0x419, 16}, {39, 0x41E, 16}, {39, 0x409, 20}, {40, 0x416, 18},  // 39 follows 38
        {40, 0x407, 24}, {41, 0xC0A, 15}, {42, 0x415, 13}, {42, 0x804, 17},  // 42 follows 41
        {44, 0x421, 13}, {44, 0x42A, 14}, {46, 0x407, 14}, {46, 0x40C, 16},
        {48, 0x411, 14}, {48, 0x409, 16}, {34, 0x411, 30}, {65, 0x407, 12},
    };
    for (const Case& c : cases) {
        std::optional<TextStyle> style = ChooseTextStyle(c.style, c.langId, std::nullopt);
        ASSERT_TRUE(style) << c.style;
        EXPECT_EQ(style->designSize, c.size) << "style " << c.style << " language 0x" << std::hex << c.langId;
    }
}

// Style 47 limits its lines and style 63 does not; both colours are full ARGB words with opaque
// alpha.
TEST(TextStyles, WeightColourAndLineLimit) {
    std::optional<TextStyle> s31 = ChooseTextStyle(31, 0x409, std::nullopt);
    std::optional<TextStyle> s45 = ChooseTextStyle(45, 0x409, std::nullopt);
    std::optional<TextStyle> s47 = ChooseTextStyle(47, 0x409, std::nullopt);
    std::optional<TextStyle> s63 = ChooseTextStyle(63, 0x409, std::nullopt);
    ASSERT_TRUE(s31 && s45 && s47 && s63);
    EXPECT_EQ(s31->weight, FontWeight::Bold);
    EXPECT_EQ(s31->argb, 0xFF3D0001u);  // opaque: the tab names must be readable
    EXPECT_EQ(s45->weight, FontWeight::Italic);
    EXPECT_TRUE(s47->lineLimit);
    EXPECT_FALSE(s63->lineLimit);
    EXPECT_EQ(s63->argb, 0xFFE60012u);
}

// Codes 0 to 8 run row by row: horizontal is the code mod 3 and vertical is the code divided by 3,
// so code 5 is Far, Center. Code 9 repeats code 1, and any code outside 0 to 9 falls back to Near,
// Near.
TEST(TextStyles, AlignmentCodes) {
    using A = TextAlign;
    const TextAlignment expected[] = {
        {A::Near, A::Near},  {A::Center, A::Near}, {A::Far, A::Near},   {A::Near, A::Center}, {A::Center, A::Center},
        {A::Far, A::Center}, {A::Near, A::Far},    {A::Center, A::Far}, {A::Far, A::Far},     {A::Center, A::Near}};
    for (int code = 0; code <= 9; ++code) {
        TextAlignment got = AlignmentFromCode(code);
        EXPECT_EQ(got.horizontal, expected[code].horizontal) << code;
        EXPECT_EQ(got.vertical, expected[code].vertical) << code;
    }
    for (int code : {-1, 10, 99}) {
        TextAlignment got = AlignmentFromCode(code);
        EXPECT_EQ(got.horizontal, A::Near) << code;
        EXPECT_EQ(got.vertical, A::Near) << code;
    }
}

// CurrentTextLook reads four process values. The fixture saves them before each test and writes
// them back after it, so the values a test sets do not leak into later tests.
class CurrentTextLookTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = {g_fSkinRate, g_fTextDpiRate, g_wLangID, g_nLanguageIndex}; }
    void TearDown() override {
        g_fSkinRate = m_saved.skinRate;
        g_fTextDpiRate = m_saved.textDpiRate;
        g_wLangID = m_saved.langId;
        g_nLanguageIndex = m_saved.languageIndex;
    }

private:
    struct Saved {
        float skinRate;
        float textDpiRate;
        uint16_t langId;
        int languageIndex;
    } m_saved{};
};

TEST_F(CurrentTextLookTest, TypefaceDirectionAndUnroundedPixelSizeFollowTheProcessValues) {
    struct Case {
        uint16_t langId;
        int languageIndex;
        float skinRate;
        float textDpiRate;
        const wchar_t* typeface;
        bool rightToLeft;
        float pixelSize;  // style 36
    };
    // Pixel size is the style's design size times the skin rate times the text DPI rate, left
    // unrounded. Alignment code 5 gives Far, Center in each case, and only the 0x401 case reads
    // right to left.
    const Case cases[] = {
        {0x411, 9, 2.5f, 1.25f, L"Meiryo", false, 15 * 2.5f * 1.25f},  // 46.875, kept as it is
        {0x401, 4, 1.0f, 1.0f, L"Segoe UI", true, 17},
        {0x40C, 7, 1.0f, 1.25f, L"Segoe UI", false, 13 * 1.25f},
        {0x804, 3, 1.0f, 1.5f, L"Segoe UI", false, 17 * 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        g_wLangID = c.langId;
        g_nLanguageIndex = c.languageIndex;
        g_fSkinRate = c.skinRate;
        g_fTextDpiRate = c.textDpiRate;
        std::optional<TextLook> look = CurrentTextLook(36, 5, std::nullopt);
        ASSERT_TRUE(look);
        EXPECT_STREQ(look->typeface, c.typeface);
        EXPECT_EQ(look->rightToLeft, c.rightToLeft);
        EXPECT_FLOAT_EQ(look->pixelSize, c.pixelSize);
        EXPECT_EQ(look->alignment.horizontal, TextAlign::Far);
        EXPECT_EQ(look->alignment.vertical, TextAlign::Center);
    }
    // With a caller colour style 36 has no style, so CurrentTextLook also yields none.
    EXPECT_FALSE(CurrentTextLook(36, 0, 0xFF00FF00u));
}

TEST_F(CurrentTextLookTest, ItalicStylesDrawUprightInArabicOnly) {
    g_fSkinRate = 1.0f;
    g_fTextDpiRate = 1.0f;
    struct Case {
        uint16_t langId;
        int languageIndex;
        FontWeight weight;
    };
    // Style 45 is italic in the table, and only the 0x401 case with index 4 turns it regular.
    const Case cases[] = {
        {0x409, 1, FontWeight::Italic}, {0x401, 4, FontWeight::Regular}, {0x411, 9, FontWeight::Italic}};
    for (const Case& c : cases) {
        g_wLangID = c.langId;
        g_nLanguageIndex = c.languageIndex;
        std::optional<TextLook> look = CurrentTextLook(45, 0, std::nullopt);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->weight, c.weight) << c.langId;
    }
    // With index 4 set but g_wLangID left at 0x411 from the last case, style 41 keeps the weight
    // its table entry gives.
    g_nLanguageIndex = 4;
    EXPECT_EQ(CurrentTextLook(41, 0, std::nullopt)->weight, ChooseTextStyle(41, 0x401, std::nullopt)->weight);
}

}  // namespace
