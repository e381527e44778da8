// TapforgeInst and TapforgeSrv with Wine's real service control manager: create and start, the copy on the
// program's signal, the refusals, stop with its last copy, delete.
#include <gtest/gtest.h>

#include <aclapi.h>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "core/ini/IniFile.h"
#include "core/profile/IniSync.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/win32/Win32Owners.h"

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr wchar_t kServiceName[] = L"Halvern Tavik Tapforge";
constexpr DWORD kWaitMs = 20000;

// Runs TapforgeInst to its end. Its exit code carries no outcome, so the callers check the service's state.
testing::AssertionResult RunInstaller(const std::wstring& command) {
    std::wstring path = testing_support::ProgramBesideTests(L"TapforgeInst");
    auto process = platform::SystemProcessStarter().Start(path, L"\"" + path + L"\" " + command);
    if (!process) {
        return testing::AssertionFailure() << "TapforgeInst did not start, error " << platform::GetLastErrorCode();
    }
    const platform::WaitOutcome outcome = process->Wait(60000);
    if (outcome != platform::WaitOutcome::Ended) {
        return testing::AssertionFailure() << "TapforgeInst did not end: outcome " << static_cast<int>(outcome)
                                           << ", error " << platform::GetLastErrorCode();
    }
    return testing::AssertionSuccess();
}

// The service's state, or 0 when it is not installed.
DWORD ServiceState() {
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return 0;
    DWORD state = 0;
    if (SC_HANDLE service = ::OpenServiceW(manager, kServiceName, SERVICE_QUERY_STATUS)) {
        SERVICE_STATUS status{};
        if (::QueryServiceStatus(service, &status)) state = status.dwCurrentState;
        ::CloseServiceHandle(service);
    }
    ::CloseServiceHandle(manager);
    return state;
}

std::string Stamped(const char* section, const char* stamp) {
    return std::string("[") + section + "]\r\nTimestamp=" + stamp + "\r\n";
}

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        G = *platform::GetSpecialFolderPath(platform::SpecialFolder::CommonAppData) + kIniSubFolder;
        U = *platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData) + kIniSubFolder;
        RunInstaller(L"-delete");
        testing_support::RemoveTree(G);
        testing_support::RemoveTree(U);
        ASSERT_TRUE(platform::CreateFolderChain(G));
    }
    void TearDown() override {
        RunInstaller(L"-delete");
        testing_support::RemoveTree(G);
        testing_support::RemoveTree(U);
    }

    // Names the folder for the next copy, as the program does when it closes; optionally wakes the service.
    void PointAndSignal(const std::wstring& folder, bool signal = true) {
        ASSERT_TRUE(WriteUserIniPath(G, folder, L"ServiceTest"));
        if (!signal) return;
        CKernelHandle event(::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, kCopyIniEventName));
        ASSERT_TRUE(event) << "the service's copy event is missing";
        ::SetEvent(event.Get());
    }
    // The service deletes the pointer once it has read it.
    bool PointerConsumed() {
        return wine_support::WaitUntil([&] { return !platform::PathExists(G + L"\\UserIniPath.ini"); }, kWaitMs);
    }
    // The service thread runs one copy after the other, so the copies of earlier signals are over once a
    // later copy has arrived: it brings a newer website store from the user's folder. Call it after the
    // earlier pointer was consumed.
    bool EarlierCopiesDone() {
        const uint32_t stamp = ++m_websiteStamp;
        WriteBytes(U + L"\\favicon.ini", Stamped("Website", std::to_string(stamp).c_str()));
        PointAndSignal(U);
        return wine_support::WaitUntil([&] { return ReadChangeStamp(G + L"\\favicon.ini", L"Website") == stamp; },
                                       kWaitMs);
    }

    std::wstring G, U;
    uint32_t m_websiteStamp = 7;  // the machine-wide website store's stamp once the test has written it
};

TEST_F(ServiceTest, CreateCopyRefuseStopAndDelete) {
    WriteBytes(G + L"\\Profile.ini", Stamped("Profile", "12345"));
    ASSERT_TRUE(RunInstaller(L"-create"));
    ASSERT_TRUE(wine_support::WaitUntil([] { return ServiceState() == SERVICE_RUNNING; }, kWaitMs));
    EXPECT_EQ(ReadChangeStamp(G + L"\\Profile.ini", L"Profile"), 1u);

    // A newer user store replaces the machine-wide one; no favicon.ini in U leaves the website store.
    WriteBytes(G + L"\\profile-gone.ini", "only in G");
    WriteBytes(G + L"\\favicon.ini", Stamped("Website", "7"));
    WriteBytes(U + L"\\Profile.ini", Stamped("Profile", "500"));
    WriteBytes(U + L"\\profile-1.ini", "one");
    PointAndSignal(U);
    // The new set is renamed into place first, the stale files go last.
    ASSERT_TRUE(wine_support::WaitUntil(
        [&] {
            return platform::PathExists(G + L"\\profile-1.ini") && !platform::PathExists(G + L"\\profile-gone.ini");
        },
        kWaitMs));
    EXPECT_EQ(ReadBytes(G + L"\\favicon.ini"), Stamped("Website", "7"));

    // Equal stamps copy nothing.
    WriteBytes(U + L"\\profile-2.ini", "two");
    PointAndSignal(U);
    ASSERT_TRUE(PointerConsumed());
    ASSERT_TRUE(EarlierCopiesDone());
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-2.ini"));

    // A folder that is no user's INI folder is refused.
    testing_support::ScratchFolder stranger;
    WriteBytes(stranger / L"Profile.ini", Stamped("Profile", "900"));
    WriteBytes(stranger / L"profile-x.ini", "x");
    PointAndSignal(stranger.Path());
    ASSERT_TRUE(PointerConsumed());
    ASSERT_TRUE(EarlierCopiesDone());
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-x.ini"));

    // A second -create while it runs succeeds and leaves it running.
    ASSERT_TRUE(RunInstaller(L"/CREATE"));
    EXPECT_EQ(ServiceState(), static_cast<DWORD>(SERVICE_RUNNING));

    // Stopping runs one more copy: a newer store named without a signal arrives with the stop.
    WriteBytes(U + L"\\Profile.ini", Stamped("Profile", "600"));
    PointAndSignal(U, false);
    ASSERT_TRUE(RunInstaller(L"-delete"));
    EXPECT_TRUE(wine_support::WaitUntil([] { return ServiceState() == 0; }, kWaitMs));
    EXPECT_TRUE(platform::PathExists(G + L"\\profile-2.ini"));
    EXPECT_EQ(ReadChangeStamp(G + L"\\Profile.ini", L"Profile"), 600u);

    // Deleting what is not installed changes nothing.
    EXPECT_TRUE(RunInstaller(L"-delete"));
    EXPECT_EQ(ServiceState(), 0u);
}

// A hostile local user against the running service: links and hard links named like profile files in its own
// folder and in the machine-wide one, a 40 GB pointer file, a flood of signals, another account's folder.
TEST_F(ServiceTest, HostileFilesAndRequestsNeitherLeakNorStopTheService) {
    testing_support::ScratchFolder outside;
    WriteBytes(outside / L"secret.txt", "not for other users");
    WriteBytes(outside / L"victim.txt", "victim");
    ASSERT_TRUE(RunInstaller(L"-create"));
    ASSERT_TRUE(wine_support::WaitUntil([] { return ServiceState() == SERVICE_RUNNING; }, kWaitMs));

    WriteBytes(U + L"\\Profile.ini", Stamped("Profile", "500"));
    WriteBytes(U + L"\\profile-1.ini", "one");
    ASSERT_TRUE(wine_support::MakeUnixSymlink(outside / L"secret.txt", U + L"\\profile-sym.ini"));
    ASSERT_EQ(ReadBytes(U + L"\\profile-sym.ini"), "not for other users") << "the link leads to the secret";
    ASSERT_TRUE(::CreateHardLinkW((U + L"\\profile-hard.ini").c_str(), (outside / L"secret.txt").c_str(), nullptr));
    ASSERT_TRUE(::CreateHardLinkW((G + L"\\profile-1.ini").c_str(), (outside / L"victim.txt").c_str(), nullptr));
    PointAndSignal(U);
    ASSERT_TRUE(wine_support::WaitUntil([&] { return ReadBytes(G + L"\\profile-1.ini") == "one"; }, kWaitMs));
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-sym.ini"));
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-hard.ini"));
    EXPECT_EQ(ReadBytes(outside / L"victim.txt"), "victim") << "written through a planted hard link";
    EXPECT_TRUE(wine_support::RemoveUnixSymlink(U + L"\\profile-sym.ini"));  // before its target's folder goes

    // A 40 GB pointer (sparse) is deleted unread.
    PointAndSignal(U, false);
    {
        CKernelHandle pointer(
            ::CreateFileW((G + L"\\UserIniPath.ini").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(pointer);
        LARGE_INTEGER end;
        end.QuadPart = 40ll << 30;
        ASSERT_TRUE(::SetFilePointerEx(pointer.Get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(pointer.Get()));
    }
    CKernelHandle event(::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, kCopyIniEventName));
    ASSERT_TRUE(event);
    ::SetEvent(event.Get());
    ASSERT_TRUE(PointerConsumed());

    // A flood of signals: the service stays and still answers a real request at once.
    for (int i = 0; i < 20000; ++i) ::SetEvent(event.Get());
    EXPECT_EQ(ServiceState(), static_cast<DWORD>(SERVICE_RUNNING));
    ASSERT_TRUE(EarlierCopiesDone());

    // Another real user's folder, named by this account: refused.
    testing_support::ScratchFolder otherProfile;
    const std::wstring otherIni = otherProfile / L"AppData\\Local\\Halvern\\Tapforge\\Ini";
    WriteBytes(otherIni + L"\\Profile.ini", Stamped("Profile", "900000"));
    WriteBytes(otherIni + L"\\profile-theirs.ini", "theirs");
    const std::wstring otherKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-7-7-7-4242";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, otherKey.c_str(), L"ProfileImagePath", REG_SZ,
                                otherProfile.Path().c_str(),
                                static_cast<DWORD>((otherProfile.Path().size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    PointAndSignal(otherIni);
    ASSERT_TRUE(PointerConsumed());
    ASSERT_TRUE(EarlierCopiesDone());
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-theirs.ini"));
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, otherKey.c_str());

    // Users may only wait on the copy event and signal it.
    CKernelHandle readable(::OpenEventW(READ_CONTROL, FALSE, kCopyIniEventName));
    ASSERT_TRUE(readable);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetSecurityInfo(readable.Get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(dacl);
    int everyoneEntries = 0;
    for (WORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(::GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        if (::IsWellKnownSid(&ace->SidStart, WinWorldSid)) {
            ++everyoneEntries;
            EXPECT_EQ(ace->Mask, static_cast<DWORD>(SYNCHRONIZE | EVENT_MODIFY_STATE));
        } else {
            EXPECT_TRUE(::IsWellKnownSid(&ace->SidStart, WinLocalSystemSid) ||
                        ::IsWellKnownSid(&ace->SidStart, WinBuiltinAdministratorsSid));
        }
    }
    ::LocalFree(descriptor);
    EXPECT_EQ(everyoneEntries, 1);
}

// After a restart both machine-wide stamps count as older than any user's: a website set edited since the
// reboot (a small tick count) is mirrored, not lost to the set stamped in the previous boot.
TEST_F(ServiceTest, ARestartResetsBothStampsSoEditsSinceTheRebootAreMirrored) {
    WriteBytes(G + L"\\Profile.ini", Stamped("Profile", "90000000"));
    WriteBytes(G + L"\\favicon.ini", Stamped("Website", "90000000"));
    WriteBytes(U + L"\\favicon.ini", Stamped("Website", "60000"));
    WriteBytes(U + L"\\favicon-1.ico", "icon");
    ASSERT_TRUE(RunInstaller(L"-create"));
    ASSERT_TRUE(wine_support::WaitUntil([] { return ServiceState() == SERVICE_RUNNING; }, kWaitMs));
    EXPECT_EQ(ReadChangeStamp(G + L"\\favicon.ini", L"Website"), 1u);
    PointAndSignal(U);
    EXPECT_TRUE(wine_support::WaitUntil([&] { return ReadBytes(G + L"\\favicon-1.ico") == "icon"; }, kWaitMs));
    EXPECT_EQ(ReadChangeStamp(G + L"\\favicon.ini", L"Website"), 60000u);
}

}  // namespace
