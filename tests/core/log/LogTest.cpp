/*
 * Checks the logging layer: how FormatLogLine lays out a line for each deliverable, how lines
 * reach a UTF-16LE log file that starts with a byte-order mark, how CallGuarded turns exceptions
 * into logged failures, and how log files and start banners are created. The tests share the
 * process-wide g_bWriteFile, g_tszLogPath and g_bWriteLog switches, so each test that changes them
 * saves and restores them. ProgramLogTest points the program's log at a fresh scratch file that
 * CreateLogFile makes and CheckUnicodeFile marks before any line is written.
 */
#include <gtest/gtest.h>

#include <new>
#include <regex>
#include <stdexcept>

#include "TestSupport.h"
#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// The UTF-16LE byte-order mark is built with an explicit length of two, because the string
// constructor would otherwise stop at a terminating zero.
const std::string kBom("\xFF\xFE", 2);

// The text of a UTF-16LE log file after its byte-order mark.
std::wstring LogText(const std::wstring& path) {
    std::string bytes = ReadBytes(path);
    // EXPECT_EQ does not stop the test, so a file without the mark is still decoded and its
    // content still shows in the failure message.
    EXPECT_EQ(bytes.substr(0, 2), kBom);
    // A file of two bytes or fewer decodes as empty text; substr(2) on a shorter string would
    // throw std::out_of_range.
    return text::DecodeUtf16LE(bytes.size() > 2 ? bytes.substr(2) : std::string());
}

// Logs of the program go to a file in a scratch folder for the length of a test.
class ProgramLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are saved before any change so that TearDown can return them to the state
        // later tests expect.
        m_savedWriteFile = g_bWriteFile;
        m_savedPath = g_tszLogPath;
        // Only the Program deliverable writes the file, as OtherDeliverablesNeverWriteTheFile
        // shows, so the fixture selects it before any line is logged.
        SetLogDeliverable(LogDeliverable::Program);
        g_tszLogPath = m_folder / L"Tapforge.log";
        // CreateLogFile leaves an empty file and CheckUnicodeFile then writes the mark into it, so
        // every test starts from a file holding exactly kBom.
        ASSERT_TRUE(CreateLogFile(g_tszLogPath));
        ASSERT_TRUE(CheckUnicodeFile(g_tszLogPath));
        g_bWriteFile = true;
    }
    void TearDown() override {
        g_bWriteFile = m_savedWriteFile;
        g_tszLogPath = m_savedPath;
    }

    ScratchFolder m_folder;
    bool m_savedWriteFile = false;
    std::wstring m_savedPath;
};

TEST(LogLineFormat, EachDeliverableHasItsSuccessAndFailureForms) {
    // These are the session, process and thread ids; only the Service form prints them, here as
    // [SID: 1][PID: 4242][TID: 77].
    const LogServiceIds ids{1, 4242, 77};
    // The system text already ends in CRLF, so a failure line ends with this text and adds no line
    // end of its own.
    const std::optional<std::wstring> notFound = L"The system cannot find the file specified.\r\n";
    struct Case {
        LogDeliverable deliverable;
        bool success;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {LogDeliverable::Program, true, L"[Tapforge][Notify]Place -> Message\r\n"},
        {LogDeliverable::Program, false,
         L"[Tapforge]Place -> Message error: 2 - The system cannot find the file specified.\r\n"},
        {LogDeliverable::Service, true, L"[SID: 1][PID: 4242][TID: 77][TapforgeSrv][Notify]Place -> Message\r\n"},
        {LogDeliverable::Service, false,
         L"[SID: 1][PID: 4242][TID: 77][TapforgeSrv]Place -> Message error: 2 - The system cannot find the file "
         L"specified.\r\n"},
        {LogDeliverable::Installer, true, L"[TapforgeInst][Notify]Place -> Message\r\n"},
        {LogDeliverable::Installer, false,
         L"[TapforgeInst]Place -> Message error: 2 - The system cannot find the file specified.\r\n"},
        {LogDeliverable::Library, true, L"[TapforgeDLL][Notify]Place -> Message\r\n"},
        {LogDeliverable::Library, false,
         L"[TapforgeDLL]Place -> Message error: 2 - The system cannot find the file specified.\r\n"},
    };
    // A success line carries [Notify] and ends in CRLF. A failure line drops [Notify] and appends
    // "error: <code> - " followed by the system text, here with code 2.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLogLine(c.deliverable, L"Place", L"Message", c.success, 2, notFound, ids), c.expected);
    }
    // A code without system text prints "(null)" and leaves the line open.
    EXPECT_EQ(FormatLogLine(LogDeliverable::Program, L"P", L"M", false, 123456, std::nullopt, ids),
              L"[Tapforge]P -> M error: 123456 - (null)");
}

// A 10000-unit message is cut to kMaxLogLineUnits - 1 UTF-16 units, and the cut keeps the final
// CRLF instead of losing it with the excess text.
TEST(LogLineFormat, OverlongLinesAreCutAndKeepTheirLineEnd) {
    std::wstring huge(10000, L'x');
    std::wstring line = FormatLogLine(LogDeliverable::Program, L"Place", huge, true, 0, std::nullopt, {});
    EXPECT_EQ(text::Utf16Length(line), kMaxLogLineUnits - 1);
    EXPECT_EQ(line.substr(line.size() - 2), L"\r\n");
    // Here the overlong part is the place, and the line is a failure with no system text; it is
    // still cut to the same length.
    std::wstring failure = FormatLogLine(LogDeliverable::Library, huge, L"M", false, 5, std::nullopt, {});
    EXPECT_EQ(text::Utf16Length(failure), kMaxLogLineUnits - 1);
}

TEST_F(ProgramLogTest, LinesGoToTheFileWithTimeStampAndSystemText) {
    LogMessage(L"Message", L"Place", true);
    platform::SetLastErrorCode(platform::kErrorFileNotFound);
    // Because code 0 makes LogMessage take the last error, SetLastErrorCode must come right before
    // this call. The pattern then expects 2 from kErrorFileNotFound.
    LogMessage(L"after a failed call", L"Place", false, 0);  // code 0: the last error is taken
    // 0x7FFFFF01 is 2147483393 in decimal. The platform has no text for that code, so the line
    // ends in (null) without CRLF, and the next line's time stamp follows on the same physical
    // line.
    LogMessage(L"no text", L"Place", false, 0x7FFFFF01u);
    LogMessage(L"next", L"Place", true);

    std::wstring logged = LogText(g_tszLogPath);
    // Each line starts with a dd/dd dd:dd:dd stamp and a tab. regex_match needs the whole file to
    // match, so an extra or missing line fails the test.
    std::wregex expected(
        L"\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\[Tapforge\\]\\[Notify\\]Place -> Message\\r\\n"
        L"\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\[Tapforge\\]Place -> after a failed call error: 2 - [^\\r\\n]+\\r\\n"
        L"\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\[Tapforge\\]Place -> no text error: 2147483393 - \\(null\\)"
        L"\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\[Tapforge\\]\\[Notify\\]Place -> next\\r\\n");
    EXPECT_TRUE(std::regex_match(logged, expected)) << text::EncodeUtf8(logged);
}

TEST_F(ProgramLogTest, OtherDeliverablesNeverWriteTheFile) {
    SetLogDeliverable(LogDeliverable::Library);
    // After this Library-deliverable line, the file still holds only its mark.
    LogMessage(L"Message", L"Place", true);
    SetLogDeliverable(LogDeliverable::Program);
    EXPECT_EQ(ReadBytes(g_tszLogPath), kBom);
}

// The barrier turns an exception into its failure value and one failure line naming the place; a call that
// returns normally passes its value through and logs nothing.
TEST_F(ProgramLogTest, CallGuardedLogsAnExceptionAndReturnsTheFailureValue) {
    // A call that returns normally passes its value, 7, through.
    EXPECT_EQ(CallGuarded(L"Quiet", -1, [] { return 7; }), 7);
    // The second argument is the value returned on failure; a std::bad_alloc is logged under the
    // text std::bad_alloc.
    EXPECT_EQ(CallGuarded(L"OutOfMemory", -1, []() -> int { throw std::bad_alloc(); }), -1);
    // An exception that is not a standard type, here the int 42, is still caught and is logged as
    // being of unknown type.
    EXPECT_EQ(CallGuarded(L"Foreign", 0L, []() -> long { throw 42; }), 0L);
    // CallGuardedVoid reports the outcome as a bool. After an exception it returns false, and the
    // line carries the exception's what() text.
    EXPECT_FALSE(CallGuardedVoid(L"Thrower", [] { throw std::runtime_error("disk on fire"); }));
    EXPECT_TRUE(CallGuardedVoid(L"Quiet", [] {}));

    std::wstring logged = LogText(g_tszLogPath);
    // A line ends after the code's system text; a system without a text for the code ends it in "(null)".
    std::wregex expected(
        L"[^\\t]*\\t\\[Tapforge\\]OutOfMemory -> exception caught: std::bad_alloc error: 574 - [\\s\\S]*?"
        L"[^\\t]*\\t\\[Tapforge\\]Foreign -> exception of unknown type caught error: 574 - [\\s\\S]*?"
        L"[^\\t]*\\t\\[Tapforge\\]Thrower -> exception caught: disk on fire error: 574 - [\\s\\S]*");
    EXPECT_EQ(logged.find(L"Quiet"), std::wstring::npos);
    EXPECT_TRUE(std::regex_match(logged, expected)) << text::EncodeUtf8(logged);
}

TEST(LogFile, CreateLogFileBuildsTheFolderChainAndCheckUnicodeFileWritesTheMark) {
    ScratchFolder folder;
    std::wstring path = folder / L"a\\b\\c\\Tapforge.log";
    EXPECT_FALSE(CheckUnicodeFile(path));  // missing: nothing is created here
    EXPECT_FALSE(platform::PathExists(path));
    // CreateLogFile makes the missing a, b and c folders and leaves an empty file.
    ASSERT_TRUE(CreateLogFile(path));
    EXPECT_EQ(ReadBytes(path), "");
    // On an empty file CheckUnicodeFile writes the mark; the second call finds the mark and leaves
    // the bytes as they are.
    EXPECT_TRUE(CheckUnicodeFile(path));
    EXPECT_EQ(ReadBytes(path), kBom);
    EXPECT_TRUE(CheckUnicodeFile(path));
    EXPECT_EQ(ReadBytes(path), kBom);
}

TEST(LogFile, AnAnsiFileNeverReceivesLines) {
    ScratchFolder folder;
    std::wstring path = folder / L"Tapforge.log";
    WriteBytes(path, "old ANSI log\r\n");
    // A file starting with other bytes is kept as it is: the check fails and both appends, even
    // one with a null line, are refused.
    EXPECT_FALSE(CheckUnicodeFile(path));
    EXPECT_FALSE(AppendLogFile(path, L"line\r\n"));
    EXPECT_FALSE(AppendLogFile(path, nullptr));
    EXPECT_EQ(ReadBytes(path), "old ANSI log\r\n");
}

// Each of the five numbers is padded to two digits: 3, 7, 14, 5 and 9 give 03/07 14:05:09 followed
// by a tab.
TEST(LogFile, TimeStampHasNoYearAndEndsInATab) { EXPECT_EQ(FormatLogTimeStamp(3, 7, 14, 5, 9), L"03/07 14:05:09\t"); }

TEST(LogStart, ProgramLogIsCreatedInLocalAppDataWithBanner) {
#ifndef _WIN32
    ScratchFolder home;
    // Off Windows the local app data folder comes from XDG_DATA_HOME, which is pointed here at a
    // scratch folder.
    testing_support::SetEnvironment("XDG_DATA_HOME", home.Path());
#endif
    std::optional<std::wstring> localAppData = platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData);
    ASSERT_TRUE(localAppData);
    std::wstring expectedPath = *localAppData + L"\\Halvern\\Tapforge\\Tapforge.log";
    // A log left by an earlier run is removed first, after clearing any attribute that could block
    // the delete, so the banner is checked in a new file.
    platform::SetFileAttributesNormal(expectedPath);
    platform::DeleteFileAt(expectedPath);

    bool savedWriteFile = g_bWriteFile;
    std::wstring savedPath = g_tszLogPath;
    g_bWriteFile = true;
    StartProgramLogFile();
    // StartProgramLogFile sets g_tszLogPath, so the path is read before the saved globals are put
    // back.
    std::wstring path = g_tszLogPath;
    g_bWriteFile = savedWriteFile;
    g_tszLogPath = savedPath;

    EXPECT_EQ(path, expectedPath);
    std::wstring logged = LogText(path);
    // The banner is two lines: a row of 70 asterisks, then Begin to Log between two runs of seven.
    std::wregex expected(
        L"\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\[Tapforge\\]\\[Notify\\]CTapforgeDlg::OnInitDialog -> "
        L"\\*{70}\\r\\n"
        L"\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\[Tapforge\\]\\[Notify\\]CTapforgeDlg::OnInitDialog -> "
        L"\\*{7}Begin to Log\\*{7}\\r\\n");
    EXPECT_TRUE(std::regex_match(logged, expected)) << text::EncodeUtf8(logged);
    platform::DeleteFileAt(path);
#ifndef _WIN32
    // The variable is removed again so that later tests do not resolve folders into the scratch
    // folder.
    unsetenv("XDG_DATA_HOME");
#endif
}

TEST(LogStart, ServiceBannerIsAppendedAfterTheMark) {
    ScratchFolder folder;
    std::wstring path = folder / L"logs\\TapforgeSrv.log";
    bool savedWriteFile = g_bWriteFile;
    g_bWriteFile = true;
    // Each call appends the same banner. The first call also creates the logs folder and the mark,
    // and LogText checks the mark only at the start, so it is written once.
    WriteServiceLogBanner(path);
    WriteServiceLogBanner(path);
    g_bWriteFile = savedWriteFile;
    std::wstring banner = L"\r\n\r\n*******Begin to Log*******\r\n\r\n\r\n";
    EXPECT_EQ(LogText(path), banner + banner);
}

TEST_F(ProgramLogTest, MissingSwitchKeyIsLoggedAndLeavesTheSwitchOff) {
#ifdef _WIN32
    GTEST_SKIP() << "the registry cases run in the Wine registry tests";
#else
    bool savedWriteLog = g_bWriteLog;
    g_bWriteLog = false;
    // With no switch key to open, CheckIfWriteLog returns false and keeps g_bWriteLog off. The
    // failed open is itself logged with error 2.
    EXPECT_FALSE(CheckIfWriteLog());
    EXPECT_FALSE(g_bWriteLog);
    g_bWriteLog = savedWriteLog;
    std::wstring logged = LogText(g_tszLogPath);
    EXPECT_NE(logged.find(L"[Tapforge]CheckIfWriteLog -> RegOpenKeyEx failed !! error: 2 - "), std::wstring::npos)
        << text::EncodeUtf8(logged);
#endif
}

}  // namespace
