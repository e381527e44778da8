// Fuzz target of the loaders of an INI folder's lists: the profile store (Profile.ini and one profile
// file) and the website list (favicon.ini). The input is up to three files separated by "@@@@":
// Profile.ini, Profile-1.ini and favicon.ini, written into a folder of their own and loaded there. A rule
// broken aborts, which the fuzzer reports with the input:
//   - the lists hold at most their limits of entries, numbered within them, each profile file once;
//   - every file name taken from the files is of the form the program writes;
//   - a profile holds at most MAX_KEY_COUNT records per key;
//   - saving a loaded profile writes inside the folder only, and never over a file not read whole.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile/ProfileStore.h"
#include "text/WideText.h"
#include "ui/launch/WebsiteList.h"
#include "platform/FileSystem.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("tapforge-loaders-fuzz-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(path / "user");
        return path;
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    platform::File file;
    if (!file.Open(path.wstring(), platform::File::Mode::CreateAlways)) return;
    file.Write(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (size_t at; parts.size() < 2 && (at = input.find("@@@@")) != std::string_view::npos;) {
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + 4);
    }
    parts.push_back(input);
    parts.resize(3);

    const std::filesystem::path user = Folder() / "user";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(user, ignored))
        std::filesystem::remove_all(entry, ignored);
    WriteFile(user / "Profile.ini", parts[0]);
    WriteFile(user / "Profile-1.ini", parts[1]);
    WriteFile(user / "favicon.ini", parts[2]);

    const std::wstring userDir = user.wstring();
    CProfileStore store(IniFolders{userDir, (Folder() / "global").wstring(), (Folder() / "install").wstring()});
    store.LoadProfileListFromIni(true);
    Check(store.m_vtProfileList.size() <= static_cast<size_t>(kMaxProfileEntries));
    for (size_t i = 0; i < store.m_vtProfileList.size(); ++i) {
        const PROFILE_RECORD& profile = store.m_vtProfileList[i];
        Check(IsStoredFileName(profile.tszIni, StoredFile::Profile));
        Check(profile.dwIndex >= 1 && profile.dwIndex <= static_cast<uint32_t>(kMaxProfileEntries));
        Check(i == 0 || store.m_vtProfileList[i - 1].dwIndex < profile.dwIndex);
        for (size_t j = 0; j < i; ++j) Check(!text::EqualsIgnoreCase(store.m_vtProfileList[j].tszIni, profile.tszIni));
        for (const KEY_ASSIGNMENT& key : profile.stKey) Check(key.vtKeyRecord.size() <= MAX_KEY_COUNT);
        // A profile not read whole is never written over; one read whole is written in the folder.
        const bool whole = store.WasReadWhole(profile.tszIni);
        const std::wstring path = userDir + L"\\" + profile.tszIni + L".ini";
        const auto before = platform::ReadWholeFile(path);
        Check(store.SaveProfileIni(profile) == whole);
        if (!whole) Check(platform::ReadWholeFile(path) == before);
    }

    launch::CWebsiteList sites;
    sites.SetDirectory(userDir);
    sites.Load();
    Check(sites.Size() <= static_cast<size_t>(launch::kMaxSiteEntries));
    for (const launch::WEBSITE_ITEM& site : sites.Items()) {
        Check(!site.szUrl.empty());
        Check(site.szIcon.empty() || IsStoredFileName(site.szIcon, StoredFile::SiteIcon));
        Check(site.szIcon.empty() == site.szIconPath.empty());
    }
    return 0;
}
