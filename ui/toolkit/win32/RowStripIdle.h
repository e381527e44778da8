// CRowStripIdle: draws a row strip's stale rows (../RowStrip.h) while its window is idle. A window timer
// ticks while any row is stale; each tick draws the rows nearest to the view until its budget is spent
// (a number of rows, a slice of time, or both) and the timer stops once the strip is complete.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/toolkit/RowStrip.h"

class CRowStripIdle {
public:
    // What one tick may draw: at most rows rows and, once a row has taken the tick past milliseconds, no
    // more (0: no bound of that kind).
    struct Budget {
        int rows = 0;
        double milliseconds = 0;
    };
    CRowStripIdle(UINT_PTR timerId, UINT intervalMs, Budget budget)
        : m_timerId(timerId), m_intervalMs(intervalMs), m_budget(budget) {}

    UINT_PTR TimerId() const { return m_timerId; }
    // Starts the timer of window when the strip has a stale row.
    void Schedule(HWND window, const CRowStrip& strip) const;
    void Stop(HWND window) const;
    // A tick of the timer: drawRow draws one row into the strip (the row then counts as drawn, drawn or
    // not), nearest to the view of visibleRows rows from viewFirst first. Stops the timer when no row is left.
    void OnTick(HWND window, CRowStrip& strip, int viewFirst, int visibleRows,
                const std::function<void(int row)>& drawRow) const;

private:
    UINT_PTR m_timerId;
    UINT m_intervalMs;
    Budget m_budget;
};
