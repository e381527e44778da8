// The skinned button's decisions: picture fallbacks, caption targets, the drawn state, the mouse states of
// the button and its sub-buttons, the hit-area list, the cross-fade steps and the drag rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/ButtonLogic.h"

namespace {

using namespace button;

// Pictures named by letters; "" is an empty slot.
using Names = std::vector<std::string>;

// Copies the names into the array that FillStateFallbacks changes in place, then returns the
// result as a vector; given must hold kStateCount names.
Names FilledStates(Names given) {
    std::string pictures[kStateCount];
    for (int i = 0; i < kStateCount; ++i) pictures[i] = given[i];
    FillStateFallbacks(pictures);
    return Names(pictures, pictures + kStateCount);
}

TEST(ButtonLogicTest, StatePicturesFallBackByTheRules) {
    struct Case {
        const char* what;
        Names given;  // NORMAL HOVER CLICK FOCUS FOCUS_HOVER FOCUS_CLICK DISABLE
        Names shown;
    };
    // As the cases show, an empty HOVER takes NORMAL, an empty CLICK takes HOVER and an empty
    // DISABLE takes NORMAL. When FOCUS is given, an empty FOCUS_HOVER takes it and an empty
    // FOCUS_CLICK takes FOCUS_HOVER. Without FOCUS, the focus slots copy NORMAL, HOVER and CLICK.
    // With no NORMAL, every slot stays empty.
    const Case cases[] = {
        {"only NORMAL", {"n", "", "", "", "", "", ""}, {"n", "n", "n", "n", "n", "n", "n"}},
        {"no focus pictures", {"n", "h", "c", "", "", "", "d"}, {"n", "h", "c", "n", "h", "c", "d"}},
        {"click from hover", {"n", "h", "", "", "", "", ""}, {"n", "h", "h", "n", "h", "h", "n"}},
        {"off/on switch", {"off", "offh", "", "on", "onh", "", ""}, {"off", "offh", "offh", "on", "onh", "onh", "off"}},
        {"focus alone", {"n", "", "", "f", "", "", ""}, {"n", "n", "n", "f", "f", "f", "n"}},
        {"no NORMAL", {"", "", "", "", "", "", ""}, {"", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(FilledStates(c.given), c.shown) << c.what;
}

TEST(ButtonLogicTest, SubButtonPicturesFallBackAndTakeMainPressedPictures) {
    // Slots 6 and 7 are the pictures used while the main button is pressed, unfocused and focused.
    // When empty they take slots 0 and 3, while the other slots fall back like the state pictures;
    // pictures already given are kept.
    std::string pictures[kSubPictureCount] = {"n", "h", "", "f", "", "", "", ""};
    FillSubButtonFallbacks(pictures);
    EXPECT_EQ(Names(pictures, pictures + kSubPictureCount), (Names{"n", "h", "h", "f", "f", "f", "n", "f"}));
    std::string own[kSubPictureCount] = {"n", "", "", "", "", "", "p", "fp"};
    FillSubButtonFallbacks(own);
    EXPECT_EQ(own[6], "p");
    EXPECT_EQ(own[7], "fp");
}

TEST(ButtonLogicTest, CaptionIsDrawnOnceIntoEachDistinctPicture) {
    struct Case {
        const char* what;
        Names pictures;
        std::vector<int> drawn;
    };
    // A state gets the caption only when its picture differs from every earlier state's. In the
    // switch case, DISABLE shows the same picture as NORMAL and is skipped.
    const Case cases[] = {
        {"only NORMAL", {"n", "n", "n", "n", "n", "n", "n"}, {0}},
        {"three mouse pictures", {"n", "h", "c", "n", "h", "c", "n"}, {0, 1, 2}},
        {"all distinct", {"a", "b", "c", "d", "e", "f", "g"}, {0, 1, 2, 3, 4, 5, 6}},
        {"switch", {"off", "offh", "offh", "on", "onh", "onh", "off"}, {0, 1, 3, 4}},
        {"focus hover shares focus", {"n", "h", "h", "f", "f", "f", "d"}, {0, 1, 3, 6}},
    };
    for (const Case& c : cases) {
        std::string pictures[kStateCount];
        for (int i = 0; i < kStateCount; ++i) pictures[i] = c.pictures[i];
        std::vector<int> drawn;
        for (int i = 0; i < kStateCount; ++i) {
            if (CaptionDrawnInto(pictures, i)) drawn.push_back(i);
        }
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

TEST(ButtonLogicTest, DrawnStateFollowsMouseFocusEnableAndDragNormal) {
    struct Case {
        int mouse;
        bool enabled, focused, dragNormal;
        int state;
        bool hovered;
    };
    // A disabled button always shows DISABLE and is not hovered. In drag-normal mode a pressed
    // mouse shows NORMAL or FOCUS and does not count as hovered.
    const Case cases[] = {
        {kMouseNormal, true, false, false, kStateNormal, false},
        {kMouseHover, true, false, false, kStateHover, true},
        {kMousePressed, true, false, false, kStateClick, true},
        {kMousePressed, true, true, false, kStateFocusClick, true},
        {kMouseHover, true, true, false, kStateFocusHover, true},
        {kMouseHover, false, true, false, kStateDisable, false},
        {kMousePressed, true, false, true, kStateNormal, false},
        {kMousePressed, true, true, true, kStateFocus, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mouse " << c.mouse << " enabled " << c.enabled << " focused " << c.focused
                                        << " drag-normal " << c.dragNormal);
        EXPECT_EQ(DrawStateIndex(c.mouse, c.enabled, c.focused, c.dragNormal), c.state);
        EXPECT_EQ(MainCountsHovered(c.mouse, c.enabled, c.dragNormal), c.hovered);
    }
}

TEST(ButtonLogicTest, SubButtonPictureAndVisibility) {
    // The flags read as enabled, hover-only and mouse state, as TwoSubButtons and the change to
    // enabled below use them. The picture indices here are 1 for hover, 4 for focused hover, 6 and
    // 7 while the main button is pressed, 0 when the button is disabled and 3 for focus in
    // drag-normal mode.
    SubButtonFlags hovered{true, false, kMouseHover};
    EXPECT_EQ(SubButtonPictureIndex(hovered, kMouseNormal, true, false, false), 1);
    EXPECT_EQ(SubButtonPictureIndex(hovered, kMouseNormal, true, true, false), 4);
    EXPECT_EQ(SubButtonPictureIndex(hovered, kMousePressed, true, false, false), 6) << "main button pressed";
    EXPECT_EQ(SubButtonPictureIndex(hovered, kMousePressed, true, true, false), 7);
    EXPECT_EQ(SubButtonPictureIndex(hovered, kMousePressed, false, true, false), 0) << "disabled button";
    EXPECT_EQ(SubButtonPictureIndex(hovered, kMousePressed, true, true, true), 3) << "drag-normal mode";

    SubButtonFlags hoverOnly{true, true, kMouseNormal};
    // A hover-only sub-button is shown only when the second argument is true, and a disabled one
    // never is.
    EXPECT_FALSE(SubButtonShown(hoverOnly, false));
    EXPECT_TRUE(SubButtonShown(hoverOnly, true));
    EXPECT_TRUE(SubButtonShown(SubButtonFlags{true, false, kMouseNormal}, false));
    EXPECT_FALSE(SubButtonShown(SubButtonFlags{false, false, kMouseNormal}, true));
}

// A button with two sub-buttons: areas 0 and 1, whole button 2.
ButtonMouse TwoSubButtons(bool hoverOnly0 = false) {
    // Both slots start enabled and normal; slot 0 is hover-only when asked.
    ButtonMouse mouse;
    mouse.slots[0] = SubButtonFlags{true, hoverOnly0, kMouseNormal};
    mouse.slots[1] = SubButtonFlags{true, false, kMouseNormal};
    return mouse;
}

TEST(ButtonLogicTest, HoverMovesBetweenButtonAndSubButtons) {
    ButtonMouse mouse = TwoSubButtons();
    // The arguments are the previous area, the new area, whether the left button is held, and the
    // index of the whole-button area, here 2; -1 means outside every area. The result tells
    // whether any state changed.
    EXPECT_TRUE(mouse.HoverChange(-1, 2, false, 2));
    EXPECT_EQ(mouse.mainState, kMouseHover);

    // Onto a plain sub-button: it lights, the button goes back to normal.
    EXPECT_TRUE(mouse.HoverChange(2, 1, false, 2));
    EXPECT_EQ(mouse.slots[1].state, kMouseHover);
    EXPECT_EQ(mouse.mainState, kMouseNormal);

    // Across to the other sub-button with the left button held: it shows pressed.
    EXPECT_TRUE(mouse.HoverChange(1, 0, true, 2));
    EXPECT_EQ(mouse.slots[1].state, kMouseNormal);
    EXPECT_EQ(mouse.slots[0].state, kMousePressed);

    EXPECT_TRUE(mouse.HoverChange(0, -1, false, 2));
    EXPECT_EQ(mouse.slots[0].state, kMouseNormal);
    EXPECT_EQ(mouse.mainState, kMouseNormal);
    EXPECT_FALSE(mouse.HoverChange(-1, -1, false, 2)) << "nothing changed";
}

TEST(ButtonLogicTest, HoverOnlySubButtonKeepsTheButtonInItsHoverPicture) {
    ButtonMouse mouse = TwoSubButtons(true);
    mouse.HoverChange(-1, 2, false, 2);
    EXPECT_TRUE(mouse.HoverChange(2, 0, false, 2));
    EXPECT_EQ(mouse.slots[0].state, kMouseHover);
    // Unlike a plain sub-button, a hover-only one leaves the main state at hover.
    EXPECT_EQ(mouse.mainState, kMouseHover);
}

TEST(ButtonLogicTest, DisabledSlotsAreIgnored) {
    ButtonMouse mouse = TwoSubButtons();
    mouse.slots[0].enabled = false;
    // A press on a disabled slot reports no change and leaves its state alone.
    EXPECT_FALSE(mouse.ButtonDown(0, 2));
    EXPECT_EQ(mouse.slots[0].state, kMouseNormal);
    // With one hit area only (renaming), area 0 is the whole button.
    EXPECT_TRUE(mouse.ButtonDown(0, 0));
    EXPECT_EQ(mouse.mainState, kMousePressed);
}

TEST(ButtonLogicTest, PressAndReleaseOnASubButtonOrTheButton) {
    ButtonMouse mouse = TwoSubButtons();
    mouse.HoverChange(-1, 1, false, 2);
    EXPECT_TRUE(mouse.ButtonDown(1, 2));
    EXPECT_EQ(mouse.slots[1].state, kMousePressed);
    EXPECT_TRUE(mouse.ButtonUp(1, 2));
    // Releasing over the sub-button returns it to hover, and the main state stays normal
    // throughout.
    EXPECT_EQ(mouse.slots[1].state, kMouseHover);
    EXPECT_EQ(mouse.mainState, kMouseNormal);

    mouse.HoverChange(1, 2, false, 2);
    EXPECT_TRUE(mouse.ButtonDown(2, 2));
    EXPECT_EQ(mouse.mainState, kMousePressed);
    EXPECT_FALSE(mouse.ButtonDown(2, 2)) << "already pressed";
    EXPECT_TRUE(mouse.ButtonUp(2, 2));
    EXPECT_EQ(mouse.mainState, kMouseHover);

    // A click needs the press and the release on the same area, here 2 for the whole button; -1
    // with -1 never completes one.
    EXPECT_TRUE(CompletesClick(2, 2));
    EXPECT_FALSE(CompletesClick(2, -1)) << "released off the button";
    EXPECT_FALSE(CompletesClick(2, 0)) << "released on a sub-button";
    EXPECT_FALSE(CompletesClick(-1, -1));
}

TEST(ButtonLogicTest, HitAreasGrowInSlotOrderAndReduceAndRestore) {
    const HitAreaF slot0{4, 4, 10, 10}, slot1{20, 4, 10, 10};
    // Each area is reduced to its right edge, x + width: slot 0 ends at 4 + 10 = 14, slot 1 at 20
    // + 10 = 30 and the whole button at 100.
    auto areas = [](const HitAreaList& list) {
        std::vector<float> xs;
        for (int i = 0; i < list.Count(); ++i) xs.push_back(list.Areas()[i].x + list.Areas()[i].width);
        return xs;
    };
    HitAreaList list;
    list.Reset(100, 30);
    EXPECT_EQ(areas(list), (std::vector<float>{100}));
    // Sub-button areas go in slot order ahead of the whole-button area, which always stays last.
    list.AddSubButton(0, slot0);
    EXPECT_EQ(areas(list), (std::vector<float>{14, 100}));
    list.AddSubButton(1, slot1);
    EXPECT_EQ(areas(list), (std::vector<float>{14, 30, 100}));
    EXPECT_EQ(list.LastIndex(), 2);

    // SetCount(1) keeps only the whole button, and larger counts bring back stored areas in order.
    // It returns false when the count is already current or exceeds the stored areas.
    EXPECT_TRUE(list.SetCount(1));
    EXPECT_EQ(areas(list), (std::vector<float>{100}));
    EXPECT_FALSE(list.SetCount(1)) << "already current";
    EXPECT_TRUE(list.SetCount(2));
    EXPECT_EQ(areas(list), (std::vector<float>{14, 100}));
    EXPECT_TRUE(list.SetCount(3));
    EXPECT_EQ(areas(list), (std::vector<float>{14, 30, 100}));
    EXPECT_FALSE(list.SetCount(4));

    // A button with one sub-button reduced for renaming and restored keeps its sub-button's area.
    HitAreaList single;
    single.Reset(100, 30);
    single.AddSubButton(0, slot0);
    single.SetCount(1);
    single.SetCount(2);
    EXPECT_EQ(areas(single), (std::vector<float>{14, 100}));

    // Slot 1 alone still is area 1; area 0 is empty and never hit.
    HitAreaList second;
    second.Reset(100, 30);
    second.AddSubButton(1, slot1);
    ASSERT_EQ(second.Count(), 3);
    // (25, 8) lies inside slot 1, which spans x 20 to 30 and y 4 to 14. (0, 0) misses the
    // sub-button and lands on the whole button, area 2.
    EXPECT_EQ(HitTestAreas(second.Areas(), second.Count(), 100, 30, 25, 8), 1);
    EXPECT_EQ(HitTestAreas(second.Areas(), second.Count(), 100, 30, 0, 0), 2);
}

TEST(ButtonLogicTest, CrossFadeStepsFromTheFirstStep) {
    // Collects the alpha from Begin, then one per Tick until Tick returns false, then the final
    // 255.
    auto frames = [](CrossFade& fade, int firstStep) {
        std::vector<int> alphas{fade.Begin(firstStep)};
        int alpha = 0;
        while (fade.Tick(&alpha)) alphas.push_back(alpha);
        alphas.push_back(255);  // the new picture itself
        return alphas;
    };
    CrossFade fade;
    // From step 1 the alphas run 63, 127, 191, which is 64 x step - 1, and step 0 adds 0 in front.
    // The fade is over once Tick stops.
    EXPECT_EQ(frames(fade, 1), (std::vector<int>{63, 127, 191, 255}));
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(frames(fade, 0), (std::vector<int>{0, 63, 127, 191, 255})) << "the old picture first";

    // A change during a fade goes on from step 1 even when asked for step 0.
    CrossFade interrupted;
    interrupted.Begin(1);
    int alpha = 0;
    interrupted.Tick(&alpha);
    EXPECT_EQ(interrupted.Begin(0), 63);
}

TEST(ButtonLogicTest, FadeRowsOnlyLimitedInLayeredChildMode) {
    // The limit applies only in layered-child mode and only when it is non-negative and below the
    // row count; otherwise all 40 rows fade.
    EXPECT_EQ(FadeRows(false, 10, 40), 40);
    EXPECT_EQ(FadeRows(true, -1, 40), 40);
    EXPECT_EQ(FadeRows(true, 10, 40), 10);
    EXPECT_EQ(FadeRows(true, 90, 40), 40);
}

TEST(ButtonLogicTest, DragStartsAfterMoreThanOnePixel) {
    // A one-pixel move along one axis does not start a drag, while one pixel on both axes, or two
    // pixels on one, does.
    EXPECT_FALSE(DragThresholdPassed(10, 10, 11, 10));
    EXPECT_FALSE(DragThresholdPassed(10, 10, 10, 9));
    EXPECT_TRUE(DragThresholdPassed(10, 10, 11, 11));
    EXPECT_TRUE(DragThresholdPassed(10, 10, 8, 10));
}

TEST(ButtonLogicTest, DropTargetsAndDragNormalMode) {
    std::vector<int> entering;
    // From -1 to 23, only targets 0, 1, 20, 21 and 22 enter drag-normal mode.
    for (int target = -1; target <= 23; ++target) {
        if (EntersDragNormal(target)) entering.push_back(target);
    }
    EXPECT_EQ(entering, (std::vector<int>{0, 1, 20, 21, 22}));

    const HitAreaF targets[] = {{0, 0, 50, 10}, {0, 10, 50, 10}};
    // Targets read as x, y, width, height. A point on a left or top edge is inside, and with no
    // targets the result is -1.
    EXPECT_EQ(FindDropTarget(targets, 2, 0, 0), 0);
    EXPECT_EQ(FindDropTarget(targets, 2, 49.5f, 10), 1) << "the top edge belongs to the lower target";
    EXPECT_EQ(FindDropTarget(targets, 2, 50, 5), -1) << "right edge is outside";
    EXPECT_EQ(FindDropTarget(nullptr, 0, 1, 1), -1);
}

TEST(ButtonLogicTest, LayeredChildWindowsFromVersion62) {
    // Major is compared before minor, so 10.0 passes although its minor is below 2, and 5.9 fails
    // although its minor is above.
    EXPECT_FALSE(LayeredChildSupported(6, 1));
    EXPECT_TRUE(LayeredChildSupported(6, 2));
    EXPECT_TRUE(LayeredChildSupported(10, 0));
    EXPECT_FALSE(LayeredChildSupported(5, 9));
}

}  // namespace
