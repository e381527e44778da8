#include <gtest/gtest.h>

#include "ui/main/MainDialogRules.h"

namespace {

std::vector<PROFILE_RECORD> ProfilesNumbered(std::initializer_list<uint32_t> numbers) {
    std::vector<PROFILE_RECORD> profiles;
    for (uint32_t n : numbers) {
        PROFILE_RECORD profile;
        profile.dwIndex = n;
        profiles.push_back(profile);
    }
    return profiles;
}

TEST(MainDialogRulesTest, TabsFollowTheAppliedProfile) {
    struct Case {
        size_t profiles;
        int applyIndex;
        int firstShown, shownTabs, markedTab;
        StartupTabChoice choice;
    } cases[] = {
        {7, 4, 0, 5, 4, {3, 4}},  // the fifth applied: profiles 1..5, mark on the last tab
        {7, 6, 2, 5, 4, {3, 4}},  // the seventh applied: profiles 3..7
        {7, 5, 1, 5, 4, {3, 4}},
        {3, 0, 0, 3, 0, {1, 0}},  // the first applied: the preset differs from the tab to load
        {3, 2, 0, 3, 2, {1, 2}},
        {1, 0, 0, 1, 0, {1, 0}},
        {0, 0, 0, 0, -1, {1, 0}},   // an empty list shows no tab and marks none
        {4, -1, 0, 4, -1, {1, 0}},  // no applied profile: the first tab is selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profiles << " profiles, applied " << c.applyIndex);
        const int first = FirstShownProfile(c.applyIndex);
        EXPECT_EQ(first, c.firstShown);
        const int shown = ShownProfileTabs(c.profiles, first);
        EXPECT_EQ(shown, c.shownTabs);
        EXPECT_EQ(TabOfPosition(c.applyIndex, first, shown), c.markedTab);
        const StartupTabChoice choice = StartupTabSelection(c.applyIndex, first);
        EXPECT_EQ(choice.select, c.choice.select);
        EXPECT_EQ(choice.presetSelected, c.choice.presetSelected);
        EXPECT_NE(choice.select, choice.presetSelected);
    }
}

TEST(MainDialogRulesTest, PositionsOffTheShownTabsHaveNoTab) {
    EXPECT_EQ(TabOfPosition(1, 2, 5), -1);  // before the first shown profile
    EXPECT_EQ(TabOfPosition(7, 2, 5), -1);  // after the fifth tab
    EXPECT_EQ(TabOfPosition(5, 2, 3), -1);  // on a hidden tab of a short list
    EXPECT_EQ(TabOfPosition(4, 2, 3), 2);
    EXPECT_EQ(TabOfPosition(-1, 0, 5), -1);
    EXPECT_EQ(TabOfPosition(6, 2, 5), 4);
}

TEST(MainDialogRulesTest, KeyTabsComeFromTheReportedCount) {
    const int expected[][2] = {{1, 1}, {3, 3}, {5, 5}, {0, 5}, {6, 5}, {-2, 5}, {255, 5}};
    for (const auto& [reported, tabs] : expected) EXPECT_EQ(KeyTabCount(reported), tabs) << reported;
}

TEST(MainDialogRulesTest, ProfileNumbersMapToTheProfileCarryingThem) {
    // Profile 2's file is missing: the list holds numbers 1, 3, 4.
    const auto profiles = ProfilesNumbered({1, 3, 4});
    EXPECT_EQ(PositionOfProfileNumber(profiles, 1), 0);
    EXPECT_EQ(PositionOfProfileNumber(profiles, 3), 1);
    EXPECT_EQ(PositionOfProfileNumber(profiles, 4), 2);
    EXPECT_EQ(PositionOfProfileNumber(profiles, 2), -1);
    EXPECT_EQ(PositionOfProfileNumber(profiles, 0), -1);
    EXPECT_EQ(PositionOfProfileNumber(profiles, 5), -1);
    EXPECT_EQ(PositionOfProfileNumber({}, 1), -1);
}

TEST(MainDialogRulesTest, SaveIsNotOfferedForTheAppliedProfile) {
    EXPECT_FALSE(CommandsWhenModified(false, 1, 2).save);
    EXPECT_FALSE(CommandsWhenModified(false, 1, 2).restore);
    EXPECT_TRUE(CommandsWhenModified(true, 1, 2).save);
    EXPECT_TRUE(CommandsWhenModified(true, 1, 2).restore);
    EXPECT_FALSE(CommandsWhenModified(true, 2, 2).save);
    EXPECT_TRUE(CommandsWhenModified(true, 2, 2).restore);
}

TEST(MainDialogRulesTest, PromptNumbersAndTexts) {
    EXPECT_EQ(PromptNumberFor(kPromptSwitchTab), 2);
    EXPECT_EQ(PromptNumberFor(kPromptOpenProfiles), 2);
    EXPECT_EQ(PromptNumberFor(kPromptExit), 3);
    EXPECT_EQ(PromptTextNumber(2), 3);
    EXPECT_EQ(PromptTextNumber(3), 4);
}

TEST(MainDialogRulesTest, PromptAnswers) {
    struct Case {
        bool own;
        int answer;
        bool modified;
        int action;
        bool selectedIsApplied;
        bool save, applyThenAct, discard;
        int actNow;
        bool unknown;
    } cases[] = {
        // Closed without an answer, or another window's box: nothing but closing.
        {true, kAnswerClosed, true, kPromptExit, false, false, false, false, kPromptNone, false},
        {false, kAnswerYes, true, kPromptExit, false, false, false, false, kPromptNone, false},
        // Yes on a profile that is not applied: save, then act at once.
        {true, kAnswerYes, true, kPromptSwitchTab, false, true, false, false, kPromptSwitchTab, false},
        {true, kAnswerYes, true, kPromptExit, false, true, false, false, kPromptExit, false},
        // Yes on the applied profile: save, apply through the worker, act when it is over.
        {true, kAnswerYes, true, kPromptExit, true, true, true, false, kPromptExit, false},
        {true, kAnswerYes, true, kPromptOpenProfiles, true, true, true, false, kPromptOpenProfiles, false},
        // No: drop the changes, then act.
        {true, kAnswerNo, true, kPromptSwitchTab, true, false, false, true, kPromptSwitchTab, false},
        {true, kAnswerNo, true, kPromptOpenProfiles, false, false, false, true, kPromptOpenProfiles, false},
        // Nothing modified any more: only act.
        {true, kAnswerYes, false, kPromptExit, true, false, false, false, kPromptExit, false},
        // An unknown pending action does nothing beyond the answer.
        {true, kAnswerNo, true, 7, false, false, false, true, kPromptNone, true},
        {true, kAnswerYes, true, 0, true, true, false, false, kPromptNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << " answer " << c.answer << " modified " << c.modified
                                        << " action " << c.action << " applied " << c.selectedIsApplied);
        const PromptDecision d = DecidePromptAnswer(c.own, c.answer, c.modified, c.action, c.selectedIsApplied);
        EXPECT_EQ(d.save, c.save);
        EXPECT_EQ(d.applyThenAct, c.applyThenAct);
        EXPECT_EQ(d.discard, c.discard);
        EXPECT_EQ(d.action, c.actNow);
        EXPECT_EQ(d.unknownAction, c.unknown);
    }
}

// Runs the progress from 0 with the worker ending (value forced to 100) at tick doneAt, or never when
// doneAt is negative; returns the ticks until the display closed and what happened on the way.
struct ProgressRun {
    int ticks = 0;
    int completions = 0;
    int timeouts = 0;
    std::vector<int> shown;
};
ProgressRun RunProgress(int doneAt, uint32_t msPerTick = kProgressTimerMs) {
    ProgressRun run;
    int value = 0;
    for (int tick = 0; tick < 100000; ++tick) {
        if (tick == doneAt) value = kProgressDone;
        const ProgressTick step = NextProgressTick(value, static_cast<uint32_t>(tick) * msPerTick);
        ++run.ticks;
        run.completions += step.complete;
        run.timeouts += step.timeout;
        if (step.shown >= 0) run.shown.push_back(step.shown);
        value = step.next;
        if (step.close) break;
    }
    return run;
}

TEST(MainDialogRulesTest, ProgressRunsToTheHoldThenCompletesOnce) {
    const ProgressRun run = RunProgress(200);
    EXPECT_EQ(run.completions, 1);
    EXPECT_EQ(run.timeouts, 0);
    // 0, 2, ..., 98 over 50 ticks, 98 held, then 100 shown once; 102..108 closing; closed at 110.
    ASSERT_GE(run.shown.size(), 51u);
    EXPECT_EQ(run.shown[0], 0);
    EXPECT_EQ(run.shown[49], 98);
    EXPECT_EQ(run.shown.back(), 100);
    EXPECT_EQ(run.ticks, 200 + 1 + 4);
}

TEST(MainDialogRulesTest, AQuickWorkerJumpsToDone) {
    const ProgressRun run = RunProgress(3);
    EXPECT_EQ(run.completions, 1);
    EXPECT_EQ(run.shown, (std::vector<int>{0, 2, 4, 100}));
    EXPECT_EQ(run.ticks, 3 + 1 + 4);  // the display closes five ticks after the completion
}

TEST(MainDialogRulesTest, AWorkerThatNeverEndsTimesOutAfterSixtySeconds) {
    const ProgressRun run = RunProgress(-1);
    EXPECT_EQ(run.completions, 0);
    EXPECT_EQ(run.timeouts, 1);
    EXPECT_EQ(run.shown.back(), 98);
    // The first tick past 60 s (3001 ticks of 20 ms), then 102..108 close it.
    EXPECT_EQ(run.ticks, 3001 + 1 + 4);
    // The hold band never times out before 60 s.
    EXPECT_FALSE(NextProgressTick(kProgressHold, kApplyTimeoutMs).timeout);
    EXPECT_FALSE(NextProgressTick(99, kApplyTimeoutMs + 1).timeout);
    EXPECT_EQ(NextProgressTick(99, kApplyTimeoutMs + 1).next, 99);
}

TEST(MainDialogRulesTest, EveryFailedOutcomeHasAMessage) {
    EXPECT_EQ(ApplyFailureTextKey(ApplyOutcome::Applied), nullptr);
    for (ApplyOutcome outcome :
         {ApplyOutcome::NoKeyboard, ApplyOutcome::NotOpened, ApplyOutcome::ReportTooShort,
          ApplyOutcome::NotAcknowledged, ApplyOutcome::TransferIncomplete, ApplyOutcome::NoProfile}) {
        ASSERT_NE(ApplyFailureTextKey(outcome), nullptr) << static_cast<int>(outcome);
    }
    EXPECT_STRNE(ApplyFailureTextKey(ApplyOutcome::NoKeyboard), ApplyFailureTextKey(ApplyOutcome::NotAcknowledged));
}

// One pending action: it is taken only by the end of what it waits for, and a later wait replaces it.
TEST(MainDialogRules, APendingActionIsTakenByTheEndItWaitsFor) {
    using Until = PendingAction::Until;
    PendingAction pending = PendingAction::AskFirst(kPromptSwitchTab, 3);
    EXPECT_EQ(pending.Take(Until::ApplyEnd).action, kPromptNone);  // not what it waits for: it stays
    ASSERT_TRUE(pending.Waits(Until::Answer));
    const PendingAction answered = pending.Take(Until::Answer);
    EXPECT_EQ(answered.action, kPromptSwitchTab);
    EXPECT_EQ(answered.tab, 3u);
    EXPECT_TRUE(pending.Waits(Until::Nothing));

    // A close during the apply a "yes" started: the exit replaces the switch.
    pending = PendingAction::AfterApply(kPromptSwitchTab, 1);
    pending = PendingAction::ExitWhenApplyStopped();
    EXPECT_EQ(pending.Take(Until::ApplyEnd).action, kPromptNone);
    EXPECT_EQ(pending.Take(Until::ApplyStopped).action, kPromptExit);

    pending = PendingAction::ExitAfterProfileWindow(true);
    const PendingAction exit = pending.Take(Until::ProfileWindowClosed);
    EXPECT_EQ(exit.action, kPromptExit);
    EXPECT_TRUE(exit.asAltF4);
}

}  // namespace
