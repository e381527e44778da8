/*
 * Checks how the launcher turns the store and desktop application lists, read as INI data, into
 * tiles, along with the helpers around those tiles. Inputs are parsed from raw bytes in 8-bit or
 * UTF-16LE form. Results are reduced to type, name, launch path and colour so that whole lists
 * compare at once. Further tests cover tile fill and text style, finding a tile by path, names
 * taken from file paths, the AppsurveyArguments command line, the launch choice that reports a
 * changed target once, and the plan for fetching tile icons.
 */
#include "ui/launch/AppList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "text/WideText.h"

namespace {

CIniFile IniFromBytes(const std::string& bytes) {
    CIniFile ini;
    ini.Parse(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return ini;
}
CIniFile IniFromUtf16(const std::wstring& textValue) {
    // FF FE is the UTF-16LE byte order mark, which makes the parser read the rest as UTF-16.
    return IniFromBytes("\xFF\xFE" + text::EncodeUtf16LE(textValue));
}

// What a tile list comes down to for comparison: type, name, launch path, colour.
struct Tile {
    int32_t type;
    std::wstring name;
    std::wstring path;
    uint32_t colour;
    bool operator==(const Tile&) const = default;
};
// As the expectations show, a store tile's launch path is its AppModelID and a desktop tile's is
// its Path.
std::vector<Tile> TilesOf(const std::vector<APP_LIST_ITEM>& items) {
    std::vector<Tile> tiles;
    for (const APP_LIST_ITEM& item : items) {
        tiles.push_back({item.nType, TileNameOf(item), LaunchPathOf(item), item.crBackground});
    }
    return tiles;
}

struct ListCase {
    const char* name;
    std::string store;    // AppList.ini as bytes
    std::string desktop;  // Desktoplist.ini as bytes
    std::vector<Tile> expected;
};

const std::vector<ListCase>& ListCases() {
    // Entries with Skip=YES or without IconLocation are dropped, and an empty AppMUIName falls
    // back to AppName. "#0078D7" gives 0x0078D7, while a colour without "#" or no colour at all
    // gives kDefaultTileColour, and desktop tiles carry 0. The program's own entry leads, store
    // tiles come next, and a desktop entry without Path is dropped. Numbering runs to the highest
    // entry present, or to Count if that is lower, skipping gaps, and a negative Count reads
    // nothing. The lone byte 0xE9, not valid UTF-8, reads as Windows-1252, while valid UTF-8 is
    // decoded as such.
    static const std::vector<ListCase> cases = {
        {"store rules: skip in any case, empty icon, colours, name fallback",
         "[Metro App]\r\nCount=5\r\nTime=20261111\r\n"
         "1_AppMUIName=Mail\r\n1_AppModelID=mail!App\r\n1_IconLocation=C:\\m.png\r\n1_BackgroundColor=#0078D7\r\n"
         "2_AppMUIName=Hidden\r\n2_AppModelID=hid!App\r\n2_IconLocation=C:\\h.png\r\n2_Skip=YES\r\n"
         "3_AppMUIName=NoIcon\r\n3_AppModelID=noicon!App\r\n"
         "4_AppMUIName=\r\n4_AppName=Photos\r\n4_AppModelID=photos!App\r\n4_IconLocation=C:\\p.png\r\n"
         "4_BackgroundColor=#FFFFFF\r\n"
         "5_AppMUIName=Grey\r\n5_AppModelID=grey!App\r\n5_IconLocation=C:\\g.png\r\n5_BackgroundColor=FFFFFF\r\n",
         "",
         {{kAppTypeStore, L"Mail", L"mail!App", 0x0078D7},
          {kAppTypeStore, L"Photos", L"photos!App", 0xFFFFFF},
          {kAppTypeStore, L"Grey", L"grey!App", kDefaultTileColour}}},
        {"the program's own entry goes first, before store applications; no path is dropped",
         "[Metro App]\r\nCount=1\r\n1_AppMUIName=Mail\r\n1_AppModelID=mail!App\r\n1_IconLocation=C:\\m.png\r\n",
         "[Desktop App]\r\nCount=4\r\n1_Path=C:\\a.exe\r\n1_DisplayName=Alpha\r\n2_DisplayName=No path\r\n"
         "3_Path=C:\\t\\Tapforge.exe\r\n3_DisplayName=tavik tapforge\r\n4_Path=C:\\b.exe\r\n4_DisplayName=Beta\r\n",
         {{kAppTypeDesktop, L"tavik tapforge", L"C:\\t\\Tapforge.exe", 0},
          {kAppTypeStore, L"Mail", L"mail!App", kDefaultTileColour},
          {kAppTypeDesktop, L"Alpha", L"C:\\a.exe", 0},
          {kAppTypeDesktop, L"Beta", L"C:\\b.exe", 0}}},
        {"a huge Count stops at the highest entry present",
         "",
         "[Desktop App]\r\nCount=2147483647\r\n1_Path=C:\\a.exe\r\n1_DisplayName=A\r\n7_Path=C:\\g.exe\r\n",
         {{kAppTypeDesktop, L"A", L"C:\\a.exe", 0}, {kAppTypeDesktop, L"", L"C:\\g.exe", 0}}},
        {"Count smaller than the entries is kept; negative and missing Count read nothing",
         "[Metro App]\r\nCount=-5\r\n1_AppModelID=x!A\r\n1_IconLocation=C:\\x.png\r\n",
         "[Desktop App]\r\nCount=1\r\n1_Path=C:\\a.exe\r\n2_Path=C:\\b.exe\r\n",
         {{kAppTypeDesktop, L"", L"C:\\a.exe", 0}}},
        {"missing sections and files read empty", "[Other]\r\nCount=3\r\n", "", {}},
        {"8-bit Windows-1252 names",
         "",
         "[Desktop App]\r\nCount=1\r\n1_Path=C:\\Caf\xE9.exe\r\n1_DisplayName=Caf\xE9\r\n",
         {{kAppTypeDesktop, L"Caf\u00E9", L"C:\\Caf\u00E9.exe", 0}}},
        {"8-bit UTF-8 names",
         "",
         "[Desktop App]\r\nCount=1\r\n1_Path=C:\\x.exe\r\n1_DisplayName=\xE6\x97\xA5\xE6\x9C\xAC\r\n",
         {{kAppTypeDesktop, L"\u65E5\u672C", L"C:\\x.exe", 0}}},
    };
    return cases;
}

TEST(AppListTest, ReadsBothListsByTheirRules) {
    for (const ListCase& c : ListCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TilesOf(ReadAppLists(IniFromBytes(c.store), IniFromBytes(c.desktop))), c.expected);
    }
}

TEST(AppListTest, ReadsUtf16FilesAndCutsLongValuesAt259Units) {
    const std::wstring longName(400, L'n');
    const CIniFile desktop = IniFromUtf16(
        L"[Desktop App]\r\nCount=2\r\n1_Path=C:\\\u00C4pfel\\\u6F22.exe\r\n"
        L"1_DisplayName=\u6F22\u5B57\r\n2_Path=C:\\l.exe\r\n2_DisplayName=" +
        longName + L"\r\n");
    const std::vector<APP_LIST_ITEM> items = ReadAppLists(CIniFile(), desktop);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].szPath, L"C:\\\u00C4pfel\\\u6F22.exe");
    EXPECT_EQ(items[0].szDisplayName, L"\u6F22\u5B57");
    // A 400-unit display name keeps only its first 259 units.
    EXPECT_EQ(items[1].szDisplayName.size(), 259u);
}

TEST(AppListTest, ManyEntriesAreAllReadUpToTheCap) {
    std::wstring body = L"[Desktop App]\r\nCount=5000\r\n";
    // A Count of 5000 with 5000 entries still stops at kMaxAppListEntries. The last item kept is
    // the entry numbered with the cap, so entries are taken from 1 upward.
    for (int n = 1; n <= 5000; ++n) body += text::Format(L"%d_Path=C:\\p%d.exe\r\n", n, n);
    const std::vector<APP_LIST_ITEM> items = ReadAppLists(CIniFile(), IniFromUtf16(body));
    ASSERT_EQ(items.size(), static_cast<size_t>(kMaxAppListEntries));
    EXPECT_EQ(items.back().szPath, text::Format(L"C:\\p%d.exe", kMaxAppListEntries));
}

TEST(AppListTest, TileLookFollowsTypeAndColour) {
    APP_LIST_ITEM store;
    store.nType = kAppTypeStore;
    store.crBackground = 0xFFFFFF;
    APP_LIST_ITEM desktop;
    desktop.szDisplayName = L"Notepad";
    APP_LIST_ITEM own;
    own.szDisplayName = L"TAVIK TAPFORGE";
    // The capitalised tile differs from the other non-store tile only by its display name, yet it
    // gets a fill of its own, so that name alone, matched here in capitals, picks it. Text style
    // 65 is given for exact white only: one step below, 0xFFFFFE already gives 64.
    EXPECT_EQ(TileFillOf(store), 0xFFFFFFFFu);
    EXPECT_EQ(TileTextStyleOf(store), 65);
    store.crBackground = 0xFFFFFE;
    EXPECT_EQ(TileTextStyleOf(store), 64);
    EXPECT_EQ(TileFillOf(desktop), 0x7F595959u);
    EXPECT_EQ(TileFillOf(own), 0x7FAC193Du);
    EXPECT_EQ(TileTextStyleOf(own), 64);
}

TEST(AppListTest, FindsTheKeysTileByPathOrModelIdIgnoringCase) {
    std::vector<APP_LIST_ITEM> items(3);
    items[0].nType = kAppTypeStore;
    items[0].szAppModelID = L"Mail!App";
    items[1].szPath = L"C:\\Notepad.exe";
    items[2].szPath = L"C:\\notepad.exe";
    // Store tiles match on AppModelID and the others on path, both ignoring case. Of two paths
    // equal but for case, the first, index 1, wins, and an empty key matches nothing.
    EXPECT_EQ(FindTileOfPath(items, L"mail!app"), 0);
    EXPECT_EQ(FindTileOfPath(items, L"c:\\NOTEPAD.EXE"), 1);
    EXPECT_EQ(FindTileOfPath(items, L"C:\\other.exe"), -1);
    EXPECT_EQ(FindTileOfPath(items, L""), -1);
}

TEST(AppListTest, BrowseNameIsTheFileNameWithoutExtension) {
    // Only the last path part counts, after a drive-relative "D:" too, and only its last extension
    // goes. A dot in a folder name is not an extension.
    EXPECT_EQ(DisplayNameFromPath(L"C:\\Program Files\\Game\\Game.v2.exe"), L"Game.v2");
    EXPECT_EQ(DisplayNameFromPath(L"D:tool.exe"), L"tool");
    EXPECT_EQ(DisplayNameFromPath(L"C:\\dir.x\\run"), L"run");
}

TEST(AppListTest, AppsurveyCommandLineQuotesTheFolderAndAddsOneWhenCurrent) {
    // The folder is quoted, and " 1" follows only when the second argument is true.
    EXPECT_EQ(AppsurveyArguments(L"C:\\Users\\A B\\Ini", false), L"\"C:\\Users\\A B\\Ini\"");
    EXPECT_EQ(AppsurveyArguments(L"C:\\Users\\A B\\Ini", true), L"\"C:\\Users\\A B\\Ini\" 1");
}

TEST(LaunchChoiceTest, OnlyTheFirstChangeOfThePathMarksTheKeyModified) {
    // Reset sets the reference target. Choose compares paths ignoring case and returns true only
    // for the first change away from that target, while every call still takes the new name and
    // path. After ClearModified and a Reset to the chosen path, going back to the old target
    // counts as a first change again.
    CLaunchChoice choice;
    choice.Reset(L"C:\\Game.exe", L"Game");
    EXPECT_FALSE(choice.Choose(L"c:\\GAME.exe", L"Another name"));  // the current target, other name
    EXPECT_FALSE(choice.Modified());
    EXPECT_EQ(choice.DisplayName(), L"Another name");
    EXPECT_TRUE(choice.Choose(L"C:\\Other.exe", L"Other"));
    EXPECT_FALSE(choice.Choose(L"C:\\Third.exe", L"Third"));  // told once
    EXPECT_TRUE(choice.Modified());
    EXPECT_EQ(choice.LaunchPath(), L"C:\\Third.exe");
    // The main window takes the choice and gives it back as the new reference.
    choice.ClearModified();
    choice.Reset(L"C:\\Third.exe", L"Third");
    EXPECT_FALSE(choice.Choose(L"C:\\Third.exe", L"Third"));
    EXPECT_TRUE(choice.Choose(L"C:\\Game.exe", L"Game"));
}

// Each icon is fetched once, those of the rows on screen first: the same program in another case is one
// icon, a store image and a program of the same path are two, tiles without a location get none.
TEST(AppListTest, IconPlanFetchesEachIconOnceVisibleRowsFirst) {
    auto desktop = [](const wchar_t* path) {
        APP_LIST_ITEM item;
        item.nType = kAppTypeDesktop;
        item.szPath = path;
        return item;
    };
    auto store = [](const wchar_t* icon) {
        APP_LIST_ITEM item;
        item.nType = kAppTypeStore;
        item.szIconLocation = icon;
        return item;
    };
    APP_LIST_ITEM other;
    other.nType = 7;
    other.szPath = L"C:\\other.exe";
    const std::vector<APP_LIST_ITEM> items = {
        desktop(L"C:\\a.exe"), store(L"C:\\a.exe"),   desktop(L"C:\\b.exe"),  // row 0
        desktop(L"C:\\A.EXE"), desktop(L""),          other,                  // row 1
        desktop(L"C:\\c.exe"), desktop(L"c:\\b.exe"),                         // row 2
    };
    // With these arguments tiles 3 to 7 count as on screen, as the row comments mark, so their
    // sources come first. Desktop tiles get a shell icon of their path that is shared across case.
    // The store tile gets a file source of its own even though its path matches, and an empty path
    // or type 7 gets -1. plan.tiles lists each source's tiles with visible ones first.
    const TileIconPlan plan = PlanTileIcons(items, 1, 3);
    std::vector<std::wstring> order;
    for (const auto& source : plan.sources)
        order.push_back((source.shellIcon ? L"shell " : L"file ") + source.location);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"shell C:\\A.EXE", L"shell C:\\c.exe", L"shell c:\\b.exe",
                                                L"file C:\\a.exe"}));
    EXPECT_EQ(plan.sourceOfTile, (std::vector<int>{0, 3, 2, 0, -1, -1, 1, 2}));
    EXPECT_EQ(plan.tiles, (std::vector<std::vector<int>>{{3, 0}, {6}, {7, 2}, {1}}));
    EXPECT_TRUE(PlanTileIcons({}, 4, 8).sources.empty());
}

}  // namespace
