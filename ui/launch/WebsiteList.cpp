// favicon.ini and the fetch result file, written through the INI engine (whole files, replaced in one step).
#include "ui/launch/WebsiteList.h"

#include <functional>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "core/profile/StoredNames.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace launch {

namespace {

// One less than the 260-unit stored fields, which keeps room for a terminating null.
constexpr size_t kFieldUnits = 259;

std::wstring Field(const std::wstring& value) { return text::CutToUtf16Units(value, kFieldUnits); }

// Keys take the form "<number>_<suffix>", for example 12 and "url" give "12_url".
std::wstring Key(int64_t k, const wchar_t* suffix) {
    return text::Format(L"%lld_%ls", static_cast<long long>(k), suffix);
}

// Applies change to the whole file through CIniFile::Modify, written as UTF-16LE. A failure is
// logged with place and the system error code, and the caller carries on.
bool Change(const std::wstring& path, const std::function<void(CIniFile&)>& change, const wchar_t* place) {
    if (CIniFile::Modify(path, change, CIniFile::Encoding::Utf16LE)) return true;
    LogMessage(L"writing favicon.ini failed", place, false, platform::GetLastErrorCode());
    return false;
}

}  // namespace

std::wstring CWebsiteList::IniPath() const { return m_directory + L"\\" + kFaviconIniName; }

void CWebsiteList::Load() {
    m_items.clear();
    m_numbers.clear();
    CIniFile file;
    file.Load(IniPath());  // a missing file reads as empty
    // Only the section's first kMaxSiteIndexKeys keys are taken, so a huge file cannot make the
    // read unbounded.
    const CIniFile ini = LeadingKeys(file, kWebSiteSection, kMaxSiteIndexKeys, L"LoadWebSiteInfo");
    const int32_t count = ini.GetInt(kWebSiteSection, L"Count", 0);
    for (int32_t k : NumberedEntries(ini, kWebSiteSection, L"_url", count, kMaxSiteEntries)) {
        WEBSITE_ITEM item;
        item.szUrl = ini.GetString(kWebSiteSection, Key(k, L"url"));
        // An entry without an address is skipped, and its number is not kept.
        if (item.szUrl.empty()) continue;
        item.szTitle = ini.GetString(kWebSiteSection, Key(k, L"title"));
        item.szIcon = ini.GetString(kWebSiteSection, Key(k, L"ico"));
        if (!item.szIcon.empty() && !IsStoredFileName(item.szIcon, StoredFile::SiteIcon)) {
            // The icon is fetched again at every start; the site stays, the name is never used.
            LogMessage(Key(k, L"ico") + L"=" + item.szIcon, L"not an icon file name, icon dropped @ LoadWebSiteInfo",
                       true);
            item.szIcon.clear();
        }
        if (!item.szIcon.empty()) item.szIconPath = Field(m_directory + L"\\" + item.szIcon);
        // Both vectors are filled at the front together, so m_numbers[i] stays the number of
        // m_items[i], and the entry visited last ends up first.
        m_items.insert(m_items.begin(), std::move(item));
        m_numbers.insert(m_numbers.begin(), k);
    }
}

int CWebsiteList::Find(const std::wstring& url) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (text::EqualsIgnoreCase(m_items[i].szUrl, url)) return static_cast<int>(i);
    }
    return -1;
}

void CWebsiteList::AddNewest(const std::wstring& url) {
    constexpr wchar_t kPlace[] = L"CWebsiteWnd::ActionEditDone";
    WEBSITE_ITEM item;
    item.szUrl = Field(url);
    // The site is inserted before the check, so the full-list test counts it.
    m_items.insert(m_items.begin(), item);
    // One above the newest entry: with a list numbered 1..n as written, that is n + 1.
    const int32_t k = m_numbers.empty() ? 1 : m_numbers.front() + 1;
    if (m_items.size() > static_cast<size_t>(kMaxSiteEntries) || k > kMaxSiteEntries) {
        // No number left below the limit: the list is written again from 1, without its oldest site when full.
        std::wstring forgotten;
        if (m_items.size() > static_cast<size_t>(kMaxSiteEntries)) {
            forgotten = m_items.back().szIcon;
            m_items.pop_back();
            LogMessage(L"the list is full, the oldest site is forgotten", kPlace, true);
        }
        RewriteAll(kPlace);
        // The forgotten icon is deleted only after the rewrite has dropped its name; when nothing
        // was forgotten the name is empty and nothing is deleted.
        DeleteIconFile(forgotten);
        return;
    }
    m_numbers.insert(m_numbers.begin(), k);
    Change(
        IniPath(),
        [&](CIniFile& ini) {
            // Count is set to k, the highest number written.
            ini.SetString(kWebSiteSection, L"Count", text::Format(L"%d", k));
            ini.SetString(kWebSiteSection, Key(k, L"url"), item.szUrl);
            // Empty icon and title overwrite any keys already stored under this number.
            ini.SetString(kWebSiteSection, Key(k, L"ico"), L"");
            ini.SetString(kWebSiteSection, Key(k, L"title"), L"");
            StampChange(ini, kWebSiteSection, platform::TickCount());
        },
        kPlace);
}

bool CWebsiteList::Remove(size_t i) {
    if (i >= m_items.size()) return false;
    // Copied before the erase, which destroys the item.
    const std::wstring iconName = m_items[i].szIcon;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    RewriteAll(L"CWebsiteWnd::OnBnClickedWebsite");
    DeleteIconFile(iconName);
    return true;
}

void CWebsiteList::RewriteAll(const wchar_t* place) {
    const size_t n = m_items.size();
    m_numbers.clear();
    // Example: with 3 sites m_numbers becomes {3, 2, 1}, and the oldest, at position 2, is written
    // as 1.
    for (size_t k = n; k >= 1; --k) m_numbers.push_back(static_cast<int32_t>(k));
    Change(
        IniPath(),
        [&](CIniFile& ini) {
            // Read before the section is deleted, which would drop it; the new stamp is derived
            // from it.
            const uint64_t previousStamp = ReadChangeStamp(ini, kWebSiteSection);
            ini.DeleteSection(kWebSiteSection);
            ini.SetString(kWebSiteSection, L"Count", text::Format(L"%u", static_cast<unsigned>(n)));
            for (size_t k = 1; k <= n; ++k) {
                const WEBSITE_ITEM& item = m_items[n - k];
                ini.SetString(kWebSiteSection, Key(k, L"url"), item.szUrl);
                ini.SetString(kWebSiteSection, Key(k, L"ico"), item.szIcon);
                ini.SetString(kWebSiteSection, Key(k, L"title"), item.szTitle);
            }
            ini.SetString(kWebSiteSection, L"Timestamp",
                          FormatChangeStamp(NextChangeStamp(previousStamp, platform::TickCount())));
        },
        place);
}

int CWebsiteList::SetFetched(const std::wstring& url, const std::wstring& iconName, const std::wstring& title) {
    if (!IsStoredFileName(iconName, StoredFile::SiteIcon)) {
        LogMessage(L"not an icon file name, not recorded: " + iconName, L"GetIconThread", true);
        return -1;
    }
    const int i = Find(url);
    if (i < 0) {
        DeleteIconFile(iconName);
        return -1;
    }
    WEBSITE_ITEM& item = m_items[static_cast<size_t>(i)];
    // Kept so that the file it named can be deleted after the new name is written.
    const std::wstring oldIcon = item.szIcon;
    item.szIcon = Field(iconName);
    item.szIconPath = Field(m_directory + L"\\" + iconName);
    item.szTitle = Field(title);
    const size_t k = static_cast<size_t>(m_numbers[static_cast<size_t>(i)]);
    Change(
        IniPath(),
        [&](CIniFile& ini) {
            ini.SetString(kWebSiteSection, Key(k, L"ico"), item.szIcon);
            ini.SetString(kWebSiteSection, Key(k, L"title"), item.szTitle);
        },
        L"GetIconThread");
    // The same name (any case) is the file just recorded and must not be deleted.
    if (!oldIcon.empty() && !text::EqualsIgnoreCase(oldIcon, iconName)) DeleteIconFile(oldIcon);
    return i;
}

void CWebsiteList::WriteTimestamp() {
    Change(
        IniPath(), [](CIniFile& ini) { StampChange(ini, kWebSiteSection, platform::TickCount()); }, L"GetIconThread");
}

void CWebsiteList::DeleteIconFile(const std::wstring& iconName) const {
    if (iconName.empty()) return;
    if (!IsStoredFileName(iconName, StoredFile::SiteIcon)) {
        LogMessage(L"not an icon file name, not deleted: " + iconName, L"CWebsiteList", true);
        return;
    }
    const std::wstring path = m_directory + L"\\" + iconName;
    // A failed delete is only logged.
    if (!platform::DeleteFileAt(path)) LogMessage(L"DeleteFile failed: " + path, L"CWebsiteList", false);
}

std::wstring IconBaseName(const platform::LocalTime& t) {
    // Four digits for the year and two each for month, day, hour, minute and second, then three
    // for milliseconds.
    return text::Format(L"favicon-%04d%02d%02d%02d%02d%02d%03d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                        t.milliseconds);
}

std::wstring FetchResultPath(const std::wstring& basePath) { return basePath + L".ini"; }

bool WriteFetchResult(const std::wstring& basePath, const std::wstring& iconPath, const std::wstring& title) {
    return CIniFile::Modify(
        FetchResultPath(basePath),
        [&](CIniFile& ini) {
            ini.SetString(L"Site", L"Icon", iconPath);
            ini.SetString(L"Site", L"Title", title);
        },
        CIniFile::Encoding::Utf16LE);
}

std::optional<FetchResult> TakeFetchResult(const std::wstring& basePath) {
    CIniFile ini;
    const std::wstring path = FetchResultPath(basePath);
    // The file is deleted after a successful load, so each result is taken once; an unreadable
    // file is left in place.
    if (!ini.Load(path)) return std::nullopt;
    platform::DeleteFileAt(path);
    FetchResult result;
    result.iconPath = ini.GetString(L"Site", L"Icon");
    result.title = ini.GetString(L"Site", L"Title");
    return result;
}

std::wstring FileNameOfPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ExtensionOfName(const std::wstring& name) {
    const std::wstring file = FileNameOfPath(name);
    const size_t dot = file.find_last_of(L'.');
    // Only the name part is searched, so a dot in a folder name is not taken: "C:\a.b\icon" gives
    // an empty extension.
    return dot == std::wstring::npos ? std::wstring() : file.substr(dot);
}

}  // namespace launch
