// favicon.ini as the website editor keeps it, the result file of a fetch, and the bookkeeping of the
// background fetches.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "ui/launch/IconFetchQueue.h"
#include "ui/launch/WebsiteList.h"

using namespace launch;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

namespace {

// Every favicon.ini these tests read must load and must have been written as UTF-16LE.
CIniFile ReadIni(const std::wstring& path) {
    CIniFile ini;
    EXPECT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.LoadedEncoding(), CIniFile::Encoding::Utf16LE);
    return ini;
}

std::vector<std::wstring> Urls(const CWebsiteList& list) {
    std::vector<std::wstring> urls;
    for (const WEBSITE_ITEM& item : list.Items()) urls.push_back(item.szUrl);
    return urls;
}

TEST(WebsiteList, ReadsNewestFirstAndSkipsEmptyAddresses) {
    ScratchFolder folder;
    CIniFile ini;
    // Four numbered sites: number 2 has an empty address, and only number 1 has an icon and a
    // title.
    ini.SetString(L"WebSite", L"Count", L"4");
    ini.SetString(L"WebSite", L"1_url", L"http://old.test");
    ini.SetString(L"WebSite", L"1_ico", L"favicon-1.png");
    ini.SetString(L"WebSite", L"1_title", L"Old");
    ini.SetString(L"WebSite", L"2_url", L"");
    ini.SetString(L"WebSite", L"3_url", L"http://mid.test");
    ini.SetString(L"WebSite", L"4_url", L"http://new.test");
    ASSERT_TRUE(ini.Save(folder / L"favicon.ini", CIniFile::Encoding::Utf16LE));

    CWebsiteList list;
    list.SetDirectory(folder.Path());
    list.Load();
    // Sites come out highest number first with the empty address skipped. The icon name is joined
    // to the folder, and a site without one gets an empty path. Find ignores case and counts in
    // that newest-first order, so mid.test is 1.
    EXPECT_EQ(Urls(list), (std::vector<std::wstring>{L"http://new.test", L"http://mid.test", L"http://old.test"}));
    EXPECT_EQ(list.Items()[2].szIconPath, folder / L"favicon-1.png");
    EXPECT_EQ(list.Items()[2].szTitle, L"Old");
    EXPECT_EQ(list.Items()[0].szIconPath, L"");
    EXPECT_EQ(list.Find(L"HTTP://MID.TEST"), 1);

    CWebsiteList missing;
    missing.SetDirectory(folder / L"nowhere");
    missing.Load();
    // A folder without favicon.ini loads as an empty list.
    EXPECT_EQ(missing.Size(), 0u);
}

TEST(WebsiteList, AddsFetchesAndRemovesWithFaviconIniInStep) {
    ScratchFolder folder;
    CWebsiteList list;
    list.SetDirectory(folder.Path());
    list.Load();
    for (const wchar_t* url : {L"http://a.test", L"http://b.test", L"http://c.test"}) list.AddNewest(url);
    // Each AddNewest writes favicon.ini at once with the UTF-16LE byte order mark. An _ico key is
    // written even before any icon exists, and a Timestamp key is kept.
    EXPECT_EQ(ReadBytes(folder / L"favicon.ini").substr(0, 2), "\xFF\xFE");
    CIniFile ini = ReadIni(folder / L"favicon.ini");
    EXPECT_EQ(ini.GetString(L"WebSite", L"Count"), L"3");
    EXPECT_EQ(ini.GetString(L"WebSite", L"3_url"), L"http://c.test");
    EXPECT_TRUE(ini.HasKey(L"WebSite", L"3_ico"));
    EXPECT_TRUE(ini.HasKey(L"WebSite", L"Timestamp"));

    // A fetch result for b (k = 2) with an earlier icon, which goes.
    WriteBytes(folder / L"favicon-100.ico", "old");
    WriteBytes(folder / L"favicon-200.png", "png");
    // Newest first the items are c, b, a, so b is index 1. The address matches ignoring case, and
    // the second result removes the icon file of the first.
    EXPECT_EQ(list.SetFetched(L"http://b.test", L"favicon-100.ico", L"B old"), 1);
    EXPECT_EQ(list.SetFetched(L"http://B.test", L"favicon-200.png", L"B site"), 1);
    EXPECT_TRUE(ReadBytes(folder / L"favicon-100.ico").empty());
    ini = ReadIni(folder / L"favicon.ini");
    EXPECT_EQ(ini.GetString(L"WebSite", L"2_ico"), L"favicon-200.png");
    EXPECT_EQ(ini.GetString(L"WebSite", L"2_title"), L"B site");

    // A result for an address no longer listed is dropped with its file.
    WriteBytes(folder / L"favicon-300.png", "png");
    EXPECT_EQ(list.SetFetched(L"http://gone.test", L"favicon-300.png", L"Gone"), -1);
    EXPECT_TRUE(ReadBytes(folder / L"favicon-300.png").empty());

    // Deleting b renumbers from 1 and removes its icon file.
    ASSERT_TRUE(list.Remove(1));
    // Index 5 is past the two remaining sites, so Remove refuses it.
    EXPECT_FALSE(list.Remove(5));
    EXPECT_TRUE(ReadBytes(folder / L"favicon-200.png").empty());
    ini = ReadIni(folder / L"favicon.ini");
    EXPECT_EQ(ini.GetString(L"WebSite", L"Count"), L"2");
    EXPECT_EQ(ini.GetString(L"WebSite", L"1_url"), L"http://a.test");
    EXPECT_EQ(ini.GetString(L"WebSite", L"2_url"), L"http://c.test");
    EXPECT_FALSE(ini.HasKey(L"WebSite", L"3_url"));
    // After Count, each site's keys are rewritten in url, ico, title order, with Timestamp last.
    // No key of the old number 3 is left.
    EXPECT_EQ(ini.KeyNames(L"WebSite"), (std::vector<std::wstring>{L"Count", L"1_url", L"1_ico", L"1_title", L"2_url",
                                                                   L"2_ico", L"2_title", L"Timestamp"}));

    CWebsiteList again;
    again.SetDirectory(folder.Path());
    again.Load();
    EXPECT_EQ(Urls(again), Urls(list));
}

TEST(WebsiteList, WritesEachSiteUnderItsOwnNumberWhenTheFileHasGaps) {
    ScratchFolder folder;
    CIniFile ini;
    ini.SetString(L"WebSite", L"Count", L"3");
    ini.SetString(L"WebSite", L"1_url", L"http://a.test");
    ini.SetString(L"WebSite", L"2_url", L"");  // skipped at loading
    ini.SetString(L"WebSite", L"3_url", L"http://c.test");
    ASSERT_TRUE(ini.Save(folder / L"favicon.ini", CIniFile::Encoding::Utf16LE));
    CWebsiteList list;
    list.SetDirectory(folder.Path());
    list.Load();
    // Loaded sites keep their file numbers: c is 3 and a is 1, with 2 unused.
    ASSERT_EQ(Urls(list), (std::vector<std::wstring>{L"http://c.test", L"http://a.test"}));

    WriteBytes(folder / L"favicon-3.png", "png");
    // c is index 0 newest first, yet it is written back under 3_ico, its own number.
    EXPECT_EQ(list.SetFetched(L"http://c.test", L"favicon-3.png", L"C"), 0);
    list.AddNewest(L"http://d.test");  // after the newest entry, not over it

    ini = ReadIni(folder / L"favicon.ini");
    EXPECT_EQ(ini.GetString(L"WebSite", L"3_ico"), L"favicon-3.png");
    EXPECT_EQ(ini.GetString(L"WebSite", L"2_ico"), L"");
    EXPECT_EQ(ini.GetString(L"WebSite", L"3_url"), L"http://c.test");
    // Two sites were loaded, so a number taken from the size would be 3, which is c's number. The
    // new site gets 4, one past the highest.
    EXPECT_EQ(ini.GetString(L"WebSite", L"4_url"), L"http://d.test");
    CWebsiteList again;
    again.SetDirectory(folder.Path());
    again.Load();
    EXPECT_EQ(Urls(again), (std::vector<std::wstring>{L"http://d.test", L"http://c.test", L"http://a.test"}));
    EXPECT_EQ(again.Items()[1].szIcon, L"favicon-3.png");
}

TEST(WebsiteList, KeepsEverySiteBeyondTheVisibleEight) {
    ScratchFolder folder;
    CWebsiteList list;
    list.SetDirectory(folder.Path());
    for (int i = 1; i <= 9; ++i) list.AddNewest(L"http://site" + std::to_wstring(i) + L".test");
    CWebsiteList again;
    again.SetDirectory(folder.Path());
    again.Load();
    ASSERT_EQ(again.Size(), 9u);
    // Newest first, the first site added is ninth, at index kVisibleSites, so saving drops nothing
    // past the shown sites.
    EXPECT_EQ(again.Items()[kVisibleSites].szUrl, L"http://site1.test");
}

TEST(FetchResultFile, StartsWithTheSiteSectionAndIsTakenOnce) {
    ScratchFolder folder;
    const std::wstring base = folder / L"favicon-20260102030405006";
    // The result goes to base plus ".ini" in UTF-16LE with a [Site] section first. The title's
    // equals sign and quotes must come back unchanged.
    ASSERT_TRUE(WriteFetchResult(base, base + L".png", L"Title = with \"quotes\""));
    const std::string bytes = ReadBytes(base + L".ini");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(text::DecodeUtf16LE(bytes.substr(2)).substr(0, 8), L"[Site]\r\n");
    std::optional<FetchResult> result = TakeFetchResult(base);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->iconPath, base + L".png");
    EXPECT_EQ(result->title, L"Title = with \"quotes\"");
    // A result is given only once: a second call for the same base finds nothing.
    EXPECT_FALSE(TakeFetchResult(base));
}

TEST(IconNames, BaseNameAndExtension) {
    platform::LocalTime t;
    t.year = 2026;
    t.month = 1;
    t.day = 2;
    t.hour = 3;
    t.minute = 4;
    t.second = 5;
    t.milliseconds = 6;
    // Each date and time field after "favicon-" is zero-padded to a fixed width, milliseconds to
    // three digits.
    EXPECT_EQ(IconBaseName(t), L"favicon-20260102030405006");
    EXPECT_EQ(ExtensionOfName(L"C:\\a.b\\favicon-1.png"), L".png");
    // A dot in a folder name is not taken as an extension.
    EXPECT_EQ(ExtensionOfName(L"C:\\a.b\\favicon-1"), L"");
}

TEST(IconFetchQueue, BoundsTheRunningFetchesAndStampsOnceWhenTheLastEnds) {
    // At most two fetches run at once. TakeNext hands out requests in order and refuses while two
    // are running.
    CIconFetchQueue queue(2);
    for (int i = 0; i < 5; ++i) queue.Request(L"http://s" + std::to_wstring(i));
    std::wstring url;
    ASSERT_TRUE(queue.TakeNext(url));
    EXPECT_EQ(url, L"http://s0");
    ASSERT_TRUE(queue.TakeNext(url));
    EXPECT_FALSE(queue.TakeNext(url));  // two running: the rest wait
    EXPECT_EQ(queue.Waiting(), 3u);

    int stamps = 0;
    int started = 2;
    // s0 gets an icon; s1 fails to start; then everything else ends without one.
    stamps += queue.Ended(true);
    stamps += queue.Ended(false);
    while (queue.TakeNext(url)) {
        ++started;
        stamps += queue.Ended(false);
    }
    EXPECT_EQ(started, 5);
    // Only the total is checked: one stamp over all five ends, with one icon among them.
    EXPECT_EQ(stamps, 1);
    EXPECT_TRUE(queue.Idle());
    EXPECT_FALSE(queue.Ended(true));  // an end nobody started changes nothing
}

TEST(IconFetchQueue, NoStampWithoutANewIcon) {
    CIconFetchQueue queue(4);
    queue.Request(L"http://a");
    std::wstring url;
    ASSERT_TRUE(queue.TakeNext(url));
    // With no new icon the last end gives no stamp, yet the queue is idle after it.
    EXPECT_FALSE(queue.Ended(false));
    EXPECT_TRUE(queue.Idle());
}

}  // namespace
