/*
 * Rules for the overlay menu and message box: where their parts lie, what a key does, and how
 * colours and fades step. Rectangles are design pixels passed through ScaleLayout. CMenuItemColour
 * blends from its start colour to its target through BlendColourStep in steps 0..5, at most one
 * per Tick every kMinStepMs. MessageKey reaches an answer through MessageButtonIdForFocus and
 * AnswerForButton.
 */
#include "ui/main/OverlayRules.h"

#include <algorithm>

#include "text/WideText.h"
#include "ui/toolkit/SkinScaling.h"

namespace {

// Windows virtual-key codes the overlays answer.
constexpr unsigned int kKeyTab = 0x09;
constexpr unsigned int kKeyEnter = 0x0D;
constexpr unsigned int kKeyEscape = 0x1B;
constexpr unsigned int kKeySpace = 0x20;
constexpr unsigned int kKeyUp = 0x26;
constexpr unsigned int kKeyDown = 0x28;

// Message focus: 0 is yes, 1 is no and 2 is close, as MessageButtonIdForFocus maps them.
constexpr int kFocusCount = 3;

OverlayRect Scaled(int x, int y, int width, int height) {
    return OverlayRect{ScaleLayout(x), ScaleLayout(y), ScaleLayout(width), ScaleLayout(height)};
}

}  // namespace

int COverlayFade::Start() {
    m_nStep = 1;
    return Next().alpha;
}

COverlayFade::Tick COverlayFade::Next() {
    if (!Running()) return Tick{-1, true};
    // Start sets step 1 before the first Next; the tick at step kSteps gives 255 exactly and is
    // the one marked finished.
    const int alpha = m_nStep * 255 / kSteps;
    const bool finished = m_nStep == kSteps;
    ++m_nStep;
    return Tick{alpha, finished};
}

OverlayColour BlendColourStep(OverlayColour from, OverlayColour to, int step) {
    step = std::clamp(step, 0, 5);
    // Alpha is always 0xFF; only the channels at shifts 0, 8 and 16 blend.
    OverlayColour result = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        // a x (5 - s) / 5 + b x s / 5, rounded half up, in integers.
        const int channel = (a * (5 - step) + b * step + 2) / 5;
        result |= static_cast<OverlayColour>(channel) << shift;
    }
    return result;
}

void CMenuItemColour::SetTarget(OverlayColour target, bool animate, uint32_t nowMs) {
    if (target == m_target) {
        // Same target: a non-animated call ends a running fade at the target, and an animated one
        // leaves it running.
        if (!animate) m_nStep = 5;
        return;
    }
    if (!animate) {
        m_from = m_target = target;
        m_nStep = 5;
        return;
    }
    // Starting from the colour now shown lets a change in mid-fade continue without a jump.
    m_from = Shown();
    m_target = target;
    m_nStep = 0;
    // The first step may come on the next tick.
    m_lastStepMs = nowMs - kMinStepMs;
}

bool CMenuItemColour::Tick(uint32_t nowMs) {
    if (!Running()) return false;
    // True only when a step was taken, that is when the step behind Shown has moved on.
    if (nowMs - m_lastStepMs < kMinStepMs) return false;
    ++m_nStep;
    m_lastStepMs = nowMs;
    return true;
}

OverlayColour CMenuItemColour::Shown() const { return BlendColourStep(m_from, m_target, m_nStep); }

OverlayRect MenuItemTextRect(int item) { return Scaled(26, 15 + 27 * item, 110, 27); }

// Rows are scaled edge by edge so that neighbours meet without a gap at any rate.
OverlayRect MenuItemRect(int item) {
    const int top = ScaleLayout(15 + 27 * item);
    return OverlayRect{0, top, ScaleLayout(kMenuDesignWidth), ScaleLayout(15 + 27 * (item + 1)) - top};
}

int MenuItemAt(int x, int y) {
    for (int item = 0; item < kMenuItemCount; ++item) {
        if (MenuItemRect(item).Contains(x, y)) return item;
    }
    return -1;
}

OverlayColour MenuItemTarget(int item, int highlighted, int hovered) {
    // The keyboard highlight wins over the hover when both fall on one item.
    if (item == highlighted) return kMenuHighlightColour;
    if (item == hovered) return kMenuHoverColour;
    return kMenuPlainColour;
}

MenuKeyResult MenuKey(unsigned int virtualKey, int highlighted) {
    switch (virtualKey) {
        case kKeyEnter: return {MenuKeyAction::Choose, highlighted};
        case kKeyEscape: return {MenuKeyAction::Close, highlighted};
        case kKeyUp:
        case kKeyDown: {
            // Clamped, not wrapped: Up on item 0 or Down on the last item gives Unchanged.
            const int moved = std::clamp(highlighted + (virtualKey == kKeyUp ? -1 : 1), 0, kMenuItemCount - 1);
            return {moved == highlighted ? MenuKeyAction::Unchanged : MenuKeyAction::Moved, moved};
        }
        default: return {MenuKeyAction::PassOn, highlighted};
    }
}

int AnswerForButton(int buttonId, MessageKind kind) {
    if (kind == MessageKind::Tell) {
        // A Tell box has no No button: yes and close both acknowledge, and any other id gives -1.
        return buttonId == kMessageYesId || buttonId == kMessageCloseId ? kAnswerAcknowledged : -1;
    }
    switch (buttonId) {
        case kMessageYesId: return kAnswerYes;
        case kMessageNoId: return kAnswerNo;
        case kMessageCloseId: return kAnswerClosed;
        default: return -1;
    }
}

OverlayRect MessageBoxRect(int coveredWidth, int coveredHeight) {
    const int width = ScaleLayout(kMessageBoxDesignWidth);
    const int height = ScaleLayout(kMessageBoxDesignHeight);
    return OverlayRect{(coveredWidth - width) / 2, (coveredHeight - height) / 2, width, height};
}

OverlayRect MessageYesRect() { return Scaled(195, 155, 180, 50); }
OverlayRect MessageNoRect() { return Scaled(355, 155, 180, 50); }
OverlayRect MessageOkRect() { return Scaled((kMessageBoxDesignWidth - 180) / 2, 155, 180, 50); }
OverlayRect MessageCloseRect() {
    // Its left is the scaled width less a scaled 44, so it keeps its distance from the right edge
    // at any scale.
    return OverlayRect{ScaleLayout(kMessageBoxDesignWidth) - ScaleLayout(44), ScaleLayout(11), ScaleLayout(25),
                       ScaleLayout(25)};
}
OverlayRect MessageLabelRect() { return Scaled(19, 1, 141, 40); }
OverlayRect MessageTextRect() { return Scaled(40, 42, 475, 95); }

MessageKeyResult MessageKey(unsigned int virtualKey, bool shift, int focus, MessageKind kind) {
    focus = std::clamp(focus, 0, kFocusCount - 1);
    if (kind == MessageKind::Tell) {
        // Focus 1 becomes 2, so Tab toggles between 0 and 2 by 2 - focus, and every answering key
        // acknowledges.
        focus = focus == 0 ? 0 : 2;  // there is no "no" button
        switch (virtualKey) {
            case kKeyTab: return {MessageKeyAction::MoveFocus, 2 - focus, -1};
            case kKeyEnter:
            case kKeySpace:
            case kKeyEscape: return {MessageKeyAction::Answer, focus, kAnswerAcknowledged};
            default: return {MessageKeyAction::None, focus, -1};
        }
    }
    switch (virtualKey) {
        case kKeyTab: {
            // Shift+Tab adds 2, which is one step back modulo 3: focus 0 goes to 2.
            const int next = (focus + (shift ? kFocusCount - 1 : 1)) % kFocusCount;
            return {MessageKeyAction::MoveFocus, next, -1};
        }
        case kKeyEnter:
        case kKeySpace: return {MessageKeyAction::Answer, focus, AnswerForButton(MessageButtonIdForFocus(focus))};
        case kKeyEscape: return {MessageKeyAction::Answer, focus, kAnswerClosed};
        default: return {MessageKeyAction::None, focus, -1};
    }
}

int MessageButtonIdForFocus(int focus) {
    static constexpr int kIds[kFocusCount] = {kMessageYesId, kMessageNoId, kMessageCloseId};
    // A focus out of range is clamped to yes or close.
    return kIds[std::clamp(focus, 0, kFocusCount - 1)];
}

std::wstring PromptTextKey(int promptNumber) {
    if (promptNumber < 0) return {};
    // Prompt number 2 reads IDS_PROMPT_3; a negative number gives an empty key.
    return text::Format(L"IDS_PROMPT_%d", promptNumber + 1);
}
