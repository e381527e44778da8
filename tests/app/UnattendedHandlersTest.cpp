/*
 * Runs the unattended install, uninstall and apply jobs against a scratch folder holding three INI
 * folders and a program file. Every outside effect goes through the seams: the keyboard apply,
 * window messages, the task scheduler, a fixed name clock and a fixed tick count. Tests read back
 * the INI files the jobs write and look at what the recording fakes saw. A derived fixture moves
 * the global folder three levels below a common folder to check that those folders are protected
 * before any write.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RecordingScheduler.h"
#include "TestSupport.h"
#include "app/StartupState.h"
#include "app/UnattendedHandlers.h"
#include "core/device/DeviceFixture.h"
#include "core/ini/IniFile.h"
#include "platform/FileSystem.h"

namespace {

using device_test::PostedMessage;
using device_test::RecordingWindows;
using testing_support::LogCapture;
using testing_support::NativePath;
using testing_support::RecordingScheduler;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// These handles are arbitrary distinct values; tests use them only to tell which window a message
// was posted to.
constexpr uintptr_t kOtherWindow = 0x100;
constexpr uintptr_t kEditorWindow = 0x200;

// Three INI folders in a scratch folder, the program in it, and recording fakes for the keyboard, the
// windows and the task scheduler.
class UnattendedHandlersTest : public testing::Test {
protected:
    UnattendedHandlersTest() {
        // The folder order is user, global, install.
        seams.folders = {root / L"user", root / L"global", root / L"install"};
        seams.programPath = root / L"Tapforge.exe";
        seams.startMenuShortcut = root / L"Tavik Tapforge.lnk";
        // Records every profile the job sends to the keyboard and answers with the fixture's
        // outcome, so a test can set outcome before the job runs.
        seams.applyToKeyboard = [this](const PROFILE_RECORD& profile) {
            applied.push_back(profile);
            return outcome;
        };
        seams.windows = &windows;
        seams.scheduler = &scheduler;
        // The first callable returns a fixed local time whose milliseconds go up by one per call,
        // so profile files named from it differ even within one run. The second callable ignores
        // its argument.
        seams.nameClock = {[this] {
                               platform::LocalTime time{2026, 12, 12, 10, 0, 0, 0};
                               time.milliseconds = static_cast<uint16_t>(++clockTicks);
                               return time;
                           },
                           [](uint32_t) {}};
        // The tick count is fixed above the signed 32-bit maximum, so the tests also see it
        // written unsigned as "3000000000".
        seams.tickCount = [] { return 3000000000u; };
        WriteBytes(seams.programPath, "MZ");
    }

    // rfind(prefix, 0) == 0 is a starts-with test; an empty prefix counts every regular file.
    // Entries in subfolders and the subfolders themselves are not counted.
    size_t FilesIn(const std::wstring& folder, const std::wstring& prefix = L"") const {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder))) {
            if (entry.is_regular_file() && entry.path().filename().wstring().rfind(prefix, 0) == 0) ++count;
        }
        return count;
    }
    // Returns "(missing)" for an absent key, so a key that was never written cannot match an
    // expected value.
    std::wstring IndexValue(const std::wstring& folder, const std::wstring& key) const {
        CIniFile index;
        index.Load(folder + L"\\Profile.ini");
        return index.GetString(L"Profile", key, L"(missing)");
    }
    // Reads the user profiles through the same store the program uses, so list order and fields
    // are what the program itself would see.
    std::vector<PROFILE_RECORD> UserProfiles() const {
        CProfileStore store(seams.folders);
        store.LoadProfileListFromIni(true);
        return store.m_vtProfileList;
    }

    ScratchFolder root;
    UnattendedSeams seams;
    ApplyOutcome outcome = ApplyOutcome::Applied;
    std::vector<PROFILE_RECORD> applied;
    RecordingWindows windows;
    RecordingScheduler scheduler;
    // Counts the name clock's calls; it feeds the milliseconds field.
    int clockTicks = 0;
};

TEST_F(UnattendedHandlersTest, InstallTwiceLeavesThreeDefaultProfilesInEveryFolder) {
    // A stale profile file is placed first: the exact count of three below shows install leaves
    // neither it nor the first run's files behind.
    WriteBytes(seams.folders.user + L"\\Profile-20200101000000000.ini", "old");
    InstallHandler(seams);
    InstallHandler(seams);

    for (const std::wstring& folder : {seams.folders.install, seams.folders.global, seams.folders.user}) {
        SCOPED_TRACE(NativePath(folder).string());
        EXPECT_EQ(FilesIn(folder, L"Profile-"), 3u);
        EXPECT_EQ(IndexValue(folder, L"Count"), L"3");
        EXPECT_EQ(IndexValue(folder, L"Apply"), L"1");
        EXPECT_EQ(IndexValue(folder, L"ApplyNeedListen"), L"1");
        // Every index and the favicon list carry the same Timestamp, taken from the fixed tick
        // count.
        EXPECT_EQ(IndexValue(folder, L"Timestamp"), L"3000000000");
        CIniFile favicon;
        favicon.Load(folder + L"\\favicon.ini");
        EXPECT_EQ(favicon.GetString(L"Website", L"Timestamp"), L"3000000000");
    }
    std::vector<PROFILE_RECORD> profiles = UserProfiles();
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[2].tszName, L"Profile 3");
    EXPECT_TRUE(profiles[0].bApply);
    // With no Start-menu shortcut on disk, every key of the second default profile launches the
    // program file itself.
    for (const KEY_ASSIGNMENT& key : profiles[1].stKey) {
        EXPECT_EQ(key.nKeyType, KEYTYPE_LAUNCHAPP);
        EXPECT_EQ(key.tszName, L"Tavik Tapforge");
        EXPECT_EQ(key.tszPath, seams.programPath);  // no Start-menu shortcut here
    }

    // The keyboard got five launch keys, the listener task was added and run, and everybody was told.
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].stKey[4].nKeyType, KEYTYPE_LAUNCHAPP);
    // The scheduled task's action is the quoted path of the listener program in the program's
    // folder.
    EXPECT_EQ(scheduler.registered.actionPath, L"\"" + root / L"Harkener.exe" + L"\"");
    EXPECT_EQ(scheduler.ranName, L"Halvern Tavik Tapforge Listener");
    // Each install run broadcasts once, with wParam 0 and lParam 1.
    ASSERT_EQ(windows.broadcasts.size(), 2u);
    EXPECT_EQ(windows.broadcasts[0].windowClass, L"Halvern Tavik Tapforge Profile Modify Message");
    EXPECT_EQ(windows.broadcasts[0].wParam, 0u);
    EXPECT_EQ(windows.broadcasts[0].lParam, 1);
}

TEST_F(UnattendedHandlersTest, DefaultAssignmentUsesTheStartMenuShortcutWhenItExists) {
    // Without the shortcut file the assignment points at the program; once the shortcut exists it
    // is preferred.
    EXPECT_EQ(DefaultKeyAssignment(seams, L"InstallHandler").tszPath, seams.programPath);
    WriteBytes(seams.startMenuShortcut, "lnk");
    EXPECT_EQ(DefaultKeyAssignment(seams, L"InstallHandler").tszPath, seams.startMenuShortcut);
}

TEST_F(UnattendedHandlersTest, InstallGoesOnWhenTheKeyboardAndTheSchedulerFail) {
    // The keyboard reports no device and the scheduler refuses. The job only logs both failures,
    // still writes the three profiles, and still broadcasts once.
    outcome = ApplyOutcome::NoKeyboard;
    scheduler.answer = false;
    LogCapture log;
    InstallHandler(seams);
    EXPECT_EQ(FilesIn(seams.folders.user, L"Profile-"), 3u);
    EXPECT_TRUE(log.Contains(L"Add task failed !!"));
    EXPECT_TRUE(log.Contains(L"Run task failed !!"));
    EXPECT_EQ(windows.broadcasts.size(), 1u);
}

// The job runs before any window of its own exists: the first editor window found is told to quit.
TEST_F(UnattendedHandlersTest, UninstallTellsARunningEditorToQuit) {
    // Each case lists the windows found for the editor class. Only the first window found gets the
    // uninstall message, and an empty list posts nothing.
    struct Case {
        std::vector<uintptr_t> windowsOfClass;
        bool posts;
    } cases[] = {{{kEditorWindow}, true}, {{kEditorWindow, kOtherWindow}, true}, {{}, false}};
    for (const Case& c : cases) {
        // posted is cleared each round so that a round sees only its own messages.
        windows.posted.clear();
        windows.windowsOfClass[L"Tavik Tapforge App Class"] = c.windowsOfClass;
        UninstallHandler(seams);
        std::vector<uintptr_t> told;
        for (const PostedMessage& message : windows.posted) {
            if (message.message == WM_ACTION_UNINSTALL) told.push_back(message.window);
        }
        EXPECT_EQ(told, c.posts ? std::vector<uintptr_t>{kEditorWindow} : std::vector<uintptr_t>{});
    }
}

// Each switch runs its own job and its exit code is the process's.
TEST_F(UnattendedHandlersTest, RunUnattendedJobRunsTheJobTheSwitchesName) {
    // install and uninstall exit with 0. An apply with index 0 has nothing to apply and exits with
    // 1.
    StartupSwitches install;
    install.bInit = true;
    EXPECT_EQ(RunUnattendedJob(install, seams), 0);
    EXPECT_TRUE(platform::PathExists(seams.folders.user + L"\\Profile.ini"));

    StartupSwitches applyNothing;
    applyNothing.bApply = true;
    EXPECT_EQ(RunUnattendedJob(applyNothing, seams), 1);

    StartupSwitches uninstall;
    uninstall.bUninit = true;
    EXPECT_EQ(RunUnattendedJob(uninstall, seams), 0);
    // Uninstall removes the index that install wrote.
    EXPECT_FALSE(platform::PathExists(seams.folders.user + L"\\Profile.ini"));
}

TEST_F(UnattendedHandlersTest, UninstallEmptiesTheFoldersButKeepsThemAndTheirSubfolders) {
    InstallHandler(seams);
    // A file in a subfolder is added after install to check that uninstall deletes only the
    // folders' own files.
    WriteBytes(seams.folders.user + L"\\sub\\keep.txt", "x");
    applied.clear();
    UninstallHandler(seams);

    for (const std::wstring& folder : {seams.folders.install, seams.folders.global, seams.folders.user}) {
        EXPECT_TRUE(platform::IsFolder(folder));
        EXPECT_EQ(FilesIn(folder), 0u);
    }
    EXPECT_TRUE(platform::PathExists(seams.folders.user + L"\\sub\\keep.txt"));
    // Uninstall sends one profile to the keyboard, whose first key is a launch key. It then
    // deletes the listener task, posts WM_CLOSE to the listener's window as its last message, and
    // broadcasts with wParam 2.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].stKey[0].nKeyType, KEYTYPE_LAUNCHAPP);
    EXPECT_EQ(scheduler.deletedName, L"Halvern Tavik Tapforge Listener");
    ASSERT_FALSE(windows.posted.empty());
    EXPECT_EQ(windows.posted.back().windowClass, L"Halvern Tavik Tapforge Listener Proc Invisible Window");
    EXPECT_EQ(windows.posted.back().message, platform::kWmClose);
    EXPECT_EQ(windows.broadcasts.back().wParam, 2u);
}

// Three installed profiles in the user folder; the tests then apply one.
class ApplyHandlerTest : public UnattendedHandlersTest {
protected:
    void SetUp() override {
        // After install the recordings are cleared, so each test sees only its own apply. The
        // Timestamp is set to 5 so a test can tell whether apply rewrote it.
        InstallHandler(seams);
        applied.clear();
        windows.broadcasts.clear();
        // The entry names are read from the index keys "1_Name" to "3_Name"; names[k] belongs to
        // apply number k + 1.
        names = {IndexValue(seams.folders.user, L"1_Name"), IndexValue(seams.folders.user, L"2_Name"),
                 IndexValue(seams.folders.user, L"3_Name")};
        CIniFile::Modify(seams.folders.user + L"\\Profile.ini",
                         [](CIniFile& index) { index.SetString(L"Profile", L"Timestamp", L"5"); });
    }
    std::vector<std::wstring> names;
};

TEST_F(ApplyHandlerTest, AppliesAndRecordsTheProfileOfThatNumber) {
    // Number 2 sends the second index entry and records it as Apply=2 with a fresh Timestamp. It
    // also writes a pointer file in the global folder naming the user folder, and broadcasts
    // lParam 2.
    EXPECT_EQ(ApplyHandler(2, seams), 0);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].tszIni, names[1]);
    EXPECT_EQ(IndexValue(seams.folders.user, L"Apply"), L"2");
    EXPECT_EQ(IndexValue(seams.folders.user, L"Timestamp"), L"3000000000");
    CIniFile pointer;
    pointer.Load(seams.folders.global + L"\\UserIniPath.ini");
    EXPECT_EQ(pointer.GetString(L"Ini", L"Path"), seams.folders.user);
    ASSERT_EQ(windows.broadcasts.size(), 1u);
    EXPECT_EQ(windows.broadcasts[0].lParam, 2);
}

// The keyboard is asked after the apply whether the profile needs the listener; the index records its answer.
TEST_F(ApplyHandlerTest, RecordsWhetherTheAppliedProfileNeedsTheListener) {
    // Alternating false, true, false shows the key is rewritten on every apply rather than only
    // set. applyNeedsListener answers true only after applyToKeyboard has run, so asking before
    // the apply would record 0.
    for (bool needListen : {false, true, false}) {
        SCOPED_TRACE(needListen);
        bool appliedNow = false;
        seams.applyToKeyboard = [&](const PROFILE_RECORD&) {
            appliedNow = true;
            return ApplyOutcome::Applied;
        };
        seams.applyNeedsListener = [&] { return appliedNow && needListen; };
        EXPECT_EQ(ApplyHandler(2, seams), 0);
        EXPECT_EQ(IndexValue(seams.folders.user, L"ApplyNeedListen"), needListen ? L"1" : L"0");
    }
}

TEST_F(ApplyHandlerTest, NumberCountsProfileIniEvenWhenAnEarlierFileIsMissing) {
    // Deleting the first profile's file does not renumber: number 2 still selects the second index
    // entry. Number 1 now fails with exit code 1.
    platform::DeleteFileAt(seams.folders.user + L"\\" + names[0] + L".ini");
    EXPECT_EQ(ApplyHandler(2, seams), 0);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].tszIni, names[1]);
    EXPECT_EQ(ApplyHandler(1, seams), 1);  // its file is gone: nothing to apply
}

TEST_F(ApplyHandlerTest, NothingIsRecordedWhenNothingWasApplied) {
    // The cases are number 0, number 4 with only three entries, and the two keyboard failures.
    // Each one exits with 1, logs why, and leaves Apply, Timestamp, the pointer file and the
    // broadcasts as SetUp left them.
    struct Case {
        uint32_t number;
        ApplyOutcome outcome;
        const wchar_t* logged;
    } cases[] = {{0, ApplyOutcome::Applied, L"g_dwApplyIndex == 0!"},
                 {4, ApplyOutcome::Applied, L"nCount < g_dwApplyIndex !, nCount is"},
                 {2, ApplyOutcome::NoKeyboard, L"profile not applied to the keyboard, nothing recorded !"},
                 {2, ApplyOutcome::NotAcknowledged, L"profile not applied to the keyboard, nothing recorded !"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        outcome = c.outcome;
        LogCapture log;
        EXPECT_EQ(ApplyHandler(c.number, seams), 1);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(IndexValue(seams.folders.user, L"Apply"), L"1");
        EXPECT_EQ(IndexValue(seams.folders.user, L"Timestamp"), L"5");
        EXPECT_FALSE(platform::PathExists(seams.folders.global + L"\\UserIniPath.ini"));
        EXPECT_TRUE(windows.broadcasts.empty());
    }
}

}  // namespace

namespace {

// /init makes the machine-wide folders safe before it writes into them.
class MachineWideProtectionTest : public UnattendedHandlersTest {
protected:
    // The global folder sits three levels below a common folder that exists. protectFolder records
    // each path with its descriptor and returns protectionWorks.
    MachineWideProtectionTest() {
        common = root / L"common";
        platform::CreateFolder(common);
        seams.folders.global = common + L"\\Halvern\\Tapforge\\Ini";
        seams.protectFolder = [this](const std::wstring& path, const std::wstring& sddl) {
            protectedFolders.push_back({path, sddl});
            return protectionWorks;
        };
    }
    std::wstring common;
    std::vector<std::pair<std::wstring, std::wstring>> protectedFolders;
    bool protectionWorks = true;
};

TEST_F(MachineWideProtectionTest, EachFolderFromHalvernToIniIsProtectedBeforeAnythingIsWritten) {
    // Each protect call checks that the global index has not been written yet, so any write made
    // before protection fails the test.
    seams.protectFolder = [this](const std::wstring& path, const std::wstring& sddl) {
        EXPECT_FALSE(platform::PathExists(seams.folders.global + L"\\Profile.ini")) << "written before protection";
        protectedFolders.push_back({path, sddl});
        return true;
    };
    EXPECT_EQ(InstallHandler(seams), 0);
    // The three protected folders run outermost first, down to the global folder itself. Each
    // descriptor string starts with an owner of built-in administrators and a protected DACL in
    // SDDL.
    ASSERT_EQ(protectedFolders.size(), 3u);
    EXPECT_EQ(protectedFolders[0].first, common + L"\\Halvern");
    EXPECT_EQ(protectedFolders[1].first, common + L"\\Halvern\\Tapforge");
    EXPECT_EQ(protectedFolders[2].first, seams.folders.global);
    for (const auto& folder : protectedFolders) EXPECT_EQ(folder.second.rfind(L"O:BAD:P(", 0), 0u) << folder.second;
    EXPECT_TRUE(platform::PathExists(seams.folders.global + L"\\Profile.ini"));
}

TEST_F(MachineWideProtectionTest, ALinkOnThePathOrAFailedProtectionFailsTheJobAndWritesNothing) {
    // A failed protection fails the job with 1. Neither the global nor the install folder gets an
    // index.
    protectionWorks = false;
    EXPECT_EQ(InstallHandler(seams), 1);
    EXPECT_FALSE(platform::PathExists(seams.folders.global + L"\\Profile.ini"));
    EXPECT_FALSE(platform::PathExists(seams.folders.install + L"\\Profile.ini"));
#ifndef _WIN32
    // This part runs only off Windows: the folder tree is rebuilt with a directory symlink at the
    // second level. Only the first folder, above the link, is protected; the job fails and the
    // link's target stays empty.
    protectionWorks = true;
    protectedFolders.clear();
    testing_support::RemoveTree(common + L"\\Halvern");
    ScratchFolder elsewhere;
    platform::CreateFolder(common + L"\\Halvern");
    std::filesystem::create_directory_symlink(NativePath(elsewhere.Path()),
                                              NativePath(common + L"\\Halvern\\Tapforge"));
    EXPECT_EQ(InstallHandler(seams), 1);
    EXPECT_EQ(protectedFolders.size(), 1u) << "only the folder above the link";
    EXPECT_TRUE(std::filesystem::is_empty(NativePath(elsewhere.Path())));
#endif
}

}  // namespace
