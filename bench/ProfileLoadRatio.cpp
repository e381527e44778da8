// Loads the benchmark's 100 profiles our way and with a loader built on the system's INI functions
// (GetPrivateProfileStringW / GetPrivateProfileStructW, one call per value, as a program without its own
// INI engine would), in one run, and prints both times and their ratio. Both loaders log the same lines
// and rebuild the same key texts, so only the INI access differs.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "BenchProfiles.h"
#include "core/log/Log.h"
#include "core/profile/KeyRecord.h"
#include "core/profile/ProfileStore.h"
#include "core/text/WideText.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kProfiles = 100;
constexpr int kRounds = 5;

std::wstring ReadString(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
    wchar_t buffer[260] = {};
    DWORD length = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, 260, path.c_str());
    return std::wstring(buffer, length);
}

int32_t KeyTypeOf(const std::wstring& typeText) {
    if (text::EqualsIgnoreCase(typeText, L"Tapforge")) return KEYTYPE_MACRO;
    if (text::EqualsIgnoreCase(typeText, L"LaunchAPP")) return KEYTYPE_LAUNCHAPP;
    if (text::EqualsIgnoreCase(typeText, L"LaunchWebSite")) return KEYTYPE_LAUNCHWEBSITE;
    return KEYTYPE_UNKNOWN;
}

PROFILE_RECORD PlatformLoadProfile(const std::wstring& path, uint32_t number, int32_t applyNumber,
                                   const std::wstring& iniName) {
    LogMessage(path, L"profile path @ LoadProfileFromIni", true);
    PROFILE_RECORD record;
    record.tszIni = iniName;
    record.tszName = ReadString(path, L"Profile", L"Name");
    record.dwIndex = number;
    record.bApply = static_cast<int32_t>(number) == applyNumber;
    for (int k = 1; k <= static_cast<int>(MACRO_KEY_COUNT); ++k) {
        KEY_ASSIGNMENT& key = record.stKey[static_cast<size_t>(k - 1)];
        key.nKeyType = KeyTypeOf(ReadString(path, text::Format(L"m%d", k), L"Apply"));
        const std::wstring macro = text::Format(L"m%d_Macro", k);
        const int32_t count = static_cast<int32_t>(text::ParseCLong32(ReadString(path, macro, L"Count"), 10));
        if (count > 0 && count <= static_cast<int32_t>(MAX_KEY_COUNT)) {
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

std::vector<PROFILE_RECORD> PlatformLoadProfileList(const std::wstring& folder) {
    const std::wstring index = folder + L"\\Profile.ini";
    LogMessage(folder, L"m_tszIniDir @ LoadProfileListFromIni", true);
    LogMessage(L"g_bApply, skip checkandcopy ini step", L"LoadProfileListFromIni", true);
    const std::wstring countText = ReadString(index, L"Profile", L"Count");
    LogMessage(countText, L"profile count @ LoadProfileListFromIni", true);
    const std::wstring applyText = ReadString(index, L"Profile", L"Apply");
    LogMessage(applyText, L"profile Apply @ LoadProfileListFromIni", true);
    const int32_t count = static_cast<int32_t>(text::ParseCLong32(countText, 10));
    const int32_t applyNumber = static_cast<int32_t>(text::ParseCLong32(applyText, 10));
    std::vector<PROFILE_RECORD> list;
    for (int32_t n = 1; n <= count; ++n) {
        const std::wstring tag = text::Format(L"%d_Name", n);
        LogMessage(tag, L"profile tag @ LoadProfileListFromIni", true);
        const std::wstring iniName = ReadString(index, L"Profile", tag);
        LogMessage(iniName, L"profile ini @ LoadProfileListFromIni", true);
        const std::wstring path = folder + L"\\" + iniName + L".ini";
        if (platform::PathExists(path)) {
            LogMessage(path, L"file exist, parsing it ! @ LoadProfileList", true);
            list.push_back(PlatformLoadProfile(path, static_cast<uint32_t>(n), applyNumber, iniName));
        }
    }
    return list;
}

// The fastest of kRounds runs, in milliseconds.
double BestMilliseconds(const std::function<size_t()>& load, size_t& loaded) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        loaded = load();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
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
    CProfileStore store(IniFolders{folder, folder, std::wstring()});
    size_t oursLoaded = 0, platformLoaded = 0;
    const double ours = BestMilliseconds(
        [&store] {
            store.LoadProfileListFromIni(true);
            return store.m_vtProfileList.size();
        },
        oursLoaded);
    std::vector<PROFILE_RECORD> platformList;
    const double platform = BestMilliseconds(
        [&folder, &platformList] {
            platformList = PlatformLoadProfileList(folder);
            return platformList.size();
        },
        platformLoaded);
    const bool same = oursLoaded == kProfiles && platformList == store.m_vtProfileList;

    std::printf("profiles: %zu ours, %zu platform, same records: %s\n", oursLoaded, platformLoaded, same ? "yes" : "NO");
    std::printf("load of %d profiles (best of %d): ours %.1f ms, platform INI functions %.1f ms, ratio %.1f\n",
                kProfiles, kRounds, ours, platform, platform / ours);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    return same ? 0 : 1;
}
