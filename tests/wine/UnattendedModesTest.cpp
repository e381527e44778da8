// The real Tapforge.exe's unattended jobs under Wine with the simulated keyboard: /init, /apply N and
// /uninit on the three INI folders, what the keyboard holds afterwards, and a running editor told to quit.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "app/StartupState.h"
#include "core/ini/IniFile.h"
#include "core/profile/IniSync.h"
#include "core/profile/ProfileStore.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

using testing_support::NativePath;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr DWORD kJobTimeoutMs = 60000;
const std::string kLaunchMarker("\xD2\x00\x00\x0F", 4);

// Runs one job to its end and gives its exit code (kStillActiveExitCode when it did not end).
uint32_t RunJob(const std::wstring& arguments) {
    auto job = wine_support::StartTapforge(arguments);
    if (!job) return platform::kStillActiveExitCode;
    EXPECT_EQ(job->Wait(kJobTimeoutMs), platform::WaitOutcome::Ended) << text::EncodeUtf8(arguments);
    return job->ExitCode();
}

size_t ProfileFilesIn(const std::wstring& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder))) {
        std::wstring name = entry.path().filename().wstring();
        if (entry.is_regular_file() && name.rfind(L"Profile-", 0) == 0) ++count;
    }
    return count;
}

size_t FilesIn(const std::wstring& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder))) count += entry.is_regular_file();
    return count;
}

class UnattendedModesTest : public ::testing::Test {
protected:
    void SetUp() override { folders = SystemIniFolders(); }
    std::wstring UserIndex() const { return folders.user + L"\\Profile.ini"; }

    IniFolders folders;
    wine_support::SimulatedKeyboardSelected keyboard;
};

TEST_F(UnattendedModesTest, InitApplyAndUninitRound) {
    EXPECT_EQ(RunJob(L"/init"), 0u);
    EXPECT_EQ(RunJob(L"/init"), 0u);
    for (const std::wstring& folder : {folders.install, folders.global, folders.user}) {
        SCOPED_TRACE(NativePath(folder).string());
        EXPECT_EQ(ProfileFilesIn(folder), 3u);
    }
    for (const wchar_t* key : {L"M1.bin", L"M2.bin", L"M3.bin", L"M4.bin", L"M5.bin"}) {
        EXPECT_EQ(ReadBytes(keyboard.folder / key), kLaunchMarker);
    }

    // Profile 2 gets a macro on its first key, then /apply 2 sends it.
    CProfileStore store(folders);
    store.LoadProfileListFromIni(true);
    ASSERT_EQ(store.m_vtProfileList.size(), 3u);
    PROFILE_RECORD second = store.m_vtProfileList[1];
    second.stKey[0].nKeyType = KEYTYPE_MACRO;
    second.stKey[0].vtKeyRecord.resize(2);
    second.stKey[0].vtKeyRecord[0].nUsbKeyId = 0x04;
    second.stKey[0].vtKeyRecord[0].bPress = true;
    second.stKey[0].vtKeyRecord[1].nUsbKeyId = 0x04;
    second.stKey[0].vtKeyRecord[1].nDelay = 120;
    ASSERT_TRUE(store.SaveProfileIni(second));
    platform::DeleteFileAt(folders.global + L"\\UserIniPath.ini");
    CIniFile before;
    before.Load(UserIndex());
    const std::wstring stampBefore = before.GetString(L"Profile", L"Timestamp");

    EXPECT_EQ(RunJob(L"/apply 2"), 0u);
    EXPECT_EQ(ReadBytes(keyboard.folder / L"M1.bin").substr(0, 4), std::string("\x04\x00\x00\x00", 4));
    EXPECT_NE(ReadBytes(keyboard.folder / L"image.txt").find("M1: 04 press 0 ms, 04 release 120 ms"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(keyboard.folder / L"M2.bin"), kLaunchMarker);
    CIniFile index;
    index.Load(UserIndex());
    EXPECT_EQ(index.GetString(L"Profile", L"Apply"), L"2");
    EXPECT_EQ(index.GetString(L"Profile", L"ApplyNeedListen"), L"1");
    EXPECT_NE(index.GetString(L"Profile", L"Timestamp"), stampBefore);
    CIniFile pointer;
    pointer.Load(folders.global + L"\\UserIniPath.ini");
    EXPECT_EQ(pointer.GetString(L"Ini", L"Path"), folders.user);

    // Nothing changes for a number beyond the list, or with the keyboard gone.
    std::string indexBytes = ReadBytes(UserIndex());
    EXPECT_EQ(RunJob(L"/apply 4"), 1u);
    WriteBytes(keyboard.folder / L"keyboard.ini", "[Keyboard]\nPresent=0\n[Acpi]\nStatus=0\n");
    EXPECT_EQ(RunJob(L"/apply 3"), 1u);
    EXPECT_EQ(ReadBytes(UserIndex()), indexBytes);

    // /uninit empties every folder but keeps it, and what lies in its subfolders.
    WriteBytes(folders.user + L"\\keep\\note.txt", "kept");
    EXPECT_EQ(RunJob(L"/uninit"), 0u);
    for (const std::wstring& folder : {folders.install, folders.global, folders.user}) {
        EXPECT_TRUE(platform::IsFolder(folder));
        EXPECT_EQ(FilesIn(folder), 0u);
    }
    EXPECT_EQ(ReadBytes(folders.user + L"\\keep\\note.txt"), "kept");
    testing_support::RemoveTree(folders.user + L"\\keep");
}

TEST_F(UnattendedModesTest, UninitMakesARunningEditorQuit) {
    auto editor = wine_support::StartTapforge(L"");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(wine_support::WaitForWindow(kAppWindowClass, kJobTimeoutMs));
    EXPECT_EQ(RunJob(L"/uninit"), 0u);
    EXPECT_EQ(editor->Wait(kJobTimeoutMs), platform::WaitOutcome::Ended);
}

}  // namespace

namespace {

// A user who made the machine-wide "Halvern" folder a link before the installation ran: /init refuses with a
// failing exit code and writes nothing where the link leads.
TEST_F(UnattendedModesTest, InitRefusesAMachineWideFolderThatIsALink) {
    const std::wstring halvern = platform::FolderOfPath(platform::FolderOfPath(folders.global));
    testing_support::RemoveTree(halvern);
    testing_support::ScratchFolder elsewhere;
    ASSERT_TRUE(wine_support::MakeUnixSymlink(elsewhere.Path(), halvern));
    EXPECT_EQ(RunJob(L"/init"), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(NativePath(elsewhere.Path())));
    EXPECT_TRUE(wine_support::RemoveUnixSymlink(halvern));
}

}  // namespace
