/*
 * Keeps the mouse and drawing state of a skinned button with sub-buttons, without window calls.
 * HitAreaList builds the rectangles to hit-test, sub-button slots first and the whole button last.
 * ButtonMouse turns the area under the mouse into slot and main states and reports whether
 * anything changed. The index helpers map those states to picture numbers, and CrossFade steps a
 * fade.
 */
#include "ui/toolkit/ButtonLogic.h"

#include <algorithm>

namespace button {

int DrawStateIndex(int mouseState, bool enabled, bool focused, bool dragNormal) {
    // While dragging, the button is drawn as if the mouse were away; disabled wins over both, and
    // focused pictures sit three indexes above unfocused ones.
    const int state = dragNormal ? kMouseNormal : mouseState;
    if (!enabled) return kStateDisable;
    return focused ? state + 3 : state;
}

bool MainCountsHovered(int mouseState, bool enabled, bool dragNormal) {
    return enabled && !dragNormal && mouseState != kMouseNormal;
}

bool SubButtonShown(const SubButtonFlags& slot, bool mainHovered) {
    return slot.enabled && (!slot.hoverOnly || mainHovered);
}

int SubButtonPictureIndex(const SubButtonFlags& slot, int mainMouseState, bool enabled, bool focused, bool dragNormal) {
    if (!enabled) return 0;
    // While the main button is pressed, every sub-button shows picture 6, or 7 with focus,
    // whatever its own state.
    if (mainMouseState == kMousePressed && !dragNormal) return focused ? 7 : 6;
    const int state = dragNormal ? kMouseNormal : slot.state;
    return focused ? state + 3 : state;
}

bool ButtonMouse::HoverChange(int oldArea, int newArea, bool down, int lastArea) {
    const int active = down ? kMousePressed : kMouseHover;
    bool changed = false;
    for (int k = 0; k < kSubButtonCount; ++k) {
        SubButtonFlags& slot = slots[k];
        if (!slot.enabled) continue;
        int state = slot.state;
        // A slot stays active only while the mouse is still on it, and a newly entered slot
        // becomes active.
        if (oldArea == k) {
            state = newArea == k ? active : kMouseNormal;
        } else if (newArea == k) {
            state = active;
        }
        if (state != slot.state) {
            slot.state = state;
            changed = true;
        }
    }
    int main = kMouseNormal;
    // Example: with areas {slot 0, button} and lastArea 1, moving onto 1 gives the button hover,
    // or pressed while down. Moving onto an enabled hover-only slot 0 gives hover, and anywhere
    // else gives normal.
    if (newArea == lastArea && newArea >= 0) {
        main = active;
    } else if (IsEnabledSlot(newArea, lastArea) && slots[newArea].hoverOnly) {
        // A hover-only sub-button lies on the button: the button keeps its hover picture under it.
        main = kMouseHover;
    }
    if (main != mainState) {
        mainState = main;
        changed = true;
    }
    return changed;
}

bool ButtonMouse::ButtonDown(int area, int lastArea) {
    if (area == lastArea && area >= 0) {
        if (mainState == kMousePressed) return false;
        mainState = kMousePressed;
        return true;
    }
    if (IsEnabledSlot(area, lastArea) && slots[area].state != kMousePressed) {
        slots[area].state = kMousePressed;
        return true;
    }
    return false;
}

bool ButtonMouse::ButtonUp(int hoverArea, int lastArea) {
    if (hoverArea == lastArea && hoverArea >= 0) {
        if (mainState == kMouseHover) return false;
        mainState = kMouseHover;
        return true;
    }
    if (IsEnabledSlot(hoverArea, lastArea) && slots[hoverArea].state != kMouseHover) {
        slots[hoverArea].state = kMouseHover;
        return true;
    }
    return false;
}

void HitAreaList::Reset(float width, float height) {
    m_saved[0] = m_saved[1] = HitAreaF{};
    // m_saved[2] always holds the whole button, which stays the last area.
    m_saved[2] = HitAreaF{0.0f, 0.0f, width, height};
    m_bSlotSet[0] = m_bSlotSet[1] = false;
    m_areas[0] = m_saved[2];
    m_nCount = 1;
}

void HitAreaList::AddSubButton(int slot, const HitAreaF& area) {
    if (slot < 0 || slot >= kSubButtonCount) return;
    m_saved[slot] = area;
    m_bSlotSet[slot] = true;
    // Slot k is always area k: a slot 1 set without slot 0 keeps an empty area (which never hits) at 0.
    const int count = m_bSlotSet[1] ? 3 : 2;
    m_nCount = 0;
    // Example: after Reset and AddSubButton(0, r), the list is {r, button} with count 2.
    for (int k = 0; k < count - 1; ++k) m_areas[m_nCount++] = m_saved[k];
    m_areas[m_nCount++] = m_saved[2];
}

bool HitAreaList::SetCount(int count) {
    // Returns false, leaving the list as is, for a count outside 1..3 or equal to the current one.
    if (count < 1 || count > 3 || count == m_nCount) return false;
    m_nCount = 0;
    for (int k = 0; k < count - 1; ++k) m_areas[m_nCount++] = m_saved[k];
    m_areas[m_nCount++] = m_saved[2];
    return true;
}

int CrossFade::Begin(int firstStep) {
    // A restart while a fade runs never goes back to step 0, whose alpha is 0.
    if (firstStep == 0 && m_bRunning) firstStep = 1;
    m_bRunning = true;
    m_nStep = firstStep;
    // Example: Begin(0) when idle returns 0 and leaves step 1. Each Tick then yields FadeAlpha(1),
    // FadeAlpha(2) and so on until the step reaches kFadeSteps; then Tick returns false and the
    // fade stops.
    const int alpha = m_nStep != 0 ? FadeAlpha(m_nStep) : 0;
    ++m_nStep;
    return alpha;
}

bool CrossFade::Tick(int* alpha) {
    if (!m_bRunning || m_nStep >= kFadeSteps) {
        m_bRunning = false;
        return false;
    }
    if (alpha) *alpha = FadeAlpha(m_nStep);
    ++m_nStep;
    return true;
}

int FadeRows(bool layeredChild, int fadeHeight, int height) {
    // Example: a fade height of 50 with 30 rows gives 30, and -5 gives 0.
    if (!layeredChild || fadeHeight == -1) return height;
    return std::clamp(fadeHeight, 0, height);
}

bool EntersDragNormal(int dropTarget) {
    switch (dropTarget) {
        case 0:
        case 1:
        case 20:
        case 21:
        case 22: return true;
        default: return false;
    }
}

int FindDropTarget(const HitAreaF* targets, int count, float x, float y) {
    // The first target holding the point wins.
    if (!targets) return -1;
    for (int i = 0; i < count; ++i) {
        if (AreaHolds(targets[i], x, y)) return i;
    }
    return -1;
}

}  // namespace button
