/*
 * Drives animation on Windows. Now reads the performance counter, falling back to the tick count,
 * and OnRunningChanged starts or kills a timer on a message-only window that is made the first
 * time it is needed. Each WM_TIMER reaches the static WindowProc, which finds the object through
 * the window's user data and calls Tick.
 */
#include "ui/toolkit/win32/UIAnimationTimer.h"

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "ui/toolkit/win32/Wnd.h"

namespace {

constexpr wchar_t kHeartbeatClass[] = L"Tapforge Animation Heartbeat";
constexpr UINT_PTR kTickTimerId = 1;

}  // namespace

CWin32AnimationHeartbeat::CWin32AnimationHeartbeat(UINT intervalMs) : m_nIntervalMs(intervalMs) {
    ::QueryPerformanceFrequency(&m_frequency);
}

CWin32AnimationHeartbeat::~CWin32AnimationHeartbeat() {
    if (m_hWnd) {
        ::KillTimer(m_hWnd, kTickTimerId);
        ::DestroyWindow(m_hWnd);
    }
}

UI_ANIMATION_SECONDS CWin32AnimationHeartbeat::Now() const {
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    // Gives seconds as a double: a counter of 30,000,000 at 10,000,000 per second gives 3.0. The
    // tick count is used only when the frequency was left at zero.
    return m_frequency.QuadPart > 0 ? static_cast<double>(counter.QuadPart) / static_cast<double>(m_frequency.QuadPart)
                                    : ::GetTickCount64() / 1000.0;
}

bool CWin32AnimationHeartbeat::EnsureWindow() {
    if (m_hWnd) return true;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kHeartbeatClass;
    if (!RegisterWindowClass(windowClass, L"CWin32AnimationHeartbeat")) return false;
    // HWND_MESSAGE makes a message-only window that is never shown and only receives the timer's
    // messages.
    m_hWnd = ::CreateWindowExW(0, kHeartbeatClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!m_hWnd) {
        LogMessage(L"CreateWindowEx failed", L"CWin32AnimationHeartbeat", false);
        return false;
    }
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void CWin32AnimationHeartbeat::OnRunningChanged(bool running) {
    if (!running) {
        if (m_hWnd) ::KillTimer(m_hWnd, kTickTimerId);
        return;
    }
    // SetTimer with an existing id replaces that timer's period, so repeated starts keep a single
    // timer.
    if (EnsureWindow() && !::SetTimer(m_hWnd, kTickTimerId, m_nIntervalMs, nullptr)) {
        LogMessage(L"SetTimer failed", L"CWin32AnimationHeartbeat", false);
    }
}

LRESULT CALLBACK CWin32AnimationHeartbeat::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallGuarded(L"CWin32AnimationHeartbeat::WindowProc", LRESULT{0}, [&]() -> LRESULT {
        if (message == WM_TIMER && wParam == kTickTimerId) {
            auto* heartbeat = reinterpret_cast<CWin32AnimationHeartbeat*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
            if (heartbeat) heartbeat->Tick();
            return 0;
        }
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    });
}
