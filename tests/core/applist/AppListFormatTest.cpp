/*
 * Tests the store-list format helpers: the unpadded and padded time stamps, and the detection of
 * unpadded stamps that another time could also produce. It also tests the rule deciding when the
 * store list must be scanned again, and the entry count taken from a list's keys.
 */
#include "core/applist/AppListFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "text/WideText.h"

namespace {

CIniFile StoreList(const std::wstring& keys) {
    CIniFile ini;
    // Builds a store list in memory from a UTF-16LE byte-order mark, the section header and the
    // given keys, without touching the disk.
    const std::string bytes = "\xFF\xFE" + text::EncodeUtf16LE(L"[Metro App]\r\n" + keys);
    ini.Parse(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return ini;
}

TEST(AppListFormatTest, StampsInBothForms) {
    const StampTime t{2026, 1, 11, 3, 4, 5};
    EXPECT_EQ(FormatTimeStamp(t),
              L"202611134"
              L"5");  // "2026" "1" "11" "3" "4" "5"
    // The exact form pads every field after the four-digit year to two digits.
    EXPECT_EQ(FormatExactTimeStamp(t), L"20260111030405");
}

// A stamp is ambiguous when its unpadded digits split into valid fields in more than one way.
// Month 1 day 11 and month 11 day 1 both give "111", while a zero can never start a field.
TEST(AppListFormatTest, AmbiguousDigitsAreRecognised) {
    struct Case {
        StampTime time;
        bool ambiguous;
    } const cases[] = {
        {{2026, 1, 11, 0, 0, 0}, true},  // also 2026-11-1
        {{2026, 11, 1, 0, 0, 0}, true},  // also 2026-1-11
        {{2026, 12, 31, 23, 59, 59}, false},
        {{2026, 1, 1, 1, 1, 1}, false},       // "2026" then five digits for five fields: one reading
        {{2026, 10, 20, 10, 30, 40}, false},  // zeros cannot start a field
        {{2024, 2, 29, 12, 0, 0}, true},      // "20242291200": also 2024-2-29 1:20:0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << text::EncodeUtf8(FormatTimeStamp(c.time)));
        EXPECT_EQ(TimeStampIsAmbiguous(c.time), c.ambiguous);
    }
}

// A scan is skipped only when the file exists, the update log time is known, and Time matches. The
// match must also be either unambiguous or confirmed by an equal TimeExact. A matching Time whose
// TimeExact names the other reading still scans.
TEST(AppListFormatTest, StoreListIsScannedUnlessItCertainlyBelongsToThisMoment) {
    const StampTime unique{2026, 12, 31, 23, 59, 59};
    const StampTime jan11{2026, 1, 11, 10, 20, 30};
    const StampTime nov1{2026, 11, 1, 10, 20, 30};  // same unpadded digits as jan11
    const std::wstring uniqueStamp = FormatTimeStamp(unique);
    ASSERT_EQ(FormatTimeStamp(jan11), FormatTimeStamp(nov1));
    struct Case {
        const char* name;
        std::optional<std::wstring> keys;  // nothing: no AppList.ini
        std::optional<StampTime> current;
        bool scan;
    } const cases[] = {
        {"no file", std::nullopt, unique, true},
        {"no update log", L"Time=\r\n", std::nullopt, true},
        {"empty Time", L"Time=\r\n", unique, true},
        {"same unique stamp", L"Time=" + uniqueStamp + L"\r\n", unique, false},
        {"other stamp", L"Time=20261231235958\r\n", unique, true},
        {"same ambiguous digits without the exact stamp", L"Time=" + FormatTimeStamp(jan11) + L"\r\n", nov1, true},
        {"exact stamp tells the months apart",
         L"Time=" + FormatTimeStamp(jan11) + L"\r\nTimeExact=" + FormatExactTimeStamp(jan11) + L"\r\n", nov1, true},
        {"exact stamp equal",
         L"Time=" + FormatTimeStamp(nov1) + L"\r\nTimeExact=" + FormatExactTimeStamp(nov1) + L"\r\n", nov1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.keys) {
            const CIniFile ini = StoreList(*c.keys);
            EXPECT_EQ(StoreListNeedsScan(&ini, c.current), c.scan);
        } else {
            EXPECT_EQ(StoreListNeedsScan(nullptr, c.current), c.scan);
        }
    }
}

TEST(AppListFormatTest, BoundedCountIgnoresKeysThatAreNotEntries) {
    // Count is ignored. Only keys of the form number, underscore, name count, and a number too
    // large is skipped, so the lone valid key 3_AppName gives 3. The result is the highest entry
    // number, not the number of keys.
    const CIniFile ini = StoreList(L"Count=999999\r\n12abc=1\r\n3_AppName=x\r\n_4=y\r\n99999999999_Path=z\r\n");
    EXPECT_EQ(BoundedEntryCount(ini, kStoreSection), 3);
}

}  // namespace
