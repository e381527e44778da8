// The overlay windows' decisions as plain code: the five-frame fades, the menu's colours and their timed
// transitions, its mouse and key rules, the message box's layout, answers and keys, and the prompt keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/UiGlobalsGuard.h"
#include "ui/main/OverlayRules.h"
#include "ui/toolkit/SkinScaling.h"

namespace {

// Key codes as MenuKey and MessageKey take them; kA is a key that neither function handles, and
// kTab is one that only the message box handles.
constexpr unsigned int kTab = 0x09, kEnter = 0x0D, kEsc = 0x1B, kSpace = 0x20, kUp = 0x26, kDown = 0x28, kA = 0x41;

// Start hands out the first of the five frames itself, 51, so the four Next calls after it climb
// by 51 to 255. The 255 frame is already marked finished, and each Next past it returns -1, still
// finished, until Start runs again.
TEST(OverlayFade, FiveFramesEndingOpaqueThenNothing) {
    COverlayFade fade;
    EXPECT_FALSE(fade.Running());
    EXPECT_EQ(fade.Next().alpha, -1);  // not started
    EXPECT_EQ(fade.Start(), 51);
    std::vector<int> frames;
    std::vector<bool> finished;
    for (int i = 0; i < 5; ++i) {
        const COverlayFade::Tick tick = fade.Next();
        frames.push_back(tick.alpha);
        finished.push_back(tick.finished);
    }
    EXPECT_EQ(frames, (std::vector<int>{102, 153, 204, 255, -1}));
    EXPECT_EQ(finished, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_FALSE(fade.Running());
    EXPECT_EQ(fade.Start(), 51);  // a new show fades again from the start
    EXPECT_TRUE(fade.Running());
}

TEST(MenuColours, BlendStepsRoundPerChannel) {
    // From the highlight (252, 20, 0) to the plain grey (229, 229, 229), channel by channel.
    struct Case {
        int step;
        OverlayColour expected;
    };
    // Colours are written as 0xAARRGGBB. Step s moves s fifths of the way from the first colour to
    // the second in red, green and blue, each rounded to the nearest, so step 0 is the highlight
    // itself and step 5 the grey.
    const Case cases[] = {
        {0, 0xFFFC1400}, {1, 0xFFF73E2E},  // 252*.8+229*.2 = 247.4 -> 247; 20*.8+229*.2 = 61.8 -> 62; 45.8 -> 46
        {2, 0xFFF3685C},                   // 242.8 -> 243; 103.6 -> 104; 91.6 -> 92
        {3, 0xFFEE9189},                   // 238.2 -> 238; 145.4 -> 145; 137.4 -> 137
        {4, 0xFFEABBB7},                   // 233.6 -> 234; 187.2 -> 187; 183.2 -> 183
        {5, 0xFFE5E5E5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendColourStep(kMenuHighlightColour, kMenuPlainColour, c.step), c.expected) << c.step;
    }
    // Steps outside 0..5 are held to the ends; the result is always opaque.
    EXPECT_EQ(BlendColourStep(kMenuHighlightColour, kMenuPlainColour, 9), kMenuPlainColour);
    EXPECT_EQ(BlendColourStep(0x00102030, 0x00102030, 0), 0xFF102030u);
}

// With the visibility flag false, SetTarget jumps straight to the colour. With it true, SetTarget
// only starts a transition; each Tick at least 37 ms after the previous step takes one fifth step
// and returns whether the shown colour changed.
TEST(MenuColours, TransitionTakesFiveTicksAtLeast37msApart) {
    CMenuItemColour colour;
    colour.SetTarget(kMenuHighlightColour, false, 1000);  // hidden: at once
    EXPECT_EQ(colour.Shown(), kMenuHighlightColour);
    EXPECT_FALSE(colour.Running());

    colour.SetTarget(kMenuHoverColour, true, 2000);
    EXPECT_TRUE(colour.Running());
    EXPECT_EQ(colour.Shown(), kMenuHighlightColour);  // nothing moves before the first tick
    uint32_t now = 2000;
    std::vector<OverlayColour> shown;
    // The first Tick may come at the very time of SetTarget and still takes step 1. The next is
    // refused at 36 ms and taken at 37, so the five steps land at 2000, 2037, 2074, 2111 and 2148.
    EXPECT_TRUE(colour.Tick(now));
    shown.push_back(colour.Shown());
    EXPECT_FALSE(colour.Tick(now + 36));  // a tick too early changes nothing
    for (int i = 0; i < 4; ++i) {
        now += 37;
        EXPECT_TRUE(colour.Tick(now));
        shown.push_back(colour.Shown());
    }
    // After step 5, Running clears and later Ticks report no change however long the wait.
    EXPECT_FALSE(colour.Running());
    EXPECT_FALSE(colour.Tick(now + 100));
    ASSERT_EQ(shown.size(), 5u);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(shown[s - 1], BlendColourStep(kMenuHighlightColour, kMenuHoverColour, s));
    }
}

// Two steps toward hover are taken at 100 and 137. The new target at 140 restarts the five-step
// count from that part-blended colour, and the tick at 180, more than 37 ms on, takes its first
// step.
TEST(MenuColours, RetargetMidwayStartsFromTheShownColour) {
    CMenuItemColour colour;
    colour.SetTarget(kMenuPlainColour, false, 0);
    colour.SetTarget(kMenuHoverColour, true, 100);
    colour.Tick(100);
    colour.Tick(137);
    const OverlayColour midway = colour.Shown();
    colour.SetTarget(kMenuPlainColour, true, 140);
    EXPECT_EQ(colour.Shown(), midway);  // no jump back to white or grey
    colour.Tick(180);
    EXPECT_EQ(colour.Shown(), BlendColourStep(midway, kMenuPlainColour, 1));
    // Hiding mid-way sets the target at once.
    colour.SetTarget(kMenuHighlightColour, false, 200);
    EXPECT_EQ(colour.Shown(), kMenuHighlightColour);
    EXPECT_FALSE(colour.Running());
}

// An item equal to the second argument gets the highlight even when it also equals the third; one
// equal only to the third gets the hover colour; -1 as the third matches no item.
TEST(MenuRules, ItemTargetsPreferTheHighlight) {
    EXPECT_EQ(MenuItemTarget(1, 1, 1), kMenuHighlightColour);
    EXPECT_EQ(MenuItemTarget(0, 1, 0), kMenuHoverColour);
    EXPECT_EQ(MenuItemTarget(2, 1, 0), kMenuPlainColour);
    EXPECT_EQ(MenuItemTarget(2, 1, -1), kMenuPlainColour);
}

TEST(MenuRules, KeysMoveClampedChooseCloseOrPassOn) {
    struct Case {
        unsigned int key;
        int highlighted;
        MenuKeyAction action;
        int after;
    };
    // With three items, Up at 0 and Down at 2 report Unchanged rather than Moved, and every action
    // but Moved leaves the highlighted index as it was.
    const Case cases[] = {
        {kUp, 0, MenuKeyAction::Unchanged, 0}, {kDown, 2, MenuKeyAction::Unchanged, 2},
        {kUp, 2, MenuKeyAction::Moved, 1},     {kDown, 0, MenuKeyAction::Moved, 1},
        {kEnter, 1, MenuKeyAction::Choose, 1}, {kEsc, 2, MenuKeyAction::Close, 2},
        {kA, 0, MenuKeyAction::PassOn, 0},     {kTab, 1, MenuKeyAction::PassOn, 1},
    };
    for (const Case& c : cases) {
        const MenuKeyResult result = MenuKey(c.key, c.highlighted);
        EXPECT_EQ(result.action, c.action) << c.key << " " << c.highlighted;
        EXPECT_EQ(result.highlighted, c.after) << c.key << " " << c.highlighted;
    }
    EXPECT_EQ(MenuChoiceParam(3, 2), 32);
    EXPECT_EQ(MenuChoiceParam(0, 0), 0);
}

TEST(MenuRules, ItemsUnderThePointAtBothSkinRates) {
    UiGlobalsGuard guard;
    struct Case {
        float skinRate, dpiRate;
        int x, y, item;
    };
    // At rates of 1 the rows are 27 pixels tall from y 15, so 15–41, 42–68 and 69–95, and x stops
    // before 180. The scaled cases pin the edges after scaling: 15 × 2.5 = 37.5 puts y 37 in row
    // 0, and 42 × 1.25 = 52.5 leaves y 52 in row 0 and 53 in row 1.
    const Case cases[] = {
        {1.0f, 1.0f, 5, 14, -1},   {1.0f, 1.0f, 5, 15, 0},     {1.0f, 1.0f, 179, 41, 0},  {1.0f, 1.0f, 100, 42, 1},
        {1.0f, 1.0f, 100, 95, 2},  {1.0f, 1.0f, 100, 96, -1},  {1.0f, 1.0f, 180, 50, -1}, {2.5f, 1.0f, 100, 36, -1},
        {2.5f, 1.0f, 100, 37, 0},  {2.5f, 1.0f, 100, 104, 0},  {2.5f, 1.0f, 100, 105, 1}, {1.0f, 1.25f, 100, 52, 0},
        {1.0f, 1.25f, 100, 53, 1}, {1.0f, 1.25f, 224, 119, 2},
    };
    for (const Case& c : cases) {
        g_fSkinRate = c.skinRate;
        g_fDpiRateX = g_fDpiRateY = c.dpiRate;
        EXPECT_EQ(MenuItemAt(c.x, c.y), c.item) << c.skinRate << " " << c.dpiRate << " " << c.x << "," << c.y;
    }
    // The loop leaves the last case's rates in the globals, so they are set back to 1 before the
    // text rectangle, which shares row 2's top 69 and height 27, is checked.
    g_fSkinRate = 1.0f;
    g_fDpiRateX = g_fDpiRateY = 1.0f;
    EXPECT_EQ(MenuItemTextRect(2), (OverlayRect{26, 69, 110, 27}));
}

TEST(MessageBoxRules, BoxIsCentredWithIntegerDivision) {
    UiGlobalsGuard guard;
    g_fSkinRate = 1.0f;
    g_fDpiRateX = g_fDpiRateY = 1.0f;
    EXPECT_EQ(MessageBoxRect(1100, 619), (OverlayRect{273, 200, 553, 218}));  // 547 / 2, 401 / 2
    EXPECT_EQ(MessageCloseRect(), (OverlayRect{509, 11, 25, 25}));
    g_fDpiRateX = g_fDpiRateY = 1.25f;
    // The box size is scaled first and the position centred from it: 553 × 1.25 gives a width of
    // 691, then (1375 − 691) / 2 = 342 and (774 − 273) / 2 = 250.
    EXPECT_EQ(MessageBoxRect(1375, 774), (OverlayRect{342, 250, 691, 273}));
    g_fSkinRate = 2.5f;
    g_fDpiRateX = g_fDpiRateY = 1.0f;
    EXPECT_EQ(MessageBoxRect(2750, 1548), (OverlayRect{684, 501, 1382, 545}));
    EXPECT_EQ(MessageYesRect(), (OverlayRect{487, 387, 450, 125}));  // 487.5 and 387.5 truncated
    EXPECT_EQ(MessageTextRect(), (OverlayRect{100, 105, 1187, 237}));
}

TEST(MessageBoxRules, ButtonsAnswerAndAnswersReachOwnerAndDialog) {
    // Each of the three buttons gives its own answer; an id that is none of them gives -1.
    EXPECT_EQ(AnswerForButton(kMessageYesId), kAnswerYes);
    EXPECT_EQ(AnswerForButton(kMessageNoId), kAnswerNo);
    EXPECT_EQ(AnswerForButton(kMessageCloseId), kAnswerClosed);
    EXPECT_EQ(AnswerForButton(32897), -1);
    EXPECT_EQ(kAnswerYes, 1);
    EXPECT_EQ(kAnswerNo, 0);
    EXPECT_EQ(kAnswerClosed, 2);

    // AnswerTargets lists each distinct, non-null receiver once, owner first: the same pointer
    // twice yields one entry, and a null owner is left out.
    int dialog = 0, profile = 0;
    EXPECT_EQ(AnswerTargets(&dialog, &dialog), (std::vector<int*>{&dialog}));
    EXPECT_EQ(AnswerTargets(&profile, &dialog), (std::vector<int*>{&profile, &dialog}));
    EXPECT_EQ(AnswerTargets<int*>(nullptr, &dialog), (std::vector<int*>{&dialog}));
}

// A key pressed with a button focused in a box of a kind: what it does, the focus after it, and for an
// answer the answer given.
struct MessageKeyCase {
    unsigned int key;
    bool shift;
    int focus;
    MessageKeyAction action;
    int focusAfter;
    // Left at -1 when the action is not Answer, because ExpectMessageKeys compares the answer only
    // for answers.
    int answer = -1;
};

void ExpectMessageKeys(const std::vector<MessageKeyCase>& cases, MessageKind kind) {
    for (const MessageKeyCase& c : cases) {
        const MessageKeyResult result = MessageKey(c.key, c.shift, c.focus, kind);
        EXPECT_EQ(result.action, c.action) << c.key << " " << c.focus;
        EXPECT_EQ(result.focus, c.focusAfter) << c.key << " " << c.focus;
        if (c.action == MessageKeyAction::Answer) {
            EXPECT_EQ(result.answer, c.answer) << c.key << " " << c.focus;
        }
    }
}

// In a question box, focus 0, 1 and 2 are yes, no and close. Enter and Space give the focused
// button's answer, and Esc closes from any focus. Tab cycles 0, 1, 2, 0 and Shift+Tab goes the
// other way, while other keys do nothing and keep the focus.
TEST(MessageBoxRules, KeysAnswerAndMoveBetweenButtons) {
    ExpectMessageKeys(
        {
            {kEnter, false, 0, MessageKeyAction::Answer, 0, kAnswerYes},
            {kEnter, false, 1, MessageKeyAction::Answer, 1, kAnswerNo},
            {kSpace, false, 2, MessageKeyAction::Answer, 2, kAnswerClosed},
            {kEsc, false, 0, MessageKeyAction::Answer, 0, kAnswerClosed},
            {kEsc, false, 1, MessageKeyAction::Answer, 1, kAnswerClosed},
            {kTab, false, 0, MessageKeyAction::MoveFocus, 1},
            {kTab, false, 2, MessageKeyAction::MoveFocus, 0},
            {kTab, true, 0, MessageKeyAction::MoveFocus, 2},
            {kTab, true, 1, MessageKeyAction::MoveFocus, 0},
            {kA, false, 1, MessageKeyAction::None, 1},
        },
        MessageKind::Question);
    EXPECT_EQ(MessageButtonIdForFocus(0), kMessageYesId);
    EXPECT_EQ(MessageButtonIdForFocus(2), kMessageCloseId);
}

// A told message: one button in the middle and close; every button and key acknowledges, Tab moves
// between the two buttons.
TEST(MessageBoxRules, ATellOnlyBoxAcknowledgesEveryWayOut) {
    UiGlobalsGuard guard;
    g_fSkinRate = 1.0f;
    g_fDpiRateX = g_fDpiRateY = 1.0f;
    EXPECT_EQ(MessageOkRect(), (OverlayRect{186, 155, 180, 50}));
    const OverlayRect box = MessageBoxRect(1100, 619);
    const OverlayRect ok = MessageOkRect();
    // At rate 1 the button's centre is 186 + 180 / 2 = 276 against 553 / 2 = 276. At 2.5 it is 465
    // + 225 = 690 against 1382 / 2 = 691, still within one pixel.
    EXPECT_LE(std::abs((ok.x + ok.width / 2) - box.width / 2), 1) << "the button is centred in the box";
    g_fSkinRate = 2.5f;
    EXPECT_EQ(MessageOkRect(), (OverlayRect{465, 387, 450, 125}));

    // A tell box answers only by acknowledging: its middle button carries the yes id and the close
    // button also acknowledges, while the no id, which it lacks, gives -1.
    EXPECT_EQ(AnswerForButton(kMessageYesId, MessageKind::Tell), kAnswerAcknowledged);
    EXPECT_EQ(AnswerForButton(kMessageCloseId, MessageKind::Tell), kAnswerAcknowledged);
    EXPECT_EQ(AnswerForButton(kMessageNoId, MessageKind::Tell), -1);
    EXPECT_EQ(AnswerForButton(kMessageYesId, MessageKind::Question), kAnswerYes);
    for (int answer : {kAnswerNo, kAnswerYes, kAnswerClosed}) EXPECT_NE(kAnswerAcknowledged, answer);

    // A tell box has no focus 1: Tab toggles between 0 and 2, and from 1 it lands on 0. Enter,
    // Space and Esc acknowledge from either button.
    ExpectMessageKeys(
        {
            {kEnter, false, 0, MessageKeyAction::Answer, 0, kAnswerAcknowledged},
            {kSpace, false, 0, MessageKeyAction::Answer, 0, kAnswerAcknowledged},
            {kEsc, false, 0, MessageKeyAction::Answer, 0, kAnswerAcknowledged},
            {kEnter, false, 2, MessageKeyAction::Answer, 2, kAnswerAcknowledged},
            {kEsc, false, 2, MessageKeyAction::Answer, 2, kAnswerAcknowledged},
            {kTab, false, 0, MessageKeyAction::MoveFocus, 2},
            {kTab, false, 2, MessageKeyAction::MoveFocus, 0},
            {kTab, true, 0, MessageKeyAction::MoveFocus, 2},
            {kTab, true, 2, MessageKeyAction::MoveFocus, 0},
            {kTab, false, 1, MessageKeyAction::MoveFocus, 0},
            {kA, false, 2, MessageKeyAction::None, 2},
        },
        MessageKind::Tell);
}

// Prompt numbers start at 0 and text keys at 1, so the key is IDS_PROMPT_ followed by the number
// plus one. A negative number gives an empty key rather than IDS_PROMPT_0.
TEST(PromptKeys, NumberPlusOne) {
    EXPECT_EQ(PromptTextKey(0), L"IDS_PROMPT_1");  // delete the profile: 1, not 0
    EXPECT_EQ(PromptTextKey(1), L"IDS_PROMPT_2");
    EXPECT_EQ(PromptTextKey(3), L"IDS_PROMPT_4");
    EXPECT_EQ(PromptTextKey(-1), L"");
}

}  // namespace
