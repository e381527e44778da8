// CFadeDialogEffect: the exit fade of the main window. The window is disabled and made layered, fades from
// alpha 204 to 51 in four 30 ms ticks of its timer 66, and on the tick after that WM_FADE_CANCEL is posted
// to it (once); the window ends itself on that message. The window's WM_TIMER handler passes timer 66 to
// OnFadeTimer.
#pragma once

#include <windows.h>

#include "ui/toolkit/ProgressRules.h"
#include "ui/toolkit/win32/OverlayFrame.h"

inline constexpr UINT_PTR kExitFadeTimer = 66;

class CFadeDialogEffect {
public:
    CFadeDialogEffect() = default;
    virtual ~CFadeDialogEffect() = default;

    void StartFadeOut(HWND hWnd);
    void OnFadeTimer();

    int m_nMessage = 0;
    HWND m_hWnd = nullptr;
    int m_nStep = 0;

private:
    CExitFadeSteps m_steps;
    CFrameTimer m_timer{kExitFadeTimer, 30, L"CFadeDialogEffect::StartFadeOut"};
};
