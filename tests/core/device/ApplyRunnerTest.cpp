// The apply runner against the simulated keyboard: the apply on the runner's own thread, its result handed
// back, and a stop asked for at chosen points of the transfer (the fixture's clock steps in on the thread
// that runs it), which must leave the keyboard's committed image whole, old or new.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "DeviceFixture.h"
#include "core/device/ApplyRunner.h"

namespace device_test {
namespace {

// Every acknowledgement comes 95 ms late, inside the read's time-out: each report's check sleeps once, so
// the n-th sleep of a transfer is the wait for the n-th report's answer.
constexpr const char* kSlowKeyboard = "[Faults]\nAnswerDelayMs=95\n";
constexpr std::chrono::seconds kBound{60};  // a bound for waits on the runner's thread, never reached

// Key 1 with n presses of key A, keys 2-5 empty macros.
PROFILE_RECORD MacroOfA(size_t n) {
    PROFILE_RECORD profile;
    for (KEY_ASSIGNMENT& key : profile.stKey) key = PressesOfA(0);
    profile.stKey[0] = PressesOfA(n);
    return profile;
}

// The reports of MacroOfA(8): the sync, key 1's begin, two data reports and end, three for each other key,
// then the commit.
constexpr uint32_t kReportsOfEight = 1 + 4 + 4 * 3 + 1;

class ApplyRunnerTest : public DeviceTest {
protected:
    // Starts the apply and waits (bounded) for its end notice; false when it did not come.
    bool RunToEnd(CApplyRunner& runner, const PROFILE_RECORD& profile) {
        std::promise<void> ended;
        std::future<void> heard = ended.get_future();
        if (!runner.Start(
                profile, [&ended] { ended.set_value(); }, L"test"))
            return false;
        return heard.wait_for(kBound) == std::future_status::ready;
    }

    // The keyboard's committed image as the simulator keeps it.
    std::string Image() const {
        return testing_support::ReadBytes(folder / L"image.txt") + testing_support::ReadBytes(folder / L"M1.bin");
    }
};

TEST_F(ApplyRunnerTest, AppliesOnItsThreadAndHandsBackTheResult) {
    Configure(kSlowKeyboard);
    PROFILE_RECORD profile = MacroOfA(8);
    profile.stKey[3] = Launch(KEYTYPE_LAUNCHWEBSITE);
    CApplyRunner runner(*keyboardDevice);
    EXPECT_FALSE(runner.Result());
    ASSERT_TRUE(RunToEnd(runner, profile));

    EXPECT_TRUE(runner.Busy());  // until its thread is collected
    EXPECT_EQ(runner.IdleDevice(), nullptr);
    EXPECT_TRUE(runner.Finish());
    EXPECT_FALSE(runner.Busy());
    EXPECT_EQ(runner.IdleDevice(), keyboardDevice.get());
    ASSERT_TRUE(runner.Result());
    EXPECT_EQ(runner.Result()->outcome, ApplyOutcome::Applied);
    EXPECT_TRUE(runner.Result()->needListen);
    EXPECT_EQ(runner.Percentage().load(), 100);
    EXPECT_EQ(testing_support::ReadBytes(folder / L"M1.bin").size(), 8u * 4);
    EXPECT_EQ(Sent("SET").size(), kReportsOfEight);

    // The next apply starts afresh: the percentage from 0, the result of its own.
    ASSERT_TRUE(RunToEnd(runner, MacroOfA(1)));
    EXPECT_TRUE(runner.Finish());
    EXPECT_FALSE(runner.Result()->needListen);
    EXPECT_EQ(testing_support::ReadBytes(folder / L"M1.bin").size(), 4u);
}

// A stop asked for while the n-th report's answer is awaited: that report is the last one sent. Before the
// commit report the keyboard keeps the image it had; once the commit is out, the new image is whole.
TEST_F(ApplyRunnerTest, StopBetweenReportsLeavesTheOldImageOrTheNewOneWhole) {
    struct Case {
        uint32_t stopAtAnswer;
        ApplyOutcome outcome;
    };
    const Case cases[] = {
        {1, ApplyOutcome::Stopped},                    // the sync
        {3, ApplyOutcome::Stopped},                    // key 1's first data report
        {kReportsOfEight - 1, ApplyOutcome::Stopped},  // the last end report: no commit
        {kReportsOfEight, ApplyOutcome::Applied},      // the commit went out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAtAnswer);
        Configure(kSlowKeyboard);
        ASSERT_EQ(Apply(MacroOfA(2)), ApplyOutcome::Applied);  // the image the keyboard holds
        const std::string oldImage = Image();
        const size_t sentBefore = Sent("SET").size();
        CApplyRunner runner(*keyboardDevice);
        clock.sleeps = 0;
        clock.onSleep = [&](uint32_t sleeps) {
            if (sleeps == c.stopAtAnswer) runner.RequestStop();
        };

        ASSERT_TRUE(RunToEnd(runner, MacroOfA(8)));
        ASSERT_TRUE(runner.Finish());
        clock.onSleep = nullptr;

        EXPECT_TRUE(runner.StopRequested());
        EXPECT_EQ(runner.Result()->outcome, c.outcome);
        std::vector<std::string> sent = Sent("SET");
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(sentBefore));
        EXPECT_EQ(sent.size(), c.stopAtAnswer);
        const bool committed = std::any_of(sent.begin(), sent.end(),
                                           [](const std::string& line) { return line.starts_with("SET 5A FF"); });
        EXPECT_EQ(committed, c.outcome == ApplyOutcome::Applied);
        if (c.outcome == ApplyOutcome::Stopped) {
            EXPECT_EQ(Image(), oldImage);
            EXPECT_TRUE(
                Logged(L"[Tapforge]ApplyProfile2EC -> stopped before the commit, the keyboard keeps its image"));
        } else {
            EXPECT_EQ(testing_support::ReadBytes(folder / L"M1.bin").size(), 8u * 4);
        }
    }
}

// The BIOS switch is on but the interface does not come: a stop ends the wait at the next of its 200 ms
// steps instead of after about 200 s, and nothing is sent.
TEST_F(ApplyRunnerTest, StopEndsTheRecoveryWait) {
    Configure("[Faults]\nAbsentUntilBiosSwitch=1\nAppearsAfterSearches=100000\n");
    CApplyRunner runner(*keyboardDevice);
    const uint32_t start = clock.now;
    clock.onSleep = [&](uint32_t sleeps) {
        if (sleeps == 5) runner.RequestStop();  // the 500 ms after the switch, then four waits
    };

    ASSERT_TRUE(RunToEnd(runner, MacroOfA(1)));
    ASSERT_TRUE(runner.Finish());
    clock.onSleep = nullptr;

    EXPECT_EQ(runner.Result()->outcome, ApplyOutcome::Stopped);
    EXPECT_EQ(clock.now - start, 500u + 4 * 200);
    EXPECT_TRUE(Logged(L"[Tapforge]ApplyProfile2EC -> dwCount is !! error: 4 - "));
    EXPECT_TRUE(Logged(L"[Tapforge]ApplyProfile2EC -> stopped before the transfer, nothing sent"));
    EXPECT_TRUE(Sent("SET").empty());
    EXPECT_EQ(starter.started.size(), 1u);  // the switch is on: the listener is restarted to find it
}

// Destroying the runner while its apply runs stops the apply at its next report and returns only once the
// thread has ended; a second apply is refused while one runs.
TEST_F(ApplyRunnerTest, DestructorStopsARunningApplyAndWaitsForIt) {
    Configure(kSlowKeyboard);
    ASSERT_EQ(Apply(MacroOfA(2)), ApplyOutcome::Applied);
    const std::string oldImage = Image();
    const size_t sentBefore = Sent("SET").size();
    auto runner = std::make_unique<CApplyRunner>(*keyboardDevice);
    CApplyRunner* const running = runner.get();

    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool ended = false;
    clock.sleeps = 0;
    clock.onSleep = [&](uint32_t sleeps) {
        if (sleeps != 3) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            reached = true;
        }
        changed.notify_all();
        // Held here, inside the third report's exchange, until the stop comes.
        while (!running->StopRequested()) std::this_thread::yield();
    };
    ASSERT_TRUE(runner->Start(
        MacroOfA(8),
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
        },
        L"test"));
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kBound, [&] { return reached; }));
    }
    EXPECT_FALSE(runner->Start(MacroOfA(1), nullptr, L"test"));
    EXPECT_TRUE(runner->Busy());
    EXPECT_FALSE(runner->Finish());  // still running: not collected

    runner.reset();

    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(ended);
    }
    clock.onSleep = nullptr;
    EXPECT_EQ(Sent("SET").size() - sentBefore, 3u);
    EXPECT_EQ(Image(), oldImage);
    EXPECT_TRUE(Logged(L"CApplyRunner -> apply still running, asked to stop"));
}

}  // namespace
}  // namespace device_test
