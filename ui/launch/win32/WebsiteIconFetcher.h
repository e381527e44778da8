// The website icon fetcher over WinINet: reads a page's head for its icon links, character set and title,
// downloads the icon (falling back to "/favicon.ico"), names it by its content and reports through a small
// result file. Runs on worker threads, several at once; each fetch has its own handles, buffers and files
// and shares only read-only data (the user agent, the character-set table).
#pragma once

#include <string>

#include "ui/launch/SiteHead.h"

namespace launch {

// Redirects followed for one address (the page or an icon); one more ends that address as not found.
inline constexpr int kMaxRedirects = 5;

// Fetches the icon and title of the page. On success the icon file is basePath plus the extension of its
// image type, and "<basePath>.ini" holds its path and the cleaned-up title. error receives a FetchError.
// Returns after limits.totalTimeMs at the latest (error 4 then), whatever the server does; a fetch given
// up that way leaves no file behind.
bool DownloadWebSiteIcon(const std::wstring& url, const std::wstring& basePath, int& error,
                         const FetchLimits& limits = FetchLimits());

// Reads the page: slot 0 from a rel "shortcut icon" link, slot 1 from a rel "icon" link (both combined with
// the page's address; empty when missing), and the title (the page's address when no character set is
// known).
bool GetWebSiteIconUrls(const std::wstring& url, std::wstring iconUrls[kIconSlots], std::wstring& title, int& error,
                        const FetchLimits& limits = FetchLimits());

// Deletes whatever a fetch under basePath may have left: its icon file under any extension the fetcher
// gives, the download not yet named, the result file. For a fetch whose result nobody will record.
void DeleteFetchFiles(const std::wstring& basePath);

// Fetch workers still running in the process. A fetch given up at its deadline returns at once, but on a
// system that does not end a blocked call when its handle is closed (Wine) its worker runs on until the
// server stops sending, then removes what it made; 0 once every worker has ended.
size_t RunningFetchWorkers();

// The browser user agent (empty when the system cannot tell), looked up once per process.
const std::wstring& WebUserAgent();

}  // namespace launch
