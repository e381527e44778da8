/*
 * Keeps the process's one low-level keyboard hook and the globals its procedure reads: the hook
 * handle, the window it posts to, the registered message id and a test installer.
 * InstallKeyBoardHook removes any earlier hook and sets the target before installing, so the
 * procedure finds its target on its first call. The procedure turns each event into the parameter
 * HookKeyParam builds, posts it to the target and keeps the key from other windows.
 * CTimerResolution and CPerformanceClock wrap the system timer calls the recorder uses.
 */
#include "ui/macro/win32/KeyBoardHook.h"

#include <string>

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/KeyNames.h"
#include "platform/win32/SystemFunction.h"
#include "platform/win32/Win32Owners.h"
#include "ui/macro/MacroMessages.h"

namespace {

CHookHandle g_hKeyBoardHook;
HWND g_hHookTarget = nullptr;
UINT g_uiKeyBoardMessage = 0;
HookInstaller g_pInstaller = nullptr;
// Written by the Raise call and passed again by Restore.
ULONG g_ulCurRes = 0;
// For the log only: milliseconds between two hook events.
LARGE_INTEGER g_hookFrequency{};
LARGE_INTEGER g_hookLastCounter{};
// Milliseconds since the previous hook event, for the log line only.
int64_t g_decodeDulation = 0;

using NtSetTimerResolutionFn = LONG(NTAPI*)(ULONG desired, BOOLEAN set, PULONG current);

NtSetTimerResolutionFn TimerResolutionCall() {
    // Looked up by name at run time, so a system without the export gives null and both timer
    // calls are skipped.
    return SystemFunction<NtSetTimerResolutionFn>(L"ntdll.dll", "NtSetTimerResolution");
}

}  // namespace

UINT KeyBoardMessageId() {
    // Zero means not registered yet; the system returns the same id for the same name, so every
    // caller agrees.
    if (!g_uiKeyBoardMessage) g_uiKeyBoardMessage = ::RegisterWindowMessageW(kKeyBoardMessageName);
    return g_uiKeyBoardMessage;
}

void SetHookInstallerForTests(HookInstaller installer) { g_pInstaller = installer; }

bool InstallKeyBoardHook(HWND target, DWORD* error) {
    // Registered before the hook exists, so the procedure's first PostMessageW carries a valid id.
    KeyBoardMessageId();
    RemoveKeyBoardHook();
    g_hHookTarget = target;
    ::QueryPerformanceFrequency(&g_hookFrequency);
    ::QueryPerformanceCounter(&g_hookLastCounter);
    HHOOK hook = g_pInstaller ? g_pInstaller(LowLevelKeyBoardMsgProc)
                              : ::SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyBoardMsgProc, nullptr, 0);
    // GetLastError is read at once, before the logging calls below can change it.
    const DWORD code = hook ? 0 : ::GetLastError();
    if (error) *error = code;
    if (!hook) {
        // A refused install leaves no target behind.
        g_hHookTarget = nullptr;
        LogMessage(L" ==== InstallKeyBoardHook failed !!!! ==== ", L"CMacroWnd::OnBnClickedRec", false, code);
        return false;
    }
    g_hKeyBoardHook.Reset(hook);
    LogMessage(L" ==== InstallKeyBoardHook succeed ! ==== ", L"CMacroWnd::OnBnClickedRec", true);
    return true;
}

void RemoveKeyBoardHook() {
    g_hKeyBoardHook.Reset();
    // With the target cleared the procedure posts nothing, even if it runs once more.
    g_hHookTarget = nullptr;
}

bool IsKeyBoardHookInstalled() { return static_cast<bool>(g_hKeyBoardHook); }

LRESULT CALLBACK LowLevelKeyBoardMsgProc(int nCode, WPARAM wParam, LPARAM lParam) {
    return CallGuarded(L"LowLevelKeyBoardMsgProc", LRESULT{0}, [&]() -> LRESULT {
        if (nCode < 0) {
            ::CallNextHookEx(nullptr, nCode, wParam, lParam);
            return 0;
        }
        // Only HC_ACTION carries an event; other non-negative codes go straight to the next hook.
        if (nCode != HC_ACTION) return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
        // For WH_KEYBOARD_LL, lParam points to the event's KBDLLHOOKSTRUCT.
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        const int32_t keyParam = macro::HookKeyParam(event->scanCode, event->flags);
        LARGE_INTEGER now{};
        ::QueryPerformanceCounter(&now);
        // A zero frequency skips the division.
        if (g_hookFrequency.QuadPart > 0) {
            g_decodeDulation = (now.QuadPart - g_hookLastCounter.QuadPart) * 1000 / g_hookFrequency.QuadPart;
        }
        g_hookLastCounter = now;
        LogMessage(text::Format(L"hook: %ls vk 0x%02X scan 0x%02X, %lld ms", platform::KeyNameText(keyParam).c_str(),
                                static_cast<unsigned>(event->vkCode), static_cast<unsigned>(event->scanCode),
                                static_cast<long long>(g_decodeDulation)),
                   L"LowLevelKeyBoardMsgProc", true);
        // The virtual key goes as wParam and the built parameter as lParam, the pair
        // CMacroRecorder::OnKeyStroke compares to find duplicates.
        if (g_hHookTarget) {
            ::PostMessageW(g_hHookTarget, KeyBoardMessageId(), event->vkCode, static_cast<LPARAM>(keyParam));
        }
        ::CallNextHookEx(nullptr, HC_ACTION, wParam, lParam);
        return 1;  // while recording, no keystroke reaches any window
    });
}

void CTimerResolution::Raise() {
    // The flag keeps repeated Raise calls to one request.
    if (m_bRaised) return;
    if (NtSetTimerResolutionFn call = TimerResolutionCall()) {
        call(10000, TRUE, &g_ulCurRes);
        m_bRaised = true;
    }
}

void CTimerResolution::Restore() {
    if (!m_bRaised) return;
    if (NtSetTimerResolutionFn call = TimerResolutionCall()) {
        ULONG current = 0;
        call(g_ulCurRes, FALSE, &current);
    }
    // The flag is cleared even when the call is missing, so a later Raise tries again.
    m_bRaised = false;
}

int64_t CPerformanceClock::Counter() const {
    LARGE_INTEGER value{};
    ::QueryPerformanceCounter(&value);
    return value.QuadPart;
}

int64_t CPerformanceClock::Frequency() const {
    LARGE_INTEGER value{};
    ::QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

uint32_t CPerformanceClock::TickCount() const { return ::GetTickCount(); }
