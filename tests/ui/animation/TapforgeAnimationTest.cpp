// The player and the base animations on a clock the test moves: bytes of alpha, scaled rectangles about
// their pivot, alpha and geometry drawn together, and deletion at the end after the hooks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "ui/toolkit/animation/TapforgeAnimation.h"

namespace {

using animation_test::ManualClockTest;

// The three bytes of one OnAlphaChanged call, widened to int.
struct AlphaReport {
    int current, previous, final;
};

// An alpha animation that records each report and, when given a log, writes its hooks and its own
// deletion in the order they happen.
class CRecordingAlpha : public CTapforgeAlphaAnimationBase {
public:
    // The base is handed a pointer to the caller's configuration; with a null log, Write does
    // nothing.
    CRecordingAlpha(const CAnimationConfiguration& configuration, std::vector<std::string>* log = nullptr)
        : CTapforgeAlphaAnimationBase(&configuration), m_pLog(log) {}
    ~CRecordingAlpha() override { Write("deleted"); }
    std::vector<AlphaReport> m_reports;

protected:
    void OnUnitStart() override { Write("start"); }
    void OnUnitEnd() override { Write("end"); }
    void OnAlphaChanged(uint8_t current, uint8_t previous, uint8_t final) override {
        m_reports.push_back({current, previous, final});
        Write("alpha");
    }

private:
    void Write(const char* what) {
        if (m_pLog) m_pLog->push_back(what);
    }
    std::vector<std::string>* m_pLog;
};

using TapforgeAnimationTest = ManualClockTest;

TEST_F(TapforgeAnimationTest, AlphaFromZeroTo255NeverReportsTheSameByteTwiceInARow) {
    // Tick sizes from 0.1 ms to 50 ms are each run over a linear 0.2 s fade and an
    // accelerate-decelerate 0.4 s fade, both from 0 to 255.
    const double steps[] = {0.0001, 0.001, 0.004, 1.0 / 60, 0.05};
    const CLinerConfiguration linear(0, 0, 255, 0.2);
    const CAccelerateDecelerateConfiguration curve(0, 0, 255, 0.4, 0.5, 0.5);
    for (const CAnimationConfiguration* configuration :
         {static_cast<const CAnimationConfiguration*>(&linear), static_cast<const CAnimationConfiguration*>(&curve)}) {
        for (double step : steps) {
            // Each run uses a fresh animation on the shared clock, which keeps its time between
            // runs.
            CRecordingAlpha alpha(*configuration);
            ASSERT_EQ(alpha.Initialize(), S_OK);
            ASSERT_EQ(alpha.Start(), S_OK);
            ASSERT_TRUE(m_clock.RunUntilIdle(step));
            ASSERT_FALSE(alpha.m_reports.empty()) << step;
            // The fade starts at byte 0, so the first report's previous value must be 0.
            int last = 0;
            for (const AlphaReport& report : alpha.m_reports) {
                EXPECT_NE(report.current, report.previous) << step;
                EXPECT_EQ(report.previous, last) << step;  // the byte drawn before
                EXPECT_GT(report.current, last) << step;
                EXPECT_EQ(report.final, 255) << step;
                last = report.current;
            }
            EXPECT_EQ(last, 255) << step;
            // At 0.1 ms ticks the linear fade has 2000 ticks for 255 steps, and the curve at its
            // fastest, 255 / (0.4 · 0.5) = 1275 per second, moves about 0.13 per tick, so no byte
            // is skipped.
            if (step < 0.001) {
                EXPECT_EQ(alpha.m_reports.size(), 255u) << step;  // every byte once
            }
        }
    }
}

TEST_F(TapforgeAnimationTest, PlayerDeletesTheAnimationAfterItsEndWithItsHooksRunFirst) {
    std::vector<std::string> log;
    auto owned = std::make_unique<CRecordingAlpha>(CLinerConfiguration(0, 0, 255, 0.05), &log);
    CRecordingAlpha* alpha = owned.get();
    // Play takes the animation with a 0.02 s delay and empties the caller's pointer.
    ASSERT_EQ(CTapforgeAnimationPlayer::Play(owned, 0.02), S_OK);
    EXPECT_FALSE(owned) << "the player took the animation";
    // alpha is read only while the player still holds the object.
    EXPECT_EQ(alpha->m_dDelay, 0.02);
    ASSERT_TRUE(m_clock.RunUntilIdle(0.01));
    // The log holds at least start, one alpha, end and deleted; the deletion follows the end hook
    // and happens once.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "start");
    EXPECT_EQ(log[log.size() - 2], "end");
    EXPECT_EQ(log.back(), "deleted");
    EXPECT_EQ(std::count(log.begin(), log.end(), "deleted"), 1);
}

// An alpha animation whose every value asks the heartbeat for some work after the tick.
class CAskingAlpha : public CTapforgeAlphaAnimationBase {
public:
    // An alpha animation that queues its work on the heartbeat each time its byte changes.
    CAskingAlpha(const CAnimationConfiguration& configuration, CAnimationHeartbeat& clock, std::function<void()> work)
        : CTapforgeAlphaAnimationBase(&configuration), m_clock(clock), m_work(std::move(work)) {}

protected:
    void OnAlphaChanged(uint8_t, uint8_t, uint8_t) override { m_clock.CallAfterTick(m_work); }

private:
    CAnimationHeartbeat& m_clock;
    std::function<void()> m_work;
};

// Work asked for during a tick runs once the tick has updated every running animation (the buttons drawn
// on their parent are drawn once a tick); asked for outside a tick it runs at once.
TEST_F(TapforgeAnimationTest, WorkAskedForInATickRunsAfterEveryAnimationTookItsValue) {
    // Going to 255 in 0.1 s moves 25.5 per 0.01 tick, so each tick changes the asker's byte and
    // asks for work exactly once.
    const CLinerConfiguration linear(0, 0, 255, 0.1);
    CRecordingAlpha later(linear);
    std::vector<size_t> laterReportsAtWork;
    // The work records how many reports later had at the moment it ran.
    CAskingAlpha asker(linear, m_clock, [&] { laterReportsAtWork.push_back(later.m_reports.size()); });
    // The asker is updated first in each tick.
    ASSERT_EQ(asker.Initialize(), S_OK);
    ASSERT_EQ(later.Initialize(), S_OK);
    ASSERT_EQ(asker.Start(), S_OK);
    ASSERT_EQ(later.Start(), S_OK);
    for (size_t frame = 1; frame <= 3; ++frame) {
        m_clock.Advance(0.01);
        ASSERT_EQ(laterReportsAtWork.size(), frame) << "the work did not run once a tick";
        // Equal counts mean later had already taken this tick's value when the work ran.
        EXPECT_EQ(laterReportsAtWork.back(), later.m_reports.size()) << "the work ran before the tick's last update";
    }
    bool ran = false;
    // Outside a tick, CallAfterTick runs the work before it returns.
    m_clock.CallAfterTick([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(TapforgeAnimationPlayerTest, FailedInitializeLeavesTheAnimationToTheCaller) {
    auto alpha = std::make_unique<CRecordingAlpha>(CLinerConfiguration(0, 0, 255, 0.05));
    // Play fails when the thread has no heartbeat and leaves the pointer with the caller.
    EXPECT_EQ(CTapforgeAnimationPlayer::Play(alpha), E_UNEXPECTED);  // no heartbeat on this thread
    // Still the caller's, deleted once here (the sanitizers see a double delete).
    EXPECT_TRUE(alpha);
}

// A set with no children that logs its hooks and its deletion.
class CEmptySet : public CTapforgeAnimationSetBase {
public:
    explicit CEmptySet(std::vector<std::string>& log) : m_log(log) {}
    ~CEmptySet() override { m_log.push_back("deleted"); }

protected:
    void OnSetStart() override { m_log.push_back("start"); }
    void OnSetEnd() override { m_log.push_back("end"); }

private:
    std::vector<std::string>& m_log;
};

TEST_F(TapforgeAnimationTest, SetWithoutChildrenEndsRightAfterItsStart) {
    std::vector<std::string> log;
    auto set = std::make_unique<CEmptySet>(log);
    // The start, the end and the deletion all happen inside Play, before any tick.
    ASSERT_EQ(CTapforgeAnimationPlayer::Play(set), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "deleted"}));
}

// A rect-scale animation that keeps every rectangle its hook receives.
class CRecordingRect : public CTapforgeRectScaleAnimationBase {
public:
    using CTapforgeRectScaleAnimationBase::CTapforgeRectScaleAnimationBase;
    std::vector<AnimationRect> m_rects;

protected:
    void OnRectChanged(const AnimationRect& current, const AnimationRect&, const AnimationRect&) override {
        m_rects.push_back(current);
    }
};

TEST_F(TapforgeAnimationTest, ScaledRectangleKeepsItsPivotPointInPlace) {
    struct Case {
        AnimationRect rect;
        double pivotX, pivotY, scaleX, scaleY;
        AnimationRect expected;
    };
    // Rectangles are left, top, width and height, and the pivot is a fraction of the width and
    // height. About (60, 45) at half scale the width is 50 and the height 25, the left is 60 - 25
    // = 35 and the top is 45 - 12.5 = 32.5, which comes out as 32. About (110, 70) the left is 110
    // - 50 = 60 and the top is 70 - 25 = 45.
    const Case cases[] = {
        {{10, 20, 100, 50}, 0.5, 0.5, 0.5, 0.5, {35, 32, 50, 25}},  // about the centre (60, 45)
        {{10, 20, 100, 50}, 0.0, 0.0, 0.5, 0.5, {10, 20, 50, 25}},  // about the top-left corner
        {{10, 20, 100, 50}, 1.0, 1.0, 0.5, 0.5, {60, 45, 50, 25}},  // about the bottom-right corner
        {{10, 20, 100, 50}, 0.5, 0.5, 1.0, 0.0, {10, 45, 100, 0}},  // shrunk to its horizontal centre line
        {{0, 0, 0, 0}, 0.5, 0.5, 2.0, 2.0, {0, 0, 0, 0}},           // an empty rectangle stays put
    };
    for (const Case& c : cases) {
        // No scale configurations are passed, because ScaledRect is called directly with each
        // scale.
        CRecordingRect scale(c.rect, nullptr, nullptr, std::make_unique<CPivotPercentageValue>(c.pivotX).get(),
                             std::make_unique<CPivotPercentageValue>(c.pivotY).get());
        ASSERT_EQ(scale.Initialize(), S_OK);
        EXPECT_EQ(scale.ScaledRect(c.scaleX, c.scaleY), c.expected) << c.pivotX << " " << c.scaleX;
        // A unit scale returns the rectangle unchanged, whatever the pivot.
        EXPECT_EQ(scale.ScaledRect(1.0, 1.0), c.rect);
    }
}

TEST_F(TapforgeAnimationTest, RectangleHookRunsOnlyWhenTheRectangleChanged) {
    const CLinerConfiguration shrink(1.0, 0, 0.0, 0.1);
    // The Y scale goes from 1 to 0 over 0.1 s and there is no X configuration, so only the height
    // and the top move.
    CRecordingRect row({0, 100, 400, 10}, nullptr, &shrink);  // only the height moves
    ASSERT_EQ(row.Initialize(), S_OK);
    ASSERT_EQ(row.Start(), S_OK);
    // Ticks of 1 ms give about 100 updates.
    ASSERT_TRUE(m_clock.RunUntilIdle(0.001));
    // 100 updates, but only the heights 9 .. 0 and the tops 100 .. 105 make new rectangles.
    ASSERT_GE(row.m_rects.size(), 10u);
    // There are between 10 and 16 rectangles, because a repeat of the same integer rectangle never
    // reaches the hook.
    ASSERT_LE(row.m_rects.size(), 16u);
    for (size_t i = 1; i < row.m_rects.size(); ++i) {
        EXPECT_FALSE(row.m_rects[i] == row.m_rects[i - 1]);
        EXPECT_LE(row.m_rects[i].height, row.m_rects[i - 1].height);
    }
    // At height 0 about the centre, the top is 100 + 10 / 2 = 105.
    EXPECT_EQ(row.m_rects.back(), (AnimationRect{0, 105, 400, 0}));
}

struct Frame {
    int alpha;
    AnimationRect rect;
};

// A set that keeps each combined frame with its time and checks the final alpha and final
// rectangle on every call.
class CRecordingAlphaAndRect : public CTapforgeAlphaAndRectScaleAnimationSet {
public:
    using CTapforgeAlphaAndRectScaleAnimationSet::CTapforgeAlphaAndRectScaleAnimationSet;
    std::vector<Frame> m_frames;
    std::vector<double> m_frameTimes;
    const CAnimationHeartbeat* m_pClock = nullptr;

protected:
    void OnAlphaAndRectChanged(uint8_t alpha, uint8_t, uint8_t finalAlpha, const AnimationRect& rect,
                               const AnimationRect&, const AnimationRect& finalRect) override {
        m_frames.push_back({alpha, rect});
        m_frameTimes.push_back(m_pClock->Now());
        EXPECT_EQ(finalAlpha, 255);
        EXPECT_EQ(finalRect, (AnimationRect{0, 0, 200, 100}));
    }
};

TEST_F(TapforgeAnimationTest, AlphaAndRectangleAreDrawnTogetherUpToTheLastFrame) {
    struct Case {
        double alphaDuration, scaleDuration;
    };
    // The three cases are equal durations, alpha ending first and scale ending first.
    for (const Case& c : {Case{0.2, 0.2}, Case{0.1, 0.2}, Case{0.2, 0.1}}) {
        // Both axes scale from half size up to the full 200 × 100.
        CRecordingAlphaAndRect set(CLinerConfiguration(0, 0, 255, c.alphaDuration), {0, 0, 200, 100},
                                   CLinerConfiguration(0.5, 0, 1.0, c.scaleDuration),
                                   CLinerConfiguration(0.5, 0, 1.0, c.scaleDuration));
        set.m_pClock = &m_clock;
        ASSERT_EQ(set.Initialize(), S_OK);
        ASSERT_EQ(set.Start(), S_OK);
        ASSERT_TRUE(m_clock.RunUntilIdle(1.0 / 60));
        ASSERT_GE(set.m_frames.size(), 5u);
        for (size_t i = 1; i < set.m_frames.size(); ++i) {
            EXPECT_GE(set.m_frames[i].alpha, set.m_frames[i - 1].alpha);
            EXPECT_GE(set.m_frames[i].rect.width, set.m_frames[i - 1].rect.width);
            // Strictly rising times show that the two parts are reported in one hook per tick, not
            // one hook each.
            EXPECT_GT(set.m_frameTimes[i], set.m_frameTimes[i - 1]) << "one frame per tick";
        }
        // Even when one part ended earlier, the last frame carries both final values.
        EXPECT_EQ(set.m_frames.back().alpha, 255) << c.alphaDuration;
        EXPECT_EQ(set.m_frames.back().rect, (AnimationRect{0, 0, 200, 100})) << c.scaleDuration;
    }
}

class CRecordingRotation : public CTapforgeRotationAnimation {
public:
    using CTapforgeRotationAnimation::CTapforgeRotationAnimation;
    std::vector<double> m_angles;

protected:
    // Fails the test if the hook is called without a change of angle.
    void OnRotationChanged(double current, double previous, double) override {
        EXPECT_NE(current, previous);
        m_angles.push_back(current);
    }
};

TEST_F(TapforgeAnimationTest, RotationTurnsAboutTheMiddleByDefault) {
    const CLinerConfiguration turn(0, 0, -180, 0.3);
    CRecordingRotation arrow({10, 20, 30, 40}, &turn);
    // The default pivot is the middle of the rectangle: 10 + 30 / 2 and 20 + 40 / 2.
    EXPECT_EQ(arrow.m_dPivotX, 25);
    EXPECT_EQ(arrow.m_dPivotY, 40);
    ASSERT_EQ(arrow.Initialize(), S_OK);
    ASSERT_EQ(arrow.Start(), S_OK);
    // 0.3 s in three ticks of 0.1 gives -60, -120 and then exactly -180.
    ASSERT_TRUE(m_clock.RunUntilIdle(0.1));
    ASSERT_EQ(arrow.m_angles.size(), 3u);
    EXPECT_NEAR(arrow.m_angles[0], -60, 1e-9);
    EXPECT_NEAR(arrow.m_angles[1], -120, 1e-9);
    EXPECT_EQ(arrow.m_angles[2], -180);
}

class CRecordingRows : public CTapforgeIntMapAnimationBase {
public:
    std::vector<IntMap> m_updates;

protected:
    // The whole map is kept at each update.
    void OnValuesUpdate(const IntMap& current, const IntMap&, const IntMap&) override { m_updates.push_back(current); }
};

TEST_F(TapforgeAnimationTest, IntMapReportsEveryRowOnEveryUpdateWithItsOwnDelay) {
    CRecordingRows rows;
    // Row r waits r × 0.1 s and then goes from 0 to 255 in 0.1 s, so the rows run one after
    // another until 0.3.
    for (int row = 0; row < 3; ++row) rows.SetValue(row, CLinerConfiguration(0, row * 0.1, 255, 0.1));
    ASSERT_EQ(rows.Initialize(), S_OK);
    ASSERT_EQ(rows.Start(), S_OK);
    ASSERT_TRUE(m_clock.RunUntilIdle(0.05));
    // Every update carries all the rows; index 2 is at 0.15, halfway through row 1.
    ASSERT_EQ(rows.m_updates.size(), 6u);             // 0.05 .. 0.3
    EXPECT_NEAR(rows.m_updates[1].at(0), 255, 1e-9);  // 0.1: row 0 done, the others held
    EXPECT_EQ(rows.m_updates[1].at(1), 0);
    EXPECT_NEAR(rows.m_updates[2].at(1), 127.5, 1e-9);
    EXPECT_EQ(rows.m_updates[2].at(2), 0);
    EXPECT_NEAR(rows.m_updates.back().at(2), 255, 1e-9);
}

}  // namespace
