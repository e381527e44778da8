// The recorder's process-wide pieces: the low-level keyboard hook that hands every keystroke of the desktop
// to the recording editor as the registered "Halvern_Tapforge_KeyBoard_Message" and keeps it from every
// other window, the clock over the performance counter, and the 1 ms system timer resolution for the
// length of a recording (NtSetTimerResolution, looked up at run time).
#pragma once

#include <windows.h>

#include "ui/macro/MacroRecorder.h"

// The id of the registered keyboard message (registered on the first call).
UINT KeyBoardMessageId();

// Installs the hook with target as the window its messages go to. False, with the system error in
// *error, when the system refuses it; the outcome is logged either way.
bool InstallKeyBoardHook(HWND target, DWORD* error);
// Removes the hook (nothing when none is installed).
void RemoveKeyBoardHook();
bool IsKeyBoardHookInstalled();

LRESULT CALLBACK LowLevelKeyBoardMsgProc(int nCode, WPARAM wParam, LPARAM lParam);

// Tests replace the system's hook installation to see how a refusal is handled; null restores it.
using HookInstaller = HHOOK (*)(HOOKPROC procedure);
void SetHookInstallerForTests(HookInstaller installer);

// Raises the system timer resolution to 1 ms while the object lives (nothing where the call is missing).
class CTimerResolution {
public:
    CTimerResolution() = default;
    ~CTimerResolution() { Restore(); }
    CTimerResolution(const CTimerResolution&) = delete;
    CTimerResolution& operator=(const CTimerResolution&) = delete;
    void Raise();
    void Restore();

private:
    bool m_bRaised = false;
};

// The real clock: QueryPerformanceCounter / QueryPerformanceFrequency and GetTickCount.
class CPerformanceClock : public macro::IRecorderClock {
public:
    int64_t Counter() const override;
    int64_t Frequency() const override;
    uint32_t TickCount() const override;
};
