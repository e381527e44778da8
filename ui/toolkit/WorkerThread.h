// CWorkerThread: the one way the editor starts a thread. The thread runs one job, a callable object it
// owns (handed over as a std::unique_ptr and destroyed on the thread when it is done), behind the
// exception barrier of thread entries (core/log/CallGuarded.h). The owner joins the thread when it goes;
// a worker that may wait on something slow (another program, the shell) is let go explicitly with
// Detach, and then owns all it uses; a bounded wait (WaitFor) tells a time-out from the job's end.
//
// Chosen over CreateThread with a trampoline per worker: each trampoline cast a raw pointer back and
// deleted it, and each caller decided alone whether the thread was waited for, closed or forgotten.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class CWorkerThread {
public:
    CWorkerThread() = default;
    // Joins a thread still attached.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts a thread that runs (*job)() once under place and then destroys the job. A thread still
    // attached is joined first. False, with the job destroyed here, when the thread cannot be made
    // (logged "CreateThread failed" under place).
    template <typename Job>
    bool Start(std::unique_ptr<Job> job, const wchar_t* place) {
        struct Held : Runnable {
            explicit Held(std::unique_ptr<Job> owned) : job(std::move(owned)) {}
            void Run() override { (*job)(); }
            std::unique_ptr<Job> job;
        };
        return StartRunnable(std::make_unique<Held>(std::move(job)), place);
    }

    // A thread is attached (started and neither joined nor detached).
    bool Joinable() const { return m_thread.joinable(); }
    // Waits for the thread's end; nothing when none is attached.
    void Join();
    // Waits up to timeout for the job to end: true (the thread joined) when it ended or none is attached,
    // false when it still runs (the thread stays attached).
    bool WaitFor(std::chrono::milliseconds timeout);
    // Lets the thread run on alone: its job owns everything it touches.
    void Detach();

private:
    struct Runnable {
        virtual ~Runnable() = default;
        virtual void Run() = 0;
    };
    // Set by the thread once its job is done and destroyed.
    struct Ended {
        std::mutex lock;
        std::condition_variable signal;
        bool ended = false;
    };
    bool StartRunnable(std::unique_ptr<Runnable> runnable, const wchar_t* place);

    std::shared_ptr<Ended> m_ended;
    std::thread m_thread;
};
