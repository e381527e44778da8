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
#include "core/profile/ProfileBroadcasts.h"
#include "core/profile/ProfileStore.h"
#include "platform/Process.h"
#include "platform/TaskScheduler.h"
#include "app/StartupSwitches.h"
#include "platform/WindowMessages.h"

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
    // Gives a folder an owner and protected DACL (platform::SetFolderSecurity); unset: the machine-wide
    // folders are taken as they are (tests that are not about their protection).
    std::function<bool(const std::wstring& path, const std::wstring& sddl)> protectFolder;
};
UnattendedSeams SystemUnattendedSeams();

// The assignment every key gets at installation and uninstallation: launch the editor itself (through its
// Start-menu shortcut when that exists), logged under place.
KEY_ASSIGNMENT DefaultKeyAssignment(const UnattendedSeams& seams, const std::wstring& place);

// Returns the process exit code: 0, or 1 when the machine-wide folders could not be made safe (a folder on
// their path is a link or junction, or cannot be protected); nothing is installed then.
int InstallHandler(const UnattendedSeams& seams);
// Runs before any window of its own exists, so every editor window found is another program's.
void UninstallHandler(const UnattendedSeams& seams);
// Applies the profile whose number in Profile.ini is applyNumber and records it. Returns the process exit
// code: 0 when the profile reached the keyboard and was recorded, 1 when nothing was applied.
int ApplyHandler(uint32_t applyNumber, const UnattendedSeams& seams);
void ListenerHandler(bool add, const UnattendedSeams& seams);

// Runs the one job the switches name (/init, /uninit or /apply N) and returns the process exit code.
int RunUnattendedJob(const StartupSwitches& switches, const UnattendedSeams& seams);
