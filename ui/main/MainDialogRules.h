// The main window's decisions as plain code: which profiles the five tabs show and which carries the applied
// mark, how many key tabs there are, what the command buttons offer while the working copy is modified,
// what an answer to a save prompt does, and how the apply progress moves. The window (app/TapforgeDlg) asks these and
// does the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/device/ApplyProtocol.h"
#include "core/profile/ProfileTypes.h"
#include "ui/main/OverlayRules.h"

inline constexpr int kProfileTabCount = 5;
inline constexpr int kKeyTabMax = 5;

// The position of the profile on the first tab: the applied profile is kept on a visible tab, on the last
// one when it lies beyond the first five.
int FirstShownProfile(int applyIndex);

// How many of the five tabs show a profile of a list of profileCount from firstShown on.
int ShownProfileTabs(size_t profileCount, int firstShown);

// The tab showing position, or -1 when that position is not on a shown tab.
int TabOfPosition(int position, int firstShown, int shownTabs);

// The tab selected at start-up (the applied profile's, or the first) and the value the selection holds
// before it is made, chosen to differ so that the selection always loads the profile.
struct StartupTabChoice {
    unsigned presetSelected;
    unsigned select;
};
StartupTabChoice StartupTabSelection(int applyIndex, int firstShown);

// The number of key tabs: the controller's reported count when it is 1..5, otherwise 5.
int KeyTabCount(int reportedKeyCount);

// The list position of the profile whose Profile.ini number is number, or -1 when no loaded profile carries
// it (its file may be missing, or the number is 0 or beyond the list).
int PositionOfProfileNumber(const std::vector<PROFILE_RECORD>& profiles, uint32_t number);

// What Save and Restore offer: while modified, Restore always and Save unless the selected tab shows the
// applied profile (its changes are stored by Apply); nothing otherwise.
struct CommandOffer {
    bool save;
    bool restore;
};
CommandOffer CommandsWhenModified(bool modified, unsigned selectedTab, unsigned appliedTab);

// The prompt raised before a pending action and what an answer does.
enum PromptAction : int { kPromptNone = 0, kPromptSwitchTab = 1, kPromptOpenProfiles = 2, kPromptExit = 3 };
// The answers are the message box's: kAnswerNo, kAnswerYes and kAnswerClosed (ui/main/OverlayRules.h).
// The message box number for an action (2 for switching or opening profile management, 3 for exit) and the
// text number it shows ("IDS_PROMPT_%d": 3 and 4).
int PromptNumberFor(int promptAction);
int PromptTextNumber(int promptNumber);

struct PromptDecision {
    bool save = false;           // store the working copy in the list and its file
    bool applyThenAct = false;   // apply through the worker, then act once the progress display closed
    bool discard = false;        // reload the selected profile, dropping the changes
    int action = kPromptNone;    // the pending action to carry out now (or after the apply)
    bool unknownAction = false;  // the pending action is not one of the three: logged, nothing done
};
// own: the box was the dialog's; modified: m_bProfileModified; selectedIsApplied: the selected tab shows the
// applied profile and the selected position is in the list.
PromptDecision DecidePromptAnswer(bool own, int answer, bool modified, int promptAction, bool selectedIsApplied);

// What the main window does once the thing it waits for has ended: a question's answer, the apply that a
// "yes" started, the profile window's closing, or the stop of an apply that a close asked for. One value:
// a later wait replaces an earlier one, so a close during an apply that a question started exits rather
// than carry out the question's action.
struct PendingAction {
    enum class Until { Nothing, Answer, ApplyEnd, ProfileWindowClosed, ApplyStopped };
    Until until = Until::Nothing;
    int action = kPromptNone;  // what follows: a PromptAction (kPromptExit for every exit)
    unsigned tab = 0;          // for kPromptSwitchTab: the tab to show
    bool asAltF4 = false;      // an exit after the profile window: as Alt+F4 (no question), else as Close

    // The question before action (and, to switch, the tab to show) waits for its answer.
    static PendingAction AskFirst(int action, unsigned tab = 0) { return {Until::Answer, action, tab, false}; }
    // The answer said yes for the applied profile: action follows the apply.
    static PendingAction AfterApply(int action, unsigned tab) { return {Until::ApplyEnd, action, tab, false}; }
    static PendingAction ExitAfterProfileWindow(bool altF4) {
        return {Until::ProfileWindowClosed, kPromptExit, 0, altF4};
    }
    static PendingAction ExitWhenApplyStopped() { return {Until::ApplyStopped, kPromptExit, 0, false}; }

    bool Waits(Until what) const { return until == what; }
    // The wait for what has ended: the action it held, and nothing pending any more. When the value waits
    // for something else, an empty action and the value stays.
    PendingAction Take(Until what) {
        if (until != what) return PendingAction();
        PendingAction taken = *this;
        *this = PendingAction();
        return taken;
    }
};

// The apply progress: 0..98 in steps of 2 per 20 ms tick, held at 98..99 while the worker runs, 100 when the
// worker has ended, closing from 102 and closed at 110. A hold longer than 60 s after the worker started is
// a timeout.
inline constexpr int kProgressStep = 2;
inline constexpr int kProgressHold = 98;
inline constexpr int kProgressDone = 100;
inline constexpr int kProgressTimedOut = 102;
inline constexpr int kProgressClosed = 110;
inline constexpr uint32_t kApplyTimeoutMs = 60000;
inline constexpr unsigned kProgressTimerMs = 20;

struct ProgressTick {
    bool complete = false;  // v was 100: run the completion steps
    int shown = -1;         // the value to show, or -1 (values above 100 are not shown)
    bool timeout = false;   // the hold lasted too long: tell the user, close without the completion steps
    int next = 0;           // the value for the next tick
    bool close = false;     // remove the display and stop the timer
};
ProgressTick NextProgressTick(int value, uint32_t elapsedSinceWorkerStartMs);

// The message shown when an apply did not reach the keyboard: the language text key of why it failed.
const wchar_t* ApplyFailureTextKey(ApplyOutcome outcome);
