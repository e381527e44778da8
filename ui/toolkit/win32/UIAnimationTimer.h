// The UI thread's animation heartbeat on Windows: the performance counter as clock and a window timer
// on a message-only window as tick, running only while some animation timer is enabled. The timer's
// messages arrive between the thread's other window messages (in modal loops too), so animation hooks run
// on the UI thread and may draw directly.
#pragma once

#include <windows.h>

#include "ui/toolkit/animation/UIAnimation.h"

class CWin32AnimationHeartbeat : public CAnimationHeartbeat {
public:
    // intervalMs: the window timer's period (the system rounds it to its timer resolution, about 15.6 ms
    // on Windows).
    explicit CWin32AnimationHeartbeat(UINT intervalMs = 10);
    ~CWin32AnimationHeartbeat() override;

    UI_ANIMATION_SECONDS Now() const override;

protected:
    void OnRunningChanged(bool running) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool EnsureWindow();

    UINT m_nIntervalMs;
    HWND m_hWnd = nullptr;
    LARGE_INTEGER m_frequency{};
};
