/*
 * Checks the scaling chain: ChooseSkinSet picks the picture set and its rate from the screen size,
 * and ComputeDpiRate and ApplyDpiRateSwitch derive the DPI rate. ApplySkinSetChoice and
 * ApplyDpiRate store these in process-wide values, which ScaleLayout then reads. Layout numbers
 * are truncated after the skin rate and rounded after the DPI rate, while picture extents round
 * half up. Tests that write the process values hold a UiGlobalsGuard so the values are put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "tests/ui/UiGlobalsGuard.h"
#include "ui/main/SkinImageTable.h"
#include "ui/toolkit/SkinScaling.h"

namespace {

TEST(SkinScaling, SkinSetFromScreenSizeAndSwitch) {
    struct Case {
        int width, height;
        bool force4K;
        const wchar_t* set;
        float rate;
    };
    // The 4K set needs both sides to reach 3840 by 2160 in either orientation. One pixel short on
    // either side falls back to 1920_1080, as does a zero size, unless force4K is set.
    const Case cases[] = {
        {3840, 2160, false, L"4k", 2.5f},        {3840, 2159, false, L"1920_1080", 1.0f},
        {3839, 2160, false, L"1920_1080", 1.0f}, {2160, 3840, false, L"4k", 2.5f},  // portrait 4K
        {2160, 3839, false, L"1920_1080", 1.0f}, {5120, 2880, false, L"4k", 2.5f},
        {1920, 1080, false, L"1920_1080", 1.0f}, {1920, 1080, true, L"4k", 2.5f},  // /force4k
        {0, 0, false, L"1920_1080", 1.0f},
    };
    for (const Case& c : cases) {
        SkinSetChoice choice = ChooseSkinSet(c.width, c.height, c.force4K);
        EXPECT_EQ(choice.name, c.set) << c.width << " x " << c.height << " force " << c.force4K;
        EXPECT_EQ(choice.rate, c.rate) << c.width << " x " << c.height << " force " << c.force4K;
    }
    EXPECT_EQ(SkinRateOfSet(L"4k"), 2.5f);
}

TEST(SkinScaling, DpiRateHasOnlyTwoStepsAndNoneFor4K) {
    struct Case {
        int x, y;
        float skinRate, rate;
    };
    // Only 120 and below give 1.0; 121 already gives 1.25, and 192 gives no more than 1.25. With
    // the 2.5 skin rate the result is 1.0 in every case here.
    const Case cases[] = {
        {96, 96, 1.0f, 1.0f},    {120, 120, 1.0f, 1.0f},  {121, 121, 1.0f, 1.25f},
        {144, 144, 1.0f, 1.25f}, {192, 192, 1.0f, 1.25f}, {192, 120, 1.0f, 1.0f},  // the smaller of the two counts
        {192, 192, 2.5f, 1.0f},  {96, 96, 2.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeDpiRate(c.x, c.y, c.skinRate), c.rate) << c.x << "/" << c.y << " skin " << c.skinRate;
    }
}

TEST(SkinScaling, DpiRateSwitchOverridesInBothSets) {
    EXPECT_EQ(ApplyDpiRateSwitch(ComputeDpiRate(96, 96, 1.0f), 150), 1.5f);
    EXPECT_EQ(ApplyDpiRateSwitch(ComputeDpiRate(96, 96, 2.5f), 150), 1.5f);  // also enlarges 4K pictures
    EXPECT_EQ(ApplyDpiRateSwitch(1.25f, 0), 1.25f);                          // /dpirate 0: no switch

    UiGlobalsGuard guard;
    ApplyDpiRate(1.5f);
    EXPECT_EQ(g_fDpiRateX, 1.5f);
    EXPECT_EQ(g_fDpiRateY, 1.5f);
    EXPECT_EQ(g_fTextDpiRate, 1.5f);
}

TEST(SkinScaling, ScaleLayoutTruncatesInTheSkinRateAndRoundsInTheDpiRate) {
    struct Case {
        int value;
        float skinRate, dpiRate;
        int pixels;
    };
    const Case cases[] = {
        {95, 2.5f, 1.0f, 237},   {173, 2.5f, 1.0f, 432},   // 237.5 and 432.5 truncated
        {95, 1.0f, 1.25f, 119},  {173, 1.0f, 1.25f, 216},  // 118.75 and 216.25 rounded
        {95, 1.0f, 1.0f, 95},    {1100, 2.5f, 1.0f, 2750},
        {173, 2.5f, 1.5f, 648},  {3, 1.0f, 1.5f, 5},  // 4.5 + 0.5 truncated
        {-16, 1.0f, 1.25f, -19},                      // truncation toward zero for negatives too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleLayoutWith(c.value, c.skinRate, c.dpiRate), c.pixels)
            << c.value << " skin " << c.skinRate << " dpi " << c.dpiRate;
    }

    // ScaleLayout takes its rates from the stored process values, so both Apply calls must come
    // first. For example, 173 × 2.5 = 432.5 truncates to 432, and 95 × 1.25 = 118.75 rounds to
    // 119.
    UiGlobalsGuard guard;
    ApplySkinSetChoice(ChooseSkinSet(3840, 2160, false));
    ApplyDpiRate(1.0f);
    EXPECT_EQ(ScaleLayout(173), 432);
    ApplySkinSetChoice(ChooseSkinSet(1920, 1080, false));
    ApplyDpiRate(1.25f);
    EXPECT_EQ(ScaleLayout(95), 119);
}

TEST(SkinScaling, ImageExtentsRoundHalfUp) {
    EXPECT_EQ(ScaledExtent(23, 2.5f), 58);  // 57.5
    EXPECT_EQ(ScaledExtent(19, 2.5f), 48);  // 47.5
    EXPECT_EQ(ScaledExtent(25, 1.25f), 31);
    EXPECT_EQ(ScaledExtent(180, 1.0f), 180);
    EXPECT_EQ(SkinImagePixels(1100, 2.5f), 2750);
    EXPECT_EQ(SkinImagePixels(619, 2.5f), 1548);
    EXPECT_EQ(SkinImagePixels(2, 2.5f), 5);
}

}  // namespace
