/*
 * Tests the application survey. ScanDesktopApps turns shortcuts into a sorted, de-duplicated
 * desktop program list within a time budget. ScanStoreApps picks the packaged entries from the
 * applications folder. ParseArguments reads the output folder and the current flag, and
 * RunAppsurvey writes both lists as INI files that the format helpers read back. FakeShell answers
 * every shell question from its fields and counts the ticks spent and the applications-folder
 * listings made.
 */
#include "appsurvey/AppsurveyScan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"

namespace appsurvey {
namespace {

// A shell with shortcuts given as a table (shortcut -> target, empty: unreadable link).
class FakeShell : public IShellSeam {
public:
    // Shortcuts are listed in table order; an empty target makes ResolveShortcut report the link
    // as unreadable.
    std::vector<std::pair<std::wstring, std::wstring>> shortcuts;
    std::set<std::wstring> files;
    // Both optionals are handed back as they are; std::nullopt stands for a listing or log time
    // the shell could not give.
    std::optional<std::vector<AppsFolderEntry>> appsFolder;
    std::optional<StampTime> logTime;
    // Each ResolveShortcut call adds tickPerResolve to tick, so a test can use up the time budget
    // at a known point.
    uint32_t tick = 0;
    uint32_t tickPerResolve = 0;
    // Counts ListAppsFolder calls, which shows whether a run scanned the store apps at all.
    int listed = 0;

    std::vector<std::wstring> ListShortcuts() override {
        std::vector<std::wstring> paths;
        for (const auto& entry : shortcuts) paths.push_back(entry.first);
        return paths;
    }
    std::optional<std::wstring> ResolveShortcut(const std::wstring& shortcut) override {
        tick += tickPerResolve;
        for (const auto& entry : shortcuts) {
            if (entry.first == shortcut && !entry.second.empty()) return entry.second;
        }
        return std::nullopt;
    }
    std::wstring ShortcutDisplayName(const std::wstring& shortcut) override {
        // With no backslash, find_last_of returns npos and npos + 1 wraps to 0, so the whole
        // string is kept. The last four characters, the ".lnk", are then dropped.
        std::wstring name = shortcut.substr(shortcut.find_last_of(L'\\') + 1);
        return name.substr(0, name.size() - 4);
    }
    // A path counts as existing if the test listed it or it is really on disk.
    bool FileExists(const std::wstring& path) override { return files.count(path) || platform::PathExists(path); }
    std::optional<std::vector<AppsFolderEntry>> ListAppsFolder() override {
        ++listed;
        return appsFolder;
    }
    std::optional<StampTime> UpdateLogTime() override { return logTime; }
    uint32_t TickCount() override { return tick; }
};

std::vector<std::pair<std::wstring, std::wstring>> Listed(const std::vector<DesktopApp>& apps) {
    std::vector<std::pair<std::wstring, std::wstring>> result;
    for (const DesktopApp& app : apps) result.emplace_back(app.displayName, app.path);
    return result;
}

// Dropped here are the missing target, the unreadable link, the non-program readme, and both
// uninstallers: one named so by its shortcut, one by its target file. The second Game link differs
// only in case and is dropped as a duplicate. "Game" sorting between "alpha" and "zeta" shows
// names are ordered without regard to case.
TEST(AppsurveyScanTest, KeepsOneEntryPerExistingProgramWithoutUninstallers) {
    FakeShell shell;
    shell.shortcuts = {
        {L"C:\\All\\Programs\\zeta.lnk", L"C:\\Z\\zeta.exe"},
        {L"C:\\All\\Programs\\Game\\Game.lnk", L"C:\\Games\\game.exe"},
        {L"C:\\All\\Programs\\Game\\Uninstall Game.lnk", L"C:\\Games\\remove.exe"},
        {L"C:\\All\\Programs\\Game\\Remove.lnk", L"C:\\Games\\unins000.exe"},
        {L"C:\\All\\Programs\\Game\\Readme.lnk", L"C:\\Games\\readme.txt"},
        {L"C:\\All\\Programs\\Broken.lnk", L"C:\\Gone\\gone.exe"},
        {L"C:\\All\\Programs\\Unreadable.lnk", L""},
        {L"C:\\User\\Programs\\Game again.lnk", L"c:\\games\\GAME.EXE"},
        {L"C:\\User\\Programs\\alpha.lnk", L"C:\\A\\alpha.exe"},
    };
    shell.files = {L"C:\\Z\\zeta.exe",         L"C:\\Games\\game.exe",   L"C:\\Games\\remove.exe",
                   L"C:\\Games\\unins000.exe", L"C:\\Games\\readme.txt", L"c:\\games\\GAME.EXE",
                   L"C:\\A\\alpha.exe"};
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"alpha", L"C:\\A\\alpha.exe"}, {L"Game", L"C:\\Games\\game.exe"}, {L"zeta", L"C:\\Z\\zeta.exe"}};
    EXPECT_EQ(Listed(ScanDesktopApps(shell, kScanBudgetMs)), expected);
}

TEST(AppsurveyScanTest, ListingEndsWhenTheTimeIsUp) {
    FakeShell shell;
    for (int n = 0; n < 100; ++n) {
        const std::wstring target = text::Format(L"C:\\p%03d.exe", n);
        shell.shortcuts.emplace_back(text::Format(L"C:\\S\\p%03d.lnk", n), target);
        shell.files.insert(target);
    }
    // Ticks start at 0 and grow by 1000 per resolve. The expected 11 entries mean listing ends
    // once the elapsed 11000 ticks after the eleventh resolve pass the 10500 budget.
    shell.tickPerResolve = 1000;
    EXPECT_EQ(ScanDesktopApps(shell, 10500).size(), 11u);
}

// Surrounding quotes are stripped, and with them a backslash left before the closing quote. Only a
// second argument of "1" sets the current flag. No arguments, or a folder that is empty after
// unquoting, give no result.
TEST(AppsurveyScanTest, ArgumentsAreTheQuotedFolderAndTheCurrentFlag) {
    struct Case {
        std::vector<std::wstring> args;
        std::optional<std::wstring> folder;
        bool current;
    } const cases[] = {
        {{L"C:\\Users\\A B\\Ini"}, L"C:\\Users\\A B\\Ini", false},
        {{L"\"C:\\Ini\\\"", L"1"}, L"C:\\Ini", true},
        {{L"C:\\Ini", L"2"}, L"C:\\Ini", false},
        {{}, std::nullopt, false},
        {{L"\"\""}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<Arguments> parsed = ParseArguments(c.args);
        ASSERT_EQ(parsed.has_value(), c.folder.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->iniDir, *c.folder);
        EXPECT_EQ(parsed->storeListCurrent, c.current);
    }
}

// The applications folder holds desktop programs and packaged applications alike: only the packaged ones
// become store entries, each id once, with the logo the package really ships (a scaled variant when the
// plain name does not exist), the shell's name and the tile colour; one without any logo file is left out.
TEST(AppsurveyScanTest, StoreAppsAreThePackagedEntriesWithTheirLogoFiles) {
    // Calc has only scaled logos and gets the 200 variant; Photos has its plain logo. Maps has
    // only a target-size variant, and Shared's absolute logo is used as given. The colour is
    // stored with red in the low byte: 0x3A2B1C becomes "#1C2B3A", while 0x000000 and no colour
    // both become "transparent".
    FakeShell shell;
    shell.files = {
        L"C:\\Apps\\Calc\\Assets\\CalculatorAppList.scale-200.png",
        L"C:\\Apps\\Calc\\Assets\\CalculatorAppList.scale-100.png",
        L"C:\\Apps\\Photos\\Assets\\Logo.png",
        L"C:\\Apps\\Photos\\Assets\\Logo.scale-200.png",
        L"C:\\Apps\\Maps\\Assets\\Maps.targetsize-48.png",
        L"D:\\Shared\\Tile.png",
    };
    const std::vector<AppsFolderEntry> entries = {
        {L"Calculator", L"Microsoft.WindowsCalculator_8wekyb3d8bbwe!App", L"C:\\Apps\\Calc",
         L"Assets\\CalculatorAppList.png", 0x000000},
        {L"Notepad", L"{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\\notepad.exe", L"", L"", std::nullopt},  // desktop
        {L"Explorer", L"Microsoft.Windows.Explorer", L"", L"", std::nullopt},                          // desktop
        {L"Photos", L"Microsoft.Windows.Photos_8wekyb3d8bbwe!App", L"C:\\Apps\\Photos", L"Assets\\Logo.png", 0xFFFFFF},
        {L"Photos again", L"microsoft.windows.photos_8wekyb3d8bbwe!app", L"C:\\Apps\\Photos", L"Assets\\Logo.png",
         0xFFFFFF},  // the same id: once
        {L"Maps", L"Microsoft.WindowsMaps_8wekyb3d8bbwe!App", L"C:\\Apps\\Maps", L"Assets\\Maps.png", 0x3A2B1C},
        {L"Broken", L"Broken.App_1234567890abc!App", L"C:\\Apps\\Broken", L"Assets\\None.png", 0x102030},
        {L"Shared", L"Shared.App_1234567890abc!Main", L"C:\\Apps\\Shared", L"D:\\Shared\\Tile.png", std::nullopt},
        {L"No package", L"Loose_1234567890abc!App", L"", L"D:\\Shared\\Tile.png", 0x102030},
    };
    // The defaulted == compares all five fields, so a single wrong field fails the entry.
    struct Listed {
        std::wstring name, id, icon, colour, fallback;
        bool operator==(const Listed&) const = default;
    };
    std::vector<Listed> listed;
    for (const StoreApp& app : ScanStoreApps(shell, entries)) {
        listed.push_back({app.muiName, app.modelId, app.iconLocation, app.backgroundColor, app.appName});
    }
    const std::vector<Listed> expected = {
        {L"Calculator", L"Microsoft.WindowsCalculator_8wekyb3d8bbwe!App",
         L"C:\\Apps\\Calc\\Assets\\CalculatorAppList.scale-200.png", L"transparent", L"Calculator"},
        {L"Photos", L"Microsoft.Windows.Photos_8wekyb3d8bbwe!App", L"C:\\Apps\\Photos\\Assets\\Logo.png", L"#FFFFFF",
         L"Photos"},
        {L"Maps", L"Microsoft.WindowsMaps_8wekyb3d8bbwe!App", L"C:\\Apps\\Maps\\Assets\\Maps.targetsize-48.png",
         L"#1C2B3A", L"Maps"},
        {L"Shared", L"Shared.App_1234567890abc!Main", L"D:\\Shared\\Tile.png", L"transparent", L"Shared"},
    };
    // Sizes are compared on their own and the loop stops at the shorter list, so a length mismatch
    // still reports entry differences without reading past either vector.
    EXPECT_EQ(listed.size(), expected.size());
    for (size_t k = 0; k < std::min(listed.size(), expected.size()); ++k) {
        EXPECT_TRUE(listed[k] == expected[k])
            << k << " " << text::EncodeUtf8(listed[k].name) << " " << text::EncodeUtf8(listed[k].icon) << " "
            << text::EncodeUtf8(listed[k].colour);
    }
}

class AppsurveyRunTest : public testing::Test {
protected:
    testing_support::ScratchFolder m_dir;
    FakeShell m_shell;
    std::wstring Path(const wchar_t* name) const { return m_dir.Path() + L"\\" + name; }
};

TEST_F(AppsurveyRunTest, WritesBothListsThatTheChooserReadsBack) {
    // A non-ASCII shortcut name checks that the desktop list, written as UTF-16LE, keeps the
    // characters.
    m_shell.shortcuts = {{L"C:\\S\\Caf\u00E9 \u6F22.lnk", L"C:\\P\\cafe.exe"}};
    m_shell.files = {L"C:\\P\\cafe.exe"};
    m_shell.appsFolder = std::vector<AppsFolderEntry>{
        {L"Mail", L"microsoft.mail_8wekyb3d8bbwe!App", L"C:\\Apps\\Mail", L"Assets\\Logo.png", 0xD77800}};
    m_shell.files.insert(L"C:\\Apps\\Mail\\Assets\\Logo.png");
    m_shell.logTime = StampTime{2026, 1, 11, 10, 20, 30};
    ASSERT_EQ(RunAppsurvey(m_shell, {m_dir.Path(), false}, kScanBudgetMs), 0);

    CIniFile desktop, store;
    ASSERT_TRUE(desktop.Load(Path(kDesktopListFile)));
    ASSERT_TRUE(store.Load(Path(kStoreListFile)));
    EXPECT_EQ(desktop.LoadedEncoding(), CIniFile::Encoding::Utf16LE);
    EXPECT_EQ(desktop.GetString(kDesktopSection, L"Count"), L"1");
    EXPECT_EQ(desktop.GetString(kDesktopSection, L"1_Path"), L"C:\\P\\cafe.exe");
    EXPECT_EQ(desktop.GetString(kDesktopSection, L"1_DisplayName"), L"Caf\u00E9 \u6F22");
    EXPECT_EQ(store.GetString(kStoreSection, L"Count"), L"1");
    // Time joins the fields without padding and TimeExact pads them. 0xD77800 comes out as
    // "#0078D7" because its low byte is red.
    EXPECT_EQ(store.GetString(kStoreSection, L"Time"), L"2026111102030");
    EXPECT_EQ(store.GetString(kStoreSection, L"TimeExact"), L"20260111102030");
    EXPECT_EQ(store.GetString(kStoreSection, L"1_AppModelID"), L"microsoft.mail_8wekyb3d8bbwe!App");
    EXPECT_EQ(store.GetString(kStoreSection, L"1_AppMUIName"), L"Mail");
    EXPECT_EQ(store.GetString(kStoreSection, L"1_IconLocation"), L"C:\\Apps\\Mail\\Assets\\Logo.png");
    EXPECT_EQ(store.GetString(kStoreSection, L"1_BackgroundColor"), L"#0078D7");
    // The editor's next start finds the store list current.
    EXPECT_FALSE(StoreListNeedsScan(&store, m_shell.logTime));
}

TEST_F(AppsurveyRunTest, CurrentStoreListIsKeptAndAMissingOneIsWrittenEmpty) {
    // "1" with no store list yet: written anyway, empty, with its Time.
    m_shell.logTime = StampTime{2026, 12, 31, 23, 59, 59};
    ASSERT_EQ(RunAppsurvey(m_shell, {m_dir.Path(), true}, kScanBudgetMs), 0);
    CIniFile store;
    ASSERT_TRUE(store.Load(Path(kStoreListFile)));
    EXPECT_EQ(store.GetString(kStoreSection, L"Count"), L"0");
    EXPECT_EQ(store.GetString(kStoreSection, L"Time"), L"20261231235959");
    EXPECT_EQ(m_shell.listed, 1);
    // "1" with the list present: not listed again, not rewritten.
    m_shell.appsFolder = std::vector<AppsFolderEntry>{{L"New", L"new_1!App", L"C:\\N", L"C:\\n.png", 0x112233}};
    m_shell.files.insert(L"C:\\n.png");
    // The second run finds a current list, so it neither lists the applications folder again nor
    // rewrites the file, even though a new entry is now available.
    ASSERT_EQ(RunAppsurvey(m_shell, {m_dir.Path(), true}, kScanBudgetMs), 0);
    EXPECT_EQ(m_shell.listed, 1);
    CIniFile again;
    ASSERT_TRUE(again.Load(Path(kStoreListFile)));
    EXPECT_EQ(again.GetString(kStoreSection, L"Count"), L"0");
}

TEST_F(AppsurveyRunTest, FailsWhenTheFolderCannotTakeTheFiles) {
    // A folder that does not exist makes the run exit with code 2.
    EXPECT_EQ(RunAppsurvey(m_shell, {m_dir.Path() + L"\\missing\\folder", false}, kScanBudgetMs), 2);
}

}  // namespace
}  // namespace appsurvey
