/*
 * Tests the recorder that turns hook key messages and mouse buttons into KEY_RECORDs with delays.
 * FakeClock stands in for IRecorderClock, so each delay is set exactly by AdvanceMs. Start begins
 * a recording with or without a fixed delay. OnKeyStroke returns a KeyStroke whose kind says
 * whether a record was made, and OnMouseButton always returns a record. The first event after
 * Start gets 60 ms. Later events get the time measured since the previous event, including events
 * that made no record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/macro/MacroRecorder.h"

namespace {

using macro::CMacroRecorder;
using macro::KeyStroke;

// A clock the test moves: a 10 MHz counter and the tick count, both advanced together.
class FakeClock : public macro::IRecorderClock {
public:
    int64_t Counter() const override { return counter; }
    int64_t Frequency() const override { return 10'000'000; }
    uint32_t TickCount() const override { return tick; }
    void AdvanceMs(int64_t ms) {
        // At 10 MHz, one millisecond is 10,000 counts, and the tick count moves in step with it.
        counter += ms * 10'000;
        tick += static_cast<uint32_t>(ms);
    }
    // Both clocks start at nonzero values, so results depend only on the time that passes after
    // Start.
    int64_t counter = 5'000'000'000;
    uint32_t tick = 777'000;
};

constexpr uint32_t kVkA = 0x41;
constexpr uint32_t kVkVolumeUp = 0xAF;
// The scan code goes in bits 16 to 23 and the flags in bits 24 to 31, as checked below. Flag 0x80
// marks a release.
const int32_t kPressA = macro::HookKeyParam(0x1E, 0x00);
const int32_t kReleaseA = macro::HookKeyParam(0x1E, 0x80);

// The delay is the count difference times 1000 over the frequency, truncated. For example, 19,999
// counts at 10 MHz is 1.9999 ms, which gives 1. A counter that goes backwards, or a frequency of
// 0, gives 0. Results are capped at 65,279,000 ms. In the last case, 3,001,500,000 counts at 3 GHz
// is 1000.5 ms, which gives 1000.
TEST(MacroRecorderTest, DelayIsWholeMillisecondsHeldToWhatARecordCanStore) {
    struct Case {
        int64_t last, now, frequency;
        int32_t delay;
    };
    const int64_t big = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {0, 19'999, 10'000'000, 1},  // truncated
        {0, 20'000, 10'000'000, 2},
        {1000, 1000, 10'000'000, 0},
        {5000, 1000, 10'000'000, 0},                            // the counter went backwards
        {0, 65'279LL * 10'000'000, 10'000'000, 65'279'000},     // the longest storable pause
        {0, 65'280LL * 10'000'000, 10'000'000, 65'279'000},     // one second more is held there
        {0, 1'000'000LL * 10'000'000, 10'000'000, 65'279'000},  // days
        {0, big, 3'000'000'000, 65'279'000},                    // no overflow however long
        {0, 1234, 0, 0},                                        // no frequency
        {0, 3'000'000'000 + 1'500'000, 3'000'000'000, 1000},    // a fast counter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(macro::DelayBetween(c.last, c.now, c.frequency), c.delay) << c.last << " -> " << c.now;
    }
    // What the controller's encoding can hold: whole seconds up to 65279.
    EXPECT_EQ(macro::kMaxRecordedDelayMs / 1000, static_cast<int32_t>(EC_MAX_DELAY));
}

TEST(MacroRecorderTest, HookParameterCarriesScanCodeAndFlags) {
    EXPECT_EQ(static_cast<uint32_t>(macro::HookKeyParam(0x1D, 0x01)), 0x011D0000u);  // right Ctrl, extended
    EXPECT_EQ(static_cast<uint32_t>(macro::HookKeyParam(0x1E, 0x80)), 0x801E0000u);  // release
}

TEST(MacroRecorderTest, FirstEventGetsSixtyMillisecondsAndLaterOnesTheMeasuredDelay) {
    FakeClock clock;
    CMacroRecorder recorder(&clock);
    recorder.Start(false, 400);
    clock.AdvanceMs(5000);
    KeyStroke first = recorder.OnKeyStroke(kVkA, kPressA);
    ASSERT_EQ(first.kind, KeyStroke::Kind::Record);
    // The first event gets 60 ms even though 5000 ms passed, while intervalMs still reports those
    // 5000 ms since Start.
    EXPECT_EQ(first.record.nDelay, 60);
    // Virtual key 0x41 becomes USB usage 0x04.
    EXPECT_EQ(first.record.nUsbKeyId, 0x04);
    EXPECT_TRUE(first.record.bPress);
    EXPECT_EQ(first.record.dwTime, clock.tick);
    EXPECT_EQ(first.intervalMs, 5000u);
    clock.AdvanceMs(137);
    KeyStroke second = recorder.OnKeyStroke(kVkA, kReleaseA);
    ASSERT_EQ(second.kind, KeyStroke::Kind::Record);
    EXPECT_EQ(second.record.nDelay, 137);
    EXPECT_FALSE(second.record.bPress);
    EXPECT_EQ(second.record.lParam, kReleaseA);
}

TEST(MacroRecorderTest, FixedDelayOverridesEveryDelayTheFirstIncluded) {
    FakeClock clock;
    CMacroRecorder recorder(&clock);
    recorder.Start(true, 750);
    clock.AdvanceMs(3);
    // The fixed delay replaces the measured one, even on the first event, which would otherwise
    // get 60.
    EXPECT_EQ(recorder.OnKeyStroke(kVkA, kPressA).record.nDelay, 750);
    EXPECT_EQ(recorder.OnMouseButton(false, true).nDelay, 750);
    // A new Start with 5000 stores 1200, the upper end of the box's range.
    recorder.Start(true, 5000);  // held to the box's range
    EXPECT_EQ(recorder.OnMouseButton(true, true).nDelay, 1200);
}

TEST(MacroRecorderTest, HeldKeysRecordOnePressAndRepeatsAreNotRecords) {
    FakeClock clock;
    CMacroRecorder recorder(&clock);
    recorder.Start(false, 400);
    EXPECT_EQ(recorder.OnKeyStroke(kVkA, kPressA).kind, KeyStroke::Kind::Record);
    // A press identical to the previous message is a Duplicate and makes no record. With the
    // repeat bit set it is a Repeat, also no record.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(recorder.OnKeyStroke(kVkA, kPressA).kind, KeyStroke::Kind::Duplicate);
    EXPECT_EQ(recorder.OnKeyStroke(kVkA, kPressA | static_cast<int32_t>(macro::kRepeatBit)).kind,
              KeyStroke::Kind::Repeat);
    EXPECT_EQ(recorder.OnKeyStroke(kVkA, kReleaseA).kind, KeyStroke::Kind::Record);
}

TEST(MacroRecorderTest, ANewRecordingForgetsThePreviousKeyMessage) {
    FakeClock clock;
    CMacroRecorder recorder(&clock);
    recorder.Start(false, 400);
    ASSERT_EQ(recorder.OnKeyStroke(kVkA, kPressA).kind, KeyStroke::Kind::Record);
    ASSERT_EQ(recorder.OnKeyStroke(kVkA, kReleaseA).kind, KeyStroke::Kind::Record);
    // Start forgets the last message, so the same release is a Record again and gets the
    // first-event delay of 60.
    recorder.Start(false, 400);
    // The next recording may start with the very key the last one ended with.
    KeyStroke again = recorder.OnKeyStroke(kVkA, kReleaseA);
    EXPECT_EQ(again.kind, KeyStroke::Kind::Record);
    EXPECT_EQ(again.record.nDelay, 60);
}

TEST(MacroRecorderTest, KeyWithoutUsageMakesNoRecordButCountsAsTheLastEvent) {
    FakeClock clock;
    CMacroRecorder recorder(&clock);
    recorder.Start(false, 400);
    clock.AdvanceMs(900);
    // Volume up has no usage, so no record is made. Its time still counts, so the next delay is 45
    // and not the first-event 60.
    EXPECT_EQ(recorder.OnKeyStroke(kVkVolumeUp, macro::HookKeyParam(0x30, 0x01)).kind, KeyStroke::Kind::NoUsage);
    clock.AdvanceMs(45);
    KeyStroke next = recorder.OnKeyStroke(kVkA, kPressA);
    ASSERT_EQ(next.kind, KeyStroke::Kind::Record);
    EXPECT_EQ(next.record.nDelay, 45);  // from the volume key, and no longer the first event
}

TEST(MacroRecorderTest, MouseButtonsMakeTheirFixedRecords) {
    struct Case {
        bool right, down;
        int32_t usage, vk;
        const wchar_t* action;
    };
    const Case cases[] = {{false, true, 0xD0, 1, L"L Button Down"},
                          {false, false, 0xD0, 1, L"L Button Up"},
                          {true, true, 0xD1, 2, L"R Button Down"},
                          {true, false, 0xD1, 2, L"R Button Up"}};
    FakeClock clock;
    CMacroRecorder recorder(&clock);
    recorder.Start(false, 400);
    // The first mouse record gets 60 ms; each later one gets the 20 ms advanced after the previous
    // one.
    int expectedDelay = 60;
    for (const Case& c : cases) {
        KEY_RECORD r = recorder.OnMouseButton(c.right, c.down);
        EXPECT_EQ(r.nUsbKeyId, c.usage);
        EXPECT_EQ(r.nVirtualKey, c.vk);
        EXPECT_EQ(r.bPress, c.down);
        EXPECT_EQ(r.szKeyAction, c.action);
        EXPECT_EQ(r.lParam, 0);
        EXPECT_EQ(r.nDelay, expectedDelay);
        clock.AdvanceMs(20);
        expectedDelay = 20;
    }
}

}  // namespace
