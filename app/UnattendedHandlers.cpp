/*
 * Runs the unattended jobs chosen by the startup switches: installing, uninstalling, and applying
 * a saved profile to the keyboard. Most of what reaches the system goes through UnattendedSeams
 * (folders, keyboard apply, window messages, task scheduler, clocks), which SystemUnattendedSeams
 * fills with the real system. Install protects the machine-wide folders, writes fresh profiles and
 * an index into the install folder, copies that set into the global and user folders, applies the
 * default content, and registers and starts the listener task. Uninstall applies the defaults,
 * tells the main window, removes the listener task and empties every folder. Apply records a
 * profile in the index only after the keyboard has taken it, then signals a copy event and
 * broadcasts the change.
 */
#include "app/UnattendedHandlers.h"

#include "app/ListenerTask.h"
#include "app/ProgramKeyboard.h"
#include "app/StartupState.h"
#include "core/device/Listener.h"
#include "core/fileutil/FileUtil.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/ProfileIndex.h"
#include "text/WideText.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Errors.h"
#include "platform/NamedEvent.h"
#include "platform/Security.h"

namespace {

// Install writes this many profiles, stores the count in the index, and marks profile 1 as the
// applied one.
constexpr int kProfileCountAtInstall = 3;

// Every entry of stKey gets the same assignment; the caller sets the name, file and number
// afterwards.
PROFILE_RECORD ProfileOfDefaults(const KEY_ASSIGNMENT& assignment) {
    PROFILE_RECORD profile;
    profile.stKey.fill(assignment);
    return profile;
}

// The keyboard's outcome, logged when it is not a complete apply; the job goes on either way.
void ApplyDefaults(const UnattendedSeams& seams, const KEY_ASSIGNMENT& assignment, const wchar_t* place) {
    ApplyOutcome outcome = seams.applyToKeyboard(ProfileOfDefaults(assignment));
    if (outcome != ApplyOutcome::Applied) {
        LogMessage(L"default content not applied to the keyboard", place, false, static_cast<uint32_t>(outcome));
    }
}

// Makes the machine-wide folders (or finds them) and gives each its protection before anything is written
// into them: a folder another user made first would otherwise stay theirs, and one that is a link or
// junction would carry this elevated job's writes, and later the service's, anywhere.
bool ProtectMachineWideFolders(const UnattendedSeams& seams, const wchar_t* place) {
    // With no protectFolder seam the folders are neither made nor checked here, and the install
    // goes on.
    if (!seams.protectFolder) return true;
    for (const ProtectedFolder& folder : MachineWideFolders(seams.folders.global)) {
        if (!platform::CreateFolder(folder.path)) {
            LogMessage(folder.path, L"CreateDirectory failed (machine-wide folder) @ " + std::wstring(place), false);
            return false;
        }
        std::optional<std::wstring> final = platform::FinalPathOf(folder.path);
        // The folder must resolve to itself. A junction pointing elsewhere yields a final path
        // that differs from folder.path, and so does a path that cannot be resolved; either case
        // refuses the install.
        if (platform::IsLink(folder.path) || !final || !platform::SamePath(*final, folder.path)) {
            LogMessage(folder.path, L"refused, the machine-wide folder is a link or junction @ " + std::wstring(place),
                       false, platform::kErrorAccessDenied);
            return false;
        }
        // Protection comes only after the link check, so the SDDL lands on the folder itself and
        // not on some target.
        if (!seams.protectFolder(folder.path, folder.Sddl())) {
            LogMessage(folder.path, L"SetNamedSecurityInfo failed (machine-wide folder) @ " + std::wstring(place),
                       false);
            return false;
        }
    }
    return true;
}

void SaveIndex(const CIniFile& index, const std::wstring& path, const wchar_t* place) {
    // A failed save is only logged; the install goes on with the remaining steps.
    if (!index.Save(path, CIniFile::Encoding::Utf16LE)) LogMessage(path, place, false);
}

}  // namespace

UnattendedSeams SystemUnattendedSeams() {
    UnattendedSeams seams;
    seams.folders = SystemIniFolders();
    seams.programPath = platform::GetRunningModulePath();
    std::optional<std::wstring> programs = platform::GetSpecialFolderPath(platform::SpecialFolder::CommonPrograms);
    // Without the common programs folder the shortcut stays empty, and DefaultKeyAssignment then
    // falls back to the program's own path.
    if (programs) seams.startMenuShortcut = *programs + L"\\Halvern\\Tavik Tapforge.lnk";
    seams.applyToKeyboard = [](const PROFILE_RECORD& profile) { return ApplyProfile2EC(ProgramKeyboard(), profile); };
    seams.applyNeedsListener = [] { return ProgramKeyboard().g_bApplyNeedListen; };
    seams.windows = &platform::SystemWindowMessages();
    seams.scheduler = &platform::SystemTaskScheduler();
    seams.nameClock = SystemProfileNameClock();
    seams.tickCount = [] { return platform::TickCount(); };
    seams.protectFolder = platform::SetFolderSecurity;
    return seams;
}

// The default key launches the Start menu shortcut, or the running program when the shortcut is
// empty or absent on disk.
KEY_ASSIGNMENT DefaultKeyAssignment(const UnattendedSeams& seams, const std::wstring& place) {
    KEY_ASSIGNMENT assignment;
    assignment.nKeyType = KEYTYPE_LAUNCHAPP;
    assignment.tszName = L"Tavik Tapforge";
    assignment.tszPath = seams.startMenuShortcut;
    LogMessage(assignment.tszPath, L"tszAppPath @ " + place, true);
    if (assignment.tszPath.empty() || !platform::PathExists(assignment.tszPath)) {
        LogMessage(L"tszAppPath not exist! use current exe path ! @ InstallHandler", place, true);
        assignment.tszPath = seams.programPath;
    }
    return assignment;
}

// Returns 1 only when the machine-wide folders cannot be protected, before anything is written. An
// empty program path is logged and returns 0.
int InstallHandler(const UnattendedSeams& seams) {
    constexpr const wchar_t* kPlace = L"InstallHandler";
    if (seams.programPath.empty()) {
        LogMessage(L"GetModuleFileName failed", kPlace, false);
        return 0;
    }
    if (!ProtectMachineWideFolders(seams, kPlace)) return 1;
    CProfileStore store(seams.folders);
    const std::wstring& installDir = seams.folders.install;
    // SaveProfileIni writes into the store's ini folder, so it is pointed at the install folder
    // for the profiles made below.
    store.m_tszIniDir = installDir;
    LogMessage(store.m_tszIniDir, L"m_tszIniDir @ InstallHandler", true);
    platform::CreateFolderChain(installDir);
    // Profiles of an earlier installation must not survive into this one.
    RemoveFiles(installDir, L"profile-*.*", false);

    KEY_ASSIGNMENT assignment = DefaultKeyAssignment(seams, kPlace);

    const std::wstring indexPath = ProfileIndexPath(installDir);
    CIniFile index;
    // The index is loaded so entries outside the profile section survive; that section is then
    // dropped so no entry from an earlier install remains.
    index.Load(indexPath);
    index.DeleteSection(kProfileIndexSection);
    index.SetString(kProfileIndexSection, kProfileIndexCountKey, std::to_wstring(kProfileCountAtInstall));
    index.SetString(kProfileIndexSection, kProfileIndexApplyKey, L"1");
    // With a count of 3 this writes "Profile 1" to "Profile 3" as numbers 1 to 3. Only number 1
    // has bApply, which matches the Apply key set to "1" above.
    for (int n = 1; n <= kProfileCountAtInstall; ++n) {
        PROFILE_RECORD profile = ProfileOfDefaults(assignment);
        profile.tszName = text::Format(L"Profile %d", n);
        profile.tszIni = CreateProfileIniName(installDir, kPlace, seams.nameClock);
        profile.dwIndex = static_cast<uint32_t>(n);
        profile.bApply = n == 1;
        store.SaveProfileIni(profile);
        index.SetString(kProfileIndexSection, ProfileIndexNameKey(n), profile.tszIni);
        index.SetString(kProfileIndexSection, ProfileIndexDisplayKey(n), profile.tszName);
    }
    // The same stamp goes into the index and into favicon.ini, so both sets carry one change
    // stamp.
    const std::wstring stamp = FormatChangeStamp(seams.tickCount());
    index.SetString(kProfileIndexSection, kIndexTimestampKey, stamp);
    index.SetString(kProfileIndexSection, kProfileIndexApplyNeedListenKey, L"1");
    SaveIndex(index, indexPath, L"Profile.ini @ InstallHandler");
    const std::wstring faviconPath = installDir + L"\\favicon.ini";
    if (!CIniFile::Modify(faviconPath, [&](CIniFile& ini) { ini.SetString(L"Website", kIndexTimestampKey, stamp); })) {
        LogMessage(faviconPath, L"favicon.ini @ InstallHandler", false);
    }

    store.m_tszIniDir = seams.folders.user;
    LogMessage(store.m_tszIniDir, L"m_tszIniDir @ InstallHandler", true);
    LogMessage(seams.folders.global, L"tszGlobalDir @ InstallHandler", true);
    LogMessage(installDir, L"tszPath @ InstallHandler", true);
    // The other folders are emptied first, so nothing of an earlier installation is left beside the copy.
    // Each set goes in under fresh names and is renamed into place, never written through an entry that
    // someone put in the folder meanwhile.
    for (const std::wstring& target : {seams.folders.global, seams.folders.user}) {
        RemoveFiles(target, L"*.*", false);
        platform::CreateFolderChain(target);
        // The install folder is the source for both copies, so global and user end up with the
        // same profiles and index.
        ReplaceFileSet(installDir, target, L"profile*.*", kProfileIndexFile, IniSetCopyRules(), kPlace);
        ReplaceFileSet(installDir, target, L"favicon*.*", L"favicon.ini", IniSetCopyRules(), kPlace);
    }

    // This runs after the files are in place; a failed apply is only logged.
    ApplyDefaults(seams, assignment, kPlace);
    ListenerHandler(true, seams);
    // Announces profile 1 as applied, matching the Apply key written to the index.
    seams.windows->BroadcastRegistered(WM_PROFILEMODIFY_MESSAGE_NAME, kProfileApplied, 1);
    return 0;
}

void UninstallHandler(const UnattendedSeams& seams) {
    constexpr const wchar_t* kPlace = L"UninstallHandler";
    // The assignment is built, and its path logged, even when the program path check below ends
    // the job.
    KEY_ASSIGNMENT assignment = DefaultKeyAssignment(seams, kPlace);
    if (seams.programPath.empty()) {
        LogMessage(L"GetModuleFileName failed", kPlace, false);
        return;
    }
    ApplyDefaults(seams, assignment, kPlace);

    // Only the first window of the class is told about the uninstall.
    std::vector<uintptr_t> editors = seams.windows->WindowsOfClass(kAppWindowClass);
    if (!editors.empty()) {
        LogMessage(L"found main ui window !", kPlace, true);
        seams.windows->PostToHandle(editors.front(), WM_ACTION_UNINSTALL, 0, 0);
    }

    // The listener task is removed and the listener stopped before the folders are emptied.
    ListenerHandler(false, seams);

    // Files matching *.* are removed in all three folders.
    for (const std::wstring& folder : {seams.folders.install, seams.folders.global, seams.folders.user}) {
        LogMessage(folder, L"tszPath @ UninstallHandler", true);
        RemoveFiles(folder, L"*.*", false);
    }
    seams.windows->BroadcastRegistered(WM_PROFILEMODIFY_MESSAGE_NAME, kProgramUninstalled, 0);
}

// Returns 0 only when the keyboard took the profile and the index recorded it.
int ApplyHandler(uint32_t applyNumber, const UnattendedSeams& seams) {
    constexpr const wchar_t* kPlace = L"ApplyHandler";
    // Numbering starts at 1, as install writes it, so 0 names no profile.
    if (applyNumber == 0) {
        LogMessage(L"g_dwApplyIndex == 0!", kPlace, true);
        return 1;
    }
    LogMessage(L"g_dwApplyIndex is", kPlace, false, applyNumber);

    // A job killed while saving (a host program may end it at any moment) leaves its temporary file.
    RemoveSaveLeftovers(seams.folders.user, kPlace);
    CProfileStore store(seams.folders);
    store.LoadProfileListFromIni(true);
    // The profile is chosen by its number in Profile.ini, the numbering the profile library and the
    // "Apply" key use, so a missing profile file earlier in the list cannot shift the choice.
    const PROFILE_RECORD* chosen = nullptr;
    for (const PROFILE_RECORD& profile : store.m_vtProfileList) {
        // The loop runs to the end, so with duplicate numbers the last matching profile is chosen.
        if (profile.dwIndex == applyNumber) chosen = &profile;
    }
    if (!chosen) {
        LogMessage(L"nCount < g_dwApplyIndex !, nCount is", kPlace, false,
                   static_cast<uint32_t>(store.m_vtProfileList.size()));
        return 1;
    }

    ApplyOutcome outcome = seams.applyToKeyboard(*chosen);
    LogMessage(store.m_tszIniDir, L"after apply profile to ec, m_tszIniDir @ ApplyHandler", true);
    if (outcome != ApplyOutcome::Applied) {
        // Nothing is recorded as applied that the keyboard does not hold.
        LogMessage(L"profile not applied to the keyboard, nothing recorded !", kPlace, false,
                   static_cast<uint32_t>(outcome));
        return 1;
    }

    const std::wstring indexPath = ProfileIndexPath(store.m_tszIniDir);
    LogMessage(indexPath, L"after apply profile to ec, tszGlobal @ ApplyHandler", true);
    const uint32_t tick = seams.tickCount();
    LogMessage(FormatChangeStamp(tick), L"after apply profile to ec, tszValue @ ApplyHandler", true);
    // Without the seam the flag is recorded as "0".
    const bool needListen = seams.applyNeedsListener && seams.applyNeedsListener();
    // A single read-modify-write of the index stores the change stamp, the need-listen flag and
    // the applied number together.
    bool recorded = CIniFile::Modify(indexPath, [&](CIniFile& index) {
        StampChange(index, kProfileIndexSection, tick);
        index.SetString(kProfileIndexSection, kProfileIndexApplyNeedListenKey, needListen ? L"1" : L"0");
        index.SetString(kProfileIndexSection, kProfileIndexApplyKey, std::to_wstring(applyNumber));
    });
    if (!recorded) LogMessage(indexPath, L"Profile.ini @ ApplyHandler", false);

    LogMessage(seams.folders.global, L"tszGlobalDir @ ApplyHandler", true);
    platform::CreateFolderChain(seams.folders.global);
    // The global folder gets the path of the user ini folder the profile was read from.
    WriteUserIniPath(seams.folders.global, store.m_tszIniDir, kPlace);

    platform::NamedEvent copyEvent;
    // The event is signalled only if it can be opened; when no one has created it, the job simply
    // goes on.
    if (OpenCopyIniEvent(copyEvent, kPlace)) {
        copyEvent.Signal();
        copyEvent.Close();
    }
    // The broadcast goes out even when recording failed; in that case the job still returns 1.
    seams.windows->BroadcastRegistered(WM_PROFILEMODIFY_MESSAGE_NAME, kProfileApplied, applyNumber);
    return recorded ? 0 : 1;
}

// On add, the task is registered and then run, and failures are only logged. On remove, the task
// is removed and then the running listener is stopped.
void ListenerHandler(bool add, const UnattendedSeams& seams) {
    constexpr const wchar_t* kPlace = L"ListenerHandler";
    if (add) {
        // The path is quoted so that spaces in it stay part of one command.
        const std::wstring command = L"\"" + ListenerProgramPath(seams.programPath) + L"\"";
        LogMessage(command, L"path @ ListenerHandler", true);
        if (AddTaskSchedule(kListenerTaskName, command, *seams.scheduler)) {
            LogMessage(L"Add task succeed.", kPlace, true);
        } else {
            LogMessage(L"Add task failed !!", kPlace, false);
        }
        if (RunTaskSchedule(kListenerTaskName, *seams.scheduler)) {
            LogMessage(L"Run task succeed", kPlace, true);
        } else {
            LogMessage(L"Run task failed !!", kPlace, false);
        }
        return;
    }
    if (RemoveTaskSchedule(kListenerTaskName, *seams.scheduler)) {
        LogMessage(L"Remove task done.", kPlace, true);
    } else {
        LogMessage(L"Remove task failed !", kPlace, false);
    }
    StopListener(*seams.windows);
}

// The switches are checked in order: install, then uninstall, then apply. The first one set
// decides the job, and when none is set the result is 0.
int RunUnattendedJob(const StartupSwitches& switches, const UnattendedSeams& seams) {
    if (switches.bInit) return InstallHandler(seams);
    if (switches.bUninit) {
        UninstallHandler(seams);
        return 0;
    }
    if (switches.bApply) return ApplyHandler(switches.dwApplyIndex, seams);
    return 0;
}
