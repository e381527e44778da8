/*
 * Tests CProfileLibrary, which reads the profile list from Profile.ini in a user folder and
 * applies a profile by starting the installed program with "/apply n" and waiting for it. Each
 * test builds the library over a scratch ini folder, a registry read result for the install folder
 * that starts as "key not found", and a FakeStarter that records the start instead of running
 * anything. WriteIndex writes the index file, InstallProgramIn places a program file and points
 * the registry result at it, and tests about diagnostics read the library's log through
 * LogCapture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "FakeProcess.h"
#include "TestSupport.h"
#include "api/ProfileLibrary.h"
#include "core/ini/IniFile.h"
#include "platform/Errors.h"

namespace {

using testing_support::FakeStarter;
using testing_support::LogCapture;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// A user folder with Profile.ini, a folder that may hold the program, and the library under test.
class ProfileLibraryTest : public testing::Test {
protected:
    // The environment holds lambdas that capture this, so the folder and the registry result are
    // read at each call; library is declared after the members it refers to, so they already exist
    // when it is built.
    ProfileLibraryTest() : library(Environment()) {}

    ProfileLibraryEnvironment Environment() {
        ProfileLibraryEnvironment environment;
        environment.iniFolder = [this] { return iniDir.Path(); };
        environment.readInstalledDir = [this] { return installed; };
        environment.starter = &starter;
        return environment;
    }

    // Writes Count and Apply as given but names only the first `named` entries, so a Count above
    // `named` leaves positions without a name; WriteIndex(3, 2, 3) gives Game 1..3 with files
    // Profile-1..3 and the second applied.
    void WriteIndex(int count, int apply, int named) {
        CIniFile ini;
        ini.SetString(L"Profile", L"Count", std::to_wstring(count));
        ini.SetString(L"Profile", L"Apply", std::to_wstring(apply));
        for (int n = 1; n <= named; ++n) {
            ini.SetString(L"Profile", std::to_wstring(n) + L"_Display", L"Game " + std::to_wstring(n));
            ini.SetString(L"Profile", std::to_wstring(n) + L"_Name", L"Profile-" + std::to_wstring(n));
        }
        ASSERT_TRUE(ini.Save(iniDir / L"Profile.ini", CIniFile::Encoding::Utf16LE));
    }

    void InstallProgramIn(const ScratchFolder& folder) {
        // Any file at that path serves here, since the fake starter never runs it.
        WriteBytes(folder / L"Tapforge.exe", "MZ");
        // Done marks the registry read as successful; the folder is stored with a trailing
        // backslash, and SetApplyAddsTheBackslashAFolderLacks covers the form without one.
        installed.failedStep = platform::RegistryDwordRead::Step::Done;
        installed.value = folder.Path() + L"\\";
    }

    ScratchFolder iniDir, installDir, callerDir;
    // Starts as a failed key open, so no program can be found until InstallProgramIn runs.
    platform::RegistryStringRead installed{platform::RegistryDwordRead::Step::OpenKey, platform::kErrorFileNotFound,
                                           L""};
    FakeStarter starter;
    CProfileLibrary library;
    // Filled with "?" so a test can see whether a call wrote the buffer.
    wchar_t name[kProfileTextUnits] = L"?";
    wchar_t ini[kProfileTextUnits] = L"?";
};

TEST_F(ProfileLibraryTest, WithoutProfileIniEveryCallFindsNothing) {
    int count = -1;
    // A missing index counts as an empty list and still succeeds, while the calls that look up an
    // entry report nothing found.
    EXPECT_TRUE(library.GetProfileCount(&count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(library.GetProfileName(1, name, ini));
    uint32_t index = 99;
    EXPECT_FALSE(library.GetApplyProfileIndex(&index, ini));
    InstallProgramIn(installDir);
    // Even with a program installed, a name that is not in the list starts nothing.
    EXPECT_FALSE(library.SetApplyProfile(L"Profile-1"));
    EXPECT_FALSE(starter.started);
}

TEST_F(ProfileLibraryTest, NamesByOneBasedPosition) {
    WriteIndex(3, 2, 3);
    struct Case {
        uint32_t index;
        bool found;
        const wchar_t* display;
    } cases[] = {{0, false, nullptr}, {1, true, L"Game 1"}, {3, true, L"Game 3"}, {4, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Reset before each case so a failing call cannot pass on the name left by the previous
        // case.
        wcscpy(name, L"?");
        EXPECT_EQ(library.GetProfileName(c.index, name, ini), c.found);
        if (c.found) {
            EXPECT_STREQ(name, c.display);
        }
    }
    // A null output buffer makes the call fail.
    EXPECT_FALSE(library.GetProfileName(1, nullptr, ini));
    EXPECT_FALSE(library.GetProfileName(1, name, nullptr));
}

TEST_F(ProfileLibraryTest, AppliedProfileOnlyWhenApplyIsInRange) {
    struct Case {
        int apply;
        bool found;
    } cases[] = {{2, true}, {0, false}, {4, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply);
        WriteIndex(3, c.apply, 3);
        int count = 0;
        // GetProfileCount rereads the rewritten index; without it the list loaded in the previous
        // case would answer, as the next test shows.
        library.GetProfileCount(&count);
        uint32_t index = 0;
        EXPECT_EQ(library.GetApplyProfileIndex(&index, ini), c.found);
        if (c.found) {
            EXPECT_EQ(index, 2u);
            EXPECT_STREQ(ini, L"Profile-2");
        }
    }
}

TEST_F(ProfileLibraryTest, OnlyGetProfileCountRereadsAFilledList) {
    WriteIndex(2, 1, 2);
    EXPECT_TRUE(library.GetProfileName(2, name, ini));
    WriteIndex(3, 1, 3);
    // The list filled by the first call is kept, so the third entry just added to the file is not
    // yet visible.
    EXPECT_FALSE(library.GetProfileName(3, name, ini));
    int count = 0;
    library.GetProfileCount(&count);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(library.GetProfileName(3, name, ini));
}

TEST_F(ProfileLibraryTest, DamagedCountStopsAtTheLastNamedProfile) {
    // A huge Count does not make the library walk that many entries; the list ends after the last
    // entry that has a name, here 2.
    WriteIndex(2000000000, 1, 2);
    int count = 0;
    EXPECT_TRUE(library.GetProfileCount(&count));
    EXPECT_EQ(count, 2);
}

// The library lists what the editor would: an entry whose name is no profile file name is left out, and the
// others keep their numbers in Profile.ini for "Apply" and for /apply.
TEST_F(ProfileLibraryTest, ListsOnlyProfileFileNamesAndKeepsTheirNumbers) {
    CIniFile index;
    index.SetString(L"Profile", L"Count", L"3");
    index.SetString(L"Profile", L"Apply", L"3");
    index.SetString(L"Profile", L"1_Name", L"Profile-1");
    index.SetString(L"Profile", L"2_Name", L"..\\..\\..\\victim");
    index.SetString(L"Profile", L"3_Name", L"Profile-3");
    index.SetString(L"Profile", L"3_Display", L"Third");
    ASSERT_TRUE(index.Save(iniDir / L"Profile.ini", CIniFile::Encoding::Utf16LE));
    int count = 0;
    EXPECT_TRUE(library.GetProfileCount(&count));
    // Entry 2 is dropped, so Profile-3 sits at list position 2 while keeping its number 3 in the
    // file.
    EXPECT_EQ(count, 2);
    uint32_t applied = 0;
    ASSERT_TRUE(library.GetApplyProfileIndex(&applied, ini));
    // Apply=3 refers to the file's numbering; the answer is the position in the filtered list, 2.
    EXPECT_EQ(applied, 2u);
    EXPECT_STREQ(ini, L"Profile-3");
    InstallProgramIn(installDir);
    EXPECT_FALSE(library.SetApplyProfile(L"..\\..\\..\\victim"));
    EXPECT_TRUE(library.SetApplyProfile(L"Profile-3"));
    // The command line carries the file's number, 3, not the list position.
    EXPECT_EQ(starter.startedCommandLine, L" /apply 3");
}

TEST_F(ProfileLibraryTest, SetApplyRunsTheInstalledProgramWithTheProfilesPositionAndWaitsTenMinutes) {
    WriteIndex(3, 1, 3);
    InstallProgramIn(installDir);
    LogCapture log;
    // The name is matched regardless of case.
    EXPECT_TRUE(library.SetApplyProfile(L"pROFILE-3"));
    EXPECT_EQ(starter.startedPath, installDir / L"Tapforge.exe");
    EXPECT_EQ(starter.startedCommandLine, L" /apply 3");
    // Ten minutes: 10 × 60000 ms = 600000 ms.
    EXPECT_EQ(starter.record.waitedMs, std::optional<uint32_t>(10u * 60000u));
    // The index's Apply was 1 and is still 1 after the run, because the fake process writes
    // nothing back.
    EXPECT_TRUE(log.Contains(L"last apply: 1, set apply: 3, current apply: 1"));
}

// Only the installed program runs: not one beside the calling program (a host's folder may be writable by
// anyone), and not one found through a folder that is not a full path.
TEST_F(ProfileLibraryTest, SetApplyRunsOnlyTheInstalledProgram) {
    WriteIndex(1, 1, 1);
    // A program beside the caller that must not be used in any case below.
    WriteBytes(callerDir / L"Tapforge.exe", "MZ");
    struct Case {
        const char* what;
        platform::RegistryStringRead installed;
        const wchar_t* logged;
    } cases[] = {
        {"no key",
         {platform::RegistryDwordRead::Step::OpenKey, platform::kErrorFileNotFound, L""},
         L"RegOpenKeyEx failed"},
        {"no value",
         {platform::RegistryDwordRead::Step::QueryValue, platform::kErrorFileNotFound, L""},
         L"RegQueryValueEx failed"},
        {"an empty folder", {platform::RegistryDwordRead::Step::Done, 0, L""}, L"InstalledDir is not a full path"},
        {"a relative folder",
         {platform::RegistryDwordRead::Step::Done, 0, L"Program\\"},
         L"InstalledDir is not a full path"},
        {"a folder without the program",
         {platform::RegistryDwordRead::Step::Done, 0, installDir.Path() + L"\\"},
         L"file not exist, return ! @ SetApplyProfile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changing the member is enough, because the environment's lambda reads it on each call.
        installed = c.installed;
        // A fresh capture per case, so each expected message is looked for in that case's log
        // only.
        LogCapture log;
        EXPECT_FALSE(library.SetApplyProfile(L"Profile-1"));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(starter.started);
    }
}

TEST_F(ProfileLibraryTest, SetApplyAddsTheBackslashAFolderLacks) {
    WriteIndex(1, 1, 1);
    InstallProgramIn(installDir);
    // The same folder without its trailing backslash.
    installed.value = installDir.Path();
    EXPECT_TRUE(library.SetApplyProfile(L"Profile-1"));
    EXPECT_EQ(starter.startedPath, installDir / L"Tapforge.exe");
}

// While the applying program runs (up to ten minutes) the list stays readable from other threads.
TEST_F(ProfileLibraryTest, ListAnswersWhileAProfileIsApplied) {
    WriteIndex(2, 1, 2);
    InstallProgramIn(installDir);
    struct ReadingStarter final : platform::IProcessStarter {
        std::unique_ptr<platform::IProcess> Start(const std::wstring& path, const std::wstring& command) override {
            // From inside Start, while SetApplyProfile is still running, another thread asks for a
            // name and must get an answer within ten seconds.
            std::packaged_task<bool()> read([this] {
                wchar_t n[kProfileTextUnits], i[kProfileTextUnits];
                return library->GetProfileName(2, n, i);
            });
            std::future<bool> answer = read.get_future();
            reader = std::thread(std::move(read));
            // A timeout or a false answer leaves answeredMeanwhile false; the thread is joined
            // later either way.
            answeredMeanwhile = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready && answer.get();
            return inner.Start(path, command);
        }
        CProfileLibrary* library = nullptr;
        FakeStarter inner;
        std::thread reader;
        bool answeredMeanwhile = false;
    } reading;
    ProfileLibraryEnvironment environment = Environment();
    environment.starter = &reading;
    // A separate library, so the reading starter can point back at the library that calls it.
    CProfileLibrary applying(environment);
    reading.library = &applying;
    EXPECT_TRUE(applying.SetApplyProfile(L"Profile-1"));
    reading.reader.join();
    EXPECT_TRUE(reading.answeredMeanwhile);
}

TEST_F(ProfileLibraryTest, SetApplyFailsWhenNothingCanRun) {
    WriteIndex(1, 1, 1);
    {
        LogCapture log;
        // Profile-9 is not in a one-entry list.
        EXPECT_FALSE(library.SetApplyProfile(L"Profile-9"));
        EXPECT_TRUE(log.Contains(L"Not found in profile list !"));
    }
    {
        LogCapture log;
        EXPECT_FALSE(library.SetApplyProfile(L"Profile-1"));  // no program anywhere
        EXPECT_TRUE(log.Contains(L"RegOpenKeyEx failed"));
        EXPECT_FALSE(starter.started);
    }
    InstallProgramIn(installDir);
    starter.succeed = false;  // the program exists but cannot start
    // The program is found but the start fails, so the apply reports failure.
    EXPECT_FALSE(library.SetApplyProfile(L"Profile-1"));
}

}  // namespace
