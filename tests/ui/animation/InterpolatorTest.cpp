// The interpolator on a clock the test moves: transition curves, the storyboard status sequence, the
// timer's end detection, and a unit's pause, finish and stop.
#include <gtest/gtest.h>

#include <vector>

#include "AnimationTestSupport.h"
#include "ui/toolkit/animation/Animation.h"
#include "ui/toolkit/animation/UIAnimation.h"

namespace {

using animation_test::ManualClockTest;
using animation_test::Recorder;

// Each curve is evaluated directly, with 10 as its start value and no clock involved.
TEST(AnimationTransitionTest, ValuesAlongEachCurve) {
    // Every curve starts from 10; accelerate-decelerate 0.5 / 0.5 covers 1/8 of the way in the first
    // quarter, half at the middle, 7/8 at three quarters; 0.25 / 0.25 is linear between 0.25 and 0.75.
    struct Case {
        const char* name;
        // The owning pointer makes Case move-only, which push_back of a braced temporary allows.
        std::unique_ptr<CUIAnimationTransition> transition;
        double elapsed;
        double expected;
    };
    std::vector<Case> cases;
    cases.push_back({"constant", std::make_unique<CUIConstantTransition>(1.0), 0.7, 10});
    // A quarter of the 0.4 s covers a quarter of the way from 10 to 30, which gives 15.
    cases.push_back({"linear mid", std::make_unique<CUILinerTransition>(0.4, 30), 0.1, 15});
    cases.push_back({"linear end", std::make_unique<CUILinerTransition>(0.4, 30), 0.4, 30});
    // The way to cover is 80: 1/8 of 80 is 10, giving 20; half of 80 is 40, giving 50; 7/8 of 80
    // is 70, giving 80.
    cases.push_back({"ad 1/4", std::make_unique<CUIAccelerateDecelerateTransition>(0.4, 90, 0.5, 0.5), 0.1, 20});
    cases.push_back({"ad 1/2", std::make_unique<CUIAccelerateDecelerateTransition>(0.4, 90, 0.5, 0.5), 0.2, 50});
    cases.push_back({"ad 3/4", std::make_unique<CUIAccelerateDecelerateTransition>(0.4, 90, 0.5, 0.5), 0.3, 80});
    cases.push_back({"ad end", std::make_unique<CUIAccelerateDecelerateTransition>(0.4, 90, 0.5, 0.5), 0.4, 90});
    // Peak speed 80 / (1 - 0.25) per second; at 0.5 s: 1/2 x 0.25 x peak + 0.25 x peak = 0.375 x peak.
    cases.push_back({"ad cruise", std::make_unique<CUIAccelerateDecelerateTransition>(1.0, 90, 0.25, 0.25), 0.5, 50});
    // With no acceleration or deceleration the curve is linear: a quarter of 80 is 20, giving 30.
    cases.push_back({"ad no ratios", std::make_unique<CUIAccelerateDecelerateTransition>(1.0, 90, 0, 0), 0.25, 30});
    // An instantaneous transition ignores the start value 10 and is at -4 from elapsed time 0.
    cases.push_back({"instantaneous", std::make_unique<CUIInstantaneousTransition>(-4), 0, -4});
    for (const Case& c : cases) {
        EXPECT_NEAR(c.transition->ValueAt(c.elapsed, 10), c.expected, 1e-9) << c.name;
    }
}

TEST(AnimationTransitionTest, LibraryRejectsImpossibleTransitions) {
    CUIAnimationTransitionLibrary library;
    CUIAnimationTransitionLibrary::Transition transition;
    // The library refuses negative durations, ratios that sum past 1 (0.6 + 0.5) and a negative
    // ratio.
    EXPECT_EQ(library.CreateLinearTransition(-0.1, 1, transition), E_INVALIDARG);
    EXPECT_EQ(library.CreateConstantTransition(-1, transition), E_INVALIDARG);
    EXPECT_EQ(library.CreateAccelerateDecelerateTransition(1, 1, 0.6, 0.5, transition), E_INVALIDARG);
    EXPECT_EQ(library.CreateAccelerateDecelerateTransition(1, 1, -0.1, 0.5, transition), E_INVALIDARG);
    // None of the four refusals sets the output transition.
    EXPECT_EQ(transition, nullptr);
    // Ratios that sum to exactly 1 are still accepted.
    EXPECT_EQ(library.CreateAccelerateDecelerateTransition(1, 1, 0.5, 0.5, transition), S_OK);
    EXPECT_NE(transition, nullptr);
}

// The interpolator's objects as a unit wires them, with every status and post-update written down.
class StoryboardTest : public ManualClockTest,
                       public CUIAnimationStoryboardEventHandler,
                       public CUIAnimationTimerEventHandler {
protected:
    // The timer drives the manager with the Disable idle behaviour, which the tests below observe
    // as the timer switching itself off once nothing is left; the storyboard holds one 0.2 s
    // linear transition of the variable from 0 to 100.
    void SetUp() override {
        ASSERT_EQ(m_timer.SetTimerUpdateHandler(&m_manager, TimerIdleBehavior::Disable), S_OK);
        // The fixture receives the timer's events itself, so OnPostUpdate runs after each manager
        // update.
        m_timer.SetTimerEventHandler(this);
        ASSERT_EQ(m_manager.CreateStoryboard(&m_storyboard), S_OK);
        m_storyboard->SetStoryboardEventHandler(this);
        ASSERT_EQ(m_manager.CreateAnimationVariable(0, &m_variable), S_OK);
        ASSERT_EQ(m_storyboard->AddTransition(m_variable, std::make_unique<CUILinerTransition>(0.2, 100)), S_OK);
    }
    // Only the new status is kept, stamped with the clock time at which it changed.
    void OnStoryboardStatusChanged(CUIAnimationStoryboard*, StoryboardStatus status, StoryboardStatus) override {
        m_statuses.push_back({status, m_clock.Now()});
    }
    // The timer state is read at the moment of the update, so the last update can already show the
    // timer switched off.
    void OnPostUpdate() override {
        double value = 0;
        m_variable->GetValue(&value);
        m_updates.push_back({value, m_timer.IsEnabled()});
    }
    struct Status {
        StoryboardStatus status;
        double time;
    };
    struct Update {
        double value;
        bool enabled;
    };
    CUIAnimationManager m_manager;
    CUIAnimationTimer m_timer{m_clock};
    CUIAnimationStoryboard* m_storyboard = nullptr;
    CUIAnimationVariable* m_variable = nullptr;
    std::vector<Status> m_statuses;
    std::vector<Update> m_updates;
};

TEST_F(StoryboardTest, PlaysThroughThePlatformStatusSequenceAndDisablesItsTimerAfterTheLastUpdate) {
    EXPECT_FALSE(m_timer.IsEnabled());
    // Scheduling enables the timer, but nothing ticks until the clock is advanced.
    ASSERT_EQ(m_storyboard->Schedule(0.1), S_OK);
    EXPECT_TRUE(m_timer.IsEnabled());
    // Eight ticks of 0.05 reach 0.4, past the start at 0.1 plus the 0.2 s transition.
    for (int i = 0; i < 8; ++i) m_clock.Advance(0.05);

    ASSERT_EQ(m_statuses.size(), 4u);
    EXPECT_EQ(m_statuses[0].status, StoryboardStatus::Scheduled);
    EXPECT_DOUBLE_EQ(m_statuses[0].time, 0.0);  // during Schedule
    EXPECT_EQ(m_statuses[1].status, StoryboardStatus::Playing);
    EXPECT_DOUBLE_EQ(m_statuses[1].time, 0.1);
    EXPECT_EQ(m_statuses[2].status, StoryboardStatus::Finished);
    // Finished comes at 0.3 = 0.1 scheduled start + 0.2 duration; Ready follows it, and its time
    // is not checked.
    EXPECT_DOUBLE_EQ(m_statuses[2].time, 0.3);
    EXPECT_EQ(m_statuses[3].status, StoryboardStatus::Ready);

    // Ticks at 0.05 .. 0.3, then the timer is off: the update at 0.3 is the last and reports it disabled.
    ASSERT_EQ(m_updates.size(), 6u);
    // The updates at 0.05 and 0.1 hold 0; after that each 0.05 tick adds 0.05 / 0.2 of 100, which
    // is 25.
    const double values[] = {0, 0, 25, 50, 75, 100};
    for (size_t i = 0; i < m_updates.size(); ++i) {
        EXPECT_NEAR(m_updates[i].value, values[i], 1e-9) << i;
        EXPECT_EQ(m_updates[i].enabled, i + 1 < m_updates.size()) << i;
    }
    double previous = 0, final = 0;
    m_variable->GetPreviousValue(&previous);
    m_variable->GetFinalValue(&final);
    // The previous value is the one from the update before the last.
    EXPECT_NEAR(previous, 75, 1e-9);
    EXPECT_EQ(final, 100);
    // No updates come at 0.35 and 0.4, because the timer is off and the clock has stopped.
    EXPECT_FALSE(m_clock.IsRunning());
}

TEST_F(StoryboardTest, AbandonCancelsBeforePlayingAndTruncatesWhilePlaying) {
    struct Case {
        double abandonAt;
        StoryboardStatus expected;
        double valueKept;
    };
    // Abandoned 0.05 s after scheduling, before its 0.1 start, the storyboard is cancelled with
    // the value at 0; abandoned at 0.2, it is 0.1 s into its 0.2 s transition and is truncated at
    // 50.
    for (const Case& c : {Case{0.05, StoryboardStatus::Cancelled, 0}, Case{0.2, StoryboardStatus::Truncated, 50}}) {
        // Each case rebuilds the storyboard and the variable on the same manager and timer; the
        // clock keeps its time, so the schedule is set relative to Now.
        SetUp();
        m_statuses.clear();
        m_storyboard->Schedule(m_clock.Now() + 0.1);
        const double start = m_clock.Now();
        while (m_clock.Now() < start + c.abandonAt - 1e-9) m_clock.Advance(0.05);
        ASSERT_EQ(m_storyboard->Abandon(), S_OK);
        // The status just before Ready is the one that Abandon produced.
        EXPECT_EQ(m_statuses[m_statuses.size() - 2].status, c.expected);
        EXPECT_EQ(m_statuses.back().status, StoryboardStatus::Ready);
        double value = -1;
        m_variable->GetValue(&value);
        EXPECT_NEAR(value, c.valueKept, 1e-9);
        // Nothing is left: the next tick is the last one.
        m_clock.Advance(0.05);
        // The tick after Abandon finds no storyboard left, so the timer disables itself.
        EXPECT_FALSE(m_timer.IsEnabled());
    }
}

// A value animation with its notifications and every value it reports.
class ValueAnimationTest : public ManualClockTest, public CValueAnimation::CAnimationValueChangeListener {
protected:
    // Each reported value is kept with the clock time; the previous and final values are dropped.
    void OnValueChanged(CValueAnimation*, double current, double, double) override {
        m_values.push_back({m_clock.Now(), current});
    }
    // The listeners are attached before Start so that the first tick's notifications are caught.
    void Play(const CAnimationConfiguration& configuration) {
        m_animation.SetValue(configuration);
        m_animation.AddValueListener(this);
        m_recorder.Watch(m_animation, "a");
        ASSERT_EQ(m_animation.Initialize(), S_OK);
        ASSERT_EQ(m_animation.Start(), S_OK);
    }
    // Returns the first sample within 1e-9 of the time, or -1 when there is none; the tolerance is
    // needed because tick times are summed doubles.
    double ValueAt(double time) const {
        for (const auto& sample : m_values) {
            if (sample.first > time - 1e-9 && sample.first < time + 1e-9) return sample.second;
        }
        return -1;
    }
    CValueAnimation m_animation;
    Recorder m_recorder{m_clock};
    std::vector<std::pair<double, double>> m_values;
};

TEST_F(ValueAnimationTest, EndsOnceAfterTheUpdateThatReachesTheFinalValue) {
    Play(CLinerConfiguration(0, 0, 1, 0.1));
    EXPECT_TRUE(m_clock.RunUntilIdle(0.01));
    ASSERT_EQ(m_recorder.m_events.size(), 2u);
    EXPECT_EQ(m_recorder.m_events[0].what, "start");
    // The animation is scheduled at 0 and is first seen running at the 0.01 tick.
    EXPECT_DOUBLE_EQ(m_recorder.m_events[0].time, 0.01);
    EXPECT_EQ(m_recorder.m_events[1].what, "end");
    // Timed from the scheduled moment (0), not from the first tick.
    EXPECT_DOUBLE_EQ(m_recorder.m_events[1].time, 0.1);
    // The last value, 1, comes at 0.1 and the end follows it; by then m_bStarted has been cleared.
    EXPECT_DOUBLE_EQ(m_values.back().second, 1.0);
    EXPECT_DOUBLE_EQ(m_values.back().first, 0.1);
    EXPECT_FALSE(m_animation.m_bStarted);
}

TEST_F(ValueAnimationTest, ConfigurationDelayHoldsTheInitialValueBeforeItsTransition) {
    Play(CLinerConfiguration(10, 0.1, 20, 0.2));
    EXPECT_TRUE(m_clock.RunUntilIdle(0.05));
    // Scheduled at 0 and seen playing at the first tick: held at 10 until 0.1, then 0.2 s to 20.
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("a", "start"), 0.05);
    // At 0.15 the animation is 0.05 into 0.2 s going from 10 to 20, so the value is 10 + 2.5.
    EXPECT_EQ(ValueAt(0.05), 10);
    EXPECT_EQ(ValueAt(0.10), 10);
    EXPECT_NEAR(ValueAt(0.15), 12.5, 1e-9);
    EXPECT_NEAR(ValueAt(0.20), 15, 1e-9);
    EXPECT_NEAR(ValueAt(0.30), 20, 1e-9);
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("a", "end"), 0.3);
}

TEST_F(ValueAnimationTest, PauseHoldsTheValueAndPostponesTheEnd) {
    Play(CLinerConfiguration(0, 0, 100, 0.4));
    m_clock.Advance(0.1);  // 25
    m_clock.Advance(0.1);  // 50
    ASSERT_EQ(m_animation.Pause(), S_OK);
    // A second Pause reports S_FALSE and changes nothing.
    EXPECT_EQ(m_animation.Pause(), S_FALSE);
    // Five paused ticks, from 0.2 to 0.7, leave the value at 50.
    for (int i = 0; i < 5; ++i) m_clock.Advance(0.1);
    EXPECT_NEAR(m_values.back().second, 50, 1e-9);
    ASSERT_EQ(m_animation.Resume(), S_OK);
    EXPECT_TRUE(m_clock.RunUntilIdle(0.1));
    EXPECT_NEAR(m_recorder.TimeOf("a", "end"), 0.9, 1e-9);  // 0.4 s of play + 0.5 s paused
    EXPECT_NEAR(m_recorder.TimeOf("a", "pause"), 0.2, 1e-9);
    EXPECT_NEAR(m_recorder.TimeOf("a", "resume"), 0.7, 1e-9);
}

TEST_F(ValueAnimationTest, FinishPlaysTheRestWithinTheDeadline) {
    Play(CLinerConfiguration(0, 0, 100, 1.0));
    m_clock.Advance(0.1);
    m_clock.Advance(0.1);  // 20
    // At 0.2 s, 0.8 s of the animation remain, and they are to be played within 0.1 s.
    ASSERT_EQ(m_animation.Finish(0.1), S_OK);
    m_clock.Advance(0.05);  // the 0.8 s left run 8 times faster
    // 0.05 s at eight times the speed is 0.4 s of animation, which moves the value from 20 to 60.
    EXPECT_NEAR(m_values.back().second, 60, 1e-9);
    EXPECT_TRUE(m_clock.RunUntilIdle(0.05));
    // The rest reaches 100 at 0.3, the deadline of 0.2 + 0.1.
    EXPECT_NEAR(m_recorder.TimeOf("a", "end"), 0.3, 1e-9);
    EXPECT_NEAR(m_values.back().second, 100, 1e-9);
}

TEST_F(ValueAnimationTest, StopCancelsAndTheEndFollowsAtTheNextTick) {
    Play(CLinerConfiguration(0, 0, 100, 1.0));
    m_clock.Advance(0.1);
    m_clock.Advance(0.1);
    // The cancel is reported during Stop, at 0.2; the end waits for the next tick.
    ASSERT_EQ(m_animation.Stop(), S_OK);
    EXPECT_NEAR(m_recorder.TimeOf("a", "cancel"), 0.2, 1e-9);
    EXPECT_EQ(m_recorder.IndexOf("a", "end"), -1);
    m_clock.Advance(0.1);
    EXPECT_NEAR(m_recorder.TimeOf("a", "end"), 0.3, 1e-9);
    // The value stays where Stop left it, at 20, and the clock stops.
    EXPECT_NEAR(m_values.back().second, 20, 1e-9);
    EXPECT_FALSE(m_clock.IsRunning());
}

// A plain TEST has no heartbeat scope, so both calls fail with E_UNEXPECTED.
TEST(AnimationUnitTest, InitializeFailsWithoutAHeartbeatOnTheThread) {
    CValueAnimation animation;
    animation.SetValue(CLinerConfiguration(0, 0, 1, 1));
    EXPECT_EQ(animation.Initialize(), E_UNEXPECTED);
    EXPECT_EQ(animation.Start(), E_UNEXPECTED);
}

}  // namespace
