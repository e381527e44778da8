// Loads the benchmark's 100 profiles our way and with a loader built on the system's INI functions
// (GetPrivateProfileStringW / GetPrivateProfileStructW, one call per value, as a program without its own
// INI engine would), in one run, and prints both times and their ratio. Both loaders log the same lines
// and build the same records, so only the INI access differs. A second pair of figures times the INI
// access alone (every value of every file read, no records built, nothing logged).
//
// The two ways take turns, round after round, and the best round of each counts: on a shared machine
// this keeps the load of other programs out of the ratio as far as possible.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "BenchProfiles.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/KeyRecord.h"
#include "core/profile/ProfileIndex.h"
#include "core/profile/ProfileStore.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"

namespace {

// The number of profile files written, loaded and read; the record check below also requires the
// store to end up with exactly this many.
constexpr int kProfiles = 100;
// Each loader and each reader runs this many times, and only its fastest run is reported.
constexpr int kRounds = 7;

// Reads one value with a single system call into a 260-character buffer. The returned length is
// the count of characters copied, so the string holds no terminator, and a missing key gives the
// empty default.
std::wstring ReadString(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
    wchar_t buffer[260] = {};
    DWORD length = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, 260, path.c_str());
    return std::wstring(buffer, length);
}

// Builds the same record the store builds for one profile file, but with a separate system call
// for every value.
PROFILE_RECORD PlatformLoadProfile(const std::wstring& path, uint32_t number, int32_t applyNumber,
                                   const std::wstring& iniName) {
    LogMessage(path, L"profile path @ LoadProfileFromIni", true);
    PROFILE_RECORD record;
    record.tszIni = iniName;
    record.tszName = ReadString(path, kProfileFileSection, kProfileFileNameKey);
    record.dwIndex = number;
    // Only the profile whose position in the index equals the index's Apply number is marked as
    // applied.
    record.bApply = static_cast<int32_t>(number) == applyNumber;
    // Keys are numbered from 1 in their section names (m1, m1_Macro, …) but stored from index 0,
    // so key k goes to stKey[k - 1].
    for (int k = 1; k <= static_cast<int>(MACRO_KEY_COUNT); ++k) {
        KEY_ASSIGNMENT& key = record.stKey[static_cast<size_t>(k - 1)];
        key.nKeyType = KeyTypeFromText(ReadString(path, text::Format(L"m%d", k), L"Apply"));
        const std::wstring macro = text::Format(L"m%d_Macro", k);
        const int32_t count = static_cast<int32_t>(text::ParseCLong32(ReadString(path, macro, L"Count"), 10));
        // A count of zero or less, or above MAX_KEY_COUNT, skips the Info read and leaves the
        // key's record list as constructed.
        if (count > 0 && count <= static_cast<int32_t>(MAX_KEY_COUNT)) {
            // The buffer holds exactly count packed records; for example, a count of 3 asks for 3
            // * KEYINFO_INIDATA_SIZE bytes. GetPrivateProfileStructW fails when the stored data
            // does not match that size, and the records then stay empty.
            std::vector<uint8_t> bytes(static_cast<size_t>(count) * KEYINFO_INIDATA_SIZE);
            if (::GetPrivateProfileStructW(macro.c_str(), L"Info", bytes.data(), static_cast<UINT>(bytes.size()),
                                           path.c_str())) {
                key.vtKeyRecord = UnpackKeyRecords(bytes);
            }
        }
        key.tszPath = ReadString(path, text::Format(L"m%d_LaunchApp", k), L"Path");
        key.tszName = ReadString(path, text::Format(L"m%d_LaunchApp", k), L"Name");
        key.tszURL = ReadString(path, text::Format(L"m%d_LaunchWebSite", k), L"Url");
    }
    return record;
}

// Reads Count and Apply from the index, then looks up each profile's file name in turn. A file
// that does not exist is skipped, so the list can be shorter than Count while dwIndex keeps each
// profile's position in the index.
std::vector<PROFILE_RECORD> PlatformLoadProfileList(const std::wstring& folder) {
    const std::wstring index = ProfileIndexPath(folder);
    // These log lines match the store's own, so logging costs the same on both sides of the ratio.
    LogMessage(folder, L"m_tszIniDir @ LoadProfileListFromIni", true);
    LogMessage(L"g_bApply, skip checkandcopy ini step", L"LoadProfileListFromIni", true);
    const std::wstring countText = ReadString(index, kProfileIndexSection, kProfileIndexCountKey);
    LogMessage(countText, L"profile count @ LoadProfileListFromIni", true);
    const std::wstring applyText = ReadString(index, kProfileIndexSection, kProfileIndexApplyKey);
    LogMessage(applyText, L"profile Apply @ LoadProfileListFromIni", true);
    const int32_t count = static_cast<int32_t>(text::ParseCLong32(countText, 10));
    const int32_t applyNumber = static_cast<int32_t>(text::ParseCLong32(applyText, 10));
    std::vector<PROFILE_RECORD> list;
    for (int32_t n = 1; n <= count; ++n) {
        const std::wstring tag = ProfileIndexNameKey(n);
        LogMessage(tag, L"profile tag @ LoadProfileListFromIni", true);
        const std::wstring iniName = ReadString(index, kProfileIndexSection, tag);
        LogMessage(iniName, L"profile ini @ LoadProfileListFromIni", true);
        const std::wstring path = folder + L"\\" + iniName + L".ini";
        if (platform::PathExists(path)) {
            LogMessage(path, L"file exist, parsing it ! @ LoadProfileList", true);
            list.push_back(PlatformLoadProfile(path, static_cast<uint32_t>(n), applyNumber, iniName));
        }
    }
    return list;
}

// Every value a profile file holds, read the system's way.
size_t PlatformReadAll(const std::wstring& folder) {
    // The total is the sum of every string length and every struct size read. It only has to match
    // OursReadAll's total, which shows that both readers saw the same values.
    size_t read = 0;
    for (int n = 1; n <= kProfiles; ++n) {
        const std::wstring path = folder + L"\\" + BenchProfileIniName(n) + L".ini";
        read += ReadString(path, kProfileFileSection, kProfileFileNameKey).size();
        for (int k = 1; k <= static_cast<int>(MACRO_KEY_COUNT); ++k) {
            read += ReadString(path, text::Format(L"m%d", k), L"Apply").size();
            const std::wstring macro = text::Format(L"m%d_Macro", k);
            const size_t count = text::ParseCLong32(ReadString(path, macro, L"Count"), 10);
            // Unlike the loader, no range check is made here: the buffer is sized from whatever
            // Count holds.
            std::vector<uint8_t> bytes(count * KEYINFO_INIDATA_SIZE);
            read += ::GetPrivateProfileStructW(macro.c_str(), L"Info", bytes.data(), static_cast<UINT>(bytes.size()),
                                               path.c_str())
                        ? bytes.size()
                        : 0;
            read += ReadString(path, text::Format(L"m%d_LaunchApp", k), L"Path").size();
            read += ReadString(path, text::Format(L"m%d_LaunchApp", k), L"Name").size();
            read += ReadString(path, text::Format(L"m%d_LaunchWebSite", k), L"Url").size();
        }
    }
    return read;
}

// The same with our engine: each file parsed once.
size_t OursReadAll(const std::wstring& folder) {
    size_t read = 0;
    for (int n = 1; n <= kProfiles; ++n) {
        // Each file is parsed once when loaded, and every lookup after that works on the parsed
        // copy.
        CIniFile ini;
        ini.Load(folder + L"\\" + BenchProfileIniName(n) + L".ini");
        read += ini.GetString(kProfileFileSection, kProfileFileNameKey).size();
        for (int k = 1; k <= static_cast<int>(MACRO_KEY_COUNT); ++k) {
            read += ini.GetString(text::Format(L"m%d", k), L"Apply").size();
            const std::wstring macro = text::Format(L"m%d_Macro", k);
            const size_t count = text::ParseCLong32(ini.GetString(macro, L"Count"), 10);
            // A failed struct read gives no value and counts as 0, just as a FALSE return does in
            // PlatformReadAll.
            std::optional<std::vector<uint8_t>> bytes = ini.GetStruct(macro, L"Info", count * KEYINFO_INIDATA_SIZE);
            read += bytes ? bytes->size() : 0;
            read += ini.GetString(text::Format(L"m%d_LaunchApp", k), L"Path").size();
            read += ini.GetString(text::Format(L"m%d_LaunchApp", k), L"Name").size();
            read += ini.GetString(text::Format(L"m%d_LaunchWebSite", k), L"Url").size();
        }
    }
    return read;
}

double Milliseconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Both times start out huge, so the first measured round always replaces them through std::min.
struct Pair {
    double ours = 1e300;
    double platform = 1e300;
};

// The best of kRounds rounds of each, taking turns.
Pair BestOfTurns(const std::function<void()>& ours, const std::function<void()>& platform) {
    Pair best;
    // Within each round the store's way runs first and the system's way second, so a slow period
    // on the machine tends to hit both.
    for (int round = 0; round < kRounds; ++round) {
        best.ours = std::min(best.ours, Milliseconds(ours));
        best.platform = std::min(best.platform, Milliseconds(platform));
    }
    return best;
}

}  // namespace

int main() {
    const std::wstring folder = BenchFolder();
    if (!WriteBenchProfiles(folder, kProfiles)) {
        std::fprintf(stderr, "cannot write the profiles\n");
        return 1;
    }
    // The same folder is given as the first two folders, and the third is left empty.
    CProfileStore store(IniFolders{folder, folder, std::wstring()});
    std::vector<PROFILE_RECORD> platformList;
    // Every round reloads the store's m_vtProfileList and reassigns platformList, so the
    // comparison below uses the results of the last round.
    const Pair load = BestOfTurns([&store] { store.LoadProfileListFromIni(true); },
                                  [&folder, &platformList] { platformList = PlatformLoadProfileList(folder); });
    // The records are compared with PROFILE_RECORD's equality operator, and the check also
    // requires exactly kProfiles records.
    const bool same = store.m_vtProfileList.size() == kProfiles && platformList == store.m_vtProfileList;
    size_t oursRead = 0, platformRead = 0;
    const Pair access =
        BestOfTurns([&] { oursRead = OursReadAll(folder); }, [&] { platformRead = PlatformReadAll(folder); });

    std::printf("profiles: %zu, same records both ways: %s, same values read: %s\n", store.m_vtProfileList.size(),
                same ? "yes" : "NO", oursRead == platformRead ? "yes" : "NO");
    // The ratio is the system's time divided by ours, so a value above 1 means ours is faster; for
    // example, 50 ms against 10 ms prints 5.0.
    std::printf("load of %d profiles (best of %d): ours %.1f ms, platform INI functions %.1f ms, ratio %.1f\n",
                kProfiles, kRounds, load.ours, load.platform, load.platform / load.ours);
    std::printf("INI access alone (best of %d): ours %.1f ms, platform INI functions %.1f ms, ratio %.1f\n", kRounds,
                access.ours, access.platform, access.platform / access.ours);
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing, and the result is not checked.
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    // The exit code reflects only the two checks and not the timings.
    return same && oursRead == platformRead ? 0 : 1;
}
