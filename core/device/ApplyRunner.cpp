/*
 * Runs each apply on a thread of its own, which copies the profile into a one-entry list so that
 * the worker's position 0 selects it. Start resets the state and makes a fresh stop source; Run
 * stores the result, marks the end and then sets 100; Finish joins only once that end is marked.
 * Busy stays true from Start until Finish or the destructor joins.
 */
#include "core/device/ApplyRunner.h"

#include <system_error>

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"

// An ended thread is joined as well; the stop request then has no effect, and the log line appears
// only while the apply still runs.
CApplyRunner::~CApplyRunner() {
    if (!m_thread.joinable()) return;
    if (!m_ended.load()) LogMessage(L"apply still running, asked to stop", L"CApplyRunner", false);
    m_stop.request_stop();
    m_thread.join();
}

bool CApplyRunner::Start(const PROFILE_RECORD& profile, EndedNotice ended, const wchar_t* place) {
    if (Busy()) {
        LogMessage(L"an apply is still running", place, true);
        return false;
    }
    m_ended.store(false);
    m_result = ApplyResult{};
    m_percentage.store(0);
    m_stop = std::stop_source();
    try {
        // The profile is captured by value, so the caller's record may change or go away while the
        // thread runs.
        m_thread = std::thread([this, list = std::vector<PROFILE_RECORD>{profile}, stop = m_stop.get_token(),
                                ended = std::move(ended)] { Run(list, stop, ended); });
    } catch (const std::system_error& error) {
        LogMessage(L"CreateThread failed", place, false, static_cast<uint32_t>(error.code().value()));
        return false;
    }
    return true;
}

void CApplyRunner::Run(const std::vector<PROFILE_RECORD>& profile, const std::stop_token& stop,
                       const EndedNotice& ended) {
    // ApplyECThread keeps its exceptions; the barrier here covers the notice.
    m_result = ApplyECThread(m_device, ApplyWorkerShared{profile, 0, 0}, stop);
    m_ended.store(true);
    m_percentage.store(100);  // last: whoever sees 100 finds the result
    if (ended) CallGuardedVoid(L"CApplyRunner", ended);
}

void CApplyRunner::RequestStop() { m_stop.request_stop(); }

bool CApplyRunner::StopRequested() const { return m_stop.stop_requested(); }

// The end is marked before the notice is called, so this join can still wait for the notice to
// return.
bool CApplyRunner::Finish() {
    if (!m_thread.joinable()) return true;
    if (!m_ended.load()) return false;
    m_thread.join();
    return true;
}

std::optional<ApplyResult> CApplyRunner::Result() const {
    if (!m_ended.load()) return std::nullopt;
    return m_result;
}
