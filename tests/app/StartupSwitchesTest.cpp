/*
 * Checks, over a table of command lines, which switch fields ParseStartupSwitches sets. It also
 * checks in every row that IsUnattended is true exactly when init, uninit or apply is set.
 */
#include <gtest/gtest.h>

#include "app/StartupSwitches.h"
#include "text/WideText.h"
#include "platform/CommandLine.h"

namespace {

// Puts a program name in front so the vector looks like a full process command line. A failed
// split is reported through EXPECT_TRUE, but parsing still runs on whatever arguments holds.
StartupSwitches Parse(const std::wstring& commandLine) {
    std::vector<std::wstring> arguments;
    EXPECT_TRUE(platform::SplitCommandLine(L"Tapforge.exe " + commandLine, arguments));
    return ParseStartupSwitches(arguments);
}

TEST(StartupSwitches, SwitchTable) {
    struct Case {
        const wchar_t* commandLine;
        bool init, uninit, apply;
        uint32_t applyIndex, langId, dpiRate;
        bool force4k;
    };
    // The rows show that switch names ignore case and take either / or - as prefix. The /apply
    // number is read like an integer conversion: "7abc" gives 7, "-1" wraps to 0xFFFFFFFF, and
    // 99999999999 is held at 2147483647. The /langid value is read as hexadecimal with or without
    // 0x, so "411" gives 0x411. A missing or extra word, an unknown switch, or /force4k combined
    // with another switch leaves every field at its default.
    const Case cases[] = {
        {L"", false, false, false, 0, 0, 0, false},
        {L"/init", true, false, false, 0, 0, 0, false},
        {L"-INIT", true, false, false, 0, 0, 0, false},
        {L"/uninit", false, true, false, 0, 0, 0, false},
        {L"/APPLY 3", false, false, true, 3, 0, 0, false},
        {L"-apply 3", false, false, true, 3, 0, 0, false},
        {L"/apply \"12\"", false, false, true, 12, 0, 0, false},
        {L"/apply 7abc", false, false, true, 7, 0, 0, false},
        {L"/apply abc", false, false, true, 0, 0, 0, false},  // non-numeric: applies nothing later
        {L"/apply 0", false, false, true, 0, 0, 0, false},
        {L"/apply -1", false, false, true, 0xFFFFFFFFu, 0, 0, false},
        {L"/apply 99999999999", false, false, true, 2147483647u, 0, 0, false},
        {L"/apply", false, false, false, 0, 0, 0, false},  // wrong argument counts: the editor starts
        {L"/apply 3 x", false, false, false, 0, 0, 0, false},
        {L"/init now", false, false, false, 0, 0, 0, false},
        {L"/langid 411", false, false, false, 0, 0x411, 0, false},
        {L"/langid 0x411", false, false, false, 0, 0x411, 0, false},
        {L"-LangID 0X0409", false, false, false, 0, 0x409, 0, false},
        {L"/langid 0", false, false, false, 0, 0, 0, false},
        {L"/dpirate 150", false, false, false, 0, 0, 150, false},
        {L"/force4k", false, false, false, 0, 0, 0, true},
        {L"/force4k /init", false, false, false, 0, 0, 0, false},
        {L"init", false, false, false, 0, 0, 0, false},  // no prefix
        {L"/unknown", false, false, false, 0, 0, 0, false},
        {L"/initx", false, false, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The command line is converted to UTF-8 so a failing row names itself in the gtest
        // output.
        SCOPED_TRACE(text::EncodeUtf8(c.commandLine));
        StartupSwitches s = Parse(c.commandLine);
        EXPECT_EQ(s.bInit, c.init);
        EXPECT_EQ(s.bUninit, c.uninit);
        EXPECT_EQ(s.bApply, c.apply);
        EXPECT_EQ(s.dwApplyIndex, c.applyIndex);
        EXPECT_EQ(s.dwAssignLangID, c.langId);
        EXPECT_EQ(s.dwDpiRate, c.dpiRate);
        EXPECT_EQ(s.bForce4K, c.force4k);
        EXPECT_EQ(s.IsUnattended(), c.init || c.uninit || c.apply);
    }
}

}  // namespace
