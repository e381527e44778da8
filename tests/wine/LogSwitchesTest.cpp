// The log switches as the real registry gives them, in the 32-bit view of the local machine.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "core/log/Log.h"
#include "text/WideText.h"

namespace {

// Removes the log switches from the registry before and after each test, and saves and restores
// the three log globals the code under test changes.
class LogSwitchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wine_support::RemoveLogSwitches();
        m_saved = {g_bWriteLog, g_bWriteFile, g_tszLogPath};
        // Both switches start off, so any true value seen comes from the read itself.
        g_bWriteLog = g_bWriteFile = false;
    }
    void TearDown() override {
        wine_support::RemoveLogSwitches();
        g_bWriteLog = m_saved.writeLog;
        g_bWriteFile = m_saved.writeFile;
        g_tszLogPath = m_saved.path;
    }
    struct Saved {
        bool writeLog;
        bool writeFile;
        std::wstring path;
    } m_saved{};
};

// CheckIfWriteFile returns whether the value could be read, and turns g_bWriteFile on only for a
// DWORD of exactly 1. A readable string "1", a value seen only in the 64-bit view, or only
// WriteLog set all leave it off.
TEST_F(LogSwitchesTest, OnlyTheDwordOneTurnsASwitchOn) {
    struct Case {
        const wchar_t* label;
        void (*set)();
        bool readable;
        bool on;
    };
    const Case cases[] = {
        {L"1", [] { wine_support::SetSwitchDword(L"WriteFile", 1); }, true, true},
        {L"2", [] { wine_support::SetSwitchDword(L"WriteFile", 2); }, true, false},
        {L"0", [] { wine_support::SetSwitchDword(L"WriteFile", 0); }, true, false},
        {L"string 1", [] { wine_support::SetSwitchString(L"WriteFile", L"1"); }, true, false},
        {L"long string", [] { wine_support::SetSwitchString(L"WriteFile", L"1111"); }, false, false},
        {L"64-bit view only", [] { wine_support::SetSwitchDword(L"WriteFile", 1, KEY_WOW64_64KEY); }, false, false},
        {L"other value only", [] { wine_support::SetSwitchDword(L"WriteLog", 1); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::EncodeUtf8(c.label));
        wine_support::RemoveLogSwitches();
        // Reset for each case, so an earlier case cannot leave the switch on.
        g_bWriteFile = false;
        c.set();
        EXPECT_EQ(CheckIfWriteFile(), c.readable);
        EXPECT_EQ(g_bWriteFile, c.on);
    }
}

// Each failed read is logged with its status: 2 is ERROR_FILE_NOT_FOUND (no key, then no value)
// and 234 is ERROR_MORE_DATA (a string too long for the DWORD buffer).
TEST_F(LogSwitchesTest, ReadFailuresAreLoggedWithTheRegistryStatus) {
    testing_support::ScratchFolder folder;
    g_tszLogPath = folder / L"Tapforge.log";
    ASSERT_TRUE(CreateLogFile(g_tszLogPath));
    g_bWriteFile = true;  // log into the scratch file while the switches are read

    EXPECT_FALSE(CheckIfWriteLog());  // no key at all
    wine_support::SetSwitchDword(L"WriteFile", 1);
    EXPECT_FALSE(CheckIfWriteLog());  // the key, but no "WriteLog" value
    wine_support::SetSwitchString(L"WriteLog", L"1111");
    EXPECT_FALSE(CheckIfWriteLog());  // too long for a DWORD

    std::string bytes = testing_support::ReadBytes(g_tszLogPath);
    // Drops the first two bytes (one UTF-16 unit) before decoding; the checks only look for
    // substrings.
    std::wstring logged = text::DecodeUtf16LE(bytes.substr(2));
    EXPECT_NE(logged.find(L"\t[Tapforge]CheckIfWriteLog -> RegOpenKeyEx failed !! error: 2 - "), std::wstring::npos);
    EXPECT_NE(logged.find(L"\t[Tapforge]CheckIfWriteLog -> RegQueryValueEx failed !! error: 2 - "), std::wstring::npos);
    EXPECT_NE(logged.find(L"\t[Tapforge]CheckIfWriteLog -> RegQueryValueEx failed !! error: 234 - "),
              std::wstring::npos)
        << text::EncodeUtf8(logged);
}

}  // namespace
