// The profile management window as a person uses it, under Wine against the simulated keyboard: opened
// from the main window's down arrow and closed with its up arrow, rows added and renamed, dragged past the
// seven shown with the list scrolling by itself, deleted after the question, profiles imported (a good and a
// refused file) and exported through the file dialogs' scripted answers, and the standard open dialog
// itself. What is checked is what the user would see or find: the rows and tabs on screen, Profile.ini and
// the profile files, the broadcast other programs hear, and a keyboard that was never written to.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <vector>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "app/StartupState.h"
#include "core/ini/IniFile.h"
#include "core/profile/ProfileBroadcasts.h"
#include "core/profile/ProfileStore.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32Owners.h"
#include "text/WideText.h"
#include "ui/main/ProfileWndRules.h"
#include "ui/main/win32/ProfileFileDialogs.h"
#include "ui/main/win32/ProfileWnd.h"
#include "ui/main/win32/ProfileWndAnimations.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"

namespace {

using wine_support::CloseEditors;
using wine_support::WaitUntil;
namespace pw = profile_wnd;

constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kStepTimeoutMs = 10000;

PROFILE_RECORD LetteredProfile(int n) {
    PROFILE_RECORD profile;
    profile.tszIni = text::Format(L"Profile-2026121300000000%02d", n);
    profile.tszName = text::Format(L"Profile %c", static_cast<wchar_t>(L'A' + n - 1));
    profile.dwIndex = static_cast<uint32_t>(n);
    for (auto& key : profile.stKey) key.nKeyType = KEYTYPE_MACRO;
    return profile;
}

// Profiles A, B, ... in both folders with the same stamp, number `applied` applied; names, where given,
// replace the first ones' names.
void WriteProfiles(int count, int applied, const std::vector<std::wstring>& names = {}) {
    const IniFolders folders = SystemIniFolders();
    for (const std::wstring& folder : {folders.user, folders.global}) {
        platform::CreateFolderChain(folder);
        // Files of earlier runs would count as other profiles' files.
        testing_support::RemoveTree(folder);
        platform::CreateFolderChain(folder);
        CProfileStore store(folders);
        store.m_tszIniDir = folder;
        std::vector<ProfileIndexEntry> entries;
        for (int n = 1; n <= count; ++n) {
            PROFILE_RECORD profile = LetteredProfile(n);
            if (static_cast<size_t>(n) <= names.size()) profile.tszName = names[static_cast<size_t>(n) - 1];
            entries.push_back({profile.tszIni, profile.tszName});
            ASSERT_TRUE(store.SaveProfileIni(profile));
        }
        ASSERT_TRUE(RewriteProfileIndex(folder, entries, applied, 1000));
    }
}

std::wstring UserIni(const std::wstring& name) { return SystemIniFolders().user + L"\\" + name; }

// The display names of Profile.ini in order.
std::vector<std::wstring> IndexNames() {
    CIniFile index;
    index.Load(UserIni(L"Profile.ini"));
    std::vector<std::wstring> names;
    const int count = static_cast<int>(index.GetInt(L"Profile", L"Count", 0));
    for (int n = 1; n <= count; ++n) names.push_back(index.GetString(L"Profile", text::Format(L"%d_Display", n), L""));
    return names;
}

std::vector<std::wstring> Lettered(const wchar_t* letters) {
    std::vector<std::wstring> names;
    for (const wchar_t* l = letters; *l; ++l) names.push_back(std::wstring(L"Profile ") + *l);
    return names;
}

// A hidden top-level window of the test that counts the profile-list broadcasts.
class BroadcastListener {
public:
    BroadcastListener() {
        s_message = ::RegisterWindowMessageW(WM_PROFILEMODIFY_MESSAGE_NAME);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &Proc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ProfileWndTestListener";
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     windowClass.hInstance, nullptr);
        s_listChanges = 0;
    }
    ~BroadcastListener() { ::DestroyWindow(m_window); }
    int ListChanges() const {
        wine_support::PumpMessagesUntil([] { return false; }, 0);
        return s_listChanges;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == s_message && message != 0 && wParam == kProfileListChanged) ++s_listChanges;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    static inline UINT s_message = 0;
    static inline int s_listChanges = 0;
    HWND m_window = nullptr;
};

// The file dialogs answered from a folder for the life of the object.
class ScriptedFileDialogs {
public:
    explicit ScriptedFileDialogs(const std::vector<std::wstring>& answers) {
        std::string text;
        for (const std::wstring& answer : answers) text += text::EncodeUtf8(answer) + "\n";
        testing_support::WriteBytes(m_folder / L"answers.txt", text);
        testing_support::SetEnvironment("TAPFORGE_FILE_DIALOG_ANSWERS", m_folder.Path());
    }
    ~ScriptedFileDialogs() { testing_support::SetEnvironment("TAPFORGE_FILE_DIALOG_ANSWERS", L""); }
    std::vector<std::wstring> Asked() const {
        std::vector<std::wstring> lines;
        std::wstring all = text::DecodeUtf8(testing_support::ReadBytes(m_folder / L"asked.txt"));
        for (size_t start = 0, end; (end = all.find(L'\n', start)) != std::wstring::npos; start = end + 1)
            lines.push_back(all.substr(start, end - start));
        return lines;
    }
    std::wstring operator/(const std::wstring& name) const { return m_folder / name; }

private:
    testing_support::ScratchFolder m_folder;
};

class ProfileWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseEditors();
        // Each test reads the log lines of its own editor only.
        platform::DeleteFileAt(wine_support::ProgramLogPath());
        wine_support::SetSwitchDword(L"WriteFile", 1);
    }
    void TearDown() override {
        CloseEditors();
        wine_support::RemoveLogSwitches();
    }

    bool StartEditor() { return wine_support::StartEditor(m_editor, m_window, m_scale, kStartTimeoutMs); }
    std::vector<uint32_t> WindowPixels() const {
        RECT rect{};
        ::GetWindowRect(m_window, &rect);
        return wine_support::ScreenPixels(rect);
    }
    // The edit box of a row's rename box (a pop-up of the main window holding it) when one shows.
    HWND RenameEdit() const {
        for (HWND popup = ::FindWindowExW(nullptr, nullptr, nullptr, nullptr); popup;
             popup = ::FindWindowExW(nullptr, popup, nullptr, nullptr)) {
            if (!::IsWindowVisible(popup) || ::GetAncestor(popup, GA_ROOTOWNER) != m_window || popup == m_window)
                continue;
            if (HWND edit = ::FindWindowExW(popup, nullptr, L"Edit", nullptr)) return edit;
        }
        return nullptr;
    }
    bool RenameBoxShown() const { return RenameEdit() != nullptr; }
    // Whether the window's pixels stay the same over a moment (no animation plays).
    bool ScreenIsStill() const {
        const std::vector<uint32_t> before = WindowPixels();
        ::Sleep(150);
        return WindowPixels() == before;
    }
    // The window's skinned message box while it shows; null otherwise.
    HWND ShownMessageBox() const {
        HWND box = ::FindWindowExW(m_window, nullptr, L"Tapforge Message", nullptr);
        return box && ::IsWindowVisible(box) ? box : nullptr;
    }
    int Px(double design) const { return static_cast<int>(design * m_scale + 0.5); }
    POINT Screen(double x, double y) const {
        POINT point{Px(x), Px(y)};
        ::ClientToScreen(m_window, &point);
        return point;
    }
    // A click after a move onto the point from beside it: a cursor left on the point by an earlier click
    // (the close arrow lies where the open arrow is) would otherwise never enter the button.
    void Click(double x, double y) const {
        ASSERT_TRUE(wine_support::MoveMouseTo(Screen(x - 30, y + 30)));
        const POINT point = Screen(x, y);
        INPUT inputs[3] = {wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_MOVE),
                           wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_LEFTDOWN),
                           wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_LEFTUP)};
        ASSERT_EQ(::SendInput(1, &inputs[0], sizeof(INPUT)), 1u);
        ::Sleep(60);
        ASSERT_EQ(::SendInput(2, &inputs[1], sizeof(INPUT)), 2u);
    }
    bool LogHas(const std::wstring& line, DWORD timeoutMs = kStepTimeoutMs) const {
        return WaitUntil(
            [&] { return wine_support::ReadLog(wine_support::ProgramLogPath()).find(line) != std::wstring::npos; },
            timeoutMs);
    }
    size_t LogCount(const std::wstring& line) const {
        const std::wstring log = wine_support::ReadLog(wine_support::ProgramLogPath());
        size_t count = 0;
        for (size_t at = log.find(line); at != std::wstring::npos; at = log.find(line, at + 1)) ++count;
        return count;
    }

    // The visible child of parent whose rectangle starts at the design point of the main window.
    HWND ChildAt(HWND parent, int x, int y) const {
        return wine_support::ChildAtDesignPoint(parent, m_window, m_scale, x, y);
    }
    bool DownArrowShown() const { return ChildAt(m_window, pw::kUpArrowX, pw::kUpArrowY) != nullptr; }
    HWND ProfileWindow() const {
        HWND window = ::FindWindowExW(m_window, nullptr, L"TapforgeProfileWnd", nullptr);
        return window && ::IsWindowVisible(window) && ::IsWindowEnabled(window) ? window : nullptr;
    }
    // The names on the shown rows, top to bottom.
    std::vector<std::wstring> RowNames() const {
        std::vector<std::wstring> names;
        HWND window = ProfileWindow();
        if (!window) return names;
        for (int row = 0; row < pw::kRows; ++row) {
            if (HWND button = ChildAt(window, pw::kRowX, pw::RowTop(row))) {
                wchar_t name[300] = {};
                ::GetWindowTextW(button, name, 300);
                names.push_back(name);
            }
        }
        return names;
    }
    std::vector<std::wstring> TabNames() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < 5; ++i) {
            if (HWND tab = ChildAt(m_window, 65 + 158 * i, 95)) {
                wchar_t name[300] = {};
                ::GetWindowTextW(tab, name, 300);
                names.push_back(name);
            }
        }
        return names;
    }

    bool OpenWindow() {
        Click(pw::kUpArrowX + 11, pw::kUpArrowY + 9);
        return WaitUntil([&] { return ProfileWindow() != nullptr && !RowNames().empty(); }, kStepTimeoutMs);
    }
    // The up arrow; true once the window is gone and the down arrow is back.
    bool CloseWindow() {
        Click(pw::kUpArrowX + 11, pw::kUpArrowY + 9);
        return WaitUntil([&] { return !ProfileWindow() && DownArrowShown(); }, kStepTimeoutMs) &&
               LogHas(L"@ ActionCloseProfileManagement");
    }
    // A point on a row: the body, or its export or delete icon.
    POINT RowPoint(int row, double x) const { return Screen(pw::kRowX + x, pw::RowTop(row) + pw::kRowIconY + 9); }
    void ClickRowIcon(int row, int iconX) { Click(pw::kRowX + iconX + 11, pw::RowTop(row) + pw::kRowIconY + 9); }
    std::vector<std::string> KeyboardReports() const {
        return {testing_support::ReadBytes(m_keyboard.folder / L"reports.log")};
    }

    wine_support::SimulatedKeyboardSelected m_keyboard;
    std::unique_ptr<platform::IProcess> m_editor;
    HWND m_window = nullptr;
    double m_scale = 1.0;
};

TEST_F(ProfileWndTest, OpeningAndClosingWithoutAChangeCommitsNothing) {
    WriteProfiles(3, 1);
    const std::string indexBefore = testing_support::ReadBytes(UserIni(L"Profile.ini"));
    BroadcastListener listener;
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(OpenWindow());
    EXPECT_EQ(RowNames(), Lettered(L"ABC"));
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(LogHas(L"closed without changes"));
    EXPECT_EQ(LogCount(L"Update !"), 0u);
    EXPECT_EQ(testing_support::ReadBytes(UserIni(L"Profile.ini")), indexBefore);
    EXPECT_EQ(listener.ListChanges(), 0);
    EXPECT_EQ(TabNames(), Lettered(L"ABC"));
}

TEST_F(ProfileWndTest, AddRenameAndDragPastTheShownRowsCommitTheNewOrder) {
    WriteProfiles(9, 1);
    const auto reportsBefore = KeyboardReports();
    BroadcastListener listener;
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(OpenWindow());
    EXPECT_EQ(RowNames(), Lettered(L"ABCDEFG"));

    // Add: "Profile 1" (no name has a number) at the end, its rename box open with the name selected.
    Click(pw::kAddX + 11, pw::kIconButtonY + 9);
    ASSERT_TRUE(WaitUntil([&] { return !RowNames().empty() && RowNames().back() == L"Profile 1"; }, kStepTimeoutMs));
    ASSERT_TRUE(wine_support::TypeText(L"Arena"));
    ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));
    ASSERT_TRUE(WaitUntil([&] { return !RowNames().empty() && RowNames().back() == L"Arena"; }, kStepTimeoutMs));

    // Back to the top, then drag the first row below the last one: the list scrolls to its end by itself.
    ASSERT_TRUE(wine_support::PressKeys({VK_PRIOR}));
    ASSERT_TRUE(WaitUntil([&] { return RowNames() == Lettered(L"ABCDEFG"); }, kStepTimeoutMs));
    const POINT grab = RowPoint(0, 200);
    ASSERT_TRUE(wine_support::PressLeftButton(grab, true));
    ASSERT_TRUE(wine_support::MoveMouseTo(POINT{grab.x, grab.y + 6}));
    ASSERT_TRUE(wine_support::MoveMouseTo(Screen(pw::kRowX + 200, pw::RowTop(pw::kRows) + 20)));
    const std::vector<std::wstring> lastPage = {L"Profile D", L"Profile E", L"Profile F", L"Profile G",
                                                L"Profile H", L"Profile I", L"Arena"};
    EXPECT_TRUE(WaitUntil([&] { return RowNames() == lastPage; }, kStepTimeoutMs)) << "auto-scroll to the end";
    ASSERT_TRUE(wine_support::PressLeftButton(Screen(pw::kRowX + 200, pw::RowTop(pw::kRows) + 20), false));
    ASSERT_TRUE(LogHas(L"finalIndex"));

    ASSERT_TRUE(CloseWindow());
    ASSERT_TRUE(LogHas(L"profile list committed"));
    std::vector<std::wstring> order = Lettered(L"BCDEFGHI");
    order.push_back(L"Arena");
    order.push_back(L"Profile A");
    EXPECT_EQ(IndexNames(), order);
    // The selection (the added profile) is on the last of the five tabs.
    EXPECT_EQ(TabNames(),
              (std::vector<std::wstring>{L"Profile F", L"Profile G", L"Profile H", L"Profile I", L"Arena"}));
    EXPECT_TRUE(WaitUntil([&] { return listener.ListChanges() == 1; }, kStepTimeoutMs));
    EXPECT_EQ(KeyboardReports(), reportsBefore) << "the keyboard is not written by a commit";
}

TEST_F(ProfileWndTest, DeleteAsksAndTheAppliedRowHasNoDeleteIcon) {
    WriteProfiles(4, 1);
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(OpenWindow());
    // The box centred over the main window (design units): its "Yes" and "No" buttons.
    const double boxLeft = (1100 - 553) / 2, boxTop = (619 - 218) / 2;
    const POINT yes = Screen(boxLeft + 195 + 60, boxTop + 155 + 25);
    const POINT no = Screen(boxLeft + 355 + 120, boxTop + 155 + 25);

    // The applied row: where a delete icon would be, the click only selects. A page key handled after the
    // click ("size <= 7") shows the click was handled without a question.
    ClickRowIcon(0, pw::kDeleteX);
    ASSERT_TRUE(wine_support::PressKeys({VK_NEXT}));
    ASSERT_TRUE(LogHas(L"size <= 7"));
    EXPECT_FALSE(ShownMessageBox());

    // Row 2 ("Profile C"): asked, answered no: nothing changes.
    ClickRowIcon(2, pw::kDeleteX);
    ASSERT_TRUE(WaitUntil([&] { return ShownMessageBox() != nullptr; }, kStepTimeoutMs));
    ASSERT_TRUE(wine_support::ClickAt(no));
    ASSERT_TRUE(WaitUntil([&] { return !ShownMessageBox() && ProfileWindow(); }, kStepTimeoutMs));
    EXPECT_EQ(RowNames(), Lettered(L"ABCD"));
    // Asked again, answered yes: the row shrinks away and the rows below move up.
    ClickRowIcon(2, pw::kDeleteX);
    ASSERT_TRUE(WaitUntil([&] { return ShownMessageBox() != nullptr; }, kStepTimeoutMs));
    ASSERT_TRUE(wine_support::ClickAt(yes));
    ASSERT_TRUE(LogHas(L"delete handling, nSize 1"));
    ASSERT_TRUE(WaitUntil([&] { return RowNames() == Lettered(L"ABD"); }, kStepTimeoutMs));

    ASSERT_TRUE(CloseWindow());
    ASSERT_TRUE(LogHas(L"profile list committed"));
    EXPECT_EQ(IndexNames(), Lettered(L"ABD"));
    EXPECT_FALSE(platform::PathExists(UserIni(LetteredProfile(3).tszIni + L".ini")));
    EXPECT_EQ(TabNames(), Lettered(L"ABD"));
}

// A name too long for its row is drawn cut, but the rename box opened by a double-click offers the whole
// name: Enter without a change renames nothing (no commit at all), and a changed name is committed whole.
TEST_F(ProfileWndTest, ARowsRenameBoxOffersTheWholeOfANameShownCut) {
    const std::wstring longName =
        L"Evening league practice with the long macro set for the tournament finals, season two";
    // The first row: it is the selected one, so the double-click's first click changes nothing.
    WriteProfiles(3, 1, {longName});
    const std::wstring file = UserIni(LetteredProfile(1).tszIni + L".ini");
    const std::string indexBefore = testing_support::ReadBytes(UserIni(L"Profile.ini"));
    const std::string fileBefore = testing_support::ReadBytes(file);
    ASSERT_TRUE(StartEditor());
    auto renameRow0 = [&] {
        const POINT body = RowPoint(0, 200);
        if (!wine_support::MoveMouseTo(POINT{body.x - 30, body.y + 30}) || !wine_support::MoveMouseTo(body))
            return false;
        INPUT clicks[4] = {wine_support::AbsoluteMouseInput(body, MOUSEEVENTF_LEFTDOWN),
                           wine_support::AbsoluteMouseInput(body, MOUSEEVENTF_LEFTUP),
                           wine_support::AbsoluteMouseInput(body, MOUSEEVENTF_LEFTDOWN),
                           wine_support::AbsoluteMouseInput(body, MOUSEEVENTF_LEFTUP)};
        return ::SendInput(4, clicks, sizeof(INPUT)) == 4u &&
               WaitUntil([&] { return RenameBoxShown(); }, kStepTimeoutMs);
    };
    // The edit box of the other process answers WM_GETTEXT (GetWindowText reads only a caption there).
    auto offered = [&] {
        wchar_t text[300] = {};
        if (HWND edit = RenameEdit()) ::SendMessageW(edit, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };

    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(renameRow0());
    EXPECT_EQ(offered(), longName);
    ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));
    ASSERT_TRUE(WaitUntil([&] { return !RenameBoxShown(); }, kStepTimeoutMs));
    EXPECT_EQ(RowNames(), (std::vector<std::wstring>{longName, L"Profile B", L"Profile C"}));
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(LogHas(L"closed without changes"));
    EXPECT_EQ(testing_support::ReadBytes(UserIni(L"Profile.ini")), indexBefore);
    EXPECT_EQ(testing_support::ReadBytes(file), fileBefore);

    // The last word typed anew: the whole name with it is the new name.
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(m_window) && ScreenIsStill(); }, kStepTimeoutMs));
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(renameRow0());
    ASSERT_TRUE(wine_support::PressKeys({VK_END}));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(wine_support::PressKeys({VK_BACK}));
    ASSERT_TRUE(wine_support::TypeText(L"three"));
    ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));
    const std::wstring renamed = longName.substr(0, longName.size() - 3) + L"three";
    ASSERT_TRUE(WaitUntil([&] { return RowNames().size() == 3u && RowNames()[0] == renamed; }, kStepTimeoutMs));
    ASSERT_TRUE(CloseWindow());
    ASSERT_TRUE(LogHas(L"profile list committed"));
    EXPECT_EQ(IndexNames(), (std::vector<std::wstring>{renamed, L"Profile B", L"Profile C"}));
    CIniFile profile;
    profile.Load(file);
    EXPECT_EQ(profile.GetString(L"Profile", L"Name", L""), renamed);
}

// Esc closes the window as its up arrow does: the change is committed and the program goes on (it opens the
// window again with the committed rows); it never reaches the program's exit.
TEST_F(ProfileWndTest, EscClosesTheWindowLikeItsUpArrowAndTheProgramGoesOn) {
    WriteProfiles(3, 1);
    BroadcastListener listener;
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(OpenWindow());
    Click(pw::kAddX + 11, pw::kIconButtonY + 9);
    ASSERT_TRUE(WaitUntil([&] { return !RowNames().empty() && RowNames().back() == L"Profile 1"; }, kStepTimeoutMs));
    ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));  // ends the rename box, keeping the name
    ASSERT_TRUE(WaitUntil([&] { return RowNames().size() == 4u && !RenameBoxShown(); }, kStepTimeoutMs));

    ASSERT_TRUE(wine_support::PressKeys({VK_ESCAPE}));
    ASSERT_TRUE(WaitUntil([&] { return !ProfileWindow() && DownArrowShown(); }, kStepTimeoutMs));
    ASSERT_TRUE(LogHas(L"profile list committed"));
    std::vector<std::wstring> names = Lettered(L"ABC");
    names.push_back(L"Profile 1");
    EXPECT_EQ(IndexNames(), names);
    EXPECT_TRUE(WaitUntil([&] { return listener.ListChanges() == 1; }, kStepTimeoutMs));

    // The profile shown anew switches its editor in with an animation that holds the input off meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(m_window) && ScreenIsStill(); }, kStepTimeoutMs));
    ASSERT_TRUE(OpenWindow()) << "the program is still there";
    EXPECT_EQ(RowNames(), names);
    EXPECT_EQ(m_editor->ExitCode(), platform::kStillActiveExitCode);
    EXPECT_EQ(LogCount(L"@ CancelProgram"), 0u);
}

// Alt+F4 and the taskbar's close with the window open: it closes first through the same path (the change
// is committed), then the program exits as usual.
TEST_F(ProfileWndTest, AltF4AndCloseCommitTheWindowsChangesBeforeTheProgramExits) {
    struct Case {
        const char* name;
        bool altF4;
    };
    for (const Case& c : {Case{"Alt+F4", true}, Case{"close", false}}) {
        SCOPED_TRACE(c.name);
        CloseEditors();
        platform::DeleteFileAt(wine_support::ProgramLogPath());
        WriteProfiles(3, 1);
        ASSERT_TRUE(StartEditor());
        ASSERT_TRUE(OpenWindow());
        Click(pw::kAddX + 11, pw::kIconButtonY + 9);
        ASSERT_TRUE(
            WaitUntil([&] { return !RowNames().empty() && RowNames().back() == L"Profile 1"; }, kStepTimeoutMs));
        ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));
        ASSERT_TRUE(WaitUntil([&] { return RowNames().size() == 4u && !RenameBoxShown(); }, kStepTimeoutMs));

        if (c.altF4) {
            ::SetForegroundWindow(m_window);
            ASSERT_TRUE(wine_support::PressKeys({VK_MENU, VK_F4}));
        } else {
            ::PostMessageW(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        const bool ended = m_editor->Wait(kStartTimeoutMs) == platform::WaitOutcome::Ended;
        const std::wstring log = wine_support::ReadLog(wine_support::ProgramLogPath());
        const size_t refusal = log.rfind(L"RequestClose");
        ASSERT_TRUE(ended) << (refusal == std::wstring::npos ? "" : text::EncodeUtf8(log.substr(refusal, 80)));
        EXPECT_TRUE(LogHas(L"profile list committed", 0));
        EXPECT_TRUE(LogHas(L"@ CancelProgram", 0));
        std::vector<std::wstring> names = Lettered(L"ABC");
        names.push_back(L"Profile 1");
        EXPECT_EQ(IndexNames(), names);
    }
}

// The window's own question takes the keys as the dialog's box does: Esc closes it without an answer, Tab
// moves to "No", Enter answers the button that has the focus ("Yes" first).
TEST_F(ProfileWndTest, TheDeleteQuestionTakesEscTabAndEnter) {
    WriteProfiles(4, 1);
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(OpenWindow());
    auto ask = [&] {
        // The last box has gone and the window shows still before the click.
        if (!WaitUntil([&] { return !ShownMessageBox() && ScreenIsStill(); }, kStepTimeoutMs)) return false;
        ClickRowIcon(2, pw::kDeleteX);
        return WaitUntil([&] { return ShownMessageBox() != nullptr; }, kStepTimeoutMs);
    };

    // The window takes input: a click on the applied row and a page key handled after it ("size <= 7").
    ClickRowIcon(0, pw::kDeleteX);
    ASSERT_TRUE(wine_support::PressKeys({VK_NEXT}));
    ASSERT_TRUE(LogHas(L"size <= 7"));
    ASSERT_TRUE(ask());
    ASSERT_TRUE(wine_support::PressKeys({VK_ESCAPE}));
    ASSERT_TRUE(WaitUntil([&] { return !ShownMessageBox() && ProfileWindow(); }, kStepTimeoutMs));
    EXPECT_EQ(RowNames(), Lettered(L"ABCD"));

    ASSERT_TRUE(ask());
    ASSERT_TRUE(wine_support::PressKeys({VK_TAB}));
    ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));
    ASSERT_TRUE(WaitUntil([&] { return !ShownMessageBox() && ProfileWindow(); }, kStepTimeoutMs));
    EXPECT_EQ(RowNames(), Lettered(L"ABCD"));

    ASSERT_TRUE(ask());
    ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));
    ASSERT_TRUE(LogHas(L"delete handling, nSize 1"));
    ASSERT_TRUE(WaitUntil([&] { return RowNames() == Lettered(L"ABD"); }, kStepTimeoutMs));
    EXPECT_EQ(m_editor->ExitCode(), platform::kStillActiveExitCode);

    ASSERT_TRUE(CloseWindow());
    ASSERT_TRUE(LogHas(L"profile list committed"));
    EXPECT_EQ(IndexNames(), Lettered(L"ABD"));
}

// A dialog box of the editor (the system's message box or file dialog) and its texts; null when none shows.
HWND EditorDialog(DWORD processId, std::wstring* texts) {
    for (HWND box = ::FindWindowW(L"#32770", nullptr); box; box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(box, &owner);
        if (owner != processId || !::IsWindowVisible(box)) continue;
        if (texts) {
            texts->clear();
            for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                wchar_t part[512] = {};
                ::GetWindowTextW(child, part, 512);
                *texts += part;
                *texts += L"\n";
            }
        }
        return box;
    }
    return nullptr;
}

TEST_F(ProfileWndTest, ImportTakesAProfileRefusesAnotherFileAndExportWritesTheRowsOwnFile) {
    WriteProfiles(3, 1);
    testing_support::ScratchFolder files;
    {
        PROFILE_RECORD good = LetteredProfile(7);
        good.tszName = L"Battle: \"Arena\"";
        ASSERT_TRUE(SaveProfileIniTo(good, files / L"good.ini"));
    }
    testing_support::WriteBytes(files / L"broken.ini", "[Profile]\r\nName=Broken\r\n");
    ScriptedFileDialogs dialogs({files / L"good.ini", files / L"broken.ini", files / L"out.ini"});
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(OpenWindow());

    // The good file: a row with its profile's name, its rename box open (Esc keeps the name).
    Click(pw::kImportX + 11, pw::kIconButtonY + 9);
    std::vector<std::wstring> rows = Lettered(L"ABC");
    rows.push_back(L"Battle: \"Arena\"");
    ASSERT_TRUE(WaitUntil([&] { return RowNames() == rows; }, kStepTimeoutMs));
    ASSERT_TRUE(wine_support::PressKeys({VK_ESCAPE}));

    // The other file is refused, and the user is told why in the window's skinned message box; Enter
    // acknowledges it.
    Click(pw::kImportX + 11, pw::kIconButtonY + 9);
    HWND refusal = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (refusal = ShownMessageBox()) != nullptr; }, kStepTimeoutMs));
    wchar_t told[1024] = {};
    ::GetWindowTextW(refusal, told, 1024);
    EXPECT_NE(std::wstring(told).find(L"not a profile"), std::wstring::npos) << text::EncodeUtf8(told);
    EXPECT_FALSE(EditorDialog(m_editor->Id(), nullptr)) << "no system box";
    ASSERT_TRUE(LogHas(told));
    ASSERT_TRUE(WaitUntil([&] { return ScreenIsStill(); }, kStepTimeoutMs));
    ASSERT_TRUE(wine_support::PressKeys({VK_RETURN}));
    ASSERT_TRUE(WaitUntil([&] { return !ShownMessageBox() && ProfileWindow(); }, kStepTimeoutMs));
    EXPECT_EQ(RowNames(), rows);

    // Export of the imported row: its own file, under its name without the characters a file name cannot hold.
    ClickRowIcon(3, pw::kExportX);
    ASSERT_TRUE(WaitUntil([&] { return platform::PathExists(files / L"out.ini"); }, kStepTimeoutMs));
    const std::wstring documents = DocumentsFolder();
    EXPECT_EQ(dialogs.Asked(), (std::vector<std::wstring>{L"open|" + documents, L"open|" + documents,
                                                          L"save|" + documents + L"|Battle Arena"}));
    CIniFile exported;
    exported.Load(files / L"out.ini");
    EXPECT_EQ(exported.GetString(L"Profile", L"Name", L""), L"Battle: \"Arena\"");

    ASSERT_TRUE(CloseWindow());
    ASSERT_TRUE(LogHas(L"profile list committed"));
    EXPECT_EQ(IndexNames(), rows);
    CIniFile index;
    index.Load(UserIni(L"Profile.ini"));
    const std::wstring copy = index.GetString(L"Profile", L"4_Name", L"");
    EXPECT_TRUE(platform::PathExists(UserIni(copy + L".ini"))) << text::EncodeUtf8(copy);
    EXPECT_EQ(TabNames(), rows);
}

TEST_F(ProfileWndTest, TheStandardOpenDialogOpensAndCancelsWithoutAChange) {
    WriteProfiles(2, 1);
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(OpenWindow());
    Click(pw::kImportX + 11, pw::kIconButtonY + 9);
    HWND open = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (open = EditorDialog(m_editor->Id(), nullptr)) != nullptr; }, kStepTimeoutMs));
    ::SetForegroundWindow(open);
    ASSERT_TRUE(wine_support::PressKeys({VK_ESCAPE}));
    ASSERT_TRUE(WaitUntil([&] { return !EditorDialog(m_editor->Id(), nullptr); }, kStepTimeoutMs));
    EXPECT_EQ(RowNames(), Lettered(L"AB"));
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(LogHas(L"closed without changes"));
}

// The profile window in this process over a stand-in dialog (the 1080 skin set at rate 1), with plain child
// windows, as the main dialog makes it.
class ProfileWndOpeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedLayered = g_bLayeredChild;
        g_bLayeredChild = FALSE;
        ApplySkinSetChoice(ChooseSkinSet(0, 0, false));
        ApplyDpiRate(1.0f);
        m_skin = ::LoadLibraryExW(testing_support::ProgramBesideTests(L"Tapforge").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(m_skin);
        SetSkinModule(m_skin);
        ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"MAIN_BG", g_tszSkinSet.c_str(), 1.0f, m_background));
        m_nWidth = m_background.Width();
        m_nHeight = m_background.Height();
        m_dialog = ::CreateWindowExW(0, L"Static", L"dialog", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | SS_BITMAP, 0, 0,
                                     m_nWidth, m_nHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_dialog);
        ASSERT_TRUE(m_downArrow.Create({.parent = m_dialog,
                                        .background = m_background.Dc(),
                                        .x = pw::kUpArrowX,
                                        .y = pw::kUpArrowY,
                                        .width = pw::kIconWidth,
                                        .height = pw::kIconHeight,
                                        .skinNames = {L"DOWN_ARROW_NORMAL", L"DOWN_ARROW_HOVER", L"DOWN_ARROW_CLICK"},
                                        .skinSet = g_tszSkinSet.c_str(),
                                        .rate = 1.0f}));
        ASSERT_TRUE(m_window.Create(m_dialog, m_background.Dc(), m_nWidth, m_nHeight, &m_store));
        m_window.m_pDialogDownArrow = &m_downArrow;
        std::vector<PROFILE_MANAGEMENT_ITEM> items(3);
        for (int i = 0; i < 3; ++i) items[i] = {text::Format(L"Profile %d", i + 1), L"", i == 0, i + 1};
        m_window.SetItems(items, 0);
    }
    void TearDown() override {
        CProfileWndStartupAnimationSet::s_onBlurWorkerStart = nullptr;
        m_window.Release();
        m_downArrow.ReleaseButton();
        if (m_dialog) ::DestroyWindow(m_dialog);
        ReleaseBlurBackdrop();
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
        g_bLayeredChild = m_savedLayered;
    }

    CGdiplusSession m_gdiplus;
    CWin32AnimationHeartbeat m_heartbeat;
    CAnimationHeartbeatScope m_scope{m_heartbeat};
    BOOL m_savedLayered = FALSE;
    HMODULE m_skin = nullptr;
    CBitmapDC m_background;
    int m_nWidth = 0, m_nHeight = 0;
    HWND m_dialog = nullptr;
    CTransparentButton m_downArrow;
    CProfileStore m_store;
    CProfileWnd m_window;
};

// The opening: a blur worker held up past the fade's wait leaves the window shown over the plain picture, and
// the set, deleted at its end, waits for the worker to finish.
TEST_F(ProfileWndOpeningTest, ALateBlurShowsThePlainPictureAndTheWorkerIsWaitedFor) {
    // The worker is held up for a second before it blurs; the fade waits only 50 ms for it.
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> workerEnded{false};
    CProfileWndStartupAnimationSet::s_onBlurWorkerStart = [&] {
        ::WaitForSingleObject(release, 1000);
        workerEnded = true;
    };
    auto owned = std::make_unique<CProfileWndStartupAnimationSet>(m_dialog, m_background.Dc(), m_downArrow, m_window);
    CProfileWndStartupAnimationSet* set = owned.get();
    set->m_dwBlurWaitMs = 50;
    bool blurReady = true;
    set->m_onFrame = [&] { blurReady = set->BlurWasReady(); };
    ASSERT_TRUE(SUCCEEDED(CTapforgeAnimationPlayer::Play(owned)));
    ASSERT_TRUE(wine_support::PumpMessagesUntil([&] { return ::IsWindowVisible(m_window.GetSafeHwnd()) != FALSE; },
                                                kStepTimeoutMs));
    EXPECT_FALSE(blurReady);
    // The window stands on the picture as it was: the left edge of the dialog, outside the panel, unblurred.
    HDC snapshot = BackdropSnapshotDC();
    ASSERT_TRUE(snapshot);
    int differing = 0;
    for (int y = 0; y < m_nHeight; y += 7) {
        for (int x = 0; x < pw::kPanelX; x += 7) {
            differing += ::GetPixel(snapshot, x, y) != ::GetPixel(m_window.BackgroundDC(), x, y);
        }
    }
    EXPECT_EQ(differing, 0);
    // The set ends once the window is shown, and its deletion waits for the held-up worker to finish.
    ::SetEvent(release);
    EXPECT_TRUE(wine_support::PumpMessagesUntil([&] { return workerEnded.load(); }, kStepTimeoutMs));
    ::CloseHandle(release);
}

// The closing: when its set is made, the window shows the dialog's own picture where its up arrow is, under
// the arrow's window too (read back from the screen before the arrow's first turning frame).
TEST_F(ProfileWndOpeningTest, TheClosingPaintsTheDialogsPictureUnderTheUpArrow) {
    PlayProfileWndStartup(m_dialog, m_background.Dc(), m_downArrow, m_window);
    const CTransparentButton& arrow = m_window.m_btnUpArrow;
    ASSERT_TRUE(wine_support::PumpMessagesUntil(
        [&] {
            return ::IsWindowVisible(m_window.GetSafeHwnd()) && ::IsWindowEnabled(m_dialog) &&
                   ::IsWindowVisible(arrow.GetSafeHwnd());
        },
        kStepTimeoutMs));
    wine_support::PumpMessagesUntil([] { return false; }, 200);
    // The arrow's rectangle on the screen, against the dialog's picture there.
    auto differingPixels = [&] {
        CBitmapDC shown;
        if (!CreateMemoryDC(arrow.Width(), arrow.Height(), shown, TRUE)) return -1;
        POINT origin{arrow.X(), arrow.Y()};
        ::ClientToScreen(m_window.GetSafeHwnd(), &origin);
        const CScreenDC screen;
        ::BitBlt(shown.Dc(), 0, 0, arrow.Width(), arrow.Height(), screen.Get(), origin.x, origin.y, SRCCOPY);
        ::GdiFlush();
        int differing = 0;
        for (int y = 0; y < arrow.Height(); ++y) {
            for (int x = 0; x < arrow.Width(); ++x) {
                differing +=
                    ::GetPixel(shown.Dc(), x, y) != ::GetPixel(m_background.Dc(), arrow.X() + x, arrow.Y() + y);
            }
        }
        return differing;
    };
    EXPECT_GT(differingPixels(), arrow.Width() * arrow.Height() / 10) << "the up arrow over the blurred backdrop";
    {
        CProfileWndEndingAnimationSet set(m_window);
        // The window's pixels reach the screen when the thread is idle.
        EXPECT_TRUE(wine_support::PumpMessagesUntil([&] { return differingPixels() == 0; }, kStepTimeoutMs))
            << differingPixels() << " of " << arrow.Width() * arrow.Height() << " pixels differ";
    }
}

}  // namespace
