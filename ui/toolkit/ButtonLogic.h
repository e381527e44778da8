// The decisions of the skinned image button (CTransparentButton in win32/TransparentButton.h), kept apart
// from its drawing so that they can be tested on every platform: which of the seven state pictures is
// shown, how missing pictures fall back, which pictures a caption is drawn into, how the mouse moves the
// button and its two sub-buttons between normal, hover and pressed, the list of hit areas, the cross-fade
// steps, and the drag threshold, drop targets and drag-normal mode.
#pragma once

#include <cstdlib>

#include "ui/toolkit/HitTest.h"

namespace button {

// State picture indexes.
enum StateIndex {
    kStateNormal = 0,
    kStateHover = 1,
    kStateClick = 2,
    kStateFocus = 3,
    kStateFocusHover = 4,
    kStateFocusClick = 5,
    kStateDisable = 6,
};
inline constexpr int kStateCount = 7;
// A sub-button has the six mouse-and-focus pictures plus one for "main button pressed" (6) and one for
// "main button pressed while focused" (7).
inline constexpr int kSubPictureCount = 8;
inline constexpr int kSubButtonCount = 2;

// Mouse states of the button and of each sub-button.
enum MouseState { kMouseNormal = 0, kMouseHover = 1, kMousePressed = 2 };

// Fills the empty pictures of the first six state indexes (a value equal to T{} is empty): HOVER from
// NORMAL, CLICK from HOVER; without FOCUS the three focus pictures take NORMAL, HOVER and CLICK, otherwise
// FOCUS_HOVER takes FOCUS and FOCUS_CLICK takes FOCUS_HOVER.
template <typename T>
void FillMouseAndFocusFallbacks(T* pictures) {
    const T empty{};
    if (pictures[kStateHover] == empty) pictures[kStateHover] = pictures[kStateNormal];
    if (pictures[kStateClick] == empty) pictures[kStateClick] = pictures[kStateHover];
    if (pictures[kStateFocus] == empty) {
        pictures[kStateFocus] = pictures[kStateNormal];
        pictures[kStateFocusHover] = pictures[kStateHover];
        pictures[kStateFocusClick] = pictures[kStateClick];
    } else {
        if (pictures[kStateFocusHover] == empty) pictures[kStateFocusHover] = pictures[kStateFocus];
        if (pictures[kStateFocusClick] == empty) pictures[kStateFocusClick] = pictures[kStateFocusHover];
    }
}

// The seven state pictures of a button: the rule above, then DISABLE from NORMAL.
template <typename T>
void FillStateFallbacks(T (&pictures)[kStateCount]) {
    FillMouseAndFocusFallbacks(pictures);
    if (pictures[kStateDisable] == T{}) pictures[kStateDisable] = pictures[kStateNormal];
}

// The eight pictures of a sub-button: the rule above, then picture 6 from 0 and 7 from 3.
template <typename T>
void FillSubButtonFallbacks(T (&pictures)[kSubPictureCount]) {
    FillMouseAndFocusFallbacks(pictures);
    if (pictures[6] == T{}) pictures[6] = pictures[0];
    if (pictures[7] == T{}) pictures[7] = pictures[3];
}

// Whether a caption is drawn into state picture index (own pictures): a picture that is the same as one
// already drawn into gets the text only once.
template <typename T>
bool CaptionDrawnInto(const T (&pictures)[kStateCount], int index) {
    auto same = [&](int other) { return pictures[index] == pictures[other]; };
    switch (index) {
        case 1: return !same(0);
        case 2: return !same(1);
        case 3: return !same(0);
        case 4: return !same(1) && !same(3);
        case 5: return !same(2) && !same(4);
        case 6: return !same(0);
        default: return index == 0;
    }
}

// The state index drawn: the mouse state (normal in drag-normal mode), DISABLE when disabled, plus 3 when
// focused.
int DrawStateIndex(int mouseState, bool enabled, bool focused, bool dragNormal);
// The main button counts as hovered (hover-only sub-buttons are shown) while enabled, not in drag-normal
// mode and not in its normal mouse state.
bool MainCountsHovered(int mouseState, bool enabled, bool dragNormal);

struct SubButtonFlags {
    bool enabled = false;
    bool hoverOnly = false;
    int state = kMouseNormal;
};

// Whether a sub-button is drawn (and, for hover-only ones, shown at all) now.
bool SubButtonShown(const SubButtonFlags& slot, bool mainHovered);
// Which of a sub-button's eight pictures is drawn.
int SubButtonPictureIndex(const SubButtonFlags& slot, int mainMouseState, bool enabled, bool focused, bool dragNormal);

// The mouse states of the button and its sub-buttons, changed by the mouse messages. The hit areas are
// ordered slot 0, slot 1 (each only while enabled), whole button; lastArea is the index of the whole
// button.
struct ButtonMouse {
    int mainState = kMouseNormal;
    SubButtonFlags slots[kSubButtonCount];

    bool IsEnabledSlot(int area, int lastArea) const {
        return area >= 0 && area < kSubButtonCount && area < lastArea && slots[area].enabled;
    }
    // The hovered area changed from oldArea to newArea (-1 none) with the left button down or not. True
    // when the button or a sub-button changed its state.
    bool HoverChange(int oldArea, int newArea, bool down, int lastArea);
    // Left button pressed on area (the pressed index). True when a state changed.
    bool ButtonDown(int area, int lastArea);
    // Left button released over hoverArea. True when a state changed.
    bool ButtonUp(int hoverArea, int lastArea);
};

// Whether a button-up completes a click: released over the area it was pressed on.
inline bool CompletesClick(int pressArea, int hoverArea) { return pressArea == hoverArea && hoverArea != -1; }

// The hit areas of a button: the enabled sub-buttons' rectangles in slot order, then the whole button.
// The full list (both slots as set, and the whole button) is kept, so that reducing the list and
// restoring it gives back every area that was set.
class HitAreaList {
public:
    // Starts a list of one area, the whole button of that size.
    void Reset(float width, float height);
    // A sub-button was set in slot (0 or 1): its area joins the list at its slot's position.
    void AddSubButton(int slot, const HitAreaF& area);
    // Keeps the first count - 1 sub-button areas (count 1, 2 or 3); false when the count is out of range
    // or already current.
    bool SetCount(int count);

    const HitAreaF* Areas() const { return m_areas; }
    int Count() const { return m_nCount; }
    int LastIndex() const { return m_nCount - 1; }
    // The three saved areas: slot 0, slot 1, whole button.
    const HitAreaF* Saved() const { return m_saved; }

private:
    HitAreaF m_areas[3]{};
    HitAreaF m_saved[3]{};
    int m_nCount = 0;
    bool m_bSlotSet[kSubButtonCount]{};
};

// The cross-fade from the picture shown to a new one, in at most four 30 ms steps: step k (1..3) blends
// the new picture over the old one with constant alpha k x 255 / 4, and step 4 shows the new picture.
inline constexpr unsigned kFadeTimerMs = 30;
inline constexpr int kFadeSteps = 4;
inline int FadeAlpha(int step) { return step * 255 / kFadeSteps; }

class CrossFade {
public:
    // Starts a fade at firstStep (0 or 1; 0 turns into 1 when a fade was already running, so an
    // interrupted fade goes on from the picture shown). Returns the alpha of the first frame: 0 shows the
    // old picture unchanged.
    int Begin(int firstStep);
    // One timer tick: false when the fade has ended (the new picture is shown); otherwise alpha receives
    // the blend of this frame.
    bool Tick(int* alpha);
    bool IsRunning() const { return m_bRunning; }
    int Step() const { return m_nStep; }
    void Stop() { m_bRunning = false; }

private:
    bool m_bRunning = false;
    int m_nStep = 0;
};

// Rows blended by a cross-fade frame: the whole height, or in layered-child mode the first fadeHeight
// rows when that is not -1 (never more than the height).
int FadeRows(bool layeredChild, int fadeHeight, int height);

// Dragging: a press arms the drag; more than one pixel of movement (x plus y distance) starts it.
inline bool DragThresholdPassed(int pressX, int pressY, int x, int y) {
    return std::abs(x - pressX) + std::abs(y - pressY) > 1;
}
// Drop targets whose reaching switches the dragged button into drag-normal mode.
bool EntersDragNormal(int dropTarget);
// The first drop target holding the point (parent coordinates; edge rule of the hit areas), -1 none.
int FindDropTarget(const HitAreaF* targets, int count, float x, float y);

// Layered child windows (per-pixel alpha on child windows) exist from system version 6.2 on.
inline bool LayeredChildSupported(unsigned major, unsigned minor) { return major > 6 || (major == 6 && minor >= 2); }

}  // namespace button
