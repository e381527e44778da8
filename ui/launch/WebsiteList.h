// The website editor's remembered sites and their index file, favicon.ini, as plain code: the list lives
// on the user-interface thread only (icon fetches hand their results to it), so none of this is shared
// between threads. Also the small result file through which one fetch reports its icon and title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace launch {

// One remembered site; every text is kept to 259 UTF-16 units like the 260-unit fields it is stored in.
struct WEBSITE_ITEM {
    std::wstring szUrl;
    std::wstring szIconPath;  // full path of the icon file, empty when there is none
    std::wstring szIcon;      // the icon file's name within the INI directory
    std::wstring szTitle;     // the page title, empty until fetched
};

inline constexpr wchar_t kFaviconIniName[] = L"favicon.ini";
inline constexpr wchar_t kWebSiteSection[] = L"WebSite";
inline constexpr size_t kVisibleSites = 8;
// Most sites remembered: favicon.ini entries are numbered 1 to this at most, keys numbered higher are not
// read, and adding a site to a full list forgets the oldest. Every remembered site is fetched again at
// each start, so the bound is also the most fetches a start can queue.
inline constexpr int32_t kMaxSiteEntries = 1000;
// Most keys of favicon.ini's section read: what the program writes for kMaxSiteEntries sites (three keys
// each, and two more) with room for a few of a person's own. Keys after them are not read (LeadingKeys).
inline constexpr size_t kMaxSiteIndexKeys = 3 * kMaxSiteEntries + 16;

class CWebsiteList {
public:
    // The directory holding favicon.ini and the icon files.
    void SetDirectory(const std::wstring& directory) { m_directory = directory; }
    const std::wstring& Directory() const { return m_directory; }
    std::wstring IniPath() const;

    // Reads favicon.ini (a missing file reads as empty); the list ends newest first. Only the "%d_url"
    // entries the file holds are visited (NumberedEntries, up to kMaxSiteEntries); an icon name that is not
    // of the icon files' form (IsStoredFileName) is dropped with a log line, the site kept without icon.
    void Load();

    const std::vector<WEBSITE_ITEM>& Items() const { return m_items; }
    size_t Size() const { return m_items.size(); }
    // The position of an address (no regard to case), or -1.
    int Find(const std::wstring& url) const;

    // Puts a new site with neither icon nor title in front and records it in favicon.ini, numbered one
    // above the newest entry; a list already holding kMaxSiteEntries forgets its oldest site (and its icon).
    void AddNewest(const std::wstring& url);
    // Removes the site at position i, rewrites favicon.ini whole and deletes the site's icon file; false
    // when there is no such position.
    bool Remove(size_t i);
    // Records a fetched icon (a name in the directory) and title for an address still in the list and
    // deletes the icon file it had before; -1 (and the new icon file deleted) when the address is gone.
    // An icon name not of the icon files' form is neither recorded nor deleted: -1, logged.
    int SetFetched(const std::wstring& url, const std::wstring& iconName, const std::wstring& title);
    // Writes the change stamp.
    void WriteTimestamp();

private:
    // Deletes "<directory>\<iconName>" when the name is of the icon files' form (else logs and leaves it).
    void DeleteIconFile(const std::wstring& iconName) const;
    // Writes the whole section from the list, numbered from 1 (the oldest).
    void RewriteAll(const wchar_t* place);
    std::wstring m_directory;
    std::vector<WEBSITE_ITEM> m_items;
    std::vector<int32_t> m_numbers;  // each site's number in favicon.ini, beside m_items
};

// "favicon-YYYYMMDDhhmmssmmm" of a local time: the base name of a fetch's icon file.
std::wstring IconBaseName(const platform::LocalTime& time);

// The result file of one fetch: "<base path>.ini", UTF-16 with its byte-order mark, section "Site" with
// "Icon" (the icon file's full path) and "Title".
std::wstring FetchResultPath(const std::wstring& basePath);
bool WriteFetchResult(const std::wstring& basePath, const std::wstring& iconPath, const std::wstring& title);
struct FetchResult {
    std::wstring iconPath;
    std::wstring title;
};
// Reads and deletes the result file; nothing when it cannot be read.
std::optional<FetchResult> TakeFetchResult(const std::wstring& basePath);

// The name part of a path (after the last backslash or slash).
std::wstring FileNameOfPath(const std::wstring& path);
// The extension of a file name including its dot, empty when it has none.
std::wstring ExtensionOfName(const std::wstring& name);

}  // namespace launch
