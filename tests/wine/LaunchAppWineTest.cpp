// Appsurvey and the application chooser under Wine: Appsurvey run for real against Start-menu shortcuts
// made in the prefix; the chooser's list worker (its Appsurvey command line and the refresh whatever the
// outcome); a tile chosen with real mouse input reported to the parent; icons drawn from real programs;
// the wheel scrolling the grid.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WineTestSupport.h"
#include "core/fileutil/FileUtil.h"
#include "core/applist/AppListFormat.h"
#include "core/ini/IniFile.h"
#include "platform/win32/Win32Owners.h"
#include "text/WideText.h"
#include "ui/launch/LaunchMessages.h"
#include "ui/launch/win32/LaunchappWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

using testing_support::ScratchFolder;

// Upper bound for each message-pumping wait in this file: 20 seconds, to cover Appsurvey starting
// as a separate process and the chooser loading icons.
constexpr DWORD kWaitMs = 20000;

// Builds the full path of a program in the system directory; for example, "notepad.exe" becomes
// the system folder, a backslash, then "notepad.exe".
std::wstring SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// Creates a .lnk file at link that points to target, through the shell's ShellLink COM object, so
// COM must be initialised on the calling thread first (see ComApartment). The && chain stops at
// the first failing step (SetPath, the IPersistFile query or Save), and each interface that was
// obtained is released whatever the outcome.
bool MakeShortcut(const std::wstring& link, const std::wstring& target) {
    IShellLinkW* shell = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&shell)))) {
        return false;
    }
    IPersistFile* file = nullptr;
    bool saved = SUCCEEDED(shell->SetPath(target.c_str())) &&
                 SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                 SUCCEEDED(file->Save(link.c_str(), TRUE));
    if (file) file->Release();
    shell->Release();
    return saved;
}

// Initialises a single-threaded COM apartment for the fixture's lifetime, so that MakeShortcut can
// create shell link objects, and uninitialises it in the destructor.
struct ComApartment {
    ComApartment() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { ::CoUninitialize(); }
};

// Start-menu shortcuts of the current user in a folder of their own, removed at the end.
class AppsurveyWineTest : public ::testing::Test {
protected:
    // Makes a folder of this process's own under the user's Programs menu, named with the process
    // id, plus a Nested subfolder, so Appsurvey meets shortcuts both at the top level and one
    // level deeper.
    void SetUp() override {
        wchar_t programs[MAX_PATH] = {};
        ASSERT_EQ(::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs), S_OK);
        m_menu = std::wstring(programs) + text::Format(L"\\Tapforge test %lu", ::GetCurrentProcessId());
        ASSERT_TRUE(::CreateDirectoryW(m_menu.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((m_menu + L"\\Nested").c_str(), nullptr));
    }
    // Clears Nested before the outer folder: the reverse of the order in which SetUp created them.
    void TearDown() override {
        RemoveFiles(m_menu + L"\\Nested", L"*.*", true);
        RemoveFiles(m_menu, L"*.*", true);
    }
    // Declared first, so COM is initialised before the other members and is uninitialised after
    // them.
    ComApartment m_com;
    ScratchFolder m_programs;  // programs the shortcuts lead to
    ScratchFolder m_ini;
    std::wstring m_menu;
};

// Five shortcuts: two to Game.exe (one of them nested), one to an uninstaller name, one whose
// target is deleted, and one with an accented name in Nested. Only one Game entry and the Éditeur
// entry may come back.
TEST_F(AppsurveyWineTest, ListsResolvedShortcutsAndSkipsBrokenUninstallersAndDuplicates) {
    const std::wstring game = m_programs / L"Game.exe";
    const std::wstring uninstaller = m_programs / L"unins000.exe";
    const std::wstring gone = m_programs / L"Gone.exe";
    // A program of its own: a shortcut of the prefix's Start menu to a system program would make this one a
    // duplicate.
    const std::wstring editor = m_programs / L"Editeur.exe";
    // Every target is a copy of notepad.exe, so each shortcut leads to a real executable; FALSE
    // lets a copy overwrite an existing file.
    for (const std::wstring& copy : {game, uninstaller, gone, editor}) {
        ASSERT_TRUE(::CopyFileW(SystemProgram(L"notepad.exe").c_str(), copy.c_str(), FALSE));
    }
    ASSERT_TRUE(MakeShortcut(m_menu + L"\\Tapforge Test Game.lnk", game));
    ASSERT_TRUE(MakeShortcut(m_menu + L"\\Nested\\Tapforge Test Game again.lnk", game));
    ASSERT_TRUE(MakeShortcut(m_menu + L"\\Tapforge Test Remove.lnk", uninstaller));
    ASSERT_TRUE(MakeShortcut(m_menu + L"\\Tapforge Test Gone.lnk", gone));
    ASSERT_TRUE(MakeShortcut(m_menu + L"\\Nested\\Tapforge Test \u00C9diteur.lnk", editor));
    ASSERT_TRUE(::DeleteFileW(gone.c_str()));  // the link is broken now

    // Appsurvey gets the quoted scratch folder as its command line and writes Desktoplist.ini and
    // AppList.ini there, which are read back below.
    const std::wstring appsurvey = testing_support::ProgramBesideTests(L"Appsurvey");
    ASSERT_TRUE(CreateNormalProcess(appsurvey.c_str(), (L"\"" + m_ini.Path() + L"\"").c_str(), 2));

    CIniFile desktop, store;
    ASSERT_TRUE(desktop.Load(m_ini / L"Desktoplist.ini"));
    ASSERT_TRUE(store.Load(m_ini / L"AppList.ini"));
    // The desktop list must be UTF-16LE, which keeps the É of the last shortcut intact.
    EXPECT_EQ(desktop.LoadedEncoding(), CIniFile::Encoding::Utf16LE);
    std::vector<std::wstring> ours;
    int gameEntries = 0;
    // The default of -1 makes a missing Count key fail the ASSERT_GT.
    const int count = desktop.GetInt(L"Desktop App", L"Count", -1);
    ASSERT_GT(count, 0);
    // Entries are numbered from 1, with keys such as "1_DisplayName" and "1_Path".
    for (int n = 1; n <= count; ++n) {
        const std::wstring name = desktop.GetString(L"Desktop App", text::Format(L"%d_DisplayName", n));
        const std::wstring path = desktop.GetString(L"Desktop App", text::Format(L"%d_Path", n));
        // Only names beginning with "Tapforge Test" are this test's; rfind at position 0 is a
        // prefix check, so the prefix's other Start-menu entries are ignored.
        if (name.rfind(L"Tapforge Test", 0) == 0) ours.push_back(name + L"=" + path);
        // Counted over every entry whatever its name, so a duplicate of Game.exe under any name
        // fails the check.
        if (text::EqualsIgnoreCase(path, game)) ++gameEntries;
    }
    EXPECT_EQ(gameEntries, 1) << "one entry per program";
    // Exactly two entries of ours: Game and Éditeur. The uninstaller and the broken shortcut are
    // left out.
    ASSERT_EQ(ours.size(), 2u);
    // Either Game shortcut name is accepted, because the test does not fix which of the two
    // duplicates is kept.
    EXPECT_TRUE(ours[0] == L"Tapforge Test Game=" + game || ours[0] == L"Tapforge Test Game again=" + game)
        << text::EncodeUtf8(ours[0]);
    // Compared ignoring case, so only the text matters, not the case of the path.
    EXPECT_TRUE(text::EqualsIgnoreCase(ours[1], L"Tapforge Test \u00C9diteur=" + editor)) << text::EncodeUtf8(ours[1]);
    // Wine has no applications folder: an empty store list, with its Time key.
    EXPECT_EQ(store.GetString(L"Metro App", L"Count"), L"0");
    EXPECT_TRUE(store.HasKey(L"Metro App", L"Time"));
}

struct Posted {
    UINT message;
    WPARAM wParam;
};

LRESULT CALLBACK ChooserHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* posted = reinterpret_cast<std::vector<Posted>*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (posted && message == WM_ACTION_MODIFIED) {
        posted->push_back({message, wParam});
        return 0;
    }
    // The main dialog hands wheel turns to the list window on top; the stand-in does the same.
    if (message == WM_MOUSEWHEEL) {
        // The chooser is found as a child by its window class. SendMessageW passes the chooser's
        // result straight back as the host's result.
        if (HWND chooser = ::FindWindowExW(window, nullptr, L"Tapforge Launch App Window", nullptr)) {
            return ::SendMessageW(chooser, message, wParam, lParam);
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A stand-in parent of the main dialog's size with the chooser at its place (1920_1080 set, rate 1.0).
class LaunchappWndTest : public ::testing::Test {
protected:
    // Fixes the skin set, a DPI rate of 1.0 and language 0x409 (English, United States), so tile
    // rectangles and pixel checks come out the same on every run.
    void SetUp() override {
        ApplySkinSetChoice(ChooseSkinSet(0, 0, false));
        ApplyDpiRate(1.0f);
        g_wLangID = 0x409;
        g_nLanguageIndex = 1;
        // The program's executable is loaded only as a data and image-resource file, for its skin
        // images; none of its code runs.
        m_skin = ::LoadLibraryExW(testing_support::ProgramBesideTests(L"Tapforge").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(m_skin);
        SetSkinModule(m_skin);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = ChooserHostProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = L"LaunchappWndTestHost";
        ::RegisterClassExW(&windowClass);
        // Host of 1100x619; CreateChooser places the chooser at 352,173 with a size of 701x348
        // inside it.
        m_host = ::CreateWindowExW(0, L"LaunchappWndTestHost", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                   1100, 619, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        ::SetWindowLongPtrW(m_host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_posted));
        ::SetForegroundWindow(m_host);
        // The black memory bitmap that the chooser is created over, the same size as the host.
        ASSERT_TRUE(CreateMemoryDC(1100, 619, m_background, FALSE));
        ::PatBlt(m_background.Dc(), 0, 0, 1100, 619, BLACKNESS);
    }
    // Releases the chooser before its parent window is destroyed, and detaches the skin module
    // before freeing it. It then sends a left-button release at screen point 1300,700, so no
    // button stays down and the pointer leaves the host for the next test.
    void TearDown() override {
        m_wnd.Release();
        if (m_host) ::DestroyWindow(m_host);
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
        INPUT input = wine_support::AbsoluteMouseInput(POINT{1300, 700}, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP);
        ::SendInput(1, &input, sizeof(INPUT));
    }
    void CreateChooser() { ASSERT_TRUE(m_wnd.Create(m_host, m_background.Dc(), 352, 173, 701, 348)); }
    // Writes Desktoplist.ini in the layout Appsurvey produces, encoded as UTF-16LE; for example,
    // two apps give Count=2 plus 1_Path, 1_DisplayName, 2_Path and 2_DisplayName.
    void WriteDesktopList(const std::vector<std::pair<std::wstring, std::wstring>>& apps) {
        CIniFile ini;
        ini.SetString(L"Desktop App", L"Count", text::Format(L"%d", static_cast<int>(apps.size())));
        for (size_t k = 0; k < apps.size(); ++k) {
            ini.SetString(L"Desktop App", text::Format(L"%d_Path", static_cast<int>(k + 1)), apps[k].first);
            ini.SetString(L"Desktop App", text::Format(L"%d_DisplayName", static_cast<int>(k + 1)), apps[k].second);
        }
        ASSERT_TRUE(ini.Save(m_ini / L"Desktoplist.ini", CIniFile::Encoding::Utf16LE));
    }
    // Points the chooser at the scratch folder, posts WM_REFRESHLIST, then pumps this thread's
    // messages until the list holds expectedTiles entries, failing after kWaitMs.
    void Refresh(size_t expectedTiles) {
        m_wnd.SetIniDir(m_ini.Path());
        ::PostMessageW(m_wnd.GetSafeHwnd(), WM_REFRESHLIST, 0, 0);
        ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return m_wnd.AppList().size() == expectedTiles; }, kWaitMs));
    }
    // Presses and releases the left button at the centre of a tile, converted from chooser client
    // to screen coordinates; each event also moves the pointer there.
    void Click(int index) {
        const RECT rect = m_wnd.TileRect(index);
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(m_wnd.GetSafeHwnd(), &point);
        INPUT inputs[2] = {wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN),
                           wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP)};
        ASSERT_EQ(::SendInput(2, inputs, sizeof(INPUT)), 2u);
    }

    // Declared first and therefore destroyed last, after the chooser that draws with it.
    CGdiplusSession m_gdiplus;
    HMODULE m_skin = nullptr;
    HWND m_host = nullptr;
    // Filled by ChooserHostProc through the host's GWLP_USERDATA; the host is destroyed in
    // TearDown, while this vector still exists.
    std::vector<Posted> m_posted;
    CBitmapDC m_background;
    ScratchFolder m_ini;
    // Declared last and therefore destroyed first, although TearDown already releases it.
    CLaunchappWnd m_wnd;
};

// Runs two cases: arg_echo, which writes its arguments to the file named by TAPFORGE_ARGECHO_OUT,
// and a program that does not exist. In both cases the chooser must still load the Notepad list
// written beforehand.
TEST_F(LaunchappWndTest, WorkerRunsAppsurveyWithTheQuotedFolderAndRefreshesWhateverTheOutcome) {
    ScratchFolder echo;
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_OUT", echo / L"args.txt");
    WriteDesktopList({{SystemProgram(L"notepad.exe"), L"Notepad"}});
    struct Case {
        const wchar_t* program;  // null: a program that does not exist
        bool echoed;
    } const cases[] = {{L"arg_echo", true}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echoed);
        ::DeleteFileW((echo / L"args.txt").c_str());
        // A new chooser for each case, so that the "empty until the worker ends" check holds every
        // time.
        CLaunchappWnd chooser;
        ASSERT_TRUE(chooser.Create(m_host, m_background.Dc(), 352, 173, 701, 348));
        chooser.SetIniDir(m_ini.Path());
        EXPECT_TRUE(chooser.AppList().empty()) << "empty until the worker ends";
        // Missing.exe is never created in the scratch folder, so starting it fails.
        chooser.StartRefreshWith(c.program ? testing_support::ProgramBesideTests(c.program) : m_ini / L"Missing.exe");
        // One tile either way: the list comes from the Desktoplist.ini written above, whether or
        // not the program ran.
        ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return chooser.AppList().size() == 1; }, kWaitMs));
        // Wine has no update log, so the store list is never current: no " 1".
        EXPECT_EQ(chooser.LastAppsurveyArguments(), L"\"" + m_ini.Path() + L"\"");
        if (c.echoed) {
            // arg_echo receives the folder without its quotes and writes each argument on its own
            // line.
            EXPECT_EQ(testing_support::ReadBytes(echo / L"args.txt"), text::EncodeUtf8(m_ini.Path()) + "\n");
        }
    }
    // Clears the variable so later tests run without it.
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_OUT", L"");
}

// When a store list's Time and TimeExact match the current update-log time, the worker adds a
// second argument, "1".
TEST_F(LaunchappWndTest, WorkerAddsOneWhenTheStoreListBelongsToTheUpdateLog) {
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    // Creates the update log in the prefix's Windows folder, then reads its time back through
    // CurrentUpdateLogTime.
    const std::wstring folder = std::wstring(windows) + L"\\SoftwareDistribution";
    const std::wstring log = folder + L"\\ReportingEvents.log";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    testing_support::WriteBytes(log, "update");
    // Taken after the log is written, so the stamps stored below match the log as it stands.
    const std::optional<StampTime> now = CurrentUpdateLogTime();
    ASSERT_TRUE(now.has_value());
    CIniFile store;
    store.SetString(L"Metro App", L"Count", L"0");
    store.SetString(L"Metro App", L"Time", FormatTimeStamp(*now));
    store.SetString(L"Metro App", L"TimeExact", FormatExactTimeStamp(*now));
    ASSERT_TRUE(store.Save(m_ini / L"AppList.ini", CIniFile::Encoding::Utf16LE));
    WriteDesktopList({{SystemProgram(L"notepad.exe"), L"Notepad"}});
    ScratchFolder echo;
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_OUT", echo / L"args.txt");
    CreateChooser();
    m_wnd.SetIniDir(m_ini.Path());
    m_wnd.StartRefreshWith(testing_support::ProgramBesideTests(L"arg_echo"));
    // The result is kept instead of asserted, so that the variable and the log are cleared below
    // even on a timeout; an ASSERT would return at once.
    const bool refreshed = wine_support::PumpMessagesUntil([&] { return m_wnd.AppList().size() == 1; }, kWaitMs);
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_OUT", L"");
    ::DeleteFileW(log.c_str());
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(m_wnd.LastAppsurveyArguments(), L"\"" + m_ini.Path() + L"\" 1");
    // Two arguments, one per line: the unquoted folder and "1".
    EXPECT_EQ(testing_support::ReadBytes(echo / L"args.txt"), text::EncodeUtf8(m_ini.Path()) + "\n1\n");
}

TEST_F(LaunchappWndTest, ClickingATileReportsItsPathAndNameOnlyWhenTheTargetChanges) {
    const std::wstring notepad = SystemProgram(L"notepad.exe");
    const std::wstring regedit = SystemProgram(L"regedit.exe");
    WriteDesktopList({{notepad, L"Notepad"}, {regedit, L"Registry"}});
    CreateChooser();
    // Sets Notepad as the current target, so tile 0 has the focus after the refresh.
    m_wnd.SetLaunchApp(notepad, L"Notepad");
    Refresh(2);
    ASSERT_EQ(m_wnd.FocusTile(), 0);
    Click(0);  // the current target: nothing to report
    Click(1);
    // Waits for the report from the second click.
    ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return !m_posted.empty(); }, kWaitMs));
    // Not asserted here; the focus is checked after the other results.
    wine_support::PumpMessagesUntil([&] { return m_wnd.FocusTile() == 1; }, kWaitMs);
    // Exactly one report: the click on the current target posted nothing.
    ASSERT_EQ(m_posted.size(), 1u);
    EXPECT_EQ(m_posted[0].wParam, reinterpret_cast<WPARAM>(m_wnd.GetSafeHwnd()));
    EXPECT_EQ(m_wnd.GetLaunchPath(), regedit);
    EXPECT_EQ(m_wnd.GetDisplayName(), L"Registry");
    EXPECT_EQ(m_wnd.FocusTile(), 1);
    EXPECT_TRUE(m_wnd.IsModified());
}

// The pixels of a tile's icon square as the screen shows it (above the name text).
std::vector<COLORREF> IconPixels(HWND window, const RECT& tile) {
    // Reads the screen through the window's DC: a 32x29 square, x from left+22 to left+53 and y
    // from top+15 to top+43, which is 928 pixels.
    const CWindowDC dc(window);
    std::vector<COLORREF> pixels;
    for (int y = tile.top + 15; y < tile.top + 44; ++y) {
        for (int x = tile.left + 22; x < tile.left + 54; ++x) pixels.push_back(::GetPixel(dc.Get(), x, y));
    }
    return pixels;
}

// Takes the vector by value, so sorting leaves the caller's copy as it was; sort plus unique
// counts distinct values, so {red, blue, red} gives 2.
size_t DistinctColours(std::vector<COLORREF> pixels) {
    std::sort(pixels.begin(), pixels.end());
    return static_cast<size_t>(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
}

// The third entry points at a file that does not exist, so its tile cannot show a program icon.
TEST_F(LaunchappWndTest, DesktopTilesShowTheIconsOfTheirPrograms) {
    WriteDesktopList({{SystemProgram(L"notepad.exe"), L"Notepad"},
                      {SystemProgram(L"winecfg.exe"), L"Settings"},
                      {m_ini / L"Missing.exe", L"Missing"}});
    CreateChooser();
    Refresh(3);
    // Waits until every icon has loaded; UpdateWindow then handles the pending paint, so GetPixel
    // sees the icons.
    ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return m_wnd.IconsComplete(); }, kWaitMs));
    ::UpdateWindow(m_wnd.GetSafeHwnd());
    const std::vector<COLORREF> notepad = IconPixels(m_wnd.GetSafeHwnd(), m_wnd.TileRect(0));
    const std::vector<COLORREF> settings = IconPixels(m_wnd.GetSafeHwnd(), m_wnd.TileRect(1));
    const std::vector<COLORREF> missing = IconPixels(m_wnd.GetSafeHwnd(), m_wnd.TileRect(2));
    // More than four distinct colours shows a picture rather than a plain fill.
    EXPECT_GT(DistinctColours(notepad), 4u);
    EXPECT_GT(DistinctColours(settings), 4u);
    EXPECT_NE(notepad, settings) << "each program's own icon";
    EXPECT_NE(notepad, missing);
}

// The pixels of a whole tile as the screen shows it.
std::vector<COLORREF> TilePixels(HWND window, const RECT& tile) {
    const CWindowDC dc(window);
    std::vector<COLORREF> pixels;
    for (int y = tile.top; y < tile.bottom; ++y) {
        for (int x = tile.left; x < tile.right; ++x) pixels.push_back(::GetPixel(dc.Get(), x, y));
    }
    return pixels;
}

// A key whose application is on no tile shows no tile selected and keeps its path; a key whose application
// is on a tile shows that one selected.
TEST_F(LaunchappWndTest, AKeyWhoseApplicationIsOnNoTileShowsNoTileSelected) {
    const std::wstring notepad = SystemProgram(L"notepad.exe");
    // A path that appears on no tile; it is only stored, never opened.
    const std::wstring elsewhere = L"D:\\Games\\Game.exe";
    WriteDesktopList({{notepad, L"Notepad"}, {SystemProgram(L"regedit.exe"), L"Registry"}});
    CreateChooser();
    m_wnd.SetLaunchApp(elsewhere, L"Game");
    Refresh(2);
    ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return m_wnd.IconsComplete(); }, kWaitMs));
    ::UpdateWindow(m_wnd.GetSafeHwnd());
    // -1: no tile has the focus, because the key's program is on no tile.
    EXPECT_EQ(m_wnd.FocusTile(), -1);
    // The look of tile 0 unselected, kept as the reference for the checks below.
    const std::vector<COLORREF> plain = TilePixels(m_wnd.GetSafeHwnd(), m_wnd.TileRect(0));

    m_wnd.SetLaunchApp(notepad, L"Notepad");
    // After SetLaunchApp, UpdateAppEdit is what brings FocusTile and the drawing into line with
    // the new key.
    m_wnd.UpdateAppEdit();
    ::UpdateWindow(m_wnd.GetSafeHwnd());
    EXPECT_EQ(m_wnd.FocusTile(), 0);
    EXPECT_NE(TilePixels(m_wnd.GetSafeHwnd(), m_wnd.TileRect(0)), plain) << "the key's tile is shown selected";

    m_wnd.SetLaunchApp(elsewhere, L"Game");
    m_wnd.UpdateAppEdit();
    ::UpdateWindow(m_wnd.GetSafeHwnd());
    EXPECT_EQ(m_wnd.FocusTile(), -1);
    EXPECT_EQ(TilePixels(m_wnd.GetSafeHwnd(), m_wnd.TileRect(0)), plain) << "no tile shown selected";
    EXPECT_EQ(m_wnd.GetLaunchPath(), elsewhere);
    EXPECT_EQ(m_wnd.GetDisplayName(), L"Game");
    // Changes made through SetLaunchApp count neither as a user's choice nor as a modification,
    // and they post nothing to the parent.
    EXPECT_FALSE(m_wnd.IsModified());
    EXPECT_TRUE(m_posted.empty());
}

// Real wheel turns over the grid: each notch back moves the view down a row, two notches in one turn move
// two, the view stops at the last rows, and turning forward comes back; what the screen shows follows.
TEST_F(LaunchappWndTest, WheelOverTheGridScrollsARowPerNotch) {
    // 40 tiles at 8 per row (see FirstRow() * 8 below) give five rows.
    std::vector<std::pair<std::wstring, std::wstring>> apps;
    for (int k = 0; k < 40; ++k) apps.push_back({SystemProgram(L"notepad.exe"), text::Format(L"App %d", k)});
    WriteDesktopList(apps);  // five rows: the first visible row goes from 0 to 2
    CreateChooser();
    Refresh(40);
    // Waits until the whole strip is drawn, so a scrolled view shows real captions.
    ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return m_wnd.StripComplete(); }, kWaitMs));
    RECT tile = m_wnd.TileRect(0);
    POINT over{(tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2};
    ::ClientToScreen(m_wnd.GetSafeHwnd(), &over);
    // The pointer must be over the grid, because SendInput wheel events go to the window under the
    // pointer.
    ASSERT_TRUE(wine_support::MoveMouseTo(over));
    // A wheel event at the pointer's current place; a negative delta turns the wheel back, stored
    // through the two's-complement cast into mouseData.
    auto turn = [](int delta) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_WHEEL;
        input.mi.mouseData = static_cast<DWORD>(delta);
        return ::SendInput(1, &input, sizeof(INPUT)) == 1;
    };
    auto captionPixels = [&] {  // the top row's caption as the screen shows it
        const CWindowDC dc(m_wnd.GetSafeHwnd());
        // The first tile of the top visible row; its caption is read 60x29 pixels from offset
        // 8,46.
        const RECT top = m_wnd.TileRect(m_wnd.FirstRow() * 8);
        std::vector<COLORREF> pixels;
        for (int y = top.top + 46; y < top.top + 75; ++y) {
            for (int x = top.left + 8; x < top.left + 68; ++x) pixels.push_back(::GetPixel(dc.Get(), x, y));
        }
        return pixels;
    };
    const std::vector<COLORREF> before = captionPixels();
    struct Step {
        int delta;
        int firstRow;
    } const steps[] = {{WHEEL_DELTA, 0}, {-WHEEL_DELTA, 1}, {-2 * WHEEL_DELTA, 2}, {-WHEEL_DELTA, 2}, {WHEEL_DELTA, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.delta);
        ASSERT_TRUE(turn(step.delta));
        // Input is handled in order: a turn that must not move the view is proven handled by the next one.
        ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return m_wnd.FirstRow() == step.firstRow; }, kWaitMs));
    }
    // Row 1 holds App 8 to App 15, not App 0 to App 7, so the top caption must look different.
    EXPECT_NE(captionPixels(), before) << "row 1 on top shows other names than row 0";
}

}  // namespace
