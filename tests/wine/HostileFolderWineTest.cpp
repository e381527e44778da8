// The real programs on a user's INI folder with hostile content (as the machine-wide mirror or an import
// can bring it): a Count of two billion with one profile numbered 2147483647, profile and icon names that
// reach outside the folder, and a site count of a hundred billion. /apply and Tapforge64.dll answer in
// bounded time, the editor starts, shows the one sound profile and stays responsive while its site fetch
// runs and ends, and no file outside the folder changes.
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
constexpr DWORD kStartTimeoutMs = 30000;
constexpr wchar_t kStamp[] = L"4000";

// The file a name climbing four folders up from the INI folder reaches, in its full form.
std::wstring Above(const std::wstring& folder, const std::wstring& name) {
    return std::filesystem::weakly_canonical(NativePath(folder + L"\\..\\..\\..\\..\\" + name)).wstring();
}

class HostileFolderWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        wine_support::CloseEditors();
        wine_support::SetSwitchDword(L"WriteFile", 1);
        folders = SystemIniFolders();
        // The same set in the user's and the machine-wide folder with one stamp: neither refreshes the other.
        for (const std::wstring& folder : {folders.user, folders.global}) {
            testing_support::RemoveTree(folder);
            ASSERT_TRUE(platform::CreateFolderChain(folder));
            PROFILE_RECORD sound;
            sound.tszName = L"Sound";
            sound.stKey[0].vtKeyRecord.resize(2);
            sound.stKey[0].vtKeyRecord[0].nUsbKeyId = 0x04;
            sound.stKey[0].vtKeyRecord[0].bPress = true;
            sound.stKey[0].vtKeyRecord[1].nUsbKeyId = 0x04;
            sound.stKey[0].vtKeyRecord[1].nDelay = 120;
            ASSERT_TRUE(SaveProfileIniTo(sound, folder + L"\\Profile-1.ini"));
            WriteBytes(folder + L"\\Profile.ini",
                       text::EncodeUtf8(L"[Profile]\r\nCount=2147483647\r\nApply=1\r\n1_Name=Profile-1\r\n"
                                        L"1_Display=Sound\r\n2_Name=..\\..\\..\\..\\victim\r\n2_Display=Victim\r\n"
                                        L"2147483647_Name=Profile-1\r\nTimestamp=" +
                                        std::wstring(kStamp) + L"\r\n"));
            WriteBytes(folder + L"\\favicon.ini",
                       text::EncodeUtf8(L"[WebSite]\r\nCount=99999999999\r\n1_url=http://127.0.0.1:1/\r\n"
                                        L"1_ico=..\\..\\..\\..\\victim.txt\r\n1_title=\r\nTimestamp=" +
                                        std::wstring(kStamp) + L"\r\n"));
        }
        victimIni = Above(folders.user, L"victim.ini");
        victimTxt = Above(folders.user, L"victim.txt");
        WriteBytes(victimIni, "[Profile]\r\nName=Victim\r\n");
        WriteBytes(victimTxt, "victim");
    }
    void TearDown() override {
        wine_support::CloseEditors();
        wine_support::RemoveLogSwitches();
        platform::DeleteFileAt(victimIni);
        platform::DeleteFileAt(victimTxt);
        for (const std::wstring& folder : {folders.user, folders.global}) testing_support::RemoveTree(folder);
    }
    void ExpectVictimsUntouched() {
        EXPECT_EQ(ReadBytes(victimIni), "[Profile]\r\nName=Victim\r\n");
        EXPECT_EQ(ReadBytes(victimTxt), "victim");
    }
    bool LogHas(const std::wstring& part, DWORD timeoutMs) const {
        return wine_support::WaitUntil(
            [&] { return wine_support::ReadLog(wine_support::ProgramLogPath()).find(part) != std::wstring::npos; },
            timeoutMs);
    }

    IniFolders folders;
    std::wstring victimIni, victimTxt;
    wine_support::SimulatedKeyboardSelected keyboard;
};

TEST_F(HostileFolderWineTest, ApplyAnswersInBoundedTimeAndSendsTheSoundProfile) {
    auto job = wine_support::StartTapforge(L"/apply 1");
    ASSERT_TRUE(job);
    ASSERT_EQ(job->Wait(kJobTimeoutMs), platform::WaitOutcome::Ended);
    EXPECT_EQ(job->ExitCode(), 0u);
    EXPECT_NE(ReadBytes(keyboard.folder / L"image.txt").find("M1: 04 press 0 ms, 04 release 120 ms"),
              std::string::npos);
    EXPECT_TRUE(LogHas(L"not a profile file name, entry skipped @ LoadProfileListFromIni -> 2_Name=", 0));
    ExpectVictimsUntouched();
}

// The library loaded as other programs load it. A listing that walked the stated Count would not return:
// the test program's time bound ends it and fails the test.
TEST_F(HostileFolderWineTest, TheLibraryListsInBoundedTime) {
    HMODULE module =
        ::LoadLibraryW((platform::FolderOfPath(platform::GetProcessExecutablePath()) + L"\\Tapforge64.dll").c_str());
    ASSERT_TRUE(module) << "cannot load Tapforge64.dll";
    using GetProfileCountFn = bool (*)(int*);
    auto getCount =
        reinterpret_cast<GetProfileCountFn>(reinterpret_cast<void*>(::GetProcAddress(module, "GetProfileCount")));
    ASSERT_TRUE(getCount);
    int count = -1;
    EXPECT_TRUE(getCount(&count));
    ::FreeLibrary(module);
    EXPECT_GE(count, 1);
    EXPECT_LE(count, kMaxProfileEntries);
    ExpectVictimsUntouched();
}

TEST_F(HostileFolderWineTest, TheEditorStartsShowsTheSoundProfileAndStaysResponsive) {
    std::unique_ptr<platform::IProcess> editor;
    HWND window = nullptr;
    double scale = 1.0;
    ASSERT_TRUE(wine_support::StartEditor(editor, window, scale, kStartTimeoutMs));
    HWND firstTab = wine_support::ChildAtDesignPoint(window, window, scale, 65, 95);
    ASSERT_TRUE(firstTab);
    wchar_t name[64] = {};
    ::GetWindowTextW(firstTab, name, 64);
    EXPECT_STREQ(name, L"Sound");
    EXPECT_FALSE(wine_support::ChildAtDesignPoint(window, window, scale, 65 + 158, 95));

    // The site's fetch ends (nothing listens on port 1), and the window answers all along.
    EXPECT_TRUE(LogHas(L"not an icon file name, icon dropped @ LoadWebSiteInfo -> 1_ico=", kStartTimeoutMs));
    EXPECT_TRUE(LogHas(L"DownloadWebSiteIcon failed for http://127.0.0.1:1/", kStartTimeoutMs));
    DWORD_PTR answer = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer));
    wine_support::CloseEditors();
    EXPECT_EQ(editor->Wait(kJobTimeoutMs), platform::WaitOutcome::Ended);
    ExpectVictimsUntouched();
}

}  // namespace
