/*
 * Fades a dialog out by making it layered and stepping its alpha on a timer, then posts
 * WM_FADE_CANCEL to it when the steps finish.
 */
#include "ui/toolkit/win32/FadeDialogEffect.h"

#include "core/log/Log.h"
#include "ui/toolkit/ControlMessages.h"

void CFadeDialogEffect::StartFadeOut(HWND hWnd) {
    constexpr const wchar_t* kPlace = L"CFadeDialogEffect::StartFadeOut";
    m_hWnd = hWnd;
    m_nMessage = WM_FADE_CANCEL;
    ::EnableWindow(hWnd, FALSE);
    ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    // The layered style is set first because the alpha call needs it; a failure here is only
    // logged.
    if (!::SetLayeredWindowAttributes(hWnd, 0, CExitFadeSteps::kStartAlpha, LWA_ALPHA)) {
        LogMessage(L"SetLayeredWindowAttributes failed", kPlace, false);
    }
    m_steps.Start();
    m_nStep = 3;
    m_timer.Start(hWnd);
}

void CFadeDialogEffect::OnFadeTimer() {
    const CExitFadeSteps::Tick tick = m_steps.Next();
    if (tick.finished) {
        m_timer.Stop();
        m_nStep = 0;
        ::PostMessageW(m_hWnd, static_cast<UINT>(m_nMessage), 0, 0);
    } else if (tick.alpha >= 0) {
        ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(tick.alpha), LWA_ALPHA);
        // Maps alpha to a step counting down from 4: 255 gives 4, 102 gives 1, and anything below
        // 51 gives -1.
        m_nStep = tick.alpha * 5 / 255 - 1;
    }
}
