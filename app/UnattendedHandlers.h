// The unattended jobs of the Tapforge program: /init (InstallHandler), /uninit (UninstallHandler) and
// /apply N (ApplyHandler), and the listener task they install and remove (ListenerHandler). None shows a
// window; everything they touch outside the INI files goes through UnattendedSeams, so the same code runs
// natively against recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/device/ApplyProtocol.h"
#include "core/profile/IniSync.h"
#include "core/profile/ProfileStore.h"
#include "platform/Process.h"
#include "platform/TaskScheduler.h"
#include "platform/WindowMessages.h"

inline constexpr wchar_t WM_PROFILEMODIFY_MESSAGE_NAME[] = L"Halvern Tavik Tapforge Profile Modify Message";
inline constexpr uint32_t WM_ACTION_UNINSTALL = 0x0400 + 633;  // WM_USER + 633
// wParam of WM_PROFILEMODIFY_MESSAGE.
inline constexpr uintptr_t kProfileApplied = 0;
inline constexpr uintptr_t kProfileListChanged = 1;
inline constexpr uintptr_t kProgramUninstalled = 2;

struct UnattendedSeams {
    IniFolders folders;
    std::wstring programPath;        // the running program; empty when it cannot be found
    std::wstring startMenuShortcut;  // "\Halvern\Tavik Tapforge.lnk" under the all-users programs folder
    std::function<ApplyOutcome(const PROFILE_RECORD&)> applyToKeyboard;
    // After applyToKeyboard: whether the applied profile needs the listener (a key that is not a macro).
    // Unset reads as false.
    std::function<bool()> applyNeedsListener;
    platform::IWindowMessages* windows = nullptr;
    platform::ITaskScheduler* scheduler = nullptr;
    ProfileNameClock nameClock;
    std::function<uint32_t()> tickCount;
};
UnattendedSeams SystemUnattendedSeams();

// The assignment every key gets at installation and uninstallation: launch the editor itself (through its
// Start-menu shortcut when that exists), logged under place.
KEY_ASSIGNMENT DefaultKeyAssignment(const UnattendedSeams& seams, const std::wstring& place);

// ownWindow is the job's own hidden dialog, which has the editor's window class too.
void InstallHandler(const UnattendedSeams& seams);
void UninstallHandler(uintptr_t ownWindow, const UnattendedSeams& seams);
// Applies the profile whose number in Profile.ini is applyNumber and records it. Returns the process exit
// code: 0 when the profile reached the keyboard and was recorded, 1 when nothing was applied.
int ApplyHandler(uint32_t applyNumber, const UnattendedSeams& seams);
void ListenerHandler(bool add, const UnattendedSeams& seams);
