/*
 * Checks names read from INI files against the forms the program gives its own files, copies the
 * leading keys of a section, and collects the numbers of numbered keys. IsStoredFileName reads a
 * name left to right with TakePrefix and TakeRun, each of which consumes the front of the view
 * only when it matches. LeadingKeys and NumberedEntries work over the keys a section holds, so a
 * stated count never sets how much work is done.
 */
#include "core/profile/StoredNames.h"

#include <algorithm>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "text/WideText.h"

namespace {

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiAlnum(wchar_t c) { return IsAsciiDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Takes a run of min..max characters that pass test from the front of rest; false when there are fewer.
template <typename Test>
bool TakeRun(std::wstring_view& rest, size_t min, size_t max, Test test) {
    size_t length = 0;
    while (length < rest.size() && length < max && test(rest[length])) ++length;
    // A run longer than max is rejected, not cut short: with max 4, "12345" fails because the
    // fifth character still passes the test.
    if (length < min || (length < rest.size() && test(rest[length]))) return false;
    rest.remove_prefix(length);
    return true;
}

bool TakePrefix(std::wstring_view& rest, std::wstring_view prefix) {
    if (rest.size() < prefix.size() || !text::EqualsIgnoreCase(rest.substr(0, prefix.size()), prefix)) return false;
    rest.remove_prefix(prefix.size());
    return true;
}

}  // namespace

bool IsStoredFileName(std::wstring_view name, StoredFile kind) {
    std::wstring_view rest = name;
    switch (kind) {
        case StoredFile::Profile:
            // "Profile-7" passes; "Profile-7.ini" fails because ".ini" is left over.
            return TakePrefix(rest, L"Profile-") && TakeRun(rest, 1, kMaxStoredNameDigits, IsAsciiDigit) &&
                   rest.empty();
        case StoredFile::SiteIcon:
            if (!TakePrefix(rest, L"favicon-") || !TakeRun(rest, 1, kMaxStoredNameDigits, IsAsciiDigit)) return false;
            // The parts must come in this order: "favicon-12-2.png" passes, while
            // "favicon-12.png-2" fails because "-2" is left after the extension.
            if (!rest.empty() && rest.front() == L'-') {
                rest.remove_prefix(1);
                if (!TakeRun(rest, 1, 4, IsAsciiDigit)) return false;
            }
            if (!rest.empty() && rest.front() == L'.') {
                rest.remove_prefix(1);
                if (!TakeRun(rest, 1, 4, IsAsciiAlnum)) return false;
            }
            return rest.empty();
    }
    // Reached only for a kind outside the enum.
    return false;
}

CIniFile LeadingKeys(const CIniFile& ini, const std::wstring& section, size_t maxKeys, const std::wstring& place) {
    CIniFile copy;
    const std::vector<std::wstring> keys = ini.KeyNames(section);
    if (keys.size() > maxKeys) {
        LogMessage(text::Format(L"[%ls] holds %zu keys, the first %zu read", section.c_str(), keys.size(), maxKeys),
                   place, true);
    }
    // Each value is stored inside a pair of quotes, which reading takes off again: a value that still
    // starts and ends with a quote after the first reading reads the same from the copy.
    for (size_t i = 0; i < keys.size() && i < maxKeys; ++i)
        copy.SetString(section, keys[i], L"\"" + ini.GetString(section, keys[i]) + L"\"");
    return copy;
}

std::vector<int32_t> NumberedEntries(const CIniFile& ini, const std::wstring& section, std::wstring_view suffix,
                                     int32_t count, int32_t limit) {
    const int32_t last = std::min(count, limit);
    std::vector<int32_t> numbers;
    // A zero or negative count returns nothing without looking at the keys.
    if (last <= 0) return numbers;
    for (const std::wstring& key : ini.KeyNames(section)) {
        std::wstring_view rest = key;
        // Skipping a leading zero keeps "01_Name" from counting as entry 1 alongside "1_Name".
        if (rest.empty() || rest.front() == L'0') continue;
        size_t digits = 0;
        while (digits < rest.size() && digits < 10 && IsAsciiDigit(rest[digits])) ++digits;
        if (digits == 0 || !text::EqualsIgnoreCase(rest.substr(digits), suffix)) continue;
        const int64_t n = static_cast<int64_t>(text::ParseCULong32(rest.substr(0, digits), 10));
        if (digits == 10 || n > last) continue;  // ten digits are above every limit
        numbers.push_back(static_cast<int32_t>(n));
    }
    std::sort(numbers.begin(), numbers.end());
    // Keys that differ only in the suffix's case, such as "3_Name" and "3_NAME", give 3 once.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}
