/*
 * Runs each job on a std::thread paired with a shared Ended record, which the thread sets once the
 * job has run and been destroyed. WaitFor waits on that record; Join and Detach drop the worker's
 * reference to it.
 */
#include "ui/toolkit/WorkerThread.h"

#include <system_error>

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"

CWorkerThread::~CWorkerThread() { Join(); }

bool CWorkerThread::StartRunnable(std::unique_ptr<Runnable> runnable, const wchar_t* place) {
    Join();
    // Shared with the thread, so the record outlives a Detach that drops the worker's own
    // reference.
    auto ended = std::make_shared<Ended>();
    try {
        m_thread = std::thread([runnable = std::move(runnable), ended, where = std::wstring(place)]() mutable {
            CallGuardedVoid(where, [&] { runnable->Run(); });
            // The job goes on its own thread, before the end is told, so that a joined or awaited worker
            // has left nothing behind.
            CallGuardedVoid(where, [&] { runnable.reset(); });
            std::lock_guard<std::mutex> guard(ended->lock);
            ended->ended = true;
            ended->signal.notify_all();
        });
    } catch (const std::system_error& error) {
        LogMessage(L"CreateThread failed", place, false, static_cast<uint32_t>(error.code().value()));
        return false;
    }
    // Stored only once the thread exists; after a failed start, Join has left m_ended empty and no
    // thread attached.
    m_ended = std::move(ended);
    return true;
}

void CWorkerThread::Join() {
    if (m_thread.joinable()) m_thread.join();
    m_ended.reset();
}

bool CWorkerThread::WaitFor(std::chrono::milliseconds timeout) {
    if (!m_thread.joinable()) return true;
    {
        std::unique_lock<std::mutex> guard(m_ended->lock);
        if (!m_ended->signal.wait_for(guard, timeout, [this] { return m_ended->ended; })) return false;
    }
    Join();
    return true;
}

void CWorkerThread::Detach() {
    if (m_thread.joinable()) m_thread.detach();
    m_ended.reset();
}
