/*
 * Builds the gallery page that shows the application chooser with four list sizes. ShowLaunchPage
 * draws a caption into the page and the dialog's background into an offscreen bitmap. For each
 * count in kCounts it writes an AppList.ini and a Desktoplist.ini into a fresh temporary folder
 * with WriteLists. It then creates a chooser inside a holder window that is sized like the dialog
 * but clipped to the chooser's rectangle. Each chooser reads its folder through SetIniDir and
 * PrepareData, then gets its focus, hover or paging state. CLaunchPage keeps the skin, choosers
 * and folders alive; when destroyed it releases the choosers, deletes the files and folders, and
 * clears the skin module.
 */
#include "GalleryLaunchPage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/launch/LaunchMessages.h"
#include "ui/launch/win32/LaunchappWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

// One entry per chooser, in page order: kCounts[i] is the list size behind choosers[i] and
// folders[i], and the values 17 and 40 also select the extra state ShowLaunchPage applies.
const int kCounts[] = {0, 1, 17, 40};

struct Program {
    const wchar_t* file;  // in the system folder
    const wchar_t* name;
};
// WriteLists cycles through these 18 programs for desktop entries, so any list needing more than
// 18 repeats them with a number added to the name.
const Program kPrograms[] = {
    {L"notepad.exe", L"Notepad"},
    {L"regedit.exe", L"Registry Editor"},
    {L"winecfg.exe", L"Settings"},
    {L"cmd.exe", L"Command Prompt"},
    {L"taskmgr.exe", L"Task Manager"},
    {L"write.exe", L"WordPad"},
    {L"msiexec.exe", L"Installer"},
    {L"control.exe", L"Control Panel"},
    {L"wordpad.exe", L"Write"},
    {L"winemine.exe", L"Mines"},
    {L"explorer.exe", L"Explorer"},
    {L"iexplore.exe", L"Web Browser"},
    {L"clock.exe", L"\u0627\u0644\u0633\u0627\u0639\u0629 \u0627\u0644\u0631\u0642\u0645\u064A\u0629"},
    {L"oleview.exe", L"Object Viewer"},
    {L"wineboot.exe", L"Restart"},
    {L"winhlp32.exe", L"Help Viewer"},
    {L"hh.exe", L"HTML Help"},
    {L"xcopy.exe", L"Dateiverwaltungsprogramm"},
};

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

// Writes the two lists of count applications into folder: the program's own entry, two store tiles with
// the skin's pictures as icons (blue, and white with dark text), then programs of the system folder.
void WriteLists(const std::wstring& folder, int count) {
    // Entries are numbered from 1 within each section, so the Nth desktop entry is stored as
    // N_Path and N_DisplayName, and Count is written only after every entry is in.
    CIniFile store, desktop;
    int storeCount = 0, desktopCount = 0;
    auto addDesktop = [&](const std::wstring& path, const std::wstring& name) {
        ++desktopCount;
        desktop.SetString(L"Desktop App", text::Format(L"%d_Path", desktopCount), path);
        desktop.SetString(L"Desktop App", text::Format(L"%d_DisplayName", desktopCount), name);
    };
    auto addStore = [&](const wchar_t* name, const wchar_t* colour, const wchar_t* icon) {
        ++storeCount;
        store.SetString(L"Metro App", text::Format(L"%d_AppMUIName", storeCount), name);
        store.SetString(L"Metro App", text::Format(L"%d_AppModelID", storeCount),
                        text::Format(L"Gallery.%ls!App", name));
        store.SetString(L"Metro App", text::Format(L"%d_IconLocation", storeCount),
                        std::wstring(TF_SOURCE_ROOT) + L"\\resources\\skin\\1920_1080\\" + icon);
        store.SetString(L"Metro App", text::Format(L"%d_BackgroundColor", storeCount), colour);
    };
    // Traced per count: 0 gives no entries, 1 gives Notepad alone, 17 gives 2 store tiles, the own
    // entry and 14 system programs (17 in all), and 40 gives 2 store tiles, the own entry and 37
    // programs.
    int left = count;
    if (left >= 17) {
        addStore(L"Weather", L"#0078D7", L"DEFAULT_ICON.png");
        addStore(L"Photos", L"#FFFFFF", L"DEFAULT_ICON.png");
        left -= 2;
    }
    // The own entry needs a count of at least 17 and more than one slot left, so the two small
    // lists hold only system programs.
    if (left > 1 && count >= 17) {
        addDesktop(ProgramFolder() + L"\\Tapforge.exe", L"Tavik Tapforge");
        --left;
    }
    const std::wstring system = SystemFolder();
    // Once k passes the table, the name gets a round number: with 18 programs, k = 20 gives
    // "Settings 2" and k = 36 gives "Notepad 3".
    for (int k = 0; k < left; ++k) {
        const Program& program = kPrograms[k % std::size(kPrograms)];
        const std::wstring name =
            k < static_cast<int>(std::size(kPrograms))
                ? std::wstring(program.name)
                : text::Format(L"%ls %d", program.name, k / static_cast<int>(std::size(kPrograms)) + 1);
        addDesktop(system + L"\\" + program.file, name);
    }
    store.SetString(L"Metro App", L"Count", text::Format(L"%d", storeCount));
    desktop.SetString(L"Desktop App", L"Count", text::Format(L"%d", desktopCount));
    // Both files are written as UTF-16LE, so the non-ASCII names in kPrograms are kept as written.
    store.Save(folder + L"\\AppList.ini", CIniFile::Encoding::Utf16LE);
    desktop.Save(folder + L"\\Desktoplist.ini", CIniFile::Encoding::Utf16LE);
}

// The holder only carries a chooser and its window region hides the rest, so it erases nothing and
// just validates on WM_PAINT.
LRESULT CALLBACK LaunchHolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        ::BeginPaint(window, &paint);
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Owns what the page's windows rely on. The destructor releases the choosers and deletes both list
// files before removing each folder, since RemoveDirectoryW only removes an empty folder. It
// clears the module that ShowLaunchPage passed to SetSkinModule before the skin member is
// destroyed.
class CLaunchPage {
public:
    CProgramResources skin;
    CLaunchappWnd choosers[4];
    std::wstring folders[4];
    ~CLaunchPage() {
        for (CLaunchappWnd& chooser : choosers) chooser.Release();
        for (const std::wstring& folder : folders) {
            ::DeleteFileW((folder + L"\\AppList.ini").c_str());
            ::DeleteFileW((folder + L"\\Desktoplist.ini").c_str());
            ::RemoveDirectoryW(folder.c_str());
        }
        SetSkinModule(nullptr);
    }
};

void CLaunchPageDeleter::operator()(CLaunchPage* page) const { delete page; }

LaunchPagePtr ShowLaunchPage(HWND window, HDC pageDC, int width, int height, int header) {
    LaunchPagePtr page(new CLaunchPage);
    // The skin module is installed first, ahead of every skin picture loaded below and the
    // choosers' creation.
    SetSkinModule(page->skin.Get());
    g_tszINIPath = ProgramFolder() + L"\\Tapforge.ini";

    const int mainWidth = ScaleLayout(1100), mainHeight = ScaleLayout(619);
    const int wndX = ScaleLayout(352), wndY = ScaleLayout(173);
    const int wndWidth = ScaleLayout(kAppWndWidth), wndHeight = ScaleLayout(kAppWndHeight);
    const int gap = ScaleLayout(10);
    // The main background as the dialog shows it: the choosers copy their part of it.
    CBitmapDC mainBack;
    CreateMemoryDC(mainWidth, mainHeight, mainBack, TRUE);
    // Text scales with page height against 1080: on a 2160-pixel page unit is 2, so the caption
    // font is 36 pixels and its top sits 8 pixels down.
    const float unit = static_cast<float>(height) / 1080.0f;
    {
        Gdiplus::Graphics graphics(mainBack.Dc());
        if (std::unique_ptr<Gdiplus::Bitmap> background = LoadControlSkin(L"MAIN_BG")) {
            graphics.DrawImage(background.get(), 0, 0, mainWidth, mainHeight);
        }
        Gdiplus::Graphics pageGraphics(pageDC);
        pageGraphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(L"Segoe UI");
        if (family) {
            Gdiplus::Font font(family.get(), 18 * unit, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFFFFFFF)};
            const std::wstring caption = text::Format(
                L"Skin set %ls   DPI rate %.2f   application chooser with 0, 1, 17 (focus on tile 3, "
                L"hover on tile 6) and 40 applications (paged down to the last rows)",
                g_tszSkinSet.c_str(), g_fDpiRateX);
            pageGraphics.DrawString(caption.c_str(), -1, &font, Gdiplus::PointF(8, 4 * unit), &brush);
        }
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = LaunchHolderProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Tapforge Gallery Launch Holder";
    ::RegisterClassExW(&windowClass);

    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    for (int i = 0; i < 4; ++i) {
        // GetTempPathW's result ends in a backslash, so the name is appended directly; the process
        // id and index keep runs and choosers apart, as in "Tapforge gallery 1234-2".
        page->folders[i] = text::Format(L"%lsTapforge gallery %lu-%d", temp, ::GetCurrentProcessId(), i);
        ::CreateDirectoryW(page->folders[i].c_str(), nullptr);
        WriteLists(page->folders[i], kCounts[i]);
        // A holder of the chooser's size, showing the dialog's background at the chooser's place.
        const int x = (i % 2) * (wndWidth + gap) + gap, y = header + (i / 2) * (wndHeight + gap) + gap;
        // A chooser that does not fit is skipped, but its folder and lists already exist and the
        // destructor still removes them.
        if (x + wndWidth > width || y + wndHeight > height) continue;
        HWND holder =
            ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x - wndX,
                              y - wndY, mainWidth, mainHeight, window, nullptr, windowClass.hInstance, nullptr);
        // The region is in the holder's own coordinates, so only the chooser's rectangle of the
        // dialog-sized holder shows.
        HRGN visible = ::CreateRectRgn(wndX, wndY, wndX + wndWidth, wndY + wndHeight);
        ::SetWindowRgn(holder, visible, FALSE);
        CLaunchappWnd& chooser = page->choosers[i];
        // The chooser gets mainBack as its background, so it takes its part of the dialog picture
        // rather than the page.
        chooser.Create(holder, mainBack.Dc(), wndX, wndY, wndWidth, wndHeight);
        chooser.SetIniDir(page->folders[i]);
        chooser.PrepareData();
        const std::vector<APP_LIST_ITEM>& apps = chooser.AppList();
        // The 17-item list focuses apps[3], any other non-empty list focuses its last application,
        // and an empty list sets none.
        if (kCounts[i] == 17 && apps.size() > 3) {
            chooser.SetLaunchApp(LaunchPathOf(apps[3]), TileNameOf(apps[3]));
        } else if (!apps.empty()) {
            chooser.SetLaunchApp(LaunchPathOf(apps.back()), TileNameOf(apps.back()));
        }
        chooser.UpdateAppEdit();
        if (kCounts[i] == 17) chooser.ShowHover(6);
        // The main dialog routes the page keys: the longest list is paged down to its last rows.
        if (kCounts[i] == 40) {
            for (int page = 0; page < 2; ++page) ::SendMessageW(chooser.GetSafeHwnd(), WM_SCROLL_PAGEDOWN, 0, 0);
        }
    }
    ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return page;
}
