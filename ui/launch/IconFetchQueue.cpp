/*
 * Counts running fetches against a bound and hands out waiting addresses in request order.
 */
#include "ui/launch/IconFetchQueue.h"

namespace launch {

bool CIconFetchQueue::TakeNext(std::wstring& url) {
    if (m_running >= m_maxRunning || m_waiting.empty()) return false;
    url = std::move(m_waiting.front());
    m_waiting.pop_front();
    ++m_running;
    return true;
}

bool CIconFetchQueue::Ended(bool gotIcon) {
    if (m_running == 0) return false;  // an end nobody started is not counted twice
    --m_running;
    if (gotIcon) m_gotNewIcon = true;
    if (m_running != 0 || !m_waiting.empty() || !m_gotNewIcon) return false;
    // Cleared here, so the next busy period needs a new icon of its own.
    m_gotNewIcon = false;
    return true;
}

}  // namespace launch
