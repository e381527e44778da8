/*
 * Fills a row strip's stale rows on a window timer while the window is idle. Schedule starts the
 * timer only while the strip is incomplete, OnTick draws the rows the strip names until the budget
 * is spent, and the timer is killed once the strip is complete.
 */
#include "ui/toolkit/win32/RowStripIdle.h"

#include "core/log/Log.h"

void CRowStripIdle::Schedule(HWND window, const CRowStrip& strip) const {
    if (!window || strip.Complete()) return;
    if (!::SetTimer(window, m_timerId, m_intervalMs, nullptr)) {
        LogMessage(L"SetTimer failed", L"CRowStripIdle::Schedule", false, ::GetLastError());
    }
}

void CRowStripIdle::Stop(HWND window) const {
    if (window) ::KillTimer(window, m_timerId);
}

void CRowStripIdle::OnTick(HWND window, CRowStrip& strip, int viewFirst, int visibleRows,
                           const std::function<void(int row)>& drawRow) const {
    LARGE_INTEGER frequency{}, start{}, now{};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    // A rows budget of 0 or less sets no count limit. Time is checked only after a row, so each
    // tick draws at least one row and finishes the row that passes the limit. For example, a 4 ms
    // budget with 3 ms rows draws two rows.
    for (int drawn = 0; m_budget.rows <= 0 || drawn < m_budget.rows; ++drawn) {
        const int row = strip.NextIdleRow(viewFirst, visibleRows);
        if (row < 0) break;
        drawRow(row);
        strip.MarkDrawn(row);
        if (m_budget.milliseconds > 0 && frequency.QuadPart > 0) {
            ::QueryPerformanceCounter(&now);
            const double elapsed =
                1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
            if (elapsed >= m_budget.milliseconds) break;
        }
    }
    if (strip.Complete()) Stop(window);
}
