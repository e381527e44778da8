#include "GalleryWebsitePage.h"

#include <objidl.h>
#include <gdiplus.h>
#include <wininet.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/launch/win32/WebsiteDeletionAnimation.h"
#include "ui/launch/win32/WebsiteWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

// The pages of the loopback server the sites point at (tests/wine/website_server.py).
const wchar_t* const kSitePaths[] = {
    L"/icon-relative/", L"/shortcut-absolute/", L"/both/", L"/both-ok/",           L"/charset-header/",
    L"/meta-equiv/",    L"/meta-charset-gbk/",  L"/gzip/", L"/meta-charset-utf8/",
};

// Draws at a point with no box or alignment, at size pixels.
void Caption(Gdiplus::Graphics& graphics, const std::wstring& text, float x, float y, float size) {
    std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(L"Segoe UI");
    if (!family) return;
    Gdiplus::Font font(family.get(), size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFFFFFFF)};
    graphics.DrawString(text.c_str(), -1, &font, Gdiplus::PointF(x, y), &brush);
}

}  // namespace

class CWebsitePage {
public:
    CProgramResources skin;
    CWebsiteWnd windows[4];
    std::wstring folders[4];
    // Built on windows[3], so the destructor resets it before any editor window is destroyed.
    std::unique_ptr<CWebsiteWndTBtnWebsiteDeletionAnimationSet> deletion;
    // The server process handle and the port it reported; port stays 0 when the server did not
    // report one.
    HANDLE server = nullptr;
    int port = 0;
    ~CWebsitePage() {
        deletion.reset();
        for (CWebsiteWnd& window : windows) {
            if (window.GetSafeHwnd()) ::DestroyWindow(window.GetSafeHwnd());
        }
        // Asks the server to stop by requesting /quit; the reply is ignored.
        if (port != 0) {
            HINTERNET session = ::InternetOpenW(L"gallery", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
            const std::wstring quit = L"http://127.0.0.1:" + std::to_wstring(port) + L"/quit";
            HINTERNET request = ::InternetOpenUrlW(session, quit.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
            if (request) ::InternetCloseHandle(request);
            if (session) ::InternetCloseHandle(session);
        }
        if (server) ::CloseHandle(server);
        // The module is unset before the skin member frees it.
        SetSkinModule(nullptr);
    }
    // Starts the loopback server; its main port, 0 when it does not come up within 15 s.
    int StartServer() {
        // The port file name carries this process id. The same path is read through the "Z:"
        // prefix by the Windows file calls below.
        const std::wstring portFile = L"/tmp/tapforge-gallery-ports-" + std::to_wstring(::GetCurrentProcessId());
        // Drops the first two characters of TF_SOURCE_ROOT.
        const std::wstring script = std::wstring(TF_SOURCE_ROOT).substr(2) + L"/tests/wine/website_server.py";
        // Process ids repeat between runs under Wine: a port file left by an earlier run must not be read.
        ::DeleteFileW((L"Z:" + portFile).c_str());
        // The script is given the port file and 120.
        std::wstring commandLine = L"/usr/bin/python3 \"" + script + L"\" \"" + portFile + L"\" 120";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        if (!::CreateProcessW(L"Z:\\usr\\bin\\python3", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process)) {
            return 0;
        }
        server = process.hProcess;
        ::CloseHandle(process.hThread);
        // Polls every 50 ms for up to 15 s. The first integer in the file is taken as the main
        // port, and the file is deleted once read.
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 15000; ::Sleep(50)) {
            std::ifstream in(std::filesystem::path(L"Z:" + portFile));
            int main = 0;
            if (in >> main) {
                in.close();
                ::DeleteFileW((L"Z:" + portFile).c_str());
                // Stores the port on the page, where the destructor checks it, and returns it.
                return port = main;
            }
        }
        return 0;
    }
};

void CWebsitePageDeleter::operator()(CWebsitePage* page) const { delete page; }

WebsitePagePtr ShowWebsitePage(HWND window, HDC pageDC, int width, int height, int header) {
    // The skin module and INI path are set before the server start, LoadControlSkin and the
    // editors, which draw from them.
    WebsitePagePtr page(new CWebsitePage);
    SetSkinModule(page->skin.Get());
    g_tszINIPath = ProgramFolder() + L"\\Tapforge.ini";
    const int port = page->StartServer();
    const float unit = static_cast<float>(height) / 1080.0f;
    // Each editor is 701 by 348 layout units, scaled.
    const int w = ScaleLayout(701), h = ScaleLayout(348);
    const int gap = static_cast<int>(24 * unit);
    // A two-by-two grid with gap on every side. Each row sits 26 units lower to leave room for its
    // caption, which is drawn 24 units above it. At 1080 rows (unit 1, gap 24), the first editor
    // is at (24, header + 50).
    const POINT places[4] = {{gap, header + gap + static_cast<int>(26 * unit)},
                             {gap * 2 + w, header + gap + static_cast<int>(26 * unit)},
                             {gap, header + gap * 2 + h + static_cast<int>(52 * unit)},
                             {gap * 2 + w, header + gap * 2 + h + static_cast<int>(52 * unit)}};
    // Both lower editors hold nine sites, since kSitePaths has nine entries and k - 1 runs from 0
    // to 8.
    const int counts[4] = {0, 3, 9, 9};
    const wchar_t* const titles[4] = {L"0 sites", L"3 sites, the newest selected",
                                      L"9 sites (the oldest kept, not shown)",
                                      L"deleting site 2: shrunk to half, the content after it at half"};
    {
        Gdiplus::Graphics graphics(pageDC);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        if (std::unique_ptr<Gdiplus::Bitmap> background = LoadControlSkin(L"MAIN_BG")) {
            for (const POINT& place : places) {  // the main window's stand-in under each editor
                // The same scaled part of MAIN_BG is drawn under each editor's place.
                graphics.DrawImage(background.get(), Gdiplus::Rect(place.x, place.y, w, h), ScaleLayout(352),
                                   ScaleLayout(173), w, h, Gdiplus::UnitPixel);
            }
        }
        Caption(
            graphics,
            text::Format(L"Skin set %ls   DPI rate %.2f   website editor with 0, 3 and 9 sites (the ninth kept, not "
                         L"shown)%ls",
                         g_tszSkinSet.c_str(), g_fDpiRateX, port ? L"" : L"   (no web server: no icons)"),
            8, 4 * unit, 18 * unit);
        for (int i = 0; i < 4; ++i) {
            Caption(graphics, titles[i], static_cast<float>(places[i].x), static_cast<float>(places[i].y) - 24 * unit,
                    16 * unit);
        }
    }
    // The window was painted before the captions were drawn into its picture.
    ::InvalidateRect(window, nullptr, FALSE);
    // The folders are named from this process id and the editor's index, inside the temporary
    // directory.
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    for (int i = 0; i < 4; ++i) {
        page->folders[i] =
            std::wstring(temp) + text::Format(L"tapforge-gallery-web-%lu-%d", ::GetCurrentProcessId(), i);
        ::CreateDirectoryW(page->folders[i].c_str(), nullptr);
        CIniFile ini;
        // The Count key, then one "<k>_url" key per site, numbered from 1, all under WebSite.
        ini.SetString(L"WebSite", L"Count", std::to_wstring(counts[i]));
        for (int k = 1; k <= counts[i]; ++k) {
            ini.SetString(L"WebSite", std::to_wstring(k) + L"_url",
                          L"http://127.0.0.1:" + std::to_wstring(port) + kSitePaths[k - 1]);
        }
        // Written UTF-16LE into the folder the editor is pointed at next.
        ini.Save(page->folders[i] + L"\\favicon.ini", CIniFile::Encoding::Utf16LE);
        CWebsiteWnd& editor = page->windows[i];
        editor.m_tszIniDir = page->folders[i];
        editor.m_FetchLimits.totalTimeMs = 8000;
        // An editor that fails to open is skipped; its folder stays, and the wait loop finds no
        // sites in it.
        if (!editor.Create(window, pageDC, places[i].x, places[i].y, w, h)) continue;
        // The URL box shows the last listed site, or stays empty for the editor with no sites.
        editor.m_szUrl = counts[i] ? L"http://127.0.0.1:" + std::to_wstring(port) + kSitePaths[counts[i] - 1] : L"";
        editor.UpdateUrl();
        editor.LoadWebSiteInfo();
    }
    // Every fetch ends within its bound; the page is shot once all have.
    const DWORD start = ::GetTickCount();
    // Pumps messages in 20 ms waits for up to 20 s. It stops once no site lacks an icon, or at
    // once when there is no server.
    while (::GetTickCount() - start < 20000) {
        bool busy = false;
        for (int i = 0; i < 4; ++i) {
            for (const launch::WEBSITE_ITEM& item : page->windows[i].Sites().Items()) busy |= item.szIcon.empty();
        }
        if (!busy || port == 0) break;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    // The last site button of the 3-site editor selected.
    if (page->windows[1].GetSafeHwnd()) {
        // Button 0 of the three-site editor is marked focused and redrawn.
        page->windows[1].m_SiteButton[0].SetFocused(true);
        page->windows[1].m_SiteButton[0].UpdateButton(FALSE, 0);
    }
    // The deletion of the second site caught half-way.
    CWebsiteWnd& deleting = page->windows[3];
    if (deleting.GetSafeHwnd()) {
        // The animation set covers site index 1, with the count capped at 8 shown buttons out of
        // the nine sites.
        page->deletion = std::make_unique<CWebsiteWndTBtnWebsiteDeletionAnimationSet>(
            deleting, page->windows[3].BackgroundDC(), 1,
            static_cast<int>(std::min<size_t>(deleting.Sites().Size(), 8)));
        // Shows one still frame at half of the shrink.
        page->deletion->ShowStill(0.5, 128);
    }
    return page;
}
