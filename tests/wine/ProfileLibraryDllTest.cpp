// Tapforge64.dll loaded the way other programs load it: its exports by name and ordinal, and a profile
// applied through it by the real Tapforge.exe found beside the calling program.
#include <gtest/gtest.h>

#include <windows.h>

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
    void SetUp() override {
        std::wstring dll = platform::FolderOfPath(platform::GetProcessExecutablePath()) + L"\\Tapforge64.dll";
        module = ::LoadLibraryW(dll.c_str());
        ASSERT_TRUE(module) << "cannot load Tapforge64.dll";
        userDir = *platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData) + kIniSubFolder;
        platform::CreateFolderChain(userDir);
        profileIni = userDir + L"\\Profile.ini";
        platform::DeleteFileAt(profileIni);
    }
    void TearDown() override {
        platform::DeleteFileAt(profileIni);
        wine_support::RemoveLogSwitches();
        if (module) ::FreeLibrary(module);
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

    int count = -1;
    EXPECT_TRUE(getCount(&count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(setApply(L"Profile-b"));

    CIniFile ini;
    ini.SetString(L"Profile", L"Count", L"3");
    ini.SetString(L"Profile", L"Apply", L"1");
    for (const wchar_t* n : {L"1", L"2", L"3"}) {
        ini.SetString(L"Profile", std::wstring(n) + L"_Display", std::wstring(L"Game ") + n);
        ini.SetString(L"Profile", std::wstring(n) + L"_Name", std::wstring(L"Profile-") + n);
    }
    ASSERT_TRUE(ini.Save(profileIni, CIniFile::Encoding::Utf16LE));

    EXPECT_TRUE(getCount(&count));
    EXPECT_EQ(count, 3);
    wchar_t name[260] = {}, iniName[260] = {};
    EXPECT_TRUE(getName(2, name, iniName));
    EXPECT_STREQ(name, L"Game 2");
    EXPECT_STREQ(iniName, L"Profile-2");
    uint32_t applied = 0;
    EXPECT_TRUE(getApplied(&applied, iniName));
    EXPECT_EQ(applied, 1u);

    // No "InstalledDir" in this prefix: the program is found beside the calling test program and run with
    // the profile's position, which its log shows.
    wine_support::SetSwitchDword(L"WriteFile", 1);
    std::wstring logPath = wine_support::ProgramLogPath();
    platform::DeleteFileAt(logPath);
    EXPECT_TRUE(setApply(L"PROFILE-3"));
    EXPECT_NE(wine_support::ReadLog(logPath).find(L"ApplyHandler -> g_dwApplyIndex is"), std::wstring::npos);
    EXPECT_FALSE(setApply(L"Profile-4"));
}

}  // namespace
