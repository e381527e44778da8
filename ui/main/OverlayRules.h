// The decisions of the editor's small overlay windows as plain code: the five-step fades of the recording
// mask and the message box, the key-type menu's item colours and their five-step transitions, its selection
// and key rules, the message box's layout, answers and keys, and the text key of a prompt. The windows are
// CMaskWnd, CMenuWnd, CMessageWnd and CMoveWnd (win32/Overlays.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The overlays post WM_ACTION_CLOSEMESSAGE (wParam the owner, lParam the answer) and WM_ACTION_MENUCHANGE
// (wParam the menu, lParam key x 10 + type); WM_ACTION_SHOWMESSAGE asks for a box.
#include "ui/toolkit/ApplicationMessages.h"

// Five frames at step x 255 / 5 (51, 102, 153, 204, 255): the first is drawn when the fade starts, one more
// on each tick; the tick that draws 255 is the last, and ticks after it draw nothing.
class COverlayFade {
public:
    static constexpr int kSteps = 5;
    // Restarts at step 1; the alpha of the first frame.
    int Start();
    struct Tick {
        int alpha;      // the frame to draw; -1 when the fade has already ended
        bool finished;  // stop the timer after drawing this frame
    };
    Tick Next();
    bool Running() const { return m_nStep > 0 && m_nStep <= kSteps; }

private:
    int m_nStep = 0;  // the step of the next frame; 0 before the start
};

// An opaque colour as 0xAARRGGBB.
using OverlayColour = uint32_t;
inline constexpr OverlayColour kMenuHighlightColour = 0xFFFC1400;  // 252, 20, 0
inline constexpr OverlayColour kMenuHoverColour = 0xFFFFFFFF;      // 255, 255, 255
inline constexpr OverlayColour kMenuPlainColour = 0xFFE5E5E5;      // 229, 229, 229
// Each channel old x (1 - s / 5) + new x s / 5, rounded to the nearest (s 0..5).
OverlayColour BlendColourStep(OverlayColour from, OverlayColour to, int step);

// One item's colour: a target and a transition to it in five steps, at most one step per tick and the
// steps at least kMinStepMs apart.
class CMenuItemColour {
public:
    static constexpr uint32_t kMinStepMs = 37;
    // A new target: while visible it blends from the colour shown now; while hidden it is set at once. Nothing
    // changes when the target is the current one.
    void SetTarget(OverlayColour target, bool animate, uint32_t nowMs);
    // One tick of the menu's timer: true when the shown colour changed.
    bool Tick(uint32_t nowMs);
    OverlayColour Shown() const;
    OverlayColour Target() const { return m_target; }
    bool Running() const { return m_nStep < 5; }

private:
    OverlayColour m_from = kMenuPlainColour;
    OverlayColour m_target = kMenuPlainColour;
    int m_nStep = 5;  // 5: arrived
    uint32_t m_lastStepMs = 0;
};

// The key-type menu's items (0 macro, 1 application, 2 website) in design units inside the menu.
inline constexpr int kMenuItemCount = 3;
inline constexpr int kMenuDesignWidth = 180;
inline constexpr int kMenuDesignHeight = 99;
struct OverlayRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const OverlayRect&) const = default;
};
// Item i's text box: 26, 15 + 27 i, 110 x 27 (pixels through ScaleLayout).
OverlayRect MenuItemTextRect(int item);
// Item i's rectangle for the mouse: the whole width of the menu over the item's 27-unit row.
OverlayRect MenuItemRect(int item);
// The item under the point (menu pixels), -1 for none.
int MenuItemAt(int x, int y);
// The colour item i should have: highlighted, hovered or plain (the highlight wins over the hover).
OverlayColour MenuItemTarget(int item, int highlighted, int hovered);

// What a key does to the open menu.
enum class MenuKeyAction { Choose, Close, Moved, Unchanged, PassOn };
struct MenuKeyResult {
    MenuKeyAction action;
    int highlighted;  // after the key
};
// Enter chooses the highlighted item, Esc closes, Up and Down move the highlight clamped to 0..2 (Unchanged at
// either end), any other key goes on to the menu's owner. Keys are Windows virtual-key codes.
MenuKeyResult MenuKey(unsigned int virtualKey, int highlighted);
// lParam of WM_ACTION_MENUCHANGE.
inline long MenuChoiceParam(int key, int type) { return key * 10 + type; }

// The message box: buttons, answers and layout (design units relative to the box, through ScaleLayout).
inline constexpr int kMessageBoxDesignWidth = 553;
inline constexpr int kMessageBoxDesignHeight = 218;
inline constexpr int kMessageYesId = 32894;
inline constexpr int kMessageNoId = 32895;
inline constexpr int kMessageCloseId = 32896;
inline constexpr int kAnswerNo = 0;
inline constexpr int kAnswerYes = 1;
inline constexpr int kAnswerClosed = 2;
// What a box is for: a question (yes, no and close) or a message it only tells (one button captioned
// "IDS_OK" in the middle, and close). Every way out of a told message answers kAnswerAcknowledged.
enum class MessageKind { Question, Tell };
inline constexpr int kAnswerAcknowledged = 3;
// The answer of a button id; -1 for an id the box of that kind does not have (a told message's one button
// has the yes button's id).
int AnswerForButton(int buttonId, MessageKind kind = MessageKind::Question);
// The windows an answer goes to: the owner, and the dialog as well when it is not the owner (a missing
// owner leaves the dialog alone).
template <typename Window>
std::vector<Window> AnswerTargets(Window owner, Window dialog) {
    std::vector<Window> targets;
    if (owner) targets.push_back(owner);
    if (dialog && dialog != owner) targets.push_back(dialog);
    return targets;
}

// The box centred in the covered area: left = (width - box width) / 2, top = (height - box height) / 2.
OverlayRect MessageBoxRect(int coveredWidth, int coveredHeight);
OverlayRect MessageYesRect();    // 195, 155, 180 x 50
OverlayRect MessageNoRect();     // 355, 155, 180 x 50
OverlayRect MessageOkRect();     // a told message's one button, centred: (553 - 180) / 2 = 186, 155, 180 x 50
OverlayRect MessageCloseRect();  // box width - 44, 11, 25 x 25 (in pixels: the box's pixel width - ScaleLayout(44))
OverlayRect MessageLabelRect();  // the label box inside a yes/no button: 19, 1, 141 x 40
OverlayRect MessageTextRect();   // the prompt: 40, 42, 475 x 95

// The keyboard of the box: Tab and Shift+Tab move between yes, no and close (in that order, wrapping); Enter
// and Space answer with the button that has the keyboard; Esc answers "closed". A told message has the
// buttons 0 (its one button) and 2 (close): Tab and Shift+Tab move between them, and Enter, Space and Esc
// acknowledge whichever has the keyboard.
enum class MessageKeyAction { Answer, MoveFocus, None };
struct MessageKeyResult {
    MessageKeyAction action;
    int focus;   // the button with the keyboard after the key (0 yes, 1 no, 2 close)
    int answer;  // for Answer
};
MessageKeyResult MessageKey(unsigned int virtualKey, bool shift, int focus, MessageKind kind = MessageKind::Question);
// The button id of a focus index (0 yes, 1 no, 2 close).
int MessageButtonIdForFocus(int focus);

// "IDS_PROMPT_%d" with the prompt number plus one; empty for a negative number.
std::wstring PromptTextKey(int promptNumber);

// The drag picture's constant opacity.
inline constexpr int kDragPictureAlpha = 76;
