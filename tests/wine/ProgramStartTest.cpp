// The real Tapforge.exe under Wine: one interactive editor per session, unattended modes without a window,
// the log file it starts, and what it leaves behind when it closes.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "app/StartupState.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/win32/Win32Owners.h"

namespace {

using wine_support::ProgramLogPath;
using wine_support::ReadLog;
using wine_support::StartTapforge;

constexpr DWORD kStartTimeoutMs = 30000;

// Closes any editor left by a failed test so the next test starts clean.
void CloseEditors() {
    while (HWND window = ::FindWindowW(kAppWindowClass, nullptr)) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        CKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
        if (process) ::WaitForSingleObject(process.Get(), 10000);
    }
}

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override { CloseEditors(); }
    void TearDown() override {
        CloseEditors();
        wine_support::RemoveLogSwitches();
    }
};

TEST_F(ProgramStartTest, SecondInteractiveStartRestoresTheFirstEditorAndEnds) {
    auto first = StartTapforge(L"");
    ASSERT_TRUE(first);
    HWND editor = wine_support::WaitForWindow(kAppWindowClass, kStartTimeoutMs);
    ASSERT_TRUE(editor) << "the editor window never appeared";
    // The window exists before its initialisation titles and shows it.
    EXPECT_TRUE(wine_support::WaitUntil([&] { return ::IsWindowVisible(editor) != FALSE; }, kStartTimeoutMs));
    wchar_t title[64] = {};
    ::GetWindowTextW(editor, title, 64);
    EXPECT_STREQ(title, kAppWindowTitle);

    ::ShowWindow(editor, SW_MINIMIZE);
    ASSERT_TRUE(wine_support::WaitUntil([&] { return ::IsIconic(editor) != FALSE; }, 10000));

    auto second = StartTapforge(L"");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Wait(kStartTimeoutMs), platform::WaitOutcome::Ended);

    EXPECT_TRUE(wine_support::WaitUntil([&] { return !::IsIconic(editor); }, 10000))
        << "the first editor was not restored";
    EXPECT_EQ(first->ExitCode(), platform::kStillActiveExitCode) << "the first editor must keep running";

    ::PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(first->Wait(kStartTimeoutMs), platform::WaitOutcome::Ended);
}

TEST_F(ProgramStartTest, ClosingTheEditorRecordsTheUserIniFolderForTheService) {
    std::wstring common = *platform::GetSpecialFolderPath(platform::SpecialFolder::CommonAppData);
    std::wstring userPathIni = common + L"\\Halvern\\Tapforge\\Ini\\UserIniPath.ini";
    platform::DeleteFileAt(userPathIni);

    auto editor = StartTapforge(L"");
    ASSERT_TRUE(editor);
    HWND window = wine_support::WaitForWindow(kAppWindowClass, kStartTimeoutMs);
    ASSERT_TRUE(window);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(editor->Wait(kStartTimeoutMs), platform::WaitOutcome::Ended);

    wchar_t path[MAX_PATH] = {};
    ::GetPrivateProfileStringW(L"Ini", L"Path", L"", path, MAX_PATH, userPathIni.c_str());
    std::wstring expected =
        *platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData) + L"\\Halvern\\Tapforge\\Ini";
    EXPECT_EQ(std::wstring(path), expected);
}

TEST_F(ProgramStartTest, UnattendedModesRunBesideAnEditorWithoutAWindowAndLog) {
    wine_support::SetSwitchDword(L"WriteFile", 1);
    std::wstring logPath = ProgramLogPath();
    platform::DeleteFileAt(logPath);

    auto editor = StartTapforge(L"");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(wine_support::WaitForWindow(kAppWindowClass, kStartTimeoutMs));

    struct Case {
        const wchar_t* arguments;
        const wchar_t* logged;
    };
    // (/uninit would close the editor: its own test is with the other unattended jobs.)
    const Case cases[] = {{L"/init", L"m_tszIniDir @ InstallHandler"},
                          {L"-APPLY 2", L"ApplyHandler -> g_dwApplyIndex is"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(text::EncodeUtf8(c.arguments));
        auto job = StartTapforge(c.arguments);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->Wait(kStartTimeoutMs), platform::WaitOutcome::Ended);
        // Only the editor's window exists: the job never made one of its own.
        HWND window = ::FindWindowW(kAppWindowClass, nullptr);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        EXPECT_EQ(owner, editor->Id());
        EXPECT_NE(ReadLog(logPath).find(c.logged), std::wstring::npos);
    }
    EXPECT_EQ(editor->ExitCode(), platform::kStillActiveExitCode);

    // The file starts with its mark and the banner: the program starts its log before it makes the dialog,
    // so the dialog's "I am called" follows the banner.
    std::string bytes = testing_support::ReadBytes(logPath);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    std::wstring logged = ReadLog(logPath);
    const size_t banner = logged.find(L"CTapforgeDlg::OnInitDialog -> *******Begin to Log*******\r\n");
    EXPECT_NE(logged.find(L"CTapforgeDlg::OnInitDialog -> " + std::wstring(70, L'*') + L"\r\n"), std::wstring::npos);
    ASSERT_NE(banner, std::wstring::npos);
    const size_t called = logged.find(L"CTapforgeDlg::OnInitDialog -> I am called");
    ASSERT_NE(called, std::wstring::npos);
    EXPECT_GT(called, banner);
    platform::DeleteFileAt(logPath);
}

}  // namespace
