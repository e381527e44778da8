/*
 * Reads the app list's ini conventions and decides when the store list must be rescanned.
 * BoundedEntryCount trusts a section's Count only as far as numbered keys actually exist. A time
 * is written two ways: the short stamp joins its fields without padding, so different times can
 * give the same digits, while the exact stamp pads every field. StoreListNeedsScan compares the
 * saved stamp with the last write time of the update reporting log, preferring the exact key, and
 * uses CountReadings to reject short stamps that could stand for more than one time.
 */
#include "core/applist/AppListFormat.h"

#include <algorithm>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

// Returns the smallest of Count, the highest numbered key and kMaxAppListEntries; a zero, negative
// or unparsable Count gives 0. For example, Count 50 with keys up to "7_Path" reads 7 entries and
// logs the mismatch.
int32_t BoundedEntryCount(const CIniFile& ini, const std::wstring& section) {
    const int32_t count = static_cast<int32_t>(text::ParseCLong32(ini.GetString(section, L"Count"), 10));
    if (count <= 0) return 0;
    // The highest entry the section holds: keys "<number>_<name>".
    int32_t highest = 0;
    for (const std::wstring& key : ini.KeyNames(section)) {
        size_t digits = 0;
        while (digits < key.size() && key[digits] >= L'0' && key[digits] <= L'9') ++digits;
        // Only keys of 1 to 9 digits followed by '_' count, so the number always fits an int32_t.
        if (digits == 0 || digits > 9 || digits >= key.size() || key[digits] != L'_') continue;
        highest = std::max(highest, static_cast<int32_t>(text::ParseCLong32(key.substr(0, digits), 10)));
    }
    const int32_t bounded = std::min({count, highest, kMaxAppListEntries});
    if (bounded < count) {
        LogMessage(text::Format(L"[%ls] Count %d, entries read up to %d", section.c_str(), count, bounded),
                   L"LoadVectorList", true);
    }
    return bounded;
}

// No padding: month 1 day 11 and month 11 day 1 both give "...111" after the year.
std::wstring FormatTimeStamp(const StampTime& t) {
    return text::Format(L"%d%d%d%d%d%d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::wstring FormatExactTimeStamp(const StampTime& t) {
    return text::Format(L"%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counts the ways the digits from position at can be split into the fields from field on (0 year, 1 month,
// 2 day, 3 hour, 4 minute, 5 second), each written without leading zeros and in its range. Stops at 2.
int CountReadings(const std::wstring& digits, size_t at, int field, int fields[6]) {
    // A reading counts only if all six fields use up every digit.
    if (field == 6) return at == digits.size() ? 1 : 0;
    int found = 0;
    const size_t longest = field == 0 ? 4 : 2;
    for (size_t length = 1; length <= longest && at + length <= digits.size() && found < 2; ++length) {
        // A leading zero is allowed only as the single digit "0", matching the unpadded writing.
        if (length > 1 && digits[at] == L'0') break;
        const int value = static_cast<int>(text::ParseCLong32(digits.substr(at, length), 10));
        bool valid = false;
        switch (field) {
            // The year must be exactly four digits and at least 1601.
            case 0: valid = length == 4 && value >= 1601; break;
            case 1: valid = value >= 1 && value <= 12; break;
            // The day's range depends on the year and month chosen earlier on this path, including
            // 29 for a leap February.
            case 2: valid = value >= 1 && value <= DaysInMonth(fields[0], fields[1]); break;
            case 3: valid = value <= 23; break;
            default: valid = value <= 59; break;
        }
        if (!valid) continue;
        fields[field] = value;
        found += CountReadings(digits, at + length, field + 1, fields);
    }
    return found;
}

}  // namespace

bool TimeStampIsAmbiguous(const StampTime& time) {
    int fields[6] = {};
    return CountReadings(FormatTimeStamp(time), 0, 0, fields) > 1;
}

// Returns true, asking for a scan, when there is no list or no current time. An exact stamp
// decides alone. Otherwise the short stamp must match and must also be unambiguous.
bool StoreListNeedsScan(const CIniFile* storeList, const std::optional<StampTime>& current) {
    if (!storeList || !current) return true;
    const std::wstring exact = storeList->GetString(kStoreSection, kExactTimeKey);
    if (!exact.empty()) return !text::EqualsIgnoreCase(exact, FormatExactTimeStamp(*current));
    const std::wstring stamp = storeList->GetString(kStoreSection, kTimeKey);
    if (stamp.empty() || !text::EqualsIgnoreCase(stamp, FormatTimeStamp(*current))) return true;
    return TimeStampIsAmbiguous(*current);
}

std::optional<StampTime> CurrentUpdateLogTime() {
    const std::optional<std::wstring> windows = platform::GetSpecialFolderPath(platform::SpecialFolder::Windows);
    if (!windows) return std::nullopt;
    const std::optional<platform::FileTimeFields> time =
        platform::FileLastWriteTime(*windows + L"\\SoftwareDistribution\\ReportingEvents.log");
    if (!time) return std::nullopt;
    return StampTime{time->year, time->month, time->day, time->hour, time->minute, time->second};
}
