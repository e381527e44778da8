/*
 * Builds the benchmark's profile set and writes it to disk. BenchProfile fills every macro key
 * with MAX_KEY_COUNT synthetic records. WriteBenchProfiles saves each profile through
 * CProfileStore and gathers its file and display names. It then rewrites the index once, only
 * after every profile file has been saved. BenchFolder gives a per-process path under the
 * temporary folder, with backslash separators.
 */
#include "BenchProfiles.h"

#include <filesystem>

#include "core/profile/KeyRecord.h"
#include "core/profile/ProfileStore.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/ProcessInfo.h"

// %03d zero-pads n to three digits, so n = 7 ends in "007"; n above 999 just adds digits.
std::wstring BenchProfileIniName(int n) { return text::Format(L"Profile-20240101120000%03d", n); }

PROFILE_RECORD BenchProfile(int n) {
    PROFILE_RECORD profile;
    profile.tszIni = BenchProfileIniName(n);
    profile.tszName = text::Format(L"Profile %d", n);
    profile.dwIndex = static_cast<uint32_t>(n);
    for (size_t k = 0; k < MACRO_KEY_COUNT; ++k) {
        KEY_ASSIGNMENT& key = profile.stKey[k];
        key.nKeyType = KEYTYPE_MACRO;
        key.tszPath = L"C:\\Program Files\\Tool\\tool.exe";
        key.tszName = L"Tool";
        key.tszURL = L"https://example.com/";
        for (size_t i = 0; i < MAX_KEY_COUNT; ++i) {
            KEY_RECORD record;
            // Virtual keys cycle 'A'..'Z': i = 27 gives 0x41 + 1 = 0x42.
            record.nVirtualKey = 0x41 + static_cast<int32_t>(i % 26);
            record.nUsbKeyId = *UsageFromVirtualKey(record.nVirtualKey);
            record.nDelay = static_cast<int32_t>(i * 10);
            record.dwTime = static_cast<uint32_t>(100000 + i);
            // Records alternate press and release, starting with a press at i = 0.
            record.bPress = i % 2 == 0;
            // Packs a key-message lParam: scan code in bits 16 and up, repeat count 1 in the low
            // word. For i = 1 this gives 0x1F << 16 | 1 = 0x1F0001.
            record.lParam = static_cast<int32_t>((0x1Eu + i % 26) << 16 | 1u);
            BuildKeyTexts(record);
            key.vtKeyRecord.push_back(record);
        }
    }
    return profile;
}

bool WriteBenchProfiles(const std::wstring& folder, int count) {
    if (!platform::CreateFolderChain(folder)) return false;
    CProfileStore store(IniFolders{folder, folder, std::wstring()});
    store.m_tszIniDir = folder;
    std::vector<ProfileIndexEntry> entries;
    for (int n = 1; n <= count; ++n) {
        PROFILE_RECORD profile = BenchProfile(n);
        // Stops at the first failed save, so the index is not rewritten and the files saved so far
        // stay without one.
        if (!store.SaveProfileIni(profile)) return false;
        entries.push_back({profile.tszIni, profile.tszName});
    }
    return RewriteProfileIndex(folder, entries, 1, 12345);
}

std::wstring BenchFolder() {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tapforge-bench-" + std::to_string(platform::CurrentProcessId()));
    std::wstring folder = path.wstring();
    // Turns forward slashes into backslashes so the path uses one separator style.
    for (wchar_t& c : folder) {
        if (c == L'/') c = L'\\';
    }
    return folder;
}
