// The website editor window with real input on the virtual display, fetching from the loopback web server:
// typing an address and leaving the box, the ninth remembered site, deleting a site with its delete button,
// fetches that end after the window is gone.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <vector>

#include "LoopbackWebServer.h"
#include "WineTestSupport.h"
#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "ui/launch/win32/WebsiteWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"

namespace {

constexpr DWORD kWaitMs = 15000;

struct HostState {
    int modified = 0;
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<HostState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state && message == WM_ACTION_MODIFIED) {
        ++state->modified;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

template <typename Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs = kWaitMs) {
    return wine_support::PumpMessagesUntil(condition, timeoutMs);
}

void Click(HWND window, int x, int y) {
    POINT point{x, y};
    ::ClientToScreen(window, &point);
    INPUT down = wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN);
    INPUT up = wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP);
    ASSERT_EQ(::SendInput(1, &down, sizeof(INPUT)), 1u);
    ASSERT_EQ(::SendInput(1, &up, sizeof(INPUT)), 1u);
}

CLoopbackWebServer* g_web = nullptr;

class WebsiteWndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_web = new CLoopbackWebServer();
        g_web->Start();
    }
    static void TearDownTestSuite() {
        g_web->Stop();
        delete g_web;
        g_web = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(g_web->m_main, 0);
        ApplySkinSetChoice(ChooseSkinSet(0, 0, false));
        ApplyDpiRate(1.0f);
        g_wLangID = 0x409;
        g_nLanguageIndex = 1;
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        ::PathRemoveFileSpecW(path);
        m_skin = ::LoadLibraryExW((std::wstring(path) + L"\\Tapforge.exe").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(m_skin) << "Tapforge.exe is built beside the tests";
        SetSkinModule(m_skin);
        g_tszINIPath = std::wstring(path) + L"\\Tapforge.ini";

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = L"WebsiteWndTestHost";
        ::RegisterClassExW(&windowClass);
        m_host = ::CreateWindowExW(0, L"WebsiteWndTestHost", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                                   1100, 619, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        ::SetWindowLongPtrW(m_host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_state));
        ::SetForegroundWindow(m_host);
        ASSERT_TRUE(CreateMemoryDC(1100, 619, m_background, FALSE));
        ::PatBlt(m_background.Dc(), 0, 0, 1100, 619, BLACKNESS);
        m_window.m_FetchLimits.connectTimeoutMs = 2000;
        m_window.m_FetchLimits.receiveTimeoutMs = 2000;
        m_window.m_FetchLimits.totalTimeMs = 5000;
        m_window.m_tszIniDir = m_folder.Path();
    }
    void TearDown() override {
        if (m_host) ::DestroyWindow(m_host);
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
        Click(::GetDesktopWindow(), 5, 5);
        wine_support::PumpMessagesUntil([] { return false; }, 50);
    }
    void CreateWindowWithSites() {
        ASSERT_TRUE(m_window.Create(m_host, m_background.Dc(), 352, 173, 701, 348));
        m_window.LoadWebSiteInfo();
    }
    std::wstring Url(const std::wstring& path) const { return CLoopbackWebServer::Url(g_web->m_main, path); }
    CIniFile Favicon() const {
        CIniFile ini;
        ini.Load(m_folder / L"favicon.ini");
        return ini;
    }
    // Every site of the list has its fetched title.
    bool AllFetched() const {
        for (const launch::WEBSITE_ITEM& item : m_window.Sites().Items()) {
            if (item.szIcon.empty()) return false;
        }
        return true;
    }

    testing_support::ScratchFolder m_folder;
    // The UI thread's animation clock, as the program's main dialog has it.
    CWin32AnimationHeartbeat m_heartbeat;
    CAnimationHeartbeatScope m_heartbeatScope{m_heartbeat};
    HMODULE m_skin = nullptr;
    HWND m_host = nullptr;
    HostState m_state;
    CBitmapDC m_background;
    CWebsiteWnd m_window;
};

TEST_F(WebsiteWndTest, TypingAHostNameAddsTheSiteAndFetchesItsIcon) {
    CreateWindowWithSites();
    m_window.m_szUrl = Url(L"/no-charset/");
    m_window.UpdateUrl();
    // A click on the URL box's text opens its editor; the typed host has no scheme.
    Click(m_window.m_UrlEdit.GetSafeHwnd(), 60, 17);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_window.m_UrlEdit.m_PopupEdit.GetEditHwnd(); }));
    ::SetWindowTextW(m_window.m_UrlEdit.m_PopupEdit.GetEditHwnd(), L"");
    const std::wstring typed = L"127.0.0.1:" + std::to_wstring(g_web->m_main) + L"/icon-relative/";
    ASSERT_TRUE(wine_support::TypeText(typed));
    ASSERT_TRUE(PumpUntil([&] { return m_window.m_UrlEdit.m_PopupEdit.GetText() == typed; }));
    Click(m_host, 100, 500);  // leaving the box ends the edit
    ASSERT_TRUE(PumpUntil([&] { return m_window.Sites().Size() == 1; }));
    EXPECT_EQ(m_window.m_szUrl, L"http://" + typed);
    EXPECT_TRUE(m_window.m_bModified);
    EXPECT_TRUE(PumpUntil([&] { return m_state.modified == 1; }));
    // The icon arrives and the button shows the page's title.
    ASSERT_TRUE(PumpUntil([&] { return AllFetched(); }));
    const launch::WEBSITE_ITEM& site = m_window.Sites().Items()[0];
    EXPECT_EQ(site.szTitle, L"Relative");
    EXPECT_EQ(launch::ExtensionOfName(site.szIcon), L".png");
    EXPECT_FALSE(testing_support::ReadBytes(site.szIconPath).empty());
    EXPECT_STREQ(m_window.m_SiteButton[0].Label(), L"Relative");
    EXPECT_TRUE(m_window.m_SiteButton[0].IsEnabled());
    EXPECT_FALSE(m_window.m_SiteButton[1].IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return Favicon().GetString(L"WebSite", L"1_ico") == site.szIcon; }));
    CIniFile ini = Favicon();
    EXPECT_EQ(ini.GetString(L"WebSite", L"1_url"), L"http://" + typed);
    EXPECT_EQ(ini.GetString(L"WebSite", L"1_title"), L"Relative");

    // The same address again changes the key's address but not the list.
    m_window.m_szUrl.clear();
    m_window.UpdateUrl();
    Click(m_window.m_UrlEdit.GetSafeHwnd(), 60, 17);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_window.m_UrlEdit.m_PopupEdit.GetEditHwnd(); }));
    ::SetWindowTextW(m_window.m_UrlEdit.m_PopupEdit.GetEditHwnd(), L"");
    ASSERT_TRUE(wine_support::TypeText(L"HTTP://" + typed.substr(0, 9)));
    ASSERT_TRUE(PumpUntil([&] { return m_window.m_UrlEdit.m_PopupEdit.GetText().size() == 16; }));
    Click(m_host, 100, 500);
    ASSERT_TRUE(PumpUntil([&] { return m_window.Sites().Size() == 2; }));
    EXPECT_EQ(m_window.Sites().Items()[0].szUrl, L"http://HTTP://127.0.0.1");  // capitals get the scheme again
}

TEST_F(WebsiteWndTest, NinthSiteIsKeptButNotShownAndDeletingRenumbers) {
    CIniFile ini;
    ini.SetString(L"WebSite", L"Count", L"9");
    for (int k = 1; k <= 9; ++k) {
        ini.SetString(L"WebSite", std::to_wstring(k) + L"_url", Url(L"/meta-charset-utf8/?site=" + std::to_wstring(k)));
    }
    ASSERT_TRUE(ini.Save(m_folder / L"favicon.ini", CIniFile::Encoding::Utf16LE));
    CreateWindowWithSites();
    ASSERT_EQ(m_window.Sites().Size(), 9u);
    // Every site gets its icon again, a few fetches at a time; the stamp is written when the last ends.
    ASSERT_TRUE(PumpUntil([&] { return AllFetched(); }, 30000));
    for (int i = 0; i < CWebsiteWnd::kSiteButtons; ++i) EXPECT_TRUE(m_window.m_SiteButton[i].IsEnabled()) << i;
    EXPECT_EQ(m_window.Sites().Items()[8].szUrl, Url(L"/meta-charset-utf8/?site=1"));
    ASSERT_TRUE(
        PumpUntil([&] { return Favicon().GetString(L"WebSite", L"1_ico") == m_window.Sites().Items()[8].szIcon; }));
    ASSERT_TRUE(PumpUntil([&] { return Favicon().HasKey(L"WebSite", L"Timestamp"); }));

    // The delete button of site button 1 (the second newest, k = 8).
    const std::wstring deletedIcon = m_window.Sites().Items()[1].szIconPath;
    ASSERT_FALSE(testing_support::ReadBytes(deletedIcon).empty());
    HWND button = m_window.m_SiteButton[1].GetSafeHwnd();
    testing_support::LogCapture log;
    Click(button, 139 + 6, 3 + 7);
    ASSERT_TRUE(PumpUntil([&] { return m_window.Sites().Size() == 8; }));
    // The deletion plays over the hidden editor on a helper window, which goes at the end.
    auto helper = [&] { return ::FindWindowExW(m_host, nullptr, L"STATIC", L"AnimatedWnd"); };
    EXPECT_TRUE(helper() != nullptr || ::IsWindowVisible(m_window.GetSafeHwnd()) == FALSE)
        << text::EncodeUtf8(log.Text());
    ASSERT_TRUE(PumpUntil([&] { return helper() == nullptr && ::IsWindowVisible(m_window.GetSafeHwnd()); }, 5000));
    EXPECT_TRUE(::IsWindowEnabled(m_window.GetSafeHwnd()));
    EXPECT_TRUE(testing_support::ReadBytes(deletedIcon).empty());
    CIniFile after = Favicon();
    EXPECT_EQ(after.GetString(L"WebSite", L"Count"), L"8");
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(after.GetString(L"WebSite", std::to_wstring(k) + L"_url"),
                  Url(L"/meta-charset-utf8/?site=" + std::to_wstring(k)));
    }
    EXPECT_EQ(after.GetString(L"WebSite", L"8_url"), Url(L"/meta-charset-utf8/?site=9"));
    EXPECT_FALSE(after.HasKey(L"WebSite", L"9_url"));
    // The oldest site is now shown on the last button.
    EXPECT_EQ(m_window.Sites().Items()[7].szUrl, Url(L"/meta-charset-utf8/?site=1"));

    // A click on a site button selects it and makes its address the key's.
    Click(m_window.m_SiteButton[2].GetSafeHwnd(), 85, 70);
    ASSERT_TRUE(PumpUntil([&] { return m_window.SelectedButton() == 2; }));
    EXPECT_EQ(m_window.m_szUrl, m_window.Sites().Items()[2].szUrl);
    EXPECT_TRUE(m_window.m_SiteButton[2].IsFocused());
}

// The window is destroyed with one fetch's outcome posted to it and not yet handled, and another fetch still
// waiting for its page: both outcomes are freed and no icon file stays behind.
TEST_F(WebsiteWndTest, FetchesEndingAfterTheWindowIsGoneLeaveNothing) {
    CIniFile ini;
    ini.SetString(L"WebSite", L"Count", L"2");
    ini.SetString(L"WebSite", L"1_url", Url(L"/slow-page/"));
    ini.SetString(L"WebSite", L"2_url", Url(L"/icon-relative/"));
    ASSERT_TRUE(ini.Save(m_folder / L"favicon.ini", CIniFile::Encoding::Utf16LE));
    CreateWindowWithSites();
    const HWND window = m_window.GetSafeHwnd();
    // No message is handled from here on: the fast fetch's notice waits in the queue.
    MSG message;
    ASSERT_TRUE(wine_support::WaitUntil(
        [&] {
            return ::PeekMessageW(&message, window, CWebsiteWnd::WM_ICON_FETCHED, CWebsiteWnd::WM_ICON_FETCHED,
                                  PM_NOREMOVE) != FALSE;
        },
        kWaitMs));
    EXPECT_GT(CWebsiteWnd::PendingFetches(), 0u);
    ASSERT_TRUE(::DestroyWindow(window));
    ASSERT_TRUE(wine_support::WaitUntil([] { return CWebsiteWnd::PendingFetches() == 0; }, kWaitMs));
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((m_folder / L"favicon-*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << text::EncodeUtf8(found.cFileName);
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
}

}  // namespace
