/*
 * Checks CWorkerThread, which takes ownership of a job object and a name in Start and runs the job
 * on its own thread. The job is destroyed on that thread before the end is reported, and an
 * exception out of the job is logged with the name and goes no further. WaitFor tells a time-out
 * from a finished thread. Detach leaves a job running unattached, and a Start while a former
 * thread is still attached waits for it first.
 */
#include "ui/toolkit/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"

namespace {

using namespace std::chrono_literals;

// A job that notes the thread it ran on and the thread it was destroyed on.
struct NotingJob {
    std::thread::id* ranOn;
    std::thread::id* destroyedOn;
    std::promise<void>* release = nullptr;  // when set, the job waits for it
    NotingJob(std::thread::id* ran, std::thread::id* destroyed) : ranOn(ran), destroyedOn(destroyed) {}
    // The destructor writes the thread it runs on, which is how the tests see where the worker
    // frees the job.
    ~NotingJob() { *destroyedOn = std::this_thread::get_id(); }
    void operator()() {
        *ranOn = std::this_thread::get_id();
        if (release) release->get_future().wait();
    }
};

TEST(WorkerThread, RunsTheJobOnItsThreadAndDestroysItThereBeforeTheJoin) {
    std::thread::id ranOn, destroyedOn;
    {
        CWorkerThread worker;
        ASSERT_TRUE(worker.Start(std::make_unique<NotingJob>(&ranOn, &destroyedOn), L"test"));
        EXPECT_TRUE(worker.Joinable());
    }  // joined here
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(destroyedOn, ranOn);
}

TEST(WorkerThread, WaitForTellsATimeOutFromTheEnd) {
    std::thread::id ranOn, destroyedOn;
    std::promise<void> release;
    auto job = std::make_unique<NotingJob>(&ranOn, &destroyedOn);
    job->release = &release;
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start(std::move(job), L"test"));
    EXPECT_FALSE(worker.WaitFor(20ms));  // the job is held: a time-out, the thread stays attached
    EXPECT_TRUE(worker.Joinable());
    release.set_value();
    // Once released the job returns; WaitFor then reports true and leaves the worker no longer
    // joinable.
    EXPECT_TRUE(worker.WaitFor(10s));
    EXPECT_FALSE(worker.Joinable());
    EXPECT_EQ(destroyedOn, ranOn);     // the job was gone before the end was told
    EXPECT_TRUE(worker.WaitFor(0ms));  // none attached
}

TEST(WorkerThread, AnExceptionOfTheJobIsLoggedAndStopsAtTheThread) {
    testing_support::LogCapture log;
    std::atomic<bool> destroyed{false};
    struct Throwing {
        std::atomic<bool>* destroyed;
        ~Throwing() { destroyed->store(true); }
        void operator()() { throw std::runtime_error("job broke"); }
    };
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start(std::make_unique<Throwing>(&destroyed), L"ThrowingWorker"));
    EXPECT_TRUE(worker.WaitFor(10s));
    // The job object is destroyed even though its call threw.
    EXPECT_TRUE(destroyed.load());
    EXPECT_TRUE(log.Contains(L"ThrowingWorker"));
    EXPECT_TRUE(log.Contains(L"job broke"));
}

TEST(WorkerThread, ADetachedJobRunsOnAndStartingAgainJoinsTheFormerThread) {
    std::promise<void> release;
    std::promise<void> finished;
    struct Held {
        std::shared_future<void> go;
        std::promise<void>* done;
        void operator()() {
            go.wait();
            done->set_value();
        }
    };
    CWorkerThread worker;
    // Held waits on a shared future fed by release and reports through finished, so the test can
    // see the detached job end.
    ASSERT_TRUE(worker.Start(std::make_unique<Held>(Held{release.get_future().share(), &finished}), L"test"));
    worker.Detach();
    EXPECT_FALSE(worker.Joinable());
    release.set_value();
    EXPECT_EQ(finished.get_future().wait_for(10s), std::future_status::ready);

    // A second start while the first thread is still attached waits for it first.
    std::atomic<int> order{0};
    int firstSaw = -1, secondSaw = -1;
    struct Counting {
        std::atomic<int>* order;
        int* saw;
        void operator()() {
            // Yielding gives the second job a chance to run first if Start did not wait; the
            // counter would then show 0 for the second job and 1 for the first.
            std::this_thread::yield();
            *saw = order->fetch_add(1);
        }
    };
    ASSERT_TRUE(worker.Start(std::make_unique<Counting>(Counting{&order, &firstSaw}), L"test"));
    ASSERT_TRUE(worker.Start(std::make_unique<Counting>(Counting{&order, &secondSaw}), L"test"));
    worker.Join();
    EXPECT_EQ(firstSaw, 0);
    EXPECT_EQ(secondSaw, 1);
}

}  // namespace
