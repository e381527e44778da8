// The bookkeeping of the background icon fetches, kept on the user-interface thread: at most a few fetches
// run at once and the rest wait their turn; a fetch that could not be started counts as ended; when the
// last running fetch ends and a new icon arrived since the count was last set, the change stamp is due.
// The fetch threads never touch this object: they post their results and the window calls Ended.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace launch {

class CIconFetchQueue {
public:
    explicit CIconFetchQueue(size_t maxRunning = 4) : m_maxRunning(maxRunning == 0 ? 1 : maxRunning) {}

    // A new round (the list was read at start): no new icon yet.
    void ResetNewIcon() { m_gotNewIcon = false; }
    // Asks for a fetch of an address; it runs as soon as fewer than the bound are running.
    void Request(const std::wstring& url) { m_waiting.push_back(url); }
    // The next address to start now, if the bound allows one; the caller starts it and reports
    // Started (or, when the start failed, Ended at once).
    bool TakeNext(std::wstring& url);
    // A fetch has ended (or never started). Returns true exactly once per busy period: when this was the
    // last fetch, nothing waits and an icon arrived since the round began; that is when the stamp is due.
    bool Ended(bool gotIcon);

    size_t Running() const { return m_running; }
    size_t Waiting() const { return m_waiting.size(); }
    bool Idle() const { return m_running == 0 && m_waiting.empty(); }

private:
    size_t m_maxRunning;
    size_t m_running = 0;
    std::deque<std::wstring> m_waiting;
    bool m_gotNewIcon = false;
};

}  // namespace launch
