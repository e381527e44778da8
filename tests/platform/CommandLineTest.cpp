/*
 * Checks the command-line helpers against one shared table of command lines and their expected
 * arguments. The portable splitter must match the table, and the system splitter must agree with
 * it case by case, which ties both to the same rules. Quoting any argument must split back to the
 * same text, and CommandLineTail must return what follows the program name.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "text/WideText.h"
#include "platform/CommandLine.h"

namespace {

// Command lines with their arguments as the system's CommandLineToArgvW gives them (checked under Wine by
// the test below, which compares every case with the system's own splitter).
struct SplitCase {
    const wchar_t* commandLine;
    std::vector<std::wstring> arguments;
};

const std::vector<SplitCase>& SplitCases() {
    static const std::vector<SplitCase> cases = {
        {L"app.exe", {L"app.exe"}},
        {L"app.exe /apply 2", {L"app.exe", L"/apply", L"2"}},
        {L" /apply 2", {L"", L"/apply", L"2"}},
        {L"\"C:\\Program Files\\T.exe\" /init", {L"C:\\Program Files\\T.exe", L"/init"}},
        {L"\"C:\\a b\\\"x.exe /init", {L"C:\\a b\\", L"x.exe", L"/init"}},
        {L"a.exe \"two words\" \t tab", {L"a.exe", L"two words", L"tab"}},
        {L"a.exe \"\"", {L"a.exe", L""}},
        {L"a.exe \\\\server\\share", {L"a.exe", L"\\\\server\\share"}},
        {L"a.exe a\\\"b", {L"a.exe", L"a\"b"}},
        {L"a.exe a\\\\\"b c\"", {L"a.exe", L"a\\b c"}},
        {L"a.exe a\\\\\\\"b", {L"a.exe", L"a\\\"b"}},
        {L"a.exe \"a\"\"b\"", {L"a.exe", L"a\"b"}},
        {L"a.exe \"a\"\"\"b c\"", {L"a.exe", L"a\"b c"}},
        {L"a.exe \"\"\"quoted\"\"\"", {L"a.exe", L"\"quoted\""}},
        {L"a.exe \"unterminated arg", {L"a.exe", L"unterminated arg"}},
        {L"a.exe trailing   ", {L"a.exe", L"trailing"}},
        {L"\"a b\"c d", {L"a b", L"c", L"d"}},
    };
    return cases;
}

TEST(CommandLineSplit, PortableSplitterFollowsTheSystemRules) {
    for (const SplitCase& c : SplitCases()) {
        EXPECT_EQ(platform::SplitCommandLineByWindowsRules(c.commandLine), c.arguments)
            << text::EncodeUtf8(c.commandLine);
    }
}

TEST(CommandLineSplit, SystemSplitterAgreesOnEveryCase) {
    for (const SplitCase& c : SplitCases()) {
        std::vector<std::wstring> arguments;
        // A false return stops this test at once, since there would be no arguments to compare.
        ASSERT_TRUE(platform::SplitCommandLine(c.commandLine, arguments));
        EXPECT_EQ(arguments, c.arguments) << text::EncodeUtf8(c.commandLine);
    }
}

TEST(CommandLineSplit, QuotedArgumentsComeBackUnchanged) {
    // The samples include an empty argument, a trailing backslash and backslashes before a quote,
    // where quoting has to escape carefully so the closing quote still ends the argument.
    const std::wstring samples[] = {L"plain", L"", L"two words", L"say \"hi\"", L"C:\\dir\\", L"a\\\\\"b", L"end\\\\"};
    std::wstring commandLine = L"x.exe";
    for (const std::wstring& s : samples) commandLine += L" " + platform::QuoteCommandLineArgument(s);
    std::vector<std::wstring> expected = {L"x.exe"};
    expected.insert(expected.end(), std::begin(samples), std::end(samples));
    EXPECT_EQ(platform::SplitCommandLineByWindowsRules(commandLine), expected);
}

}  // namespace

namespace {

TEST(CommandLineTail, IsWhatFollowsTheProgramName) {
    EXPECT_EQ(platform::CommandLineTail(L"TapforgeInst.exe -create"), L"-create");
    EXPECT_EQ(platform::CommandLineTail(L"\"C:\\a b\\TapforgeInst.exe\"   /DELETE x"), L"/DELETE x");
    EXPECT_EQ(platform::CommandLineTail(L"TapforgeInst.exe"), L"");
    // An unterminated quoted program name leaves no tail.
    EXPECT_EQ(platform::CommandLineTail(L"\"unterminated"), L"");
}

}  // namespace
