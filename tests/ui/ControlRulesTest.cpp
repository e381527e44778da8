// The value box, scroll bar, progress display and exit fade decided as plain code: kinds, value
// correction, shown text, thumb geometry, paging, dragging, auto-repeat timing, bar picture choice and the
// fade steps.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/EditBoxRules.h"
#include "ui/toolkit/ProgressRules.h"
#include "ui/toolkit/ScrollBarRules.h"

namespace {

// Only kinds 0 to 2 exist; any other number yields nullptr, so a caller must check before reading
// fields.
TEST(EditBoxRules, KindsAndUnknownKinds) {
    ASSERT_NE(EditBoxKindOf(0), nullptr);
    EXPECT_STREQ(EditBoxKindOf(0)->frame, L"FIX_TXTBOX");
    EXPECT_TRUE(EditBoxKindOf(0)->digitsCentred);
    EXPECT_EQ(EditBoxKindOf(1)->width, 392);
    EXPECT_FALSE(EditBoxKindOf(1)->digitsCentred);
    EXPECT_EQ(EditBoxKindOf(2)->height, 34);
    EXPECT_EQ(EditBoxKindOf(2)->textStyle, 56);
    EXPECT_EQ(EditBoxKindOf(-1), nullptr);
    EXPECT_EQ(EditBoxKindOf(3), nullptr);
    // The editor font: -16 and -15 design units give -15 and -14 pixels at rate 1.0.
    EXPECT_EQ(ScaleLayoutWith(EditBoxKindOf(0)->editorFontHeight, 1.0f, 1.0f), -15);
    EXPECT_EQ(ScaleLayoutWith(EditBoxKindOf(1)->editorFontHeight, 1.0f, 1.0f), -14);
}

// LeadingNumber skips leading spaces and reads an optional sign and digits. It stops at the first
// other character and holds values beyond int at INT_MIN or INT_MAX. ClampFixedDelay then keeps
// the delay within 400 to 1200, so "  900ms" gives 900, while "-5" and text without a number rise
// to 400.
TEST(EditBoxRules, FixedDelayTypedIsCorrected) {
    struct Case {
        const wchar_t* typed;
        int value;
    };
    const Case
        cases[] =
            {
                {L"399", 400},
                {L"400", 400},
                {L"401", 401},
                {L"750", 750},
                {L"1200", 1200},
                {L"1500", 1200},
                {L"", 400},
                {L"abc", 400},
                {L"  900ms", 900},
                {L"-5", 400},
                {L"99999999999999", 1200},  // beyond int: held at its end, not wrapped to a small or negative value
            };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampFixedDelay(LeadingNumber(c.typed)), c.value) << std::wstring(c.typed).size();
    }
    EXPECT_EQ(LeadingNumber(L"-99999999999999"), INT_MIN);
    EXPECT_EQ(LeadingNumber(L"+42x"), 42);
}

// Kind 1 shows only what follows the last backslash, so a path ending in one shows nothing; kinds
// 0 and 2 show the text as given.
TEST(EditBoxRules, ApplicationBoxShowsTheFileNameOnly) {
    EXPECT_EQ(ShownTextForKind(1, L"C:\\Games\\Arena\\launcher.exe"), L"launcher.exe");
    EXPECT_EQ(ShownTextForKind(1, L"launcher.exe"), L"launcher.exe");
    EXPECT_EQ(ShownTextForKind(1, L"C:\\Games\\"), L"");
    EXPECT_EQ(ShownTextForKind(2, L"https://a.example/x\\y"), L"https://a.example/x\\y");
    EXPECT_EQ(ShownTextForKind(0, L"800"), L"800");
}

// Texts are cut to 259 units. A cut that would keep only the high half of the pair at indices 258
// and 259 drops that half too, leaving 258.
TEST(EditBoxRules, LongTextsAreCutWithoutSplittingAPair) {
    EXPECT_EQ(ShownTextForKind(2, std::wstring(300, L'a')).size(), 259u);
    std::wstring pairs = std::wstring(258, L'a') + L"\xD83D\xDE00" + L"b";
    const std::wstring cut = CutToTextBuffer(pairs);
    EXPECT_EQ(cut, std::wstring(258, L'a'));
}

// The thumb is the bar length times visible over total lines, as 220 x 9 / 10 = 198 or 220 x 9 /
// 90 = 22, but never shorter than the thumb width.
TEST(ScrollBarRules, KindsAndThumbHeight) {
    EXPECT_EQ(ScrollBarKindOf(0)->length, 220);
    EXPECT_STREQ(ScrollBarKindOf(1)->track, L"BAR_IN_LAUNCH_APP");
    EXPECT_EQ(ScrollBarKindOf(2)->length, 295);
    EXPECT_EQ(ScrollBarKindOf(3), nullptr);
    EXPECT_EQ(ThumbHeightFor(20, 9, 10, 220), 198);
    EXPECT_EQ(ThumbHeightFor(20, 9, 1000, 220), 20);  // never below its width
    EXPECT_EQ(ThumbHeightFor(20, 9, 99, 220), 20);    // 19 by share
    EXPECT_EQ(ThumbHeightFor(20, 9, 90, 220), 22);
}

TEST(ScrollBarRules, LineAndThumbPositionRoundTrip) {
    // 30 lines, 9 visible: span 21; travel 200.
    struct Case {
        int line, y;
    };
    const Case cases[] = {{-3, 0}, {0, 0}, {1, 10}, {10, 95}, {20, 190}, {21, 200}, {40, 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbYFromLine(c.line, 21, 200), c.y) << c.line;
    }
    EXPECT_EQ(LineFromThumbY(95, 21, 200), 10);
    EXPECT_EQ(LineFromThumbY(4, 21, 200), 0);  // 0.42 rounds down
    EXPECT_EQ(LineFromThumbY(5, 21, 200), 1);  // 0.525 rounds up
    EXPECT_EQ(LineFromThumbY(250, 21, 200), 21);
    EXPECT_EQ(LineFromThumbY(50, 0, 200), 0);  // no span: always line 0
    for (int line = 0; line <= 21; ++line) {
        EXPECT_EQ(LineFromThumbY(ThumbYFromLine(line, 21, 200), 21, 200), line);
    }
}

// Delay setting 0 gives 250 ms and 3 gives 1000, with settings outside held to those ends. Speed 0
// gives a 400 ms interval, and 31 or more, or no speed at all, gives 33 ms.
TEST(ScrollBarRules, RepeatTimingFromTheKeyboardSettings) {
    EXPECT_EQ(RepeatTimingFromKeyboard(0, 0).delayMs, 250);
    EXPECT_EQ(RepeatTimingFromKeyboard(0, 0).intervalMs, 400);
    EXPECT_EQ(RepeatTimingFromKeyboard(3, 31).delayMs, 1000);
    EXPECT_EQ(RepeatTimingFromKeyboard(3, 31).intervalMs, 33);
    EXPECT_EQ(RepeatTimingFromKeyboard(9, 99).delayMs, 1000);
    EXPECT_EQ(RepeatTimingFromKeyboard(9, 99).intervalMs, 33);
    EXPECT_EQ(RepeatTimingFromKeyboard(-1, std::nullopt).delayMs, 250);
    EXPECT_EQ(RepeatTimingFromKeyboard(1, std::nullopt).intervalMs, 33);
    EXPECT_EQ(RepeatTimingFromKeyboard(1, 15).intervalMs, 63);  // 1000 / 15.806
}

// The thumb takes as many whole picture heights as fit, and the last tile also takes the
// remainder: 10 over 4 gives 4 and 6, 7 over 4 a single 7. A picture taller than the thumb, or 0
// high, gives no tiles.
TEST(ScrollBarRules, ThumbTiling) {
    auto tiles = [](int picture, int thumb) {
        std::vector<std::pair<int, int>> rows;
        for (const ThumbTile& t : ThumbTiles(picture, thumb)) rows.emplace_back(t.y, t.height);
        return rows;
    };
    using Rows = std::vector<std::pair<int, int>>;
    EXPECT_EQ(tiles(4, 10), (Rows{{0, 4}, {4, 6}}));
    EXPECT_EQ(tiles(4, 8), (Rows{{0, 4}, {4, 4}}));
    EXPECT_EQ(tiles(4, 4), (Rows{{0, 4}}));
    EXPECT_EQ(tiles(4, 7), (Rows{{0, 7}}));
    EXPECT_TRUE(tiles(12, 10).empty());
    EXPECT_TRUE(tiles(0, 10).empty());
}

CScrollModel ModelWith(int visible, int total, int first, int length = 220, int thumbWidth = 20) {
    CScrollModel model;
    model.SetGeometry(length, thumbWidth);
    model.SetRange(visible, total, first);
    return model;
}

// The thumb appears only when the total exceeds the visible lines. SetRange reports false when the
// counts do not change, and then the requested first line is not applied.
TEST(ScrollModel, ShownOnlyWhenLinesExceedThePage) {
    EXPECT_FALSE(ModelWith(9, 9, 0).HasThumb());
    EXPECT_FALSE(ModelWith(9, 3, 0).HasThumb());
    EXPECT_FALSE(ModelWith(9, 0, 0).HasThumb());
    CScrollModel model = ModelWith(9, 10, 0);
    EXPECT_TRUE(model.HasThumb());
    EXPECT_EQ(model.ThumbHeight(), 198);
    EXPECT_EQ(model.TotalLines(), 10);
    // A new start holds one visible line of one.
    CScrollModel fresh;
    EXPECT_EQ(fresh.VisibleLines(), 1);
    EXPECT_EQ(fresh.TotalLines(), 1);
    EXPECT_FALSE(fresh.SetRange(1, 0, 5)) << "total 0 counts as 1: nothing changed";
    EXPECT_EQ(fresh.FirstLine(), 0);
}

TEST(ScrollModel, SetRangeWithTheSameLinesDoesNotMove) {
    CScrollModel model = ModelWith(9, 30, 0);
    EXPECT_FALSE(model.SetRange(9, 30, 12));
    EXPECT_EQ(model.FirstLine(), 0);
    EXPECT_TRUE(model.SetPosition(12));
    EXPECT_EQ(model.FirstLine(), 12);
    // A new total with -1 keeps the thumb where it was, held above the bottom.
    const int y = model.ThumbY();
    EXPECT_TRUE(model.SetRange(9, 31, -1));
    EXPECT_EQ(model.ThumbY(), y);
    EXPECT_TRUE(model.SetRange(9, 10, -1));
    EXPECT_EQ(model.ThumbY(), 220 - 198);
    EXPECT_EQ(model.FirstLine(), 1);
}

TEST(ScrollModel, PagingMovesByThePageLessOneAndStopsAtTheMouse) {
    CScrollModel model = ModelWith(9, 40, 0);  // thumb 49 high, travel 171, span 31
    ASSERT_EQ(model.ThumbHeight(), 49);
    const int mouseY = 150;
    ASSERT_EQ(model.PartAt(mouseY), kPressBelow);
    std::vector<int> lines;
    while (model.PageOnce(kPressBelow, true, mouseY)) lines.push_back(model.FirstLine());
    EXPECT_EQ(lines, (std::vector<int>{8, 16, 24}));
    EXPECT_TRUE(model.ThumbHolds(mouseY)) << "paging stops once the thumb reaches the mouse";
    // Off the bar nothing pages; above the thumb pages back, down to line 0.
    EXPECT_FALSE(model.PageOnce(kPressAbove, false, 0));
    ASSERT_EQ(model.PartAt(0), kPressAbove);
    lines.clear();
    while (model.PageOnce(kPressAbove, true, 0)) lines.push_back(model.FirstLine());
    EXPECT_EQ(lines, (std::vector<int>{16, 8, 0}));
    EXPECT_EQ(model.ThumbY(), 0);
    // The mouse on the other side of the thumb does not page.
    EXPECT_FALSE(model.PageOnce(kPressAbove, true, 100));
}

TEST(ScrollModel, PagingClampsAtTheEnd) {
    CScrollModel model = ModelWith(9, 20, 0);
    EXPECT_TRUE(model.PageOnce(kPressBelow, true, 219));
    EXPECT_EQ(model.FirstLine(), 8);
    EXPECT_TRUE(model.PageOnce(kPressBelow, true, 219));
    EXPECT_EQ(model.FirstLine(), 11);
    EXPECT_EQ(model.ThumbY() + model.ThumbHeight(), 220);
    EXPECT_FALSE(model.PageOnce(kPressBelow, true, 219));
}

// The thumb follows the mouse's offset from BeginDrag within the 171-pixel travel. DragTo reports
// true only when the first line, rounded from thumb y x 31 / 171, changes.
TEST(ScrollModel, DragFollowsTheMouseInsideTheBar) {
    CScrollModel model = ModelWith(9, 40, 0);  // travel 171, span 31
    model.BeginDrag(20);
    EXPECT_FALSE(model.DragTo(20)) << "no movement, no change";
    EXPECT_FALSE(model.DragTo(22)) << "two pixels: 0.36 of a line, still line 0";
    EXPECT_EQ(model.ThumbY(), 2);
    EXPECT_TRUE(model.DragTo(30));
    EXPECT_EQ(model.ThumbY(), 10);
    EXPECT_EQ(model.FirstLine(), 2);  // 31 x 10 / 171 = 1.81
    EXPECT_TRUE(model.DragTo(500));
    EXPECT_EQ(model.ThumbY(), 171);
    EXPECT_EQ(model.FirstLine(), 31);
    EXPECT_TRUE(model.DragTo(-500));
    EXPECT_EQ(model.ThumbY(), 0);
    EXPECT_EQ(model.FirstLine(), 0);
}

// The 49-pixel thumb covers y 0 to 48, so 49 is outside it. With false as the first argument, the
// picture stays normal even over the thumb.
TEST(ScrollModel, HoverPictureOnlyOnTheThumb) {
    CScrollModel model = ModelWith(9, 40, 0);
    EXPECT_EQ(model.HoverStateAt(true, 10), kThumbHover);
    EXPECT_EQ(model.HoverStateAt(true, 49), kThumbNormal);
    EXPECT_EQ(model.HoverStateAt(false, 10), kThumbNormal);
    EXPECT_EQ(model.PartAt(48), kPressThumb);
}

// The picture number is the percentage over ten, held to 0 to 10. The text is the label, six dots,
// the number and a percent sign, and the dots are kept for an empty label.
TEST(ProgressRules, PictureAndTextForAPercentage) {
    EXPECT_EQ(ProgressPictureName(0), L"PB_00");
    EXPECT_EQ(ProgressPictureName(9), L"PB_00");
    EXPECT_EQ(ProgressPictureName(10), L"PB_01");
    EXPECT_EQ(ProgressPictureName(55), L"PB_05");
    EXPECT_EQ(ProgressPictureName(100), L"PB_10");
    EXPECT_EQ(ProgressPictureName(140), L"PB_10");
    EXPECT_EQ(ProgressPictureName(-3), L"PB_00");
    EXPECT_EQ(ProgressText(L"Applying", 50), L"Applying......50%");
    EXPECT_EQ(ProgressText(L"", 0), L"......0%");
}

// A change of the tens digit, as 9 to 10 or 99 to 100, redraws picture and text; a change within
// the tens redraws the text alone; no change redraws nothing.
TEST(ProgressRules, RedrawOnlyWhatChanged) {
    EXPECT_EQ(ProgressRedrawFor(9, 10), ProgressRedraw::PictureAndText);
    for (int p = 12; p <= 19; ++p) EXPECT_EQ(ProgressRedrawFor(p - 1, p), ProgressRedraw::TextOnly) << p;
    EXPECT_EQ(ProgressRedrawFor(19, 19), ProgressRedraw::None);
    EXPECT_EQ(ProgressRedrawFor(0, 100), ProgressRedraw::PictureAndText);
    EXPECT_EQ(ProgressRedrawFor(99, 100), ProgressRedraw::PictureAndText);
}

// Each of the kVeilFadeSteps raises alpha by 51, reaching 255 on the fifth. The rects are asked
// for after choosing a skin set and rate 1.0, and the expected pixels are for that setting.
TEST(ProgressRules, VeilAndLayout) {
    std::vector<int> alphas;
    for (int step = 1; step <= kVeilFadeSteps; ++step) alphas.push_back(VeilAlphaForStep(step));
    EXPECT_EQ(alphas, (std::vector<int>{51, 102, 153, 204, 255}));
    ApplySkinSetChoice(ChooseSkinSet(0, 0, false));
    ApplyDpiRate(1.0f);
    const PixelRect picture = ProgressPictureRect(1100);
    EXPECT_EQ(picture.x, 410);
    EXPECT_EQ(picture.y, 270);
    EXPECT_EQ(picture.width, 280);
    EXPECT_EQ(ProgressTextRect().x, 456);
}

// Next before Start is not finished. After Start, three ticks carry 153, 102 and 51 and the fourth
// finishes. Later ticks carry a negative alpha without finishing, and the loop skips them.
TEST(ExitFade, FourTicksThenTheEndMessageOnce) {
    CExitFadeSteps fade;
    EXPECT_FALSE(fade.Next().finished) << "not started";
    fade.Start();
    std::vector<int> alphas;
    int finished = 0;
    for (int tick = 0; tick < 8; ++tick) {
        const CExitFadeSteps::Tick t = fade.Next();
        if (t.finished) {
            ++finished;
            EXPECT_EQ(tick, 3) << "the end comes on the fourth tick";
        } else if (t.alpha >= 0) {
            alphas.push_back(t.alpha);
        }
    }
    EXPECT_EQ(alphas, (std::vector<int>{153, 102, 51}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fade.Running());
}

}  // namespace
