// Tile captions break only between words: a word wider than the line is cut with an ellipsis rather than
// split over two lines, and the last line holds the rest, cut when too wide. Widths here are one unit per
// UTF-16 unit, so each case reads as a count of characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/CaptionLayout.h"

namespace {

float Units(const wchar_t*, size_t length) { return static_cast<float>(length); }

struct CaptionCase {
    const wchar_t* text;
    float width;
    int maxLines;
    std::vector<std::wstring> lines;
};

TEST(CaptionLayoutTest, BreaksOnlyBetweenWordsAndCutsWhatDoesNotFit) {
    const CaptionCase cases[] = {
        {L"Notepad", 8, 2, {L"Notepad"}},
        {L"Command Prompt", 8, 2, {L"Command", L"Prompt"}},      // never "Comman" / "d Prompt"
        {L"Command Prompt", 6, 2, {L"Comma\u2026", L"Prompt"}},  // the long word cut on its own line
        {L"Command Prompt", 14, 2, {L"Command Prompt"}},
        {L"Command Prompt", 8, 1, {L"Command\u2026"}},
        {L"Control Panel 2", 10, 2, {L"Control", L"Panel 2"}},
        {L"Systemsteuerungsoptionen", 10, 2, {L"Systemste\u2026"}},
        {L"Systemsteuerungsoptionen Extra", 10, 2, {L"Systemste\u2026", L"Extra"}},
        {L"Microsoft Visual Studio Code", 10, 2, {L"Microsoft", L"Visual St\u2026"}},  // the rest on the last line
        {L"Wi-Fi-Einstellungen", 8, 2, {L"Wi-Fi-", L"Einstel\u2026"}},                 // after a hyphen
        {L"  Spaced   out  ", 10, 2, {L"Spaced", L"out"}},
        {L"   ", 10, 2, {}},
        {L"", 10, 2, {}},
        {L"\u30E1\u30E2\u5E33\u30A2\u30D7\u30EA\u30B1\u30FC\u30B7\u30E7\u30F3",
         5,
         2,  // Japanese: any place
         {L"\u30E1\u30E2\u5E33\u30A2\u30D7", L"\u30EA\u30B1\u30FC\u30B7\u2026"}},
        // Arabic, in reading order (the drawing lays each line out right to left): "Command Prompt".
        {L"\u0645\u0648\u062C\u0647 \u0627\u0644\u0623\u0648\u0627\u0645\u0631",
         7,
         2,
         {L"\u0645\u0648\u062C\u0647", L"\u0627\u0644\u0623\u0648\u0627\u0645\u0631"}},
        {L"\u0645\u0648\u062C\u0647\u0627\u0644\u0623\u0648\u0627\u0645\u0631",
         7,
         2,
         {L"\u0645\u0648\u062C\u0647\u0627\u0644\u2026"}},
        {L"Ab", 0.5f, 2, {L"\u2026"}},  // not even one character fits
    };
    for (const CaptionCase& c : cases) {
        std::vector<std::wstring> lines;
        for (const CaptionLine& line : BreakCaption(c.text, c.width, c.maxLines, Units)) {
            EXPECT_EQ(line.scale, 1.0f);
            lines.push_back(line.text);
        }
        EXPECT_EQ(lines, c.lines) << "caption \"" << testing::PrintToString(std::wstring(c.text)) << "\" width "
                                  << c.width;
        EXPECT_LE(lines.size(), static_cast<size_t>(c.maxLines));
        for (const std::wstring& line : lines) {
            if (c.width >= 1) {
                EXPECT_LE(Units(line.c_str(), line.size()), c.width);
            }
        }
    }
}

// A lone word a little too wide is drawn smaller rather than cut, down to the smallest scale allowed; a
// line of several words, and a word far too wide, are still cut.
TEST(CaptionLayoutTest, ALoneWordShrinksToFitBeforeItIsCut) {
    using Lines = std::vector<CaptionLine>;
    EXPECT_EQ(BreakCaption(L"Command Prompt", 6.5f, 2, Units, 0.85f),
              (Lines{{L"Command", 6.5f / 7.0f}, {L"Prompt", 1.0f}}));
    EXPECT_EQ(BreakCaption(L"Command Prompt", 5.5f, 2, Units, 0.85f),
              (Lines{{L"Comm\u2026", 1.0f}, {L"Prompt", 5.5f / 6.0f}}));  // 7 x 0.85 > 5.5, 6 x 0.85 < 5.5
    EXPECT_EQ(BreakCaption(L"Visual Studio", 12.0f, 1, Units, 0.85f), (Lines{{L"Visual Stud\u2026", 1.0f}}));
    EXPECT_EQ(BreakCaption(L"Notepad2", 7.0f, 2, Units, 0.85f), (Lines{{L"Notepad2", 7.0f / 8.0f}}));
}

// A caption kept on one line shrinks as a whole, words and all, down to the smallest scale; past that it is
// cut with an ellipsis at that scale.
TEST(CaptionLayoutTest, AOneLineCaptionShrinksThenIsCut) {
    EXPECT_EQ(FitCaptionLine(L"Alle l\u00F6schen", 12.0f, Units, 0.8f), (CaptionLine{L"Alle l\u00F6schen", 1.0f}));
    EXPECT_EQ(FitCaptionLine(L"Alle l\u00F6schen", 10.0f, Units, 0.8f),
              (CaptionLine{L"Alle l\u00F6schen", 10.0f / 12.0f}));
    EXPECT_EQ(FitCaptionLine(L"Alle l\u00F6schen", 8.0f, Units, 0.8f), (CaptionLine{L"Alle l\u00F6sc\u2026", 0.8f}));
    EXPECT_EQ(FitCaptionLine(L"Aufnehmen", 8.0f, Units, 1.0f), (CaptionLine{L"Aufnehm\u2026", 1.0f}));
}

// A message fills its box at full size when it can; else it is drawn smaller, a twentieth at a time, until
// its lines (broken at the wider width the smaller size leaves) fit whole; past the smallest size the lines
// that fit are kept and the last is cut.
TEST(CaptionLayoutTest, AMessageBlockShrinksUntilItsLinesFitTheBox) {
    using Lines = std::vector<CaptionLine>;
    struct Case {
        const wchar_t* text;
        float width, height, minScale;
        CaptionBlock expected;
    };
    const Case cases[] = {
        {L"aaa bbb ccc ddd", 8, 2, 0.5f, {Lines{{L"aaa bbb", 1}, {L"ccc ddd", 1}}, 1.0f}},
        {L"aaa bbb ccc ddd", 8, 1.9f, 0.5f, {Lines{{L"aaa bbb", 1}, {L"ccc ddd", 1}}, 0.95f}},
        {L"aaa bbb ccc ddd", 8, 1, 0.5f, {Lines{{L"aaa bbb ccc ddd", 1}}, 0.5f}},  // one line of 15 at 16 wide
        {L"aaa bbb ccc ddd", 8, 1, 0.8f, {Lines{{L"aaa bbb c\u2026", 1}}, 0.8f}},  // 10 wide, cut
        // A word wider than the line shrinks the whole block, never only itself; past the smallest size it is cut.
        {L"Schreibgesch\u00FCtzt ok", 10, 3, 0.5f, {Lines{{L"Schreibgesch\u00FCtzt", 1}, {L"ok", 1}}, 0.6f}},
        {L"Profilverwaltungsfenster ok", 10, 3, 0.5f, {Lines{{L"Profilverwaltungsfe\u2026", 1}, {L"ok", 1}}, 0.5f}},
        {L"", 8, 2, 0.5f, {Lines{}, 1.0f}},
    };
    for (const Case& c : cases) {
        const CaptionBlock block = FitCaptionBlock(c.text, c.width, c.height, 1.0f, Units, c.minScale);
        EXPECT_EQ(block.lines, c.expected.lines) << testing::PrintToString(std::wstring(c.text)) << " " << c.height;
        EXPECT_NEAR(block.scale, c.expected.scale, 1e-4f) << testing::PrintToString(std::wstring(c.text));
        EXPECT_LE(block.scale * static_cast<float>(block.lines.size()), c.height + 0.01f);
        for (const CaptionLine& line : block.lines) {
            EXPECT_LE(Units(line.text.c_str(), line.text.size()) * block.scale, c.width + 0.01f) << "a line too wide";
        }
    }
}

// A cut never splits a surrogate pair (characters outside the basic plane take two units).
TEST(CaptionLayoutTest, EllipsisNeverSplitsASurrogatePair) {
    const std::wstring wide = L"\U0001D400\U0001D401\U0001D402\U0001D403";  // four characters, eight units
    for (float width = 1; width <= 8; ++width) {
        const std::wstring fitted = FitWithEllipsis(wide, width, Units);
        ASSERT_FALSE(fitted.empty());
        for (size_t k = 0; k < fitted.size(); ++k) {
            const bool high = fitted[k] >= 0xD800 && fitted[k] <= 0xDBFF;
            const bool low = fitted[k] >= 0xDC00 && fitted[k] <= 0xDFFF;
            if (high) {
                ASSERT_TRUE(k + 1 < fitted.size() && fitted[k + 1] >= 0xDC00 && fitted[k + 1] <= 0xDFFF);
            }
            if (low) {
                ASSERT_TRUE(k > 0 && fitted[k - 1] >= 0xD800 && fitted[k - 1] <= 0xDBFF);
            }
        }
        if (width >= 3) {
            EXPECT_EQ(fitted.substr(0, 2), wide.substr(0, 2)) << width;
        }
    }
}

}  // namespace
