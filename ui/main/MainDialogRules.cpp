/*
 * Plain functions for the main window's tab, prompt and apply-progress choices; none keeps state,
 * so each result follows from its arguments alone. The profile-tab ones chain: FirstShownProfile
 * gives the first shown position that ShownProfileTabs, TabOfPosition and StartupTabSelection
 * take.
 */
#include "ui/main/MainDialogRules.h"

#include <algorithm>

int FirstShownProfile(int applyIndex) {
    // Once the applied profile lies beyond the five tabs it goes on the last one: applyIndex 7
    // gives 3, and tabs 0..4 show positions 3..7.
    return applyIndex >= kProfileTabCount ? applyIndex - (kProfileTabCount - 1) : 0;
}

int ShownProfileTabs(size_t profileCount, int firstShown) {
    if (firstShown < 0) return 0;
    // Computed in 64 bits so that a firstShown past the end gives a negative count, clamped to 0,
    // rather than wrapping; 7 profiles from 3 give 4 tabs.
    const int64_t left = static_cast<int64_t>(profileCount) - firstShown;
    return static_cast<int>(std::clamp<int64_t>(left, 0, kProfileTabCount));
}

int TabOfPosition(int position, int firstShown, int shownTabs) {
    const int tab = position - firstShown;
    return (position >= 0 && tab >= 0 && tab < shownTabs) ? tab : -1;
}

StartupTabChoice StartupTabSelection(int applyIndex, int firstShown) {
    int x = applyIndex - firstShown;
    if (x < 0 || x >= kProfileTabCount) x = 0;
    const unsigned select = static_cast<unsigned>(x);
    // Tab 0 presets 1, and any other tab presets one less than itself.
    return {select > 0 ? select - 1 : 1u, select};
}

int KeyTabCount(int reportedKeyCount) {
    return (reportedKeyCount >= 1 && reportedKeyCount <= kKeyTabMax) ? reportedKeyCount : kKeyTabMax;
}

int PositionOfProfileNumber(const std::vector<PROFILE_RECORD>& profiles, uint32_t number) {
    // Number 0 returns before the scan, so no record matches it; among duplicate numbers the first
    // position wins.
    if (number == 0) return -1;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].dwIndex == number) return static_cast<int>(i);
    }
    return -1;
}

CommandOffer CommandsWhenModified(bool modified, unsigned selectedTab, unsigned appliedTab) {
    if (!modified) return {false, false};
    return {selectedTab != appliedTab, true};
}

int PromptNumberFor(int promptAction) { return promptAction == kPromptExit ? 3 : 2; }

int PromptTextNumber(int promptNumber) { return promptNumber + 1; }

PromptDecision DecidePromptAnswer(bool own, int answer, bool modified, int promptAction, bool selectedIsApplied) {
    PromptDecision decision;
    if (!own || answer == kAnswerClosed) return decision;  // the box only closes
    const bool known =
        promptAction == kPromptSwitchTab || promptAction == kPromptOpenProfiles || promptAction == kPromptExit;
    if (modified) {
        if (answer == kAnswerYes) {
            decision.save = true;
            // The applied profile's changes only count once the keyboard holds them: apply first, act after.
            decision.applyThenAct = selectedIsApplied && known;
        } else {
            decision.discard = true;
        }
    }
    // A yes on a modified copy with an unknown action still saves, but applyThenAct stays false
    // and action is kPromptNone; an unmodified copy neither saves nor discards.
    decision.unknownAction = !known;
    decision.action = known ? promptAction : kPromptNone;
    return decision;
}

ProgressTick NextProgressTick(int value, uint32_t elapsedSinceWorkerStartMs) {
    ProgressTick tick;
    tick.complete = value == kProgressDone;
    if (value >= 0 && value <= kProgressDone) tick.shown = value;
    // The timeout is tested only at 98; its next value 102 skips 100, so the closing ticks run
    // without the completion steps.
    if (value == kProgressHold && elapsedSinceWorkerStartMs > kApplyTimeoutMs) {
        tick.timeout = true;
        tick.next = kProgressTimedOut;
    } else if (value < kProgressHold || value >= kProgressDone) {
        tick.next = value + kProgressStep;
    } else {
        tick.next = value;  // 98 and 99 hold while the worker runs
    }
    tick.close = tick.next >= kProgressClosed;
    return tick;
}

const wchar_t* ApplyFailureTextKey(ApplyOutcome outcome) {
    switch (outcome) {
        case ApplyOutcome::Applied: return nullptr;
        case ApplyOutcome::NoKeyboard:
        case ApplyOutcome::NotOpened: return L"IDS_APPLY_FAIL_1";
        case ApplyOutcome::ReportTooShort: return L"IDS_APPLY_FAIL_2";
        case ApplyOutcome::NotAcknowledged:
        case ApplyOutcome::TransferIncomplete: return L"IDS_APPLY_FAIL_3";
        case ApplyOutcome::NoProfile: return L"IDS_APPLY_FAIL_4";
        case ApplyOutcome::Stopped: return nullptr;  // stopped for the close: nothing to tell
    }
    return L"IDS_APPLY_FAIL_3";
}
