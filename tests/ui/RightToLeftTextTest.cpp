// A right-to-left line as a left-to-right glyph engine must be given it: letters joined through their
// presentation forms, the line in the order it is seen, Latin words and numbers in their own order, marks
// just before their letter, brackets mirrored where they read right to left.
#include <gtest/gtest.h>

#include <string>

#include "ui/toolkit/RightToLeftText.h"

namespace {

struct VisualCase {
    const char* name;
    std::wstring logical;
    std::wstring visual;
};

TEST(RightToLeftTextTest, LettersJoinAndTheLineReadsFromTheRight) {
    const VisualCase cases[] = {
        // teh tah beh yeh qaf: initial, medial, medial, medial, final; the first letter ends up rightmost.
        {"apply", L"\u062A\u0637\u0628\u064A\u0642", L"\uFED6\uFEF4\uFE92\uFEC4\uFE97"},
        // dal, alef and reh join nothing after them: each stands alone.
        {"right-joining letters", L"\u062F\u0627\u0631", L"\uFEAD\uFE8D\uFEA9"},
        {"lam alef alone", L"\u0644\u0627", L"\uFEFB"},
        {"lam alef after kaf", L"\u0643\u0644\u0627", L"\uFEFC\uFEDB"},
        {"lam hamza-below alef", L"\u0627\u0644\u0625", L"\uFEF9\uFE8D"},
        // A mark between two letters neither breaks the join nor leaves its letter: it comes just before it.
        {"shadda", L"\u0628\u0651\u0628", L"\uFE90\u0651\uFE91"},
        {"hamza joins nothing", L"\u0628\u0621\u0628", L"\uFE8F\uFE80\uFE8F"},
    };
    for (const VisualCase& c : cases) {
        EXPECT_EQ(ShapedVisualLine(c.logical), c.visual) << c.name;
    }
}

TEST(RightToLeftTextTest, LatinWordsAndNumbersKeepTheirOrderInsideTheLine) {
    const std::wstring alef = L"\u0623", beh = L"\u0628";
    const std::wstring alefAlone = L"\uFE83", behAlone = L"\uFE8F";
    const VisualCase cases[] = {
        {"number", beh + L" 256", L"256 " + behAlone},
        {"separated number", beh + L" 10/256", L"10/256 " + behAlone},
        {"percentage", beh + L" 50%", L"50% " + behAlone},
        {"Latin words", beh + L" Fn BIOS " + alef, alefAlone + L" Fn BIOS " + behAlone},
        {"number after a Latin word", beh + L" Profile 1", L"Profile 1 " + behAlone},
        // The brackets read right to left around the Latin word: each is drawn as its mirror.
        {"brackets", alef + L" (Fn) " + beh, behAlone + L" (Fn) " + alefAlone},
        {"question mark", beh + L"\u061F", L"\u061F" + behAlone},
        {"full stop", beh + L".", L"." + behAlone},
    };
    for (const VisualCase& c : cases) {
        EXPECT_EQ(ShapedVisualLine(c.logical), c.visual) << c.name;
    }
}

TEST(RightToLeftTextTest, OnlyTextsWithRightToLeftLettersNeedIt) {
    EXPECT_TRUE(HasRightToLeftLetters(L"\u0645\u0627\u0643\u0631\u0648"));
    EXPECT_TRUE(HasRightToLeftLetters(L"Profile \u05D0"));
    EXPECT_FALSE(HasRightToLeftLetters(L"Profile 1"));
    EXPECT_FALSE(HasRightToLeftLetters(L"ms (400~1200ms) \u0661\u0662"));  // Arabic digits are no letters
    EXPECT_FALSE(HasRightToLeftLetters(L""));
}

}  // namespace
