// Sets on a clock the test moves: children without dependencies, start-with and start-after edges, the
// set's delay, staggering, cycles, pause.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "ui/toolkit/animation/AnimationSet.h"

namespace {

using animation_test::ManualClockTest;
using animation_test::Recorder;

class AnimationSetTest : public ManualClockTest {
protected:
    // A child going linearly from 0 to 1 over its duration, watched under its name.
    CValueAnimation& Child(const std::string& name, double duration) {
        m_children.push_back(std::make_unique<CValueAnimation>());
        CValueAnimation& child = *m_children.back();
        child.SetValue(CLinerConfiguration(0, 0, 1, duration));
        m_recorder.Watch(child, name);
        EXPECT_EQ(m_set.AddAnimation(&child), S_OK);
        return child;
    }
    HRESULT Start() {
        m_recorder.Watch(m_set, "set");
        HRESULT hr = m_set.Initialize();
        return FAILED(hr) ? hr : m_set.Start();
    }
    std::vector<std::unique_ptr<CValueAnimation>> m_children;
    CAnimationSet m_set;
    Recorder m_recorder{m_clock};
};

TEST_F(AnimationSetTest, ChildrenWithoutDependenciesStartTogetherAndTheSetEndsWithTheLast) {
    Child("a", 0.1);
    Child("b", 0.3);
    Child("c", 0.2);
    ASSERT_EQ(Start(), S_OK);
    // The set reports its start during Start, at time 0, while its children are first seen running
    // at the first tick.
    EXPECT_EQ(m_recorder.TimeOf("set", "start"), 0.0);
    ASSERT_TRUE(m_clock.RunUntilIdle(0.01));
    for (const char* name : {"a", "b", "c"}) EXPECT_DOUBLE_EQ(m_recorder.TimeOf(name, "start"), 0.01) << name;
    // The 0.1 s of a is counted from 0, not from its first tick at 0.01, so a ends at 0.1 and not
    // at 0.11.
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("a", "end"), 0.1);
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("set", "end"), 0.3);
    // The set's end is logged after b's end, even though both fall at 0.3, because b is its
    // longest child.
    EXPECT_GT(m_recorder.IndexOf("set", "end"), m_recorder.IndexOf("b", "end"));
    // Three children and the set each end exactly once.
    EXPECT_EQ(m_recorder.Count("end"), 4);
}

TEST_F(AnimationSetTest, StartAfterEdgeWaitsForThePredecessorsEndNotification) {
    CValueAnimation& first = Child("first", 0.1);
    CValueAnimation& second = Child("second", 0.1);
    CValueAnimation& free = Child("free", 0.05);
    ASSERT_EQ(m_set.AddDependency(&second, &first, CAnimationSet::kStartAfterPredecessor), S_OK);
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(m_clock.RunUntilIdle(0.01));
    EXPECT_GT(m_recorder.IndexOf("second", "start"), m_recorder.IndexOf("first", "end"));
    // Second starts in the same tick in which first ends, at 0.1, but only after first's end is
    // logged.
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("second", "start"), m_recorder.TimeOf("first", "end"));
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("second", "start"), 0.1);
    // Roots in the order they were added.
    EXPECT_LT(m_recorder.IndexOf("first", "start"), m_recorder.IndexOf("free", "start"));
    // First runs 0.1 s and second runs another 0.1 s, which gives 0.2; free, at 0.05, finishes
    // long before that.
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("set", "end"), 0.2);
    (void)free;
}

TEST_F(AnimationSetTest, StartWithEdgeStartsTheChildInThePredecessorsFrame) {
    CValueAnimation& leader = Child("leader", 0.1);
    CValueAnimation& follower = Child("follower", 0.1);
    // The follower's own delay counts from the leader's start tick, so it starts at 0.01 + 0.03 =
    // 0.04 and ends at 0.04 + 0.1 = 0.14, when the set ends.
    follower.m_dDelay = 0.03;
    ASSERT_EQ(m_set.AddDependency(&follower, &leader, CAnimationSet::kStartWithPredecessor), S_OK);
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(m_clock.RunUntilIdle(0.01));
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("leader", "start"), 0.01);
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("follower", "start"), 0.04);
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("set", "end"), 0.14);
}

TEST_F(AnimationSetTest, SetDelayStartsTheRootsThroughTheDelayedAnimation) {
    Child("a", 0.1);
    m_set.m_dDelay = 0.05;
    ASSERT_EQ(Start(), S_OK);
    // With a delay on the set, nothing is reported during Start, not even the set's own start.
    EXPECT_EQ(m_recorder.IndexOf("set", "start"), -1);
    ASSERT_TRUE(m_clock.RunUntilIdle(0.01));
    // The delay ends at 0.05, which is a tick of the 0.01 clock, so the set and its root start in
    // that tick; a then ends 0.1 later, at 0.15.
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("set", "start"), 0.05);
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("a", "start"), 0.05);
    EXPECT_DOUBLE_EQ(m_recorder.TimeOf("set", "end"), 0.15);
}

TEST_F(AnimationSetTest, StaggeredChildrenStartAfterTriangularSumsOfTheStep) {
    std::vector<CAnimation*> tabs;
    for (int i = 0; i < 5; ++i) tabs.push_back(&Child("tab" + std::to_string(i), 0.2));
    // Each gap grows by the 0.005 step (0.005, 0.010, 0.015, 0.020), so tab n starts 0.005 ·
    // n(n+1)/2 after tab0, and tab4 starts 0.05 after it.
    ASSERT_EQ(m_set.AddStaggered(tabs, 0.005), S_OK);
    ASSERT_EQ(Start(), S_OK);
    // Ticks of 1 ms are fine enough to land on every 5 ms start.
    ASSERT_TRUE(m_clock.RunUntilIdle(0.001));
    const double first = m_recorder.TimeOf("tab0", "start");
    for (int n = 1; n < 5; ++n) {
        EXPECT_NEAR(m_recorder.TimeOf("tab" + std::to_string(n), "start") - first, 0.005 * n * (n + 1) / 2, 1e-9) << n;
    }
    EXPECT_NEAR(m_recorder.TimeOf("tab4", "start") - first, 0.05, 1e-9);  // the fifth tab
}

TEST_F(AnimationSetTest, DependencyCycleFailsTheStartAndStartsNothing) {
    struct Case {
        const char* name;
        bool selfEdge;
    };
    // Each case builds a fresh set with unwatched children; the two-child cycle mixes both edge
    // kinds (a after b, b with a).
    for (const Case& c : {Case{"two children", false}, Case{"self", true}}) {
        CAnimationSet set;
        CValueAnimation a, b;
        a.SetValue(CLinerConfiguration(0, 0, 1, 0.1));
        b.SetValue(CLinerConfiguration(0, 0, 1, 0.1));
        set.AddAnimation(&a);
        set.AddAnimation(&b);
        if (c.selfEdge) {
            set.AddDependency(&a, &a, CAnimationSet::kStartAfterPredecessor);
        } else {
            set.AddDependency(&a, &b, CAnimationSet::kStartAfterPredecessor);
            set.AddDependency(&b, &a, CAnimationSet::kStartWithPredecessor);
        }
        // Initialize still accepts the cycle; only Start detects it, returns E_FAIL and schedules
        // nothing on the clock.
        ASSERT_EQ(set.Initialize(), S_OK) << c.name;
        EXPECT_EQ(set.Start(), E_FAIL) << c.name;
        EXPECT_FALSE(m_clock.IsRunning()) << c.name;
    }
}

TEST_F(AnimationSetTest, AddRejectsUnknownChildrenAndKinds) {
    CValueAnimation& a = Child("a", 0.1);
    CValueAnimation outsider;
    // Child already added a to the set, so adding it a second time is rejected.
    EXPECT_EQ(m_set.AddAnimation(&a), E_INVALIDARG);
    // An edge with either end outside the set is rejected, whatever its kind value.
    EXPECT_EQ(m_set.AddDependency(&outsider, &a, 0), E_INVALIDARG);
    EXPECT_EQ(m_set.AddDependency(&a, &outsider, 1), E_INVALIDARG);
    CValueAnimation& b = Child("b", 0.1);
    // With both children in the set, a kind value of 2 is enough on its own to make the edge
    // invalid.
    EXPECT_EQ(m_set.AddDependency(&b, &a, 2), E_INVALIDARG);
}

TEST_F(AnimationSetTest, PauseReachesTheRunningChildrenAndTheSetsListeners) {
    Child("a", 0.2);
    Child("b", 0.2);
    ASSERT_EQ(Start(), S_OK);
    m_clock.Advance(0.05);
    ASSERT_EQ(m_set.Pause(), S_OK);
    // The pause at 0.05 reaches both running children and the set's own listeners at the same
    // clock time.
    for (const char* name : {"a", "b", "set"}) EXPECT_DOUBLE_EQ(m_recorder.TimeOf(name, "pause"), 0.05) << name;
    // 0.3 s pass while paused without the set ending, although its children's 0.2 s would have run
    // out.
    m_clock.Advance(0.3);
    EXPECT_EQ(m_recorder.IndexOf("set", "end"), -1);
    ASSERT_EQ(m_set.Resume(), S_OK);
    ASSERT_TRUE(m_clock.RunUntilIdle(0.05));
    // 0.2 s of play plus 0.3 s paused; NEAR is used because the paused time is summed from clock
    // steps.
    EXPECT_NEAR(m_recorder.TimeOf("set", "end"), 0.5, 1e-9);
}

}  // namespace
