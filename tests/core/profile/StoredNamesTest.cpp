// The one check of file names read from files, and the walk over a numbered list's keys.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "core/profile/StoredNames.h"
#include "text/WideText.h"

namespace {

// Each name is checked as a profile name and as a site icon name. A profile name passes only as
// "Profile-" followed by ASCII digits, with no extension, and 24 digits pass while 25 fail. An
// icon name is "favicon-" and digits, then optionally a hyphen with a short counter such as "-12",
// and optionally ".png" or ".ico". Path pieces, drive or share prefixes, streams, device names,
// spaces and non-ASCII digits or punctuation all fail.
TEST(StoredFileName, OnlyTheFormsTheProgramWritesPass) {
    struct Case {
        const wchar_t* name;
        bool profile;
        bool icon;
    };
    const Case cases[] = {
        {L"Profile-20140305093007250", true, false},
        {L"profile-1", true, false},  // file names compare without regard to case
        {L"favicon-20260102030405006.png", false, true},
        {L"FAVICON-20260102030405006-12.ico", false, true},  // two fetches in one millisecond
        {L"favicon-20260102030405006", false, true},         // an image of unknown kind has no extension
        {L"", false, false},
        {L"Profile-", false, false},
        {L"favicon-.png", false, false},
        {L"Profile-1.ini", false, false},
        {L"favicon-1.", false, false},
        {L"favicon-1.jpeg2", false, false},
        {L"favicon-1-.png", false, false},
        {L"favicon-1-12345.png", false, false},
        {L"favicon-1.png.exe", false, false},
        {L"..\\..\\..\\..\\victim.txt", false, false},
        {L"Profile-1\\..\\..\\x", false, false},
        {L"favicon-1/../../x.png", false, false},
        {L"..", false, false},
        {L"C:\\Windows\\win.ini", false, false},
        {L"C:Profile-1", false, false},
        {L"\\\\server\\share\\Profile-1", false, false},
        {L"\\\\?\\C:\\favicon-1.png", false, false},
        {L"Profile-1:stream", false, false},
        {L"favicon-1.png:stream", false, false},
        {L"CON", false, false},
        {L"NUL.png", false, false},
        {L"Profile-1 ", false, false},
        {L" Profile-1", false, false},
        {L"Profile-\uFF11", false, false},      // a full-width digit
        {L"Profile-\u0661", false, false},      // an Arabic-Indic digit
        {L"favicon-1\uFF0Epng", false, false},  // a full-width full stop
        {L"Profile-1\u2215x", false, false},    // a division slash
        {L"Profile-123456789012345678901234", true, false},
        {L"Profile-1234567890123456789012345", false, false},  // more digits than a time stamp has
    };
    // Both checks run on every name, so a profile name must also fail as an icon name, and an icon
    // name must also fail as a profile name.
    for (const Case& c : cases) {
        // The trace converts the name to UTF-8, so a failure report shows which name failed,
        // including names with non-ASCII characters.
        SCOPED_TRACE(text::EncodeUtf8(c.name));
        EXPECT_EQ(IsStoredFileName(c.name, StoredFile::Profile), c.profile);
        EXPECT_EQ(IsStoredFileName(c.name, StoredFile::SiteIcon), c.icon);
    }
    // A name with an embedded terminator as the file holds it is not a name at all.
    EXPECT_FALSE(IsStoredFileName(std::wstring(L"Profile-1\0x", 11), StoredFile::Profile));
}

// The keys cover near misses: a leading zero, a sign, wrong or extra suffixes, a missing number,
// numbers that overflow, and "2_url" set twice with different case. The expected lists show that a
// number is returned once, in ascending order, only when its key exists and it is no greater than
// count or limit. For example, count 5 drops 7 and 1000, which leaves {1, 2, 3}.
TEST(NumberedEntries, OnlyTheKeysPresentUpToCountAndLimit) {
    CIniFile ini;
    for (const wchar_t* key : {L"3_url", L"1_URL", L"7_url", L"01_url", L"+2_url", L"2_url", L"2_Url", L"5_urlx",
                               L"x5_url", L"_url", L"4_ico", L"2147483647_url", L"99999999999_url", L"1000_url"}) {
        ini.SetString(L"WebSite", key, L"v");
    }
    struct Case {
        int32_t count;
        int32_t limit;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {INT32_MAX, 1000, {1, 2, 3, 7, 1000}},
        {5, 1000, {1, 2, 3}},
        {INT32_MAX, 7, {1, 2, 3, 7}},
        {0, 1000, {}},
        {-5, 1000, {}},
        {INT32_MAX, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " / " << c.limit);
        // The section is asked for as "website" while the keys were written under "WebSite", so
        // section names match without regard to case.
        EXPECT_EQ(NumberedEntries(ini, L"website", L"_url", c.count, c.limit), c.numbers);
    }
    // A section that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(NumberedEntries(ini, L"Missing", L"_url", 10, 10).empty());
}

// LeadingKeys builds a new file that holds only the first keys of one section, in their stored
// order, with their values as the source returns them. Other sections are not copied. When the
// section holds more keys than the limit, it logs the caller's name, the section as asked, the
// total and how many were kept.
TEST(LeadingKeys, KeepsTheFirstKeysWithTheirValuesAndLogsTheRest) {
    CIniFile ini;
    ini.SetString(L"Other", L"a", L"elsewhere");
    for (int n = 1; n <= 5; ++n) ini.SetString(L"WebSite", text::Format(L"k%d", n), text::Format(L"v%d", n));
    // The doubled quotes check that k2's value comes over unchanged from the source's GetString
    // and is not unquoted a second time.
    ini.SetString(L"WebSite", L"k2", L"\"\"twice quoted\"\"");
    testing_support::LogCapture log;

    const CIniFile first = LeadingKeys(ini, L"website", 3, L"LoadWebSiteInfo");

    EXPECT_EQ(first.KeyNames(L"WebSite"), (std::vector<std::wstring>{L"k1", L"k2", L"k3"}));
    EXPECT_EQ(first.GetString(L"WebSite", L"k3"), L"v3");
    EXPECT_EQ(first.GetString(L"WebSite", L"k2"), ini.GetString(L"WebSite", L"k2"));
    EXPECT_FALSE(first.HasKey(L"WebSite", L"k4"));
    EXPECT_FALSE(first.HasSection(L"Other"));
    EXPECT_TRUE(log.Contains(L"LoadWebSiteInfo -> [website] holds 5 keys, the first 3 read"));
    // When the limit equals the number of keys, every key is kept and no truncation line is
    // logged, as the next check confirms.
    EXPECT_EQ(LeadingKeys(ini, L"WebSite", 5, L"x").KeyNames(L"WebSite").size(), 5u);
    EXPECT_FALSE(log.Contains(L"holds 5 keys, the first 5"));
}

}  // namespace
