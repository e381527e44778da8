// Tapforge64.dll loaded the way other programs load it: its exports by name and ordinal, a profile applied
// through it by the real installed Tapforge.exe, never by one beside the calling program, and its exports
// called from several threads at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "core/ini/IniFile.h"
#include "core/profile/IniSync.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

using GetApplyProfileIndexFn = bool (*)(uint32_t*, wchar_t*);
using GetProfileCountFn = bool (*)(int*);
using GetProfileNameFn = bool (*)(uint32_t, wchar_t*, wchar_t*);
using SetApplyProfileFn = bool (*)(const wchar_t*);

class ProfileLibraryDllTest : public ::testing::Test {
protected:
    // Loads the DLL by full path from the test executable's folder. It also deletes Profile.ini in
    // the per-user folder so that each test starts with no profiles; the first checks in the
    // listing test expect a count of 0 because of this.
    void SetUp() override {
        std::wstring dll = platform::FolderOfPath(platform::GetProcessExecutablePath()) + L"\\Tapforge64.dll";
        module = ::LoadLibraryW(dll.c_str());
        ASSERT_TRUE(module) << "cannot load Tapforge64.dll";
        userDir = *platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData) + kIniSubFolder;
        platform::CreateFolderChain(userDir);
        profileIni = userDir + L"\\Profile.ini";
        platform::DeleteFileAt(profileIni);
    }
    // Removes the profile file and the log switches before unloading. FreeLibrary runs only when
    // SetUp got as far as loading the module.
    void TearDown() override {
        platform::DeleteFileAt(profileIni);
        wine_support::RemoveLogSwitches();
        if (module) ::FreeLibrary(module);
    }
    // Writes Count, Apply=1 and, for each n from 1, the keys n_Display="Game n" and
    // n_Name="Profile-n". For example, a count of 3 gives 2_Display=Game 2 and 2_Name=Profile-2. A
    // failed save ends only this helper, not the test.
    void WriteProfiles(int count) {
        CIniFile ini;
        ini.SetString(L"Profile", L"Count", std::to_wstring(count));
        ini.SetString(L"Profile", L"Apply", L"1");
        for (int n = 1; n <= count; ++n) {
            ini.SetString(L"Profile", std::to_wstring(n) + L"_Display", L"Game " + std::to_wstring(n));
            ini.SetString(L"Profile", std::to_wstring(n) + L"_Name", L"Profile-" + std::to_wstring(n));
        }
        ASSERT_TRUE(ini.Save(profileIni, CIniFile::Encoding::Utf16LE));
    }
    template <typename Fn>
    Fn Export(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    }

    HMODULE module = nullptr;
    std::wstring userDir, profileIni;
};

TEST_F(ProfileLibraryDllTest, ExportsCarryTheirNamesAndOrdinals) {
    const char* names[] = {"GetApplyProfileIndex", "GetProfileCount", "GetProfileName", "SetApplyProfile"};
    // Ordinal n must resolve to the same address as names[n-1], so ordinals 1 to 4 follow the
    // names in alphabetical order.
    for (int ordinal = 1; ordinal <= 4; ++ordinal) {
        SCOPED_TRACE(names[ordinal - 1]);
        FARPROC byName = ::GetProcAddress(module, names[ordinal - 1]);
        EXPECT_TRUE(byName);
        EXPECT_EQ(byName, ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
    }
}

TEST_F(ProfileLibraryDllTest, ListsProfilesAndAppliesOneThroughTheProgram) {
    auto getCount = Export<GetProfileCountFn>("GetProfileCount");
    auto getName = Export<GetProfileNameFn>("GetProfileName");
    auto getApplied = Export<GetApplyProfileIndexFn>("GetApplyProfileIndex");
    auto setApply = Export<SetApplyProfileFn>("SetApplyProfile");
    ASSERT_TRUE(getCount && getName && getApplied && setApply);

    // With Profile.ini deleted, the count is 0 and no name can be applied.
    int count = -1;
    EXPECT_TRUE(getCount(&count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(setApply(L"Profile-b"));

    WriteProfiles(3);

    EXPECT_TRUE(getCount(&count));
    EXPECT_EQ(count, 3);
    wchar_t name[260] = {}, iniName[260] = {};
    // Indexes are 1-based: 2 yields the second profile's display name and ini name.
    EXPECT_TRUE(getName(2, name, iniName));
    EXPECT_STREQ(name, L"Game 2");
    EXPECT_STREQ(iniName, L"Profile-2");
    uint32_t applied = 0;
    // Reports the Apply value (1) and overwrites the ini-name buffer with the applied profile's
    // name, which the threaded test also relies on.
    EXPECT_TRUE(getApplied(&applied, iniName));
    EXPECT_EQ(applied, 1u);

    // "InstalledDir" names the folder the program is built in; it runs with the profile's position, which
    // its log shows.
    wine_support::SetSwitchString(L"InstalledDir", (wine_support::TestsFolder() + L"\\").c_str());
    wine_support::SetSwitchDword(L"WriteFile", 1);
    std::wstring logPath = wine_support::ProgramLogPath();
    platform::DeleteFileAt(logPath);
    // The upper-case name still matches Profile-3. Success is confirmed by the launched program's
    // own log line, not just by the return value.
    EXPECT_TRUE(setApply(L"PROFILE-3"));
    EXPECT_NE(wine_support::ReadLog(logPath).find(L"ApplyHandler -> g_dwApplyIndex is"), std::wstring::npos);
    // Only three profiles exist, so Profile-4 is refused.
    EXPECT_FALSE(setApply(L"Profile-4"));
}

// Tapforge.exe lies beside this calling program, but no installation names it: nothing runs.
TEST_F(ProfileLibraryDllTest, DoesNotRunTheProgramBesideTheCaller) {
    auto setApply = Export<SetApplyProfileFn>("SetApplyProfile");
    ASSERT_TRUE(setApply);
    ASSERT_TRUE(platform::PathExists(wine_support::TestsFolder() + L"\\Tapforge.exe"));
    WriteProfiles(2);
    testing_support::ScratchFolder elsewhere;
    wine_support::SetSwitchDword(L"WriteFile", 1);
    std::wstring logPath = wine_support::ProgramLogPath();
    // Three installations that do not name the tests folder: no InstalledDir switch at all (the
    // first pass leaves it unset), an empty scratch folder, and a relative path. In each case the
    // call fails and the log shows no ApplyHandler line.
    for (const std::wstring& installed : {std::wstring(), elsewhere.Path() + L"\\", std::wstring(L"Tests\\")}) {
        SCOPED_TRACE(installed);
        if (!installed.empty()) wine_support::SetSwitchString(L"InstalledDir", installed.c_str());
        platform::DeleteFileAt(logPath);
        EXPECT_FALSE(setApply(L"Profile-2"));  // returns after the program would have ended
        EXPECT_EQ(wine_support::ReadLog(logPath).find(L"ApplyHandler"), std::wstring::npos);
    }
}

// A host calls the exports from several threads at once, each re-reading the list while the others read
// it; every answer is whole.
TEST_F(ProfileLibraryDllTest, AnswersSeveralThreadsAtOnce) {
    auto getCount = Export<GetProfileCountFn>("GetProfileCount");
    auto getName = Export<GetProfileNameFn>("GetProfileName");
    auto getApplied = Export<GetApplyProfileIndexFn>("GetApplyProfileIndex");
    ASSERT_TRUE(getCount && getName && getApplied);
    constexpr int kProfiles = 40;
    WriteProfiles(kProfiles);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread counts bad answers in the shared atomic instead of asserting, and the main
        // thread checks the total after joining.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 150; ++round) {
                int count = 0;
                if (!getCount(&count) || count != kProfiles) ++wrong;
                // Spreads the lookups over all 40 profiles. For example, t=3 and round=39 give (42
                // % 40) + 1 = 3.
                const uint32_t index = static_cast<uint32_t>((round + t) % kProfiles + 1);
                wchar_t name[260] = {}, ini[260] = {};
                if (!getName(index, name, ini) || std::wstring(ini) != L"Profile-" + std::to_wstring(index) ||
                    std::wstring(name) != L"Game " + std::to_wstring(index)) {
                    ++wrong;
                }
                uint32_t applied = 0;
                // The applied index must stay 1, and the buffer that held this round's ini name
                // must now read Profile-1.
                if (!getApplied(&applied, ini) || applied != 1 || std::wstring(ini) != L"Profile-1") ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
