// The website icon fetcher against a real web server on the loopback address (tests/wine/website_server.py,
// started by the suite and stopped at its end; it also stops by itself after a few minutes). Pages of every
// kind the fetcher meets: icon links of both kinds, relative and absolute, redirects (up to five, never to
// another scheme than http or https), cookies that must not be sent back, compressed answers, character
// sets from the header and the page, an HTML page as "/favicon.ico", servers that never finish, trickle
// their headers or never answer, an icon far too big.
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <iterator>
#include <optional>

#include "LoopbackWebServer.h"
#include "TestSupport.h"
#include "WineTestSupport.h"
#include "text/WideText.h"
#include "ui/launch/WebsiteList.h"
#include "ui/launch/win32/WebsiteIconFetcher.h"

using namespace launch;

namespace {

CLoopbackWebServer* g_server = nullptr;

// Short bounds, so the cases that wait for a time-out end quickly.
FetchLimits TestLimits() {
    FetchLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.receiveTimeoutMs = 2000;
    limits.totalTimeMs = 4000;
    limits.maxHeadBytes = 64 * 1024;
    limits.maxIconBytes = 1024 * 1024;
    return limits;
}

class WebsiteFetcher : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_server = new CLoopbackWebServer();
        g_server->Start();
    }
    static void TearDownTestSuite() {
        g_server->Stop();
        delete g_server;
        g_server = nullptr;
    }
    void SetUp() override { ASSERT_NE(g_server->m_main, 0) << "no web server"; }
};

enum class Host { Main, ErrorSite, Silent };

struct FetchCase {
    const char* what;
    Host host;
    const wchar_t* path;
    int error;                 // 0: success
    const wchar_t* extension;  // of the icon file
    const wchar_t* title;      // nullptr: the page's address
};

const FetchCase kCases[] = {
    {"relative icon link, PNG served under another name", Host::Main, L"/icon-relative/", 0, L".png", L"Relative"},
    {"absolute shortcut icon link, ICO", Host::Main, L"/shortcut-absolute/", 0, L".ico", L"Absolute"},
    {"both links, the shortcut icon missing: the icon one (GIF)", Host::Main, L"/both/", 0, L".gif", L"Both"},
    {"both links: the shortcut icon one (JPEG)", Host::Main, L"/both-ok/", 0, L".jpg", L"Both ok"},
    {"a redirect to a page", Host::Main, L"/redirect", 0, L".png", L"Relative"},
    {"five redirects of every kind", Host::Main, L"/hops/5", 0, L".png", L"Hops"},
    {"a sixth redirect is not followed", Host::Main, L"/hops/6", 1, nullptr, nullptr},
    {"a redirect to itself", Host::Main, L"/loop", 1, nullptr, nullptr},
    {"a redirect to a file: address", Host::Main, L"/redirect-to?target=file:///C:/windows/win.ini", 1, nullptr,
     nullptr},
    {"a redirect to an ftp: address", Host::Main, L"/redirect-to?target=ftp://127.0.0.1/page.html", 1, nullptr,
     nullptr},
    {"a redirect to a data: address", Host::Main, L"/redirect-to?target=data:text/html,%3Ctitle%3Ex%3C/title%3E", 1,
     nullptr, nullptr},
    {"a redirect to a mailto: address", Host::Main, L"/redirect-to?target=mailto:someone@example.com", 1, nullptr,
     nullptr},
    {"an icon redirected to a file: address: /favicon.ico", Host::Main, L"/icon-redirects-away/", 0, L".ico", L"Away"},
    {"a gzip answer; no link: /favicon.ico", Host::Main, L"/gzip/", 0, L".ico", L"Packed \u2713"},
    // Every answer sets a cookie and any request that sends one back is refused: no credentials leave.
    {"a cookie the page sets is not sent with its icon", Host::Main, L"/cookie-page/", 0, L".png", L"Cookies"},
    {"a cookie a redirect sets is not sent to the page", Host::Main, L"/cookie-redirect", 0, L".png", L"Cookies"},
    {"charset from the header", Host::Main, L"/charset-header/", 0, L".ico",
     L"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440"},
    {"charset from meta http-equiv (Shift_JIS)", Host::Main, L"/meta-equiv/", 0, L".ico",
     L"\u65e5\u672c\u8a9e\u306e\u30da\u30fc\u30b8"},
    {"charset from meta charset (GBK)", Host::Main, L"/meta-charset-gbk/", 0, L".ico", L"\u4e2d\u6587\u7f51\u7ad9"},
    {"meta charset UTF-8, title cleaned up", Host::Main, L"/meta-charset-utf8/", 0, L".png",
     L"\u00dcn\u00efc\u00f6d\u00e9 & more \u20ac"},
    {"no charset: the address is the title", Host::Main, L"/no-charset/", 0, L".ico", nullptr},
    {"a 50 MB icon announced: refused, /favicon.ico", Host::Main, L"/big-icon/", 0, L".ico", L"Big"},
    {"a 50 MB icon not announced: cut off, /favicon.ico", Host::Main, L"/big-stream/", 0, L".ico", L"Big stream"},
    {"a data: link is not fetched", Host::Main, L"/data-link/", 0, L".ico", L"Data"},
    {"a head that never ends: read up to the cap", Host::Main, L"/never-ends/", 0, L".ico", L"Endless"},
    {"a page that trickles for ever: the fetch's time runs out", Host::Main, L"/trickle/", 4, nullptr, nullptr},
    {"headers that trickle for ever: the fetch's time runs out", Host::Main, L"/trickle-headers/", 4, nullptr, nullptr},
    {"not an HTML page", Host::Main, L"/plain.txt", 2, nullptr, nullptr},
    {"status 404", Host::Main, L"/nothing-here", 1, nullptr, nullptr},
    {"an HTML page as /favicon.ico with status 200", Host::ErrorSite, L"/", 3, nullptr, nullptr},
    {"a server that accepts and never answers", Host::Silent, L"/", 4, nullptr, nullptr},
};

TEST_F(WebsiteFetcher, FetchesIconAndTitleOrReportsTheError) {
    for (const FetchCase& c : kCases) {
        SCOPED_TRACE(c.what);
        testing_support::ScratchFolder folder;
        const int port = c.host == Host::Main        ? g_server->m_main
                         : c.host == Host::ErrorSite ? g_server->m_errorSite
                                                     : g_server->m_silent;
        const std::wstring url = CLoopbackWebServer::Url(port, c.path);
        const std::wstring base = folder / L"favicon-20260102030405006";
        int error = -1;
        const DWORD start = ::GetTickCount();
        const bool ok = DownloadWebSiteIcon(url, base, error, TestLimits());
        const DWORD elapsed = ::GetTickCount() - start;
        EXPECT_LT(elapsed, 9000u);
        EXPECT_EQ(ok, c.error == 0);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(testing_support::ReadBytes(base).empty());  // no download left under the base name
        std::optional<FetchResult> result = TakeFetchResult(base);
        if (c.error != 0) {
            EXPECT_FALSE(result);
            continue;
        }
        if (!result) {
            ADD_FAILURE() << "no result file";
            continue;
        }
        EXPECT_EQ(result->iconPath, base + c.extension);
        EXPECT_FALSE(testing_support::ReadBytes(result->iconPath).empty());
        EXPECT_EQ(result->title, c.title ? std::wstring(c.title) : url);
    }
}

// One fetch on a thread the system started, as the website editor's icon threads are; Ended is set when
// DownloadWebSiteIcon has returned.
struct FetchOnThread {
    std::wstring url, base;
    FetchLimits limits = TestLimits();
    int error = -1;
    bool ok = false;
    HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

    FetchOnThread() = default;
    FetchOnThread(const FetchOnThread&) = delete;
    FetchOnThread& operator=(const FetchOnThread&) = delete;
    // Waits for the thread, which uses this record until it ends (at the fetch's deadline at the latest).
    ~FetchOnThread() {
        ::WaitForSingleObject(ended, limits.totalTimeMs + 30000);
        ::CloseHandle(ended);
    }
    bool Start() {
        const LPTHREAD_START_ROUTINE run = [](LPVOID parameter) -> DWORD {
            FetchOnThread& fetch = *static_cast<FetchOnThread*>(parameter);
            fetch.ok = DownloadWebSiteIcon(fetch.url, fetch.base, fetch.error, fetch.limits);
            ::SetEvent(fetch.ended);
            return 0;
        };
        HANDLE thread = ::CreateThread(nullptr, 0, run, this, 0, nullptr);
        if (thread == nullptr) {
            ::SetEvent(ended);
            return false;
        }
        ::CloseHandle(thread);
        return true;
    }
};

// No file of a fetch under the folder (the download, the icon, the result).
bool NoFetchFiles(const testing_support::ScratchFolder& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder / L"favicon-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    ADD_FAILURE() << "left behind: " << text::EncodeUtf8(found.cFileName);
    ::FindClose(search);
    return false;
}

// Fetches that the server answers at once end at once, not at their deadline: several at a time, each on
// a thread the system started, each with a deadline far beyond the bound the test waits for them.
TEST_F(WebsiteFetcher, AnsweredFetchesEndLongBeforeTheirDeadline) {
    const wchar_t* const paths[] = {L"/icon-relative/", L"/shortcut-absolute/", L"/both/",   L"/gzip/", L"/redirect",
                                    L"/hops/5",         L"/cookie-redirect",    L"/both-ok/"};
    constexpr size_t kFetches = std::size(paths);
    testing_support::ScratchFolder folder;
    FetchOnThread fetches[kFetches];
    HANDLE ended[kFetches] = {};
    for (size_t i = 0; i < kFetches; ++i) {
        FetchOnThread& fetch = fetches[i];
        fetch.url = CLoopbackWebServer::Url(g_server->m_main, paths[i]);
        fetch.base = folder / (L"favicon-2026010203040500" + std::to_wstring(i));
        fetch.limits.receiveTimeoutMs = 30000;
        fetch.limits.totalTimeMs = 60000;
        ended[i] = fetch.ended;
        ASSERT_TRUE(fetch.Start());
    }
    // A sixth of the deadline: every answered fetch must be over by then.
    ASSERT_EQ(::WaitForMultipleObjects(static_cast<DWORD>(kFetches), ended, TRUE, 10000), WAIT_OBJECT_0)
        << "the fetches did not end long before their deadline";
    for (FetchOnThread& fetch : fetches) {
        EXPECT_TRUE(fetch.ok) << text::EncodeUtf8(fetch.url) << " error " << fetch.error;
        std::optional<FetchResult> result = TakeFetchResult(fetch.base);
        EXPECT_TRUE(result && !testing_support::ReadBytes(result->iconPath).empty()) << text::EncodeUtf8(fetch.url);
    }
}

// Headers that trickle on for longer than the fetch may take: the fetch ends with error 4 at its deadline,
// long before the server stops, and its worker ends once the server does (at once on Windows, where closing
// the handles ends the blocked call), leaving no file behind.
TEST_F(WebsiteFetcher, TricklingHeadersEndTheFetchAtItsDeadline) {
    testing_support::ScratchFolder folder;
    FetchOnThread fetch;
    fetch.url = CLoopbackWebServer::Url(g_server->m_main, L"/trickle-headers/?seconds=8");
    fetch.base = folder / L"favicon-20260102030405006";
    fetch.limits.totalTimeMs = 1500;
    ASSERT_TRUE(fetch.Start());
    // Well before the server's 8 s are over.
    ASSERT_EQ(::WaitForSingleObject(fetch.ended, 5000), WAIT_OBJECT_0) << "the fetch waited for the server";
    EXPECT_FALSE(fetch.ok);
    EXPECT_EQ(fetch.error, kFetchSystemFailure);
    EXPECT_TRUE(wine_support::WaitUntil([] { return RunningFetchWorkers() == 0; }, 30000))
        << RunningFetchWorkers() << " fetch workers still running";
    EXPECT_TRUE(NoFetchFiles(folder));
}

TEST_F(WebsiteFetcher, ReadsTheIconLinksOfAPage) {
    std::wstring icons[kIconSlots];
    std::wstring title;
    int error = -1;
    ASSERT_TRUE(
        GetWebSiteIconUrls(CLoopbackWebServer::Url(g_server->m_main, L"/both/"), icons, title, error, TestLimits()));
    EXPECT_EQ(icons[0], CLoopbackWebServer::Url(g_server->m_main, L"/img/missing.ico"));
    EXPECT_EQ(icons[1], CLoopbackWebServer::Url(g_server->m_main, L"/img/g.gif"));
    EXPECT_EQ(title, L"Both");
}

TEST(WebsiteUserAgent, IsTheSystemsBrowserAgent) { EXPECT_NE(WebUserAgent().find(L"Mozilla"), std::wstring::npos); }

}  // namespace
