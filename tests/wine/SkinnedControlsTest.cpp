// The value box, scroll bar, progress display and exit fade as windows, driven with real mouse and keyboard
// input (SendInput) on the virtual display where their behaviour depends on it: paging by a click and by
// holding the button, dragging the thumb, the hover cross-fade, opening and ending an edit; and the
// progress display's picture reloads and the exit fade's end message.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <atomic>
#include <string>
#include <vector>

#include "WineTestSupport.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/win32/EditWnd.h"
#include "ui/toolkit/win32/FadeDialogEffect.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/ProgressWnd.h"
#include "ui/toolkit/win32/ScrollWnd.h"

namespace {

// Default limit for PumpUntil; a condition still unmet after 10 s makes the wrapping ASSERT fail
// instead of leaving the test hanging.
constexpr DWORD kWaitMs = 10000;

// One notification the host received, kept in arrival order so a test can check both which
// messages came and their parameters.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by the fixture and HostProc through GWLP_USERDATA; fade is set only by the exit-fade test
// and must be cleared before that fade object goes away.
struct HostState {
    std::vector<Posted> posted;
    CFadeDialogEffect* fade = nullptr;
};

// The three control notifications are recorded and swallowed here rather than passed on. WM_TIMER
// with kExitFadeTimer reaches the fade object only through this forwarding, and only while
// state->fade is set.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // GWLP_USERDATA is still zero while CreateWindowExW runs, so early messages fall through to
    // DefWindowProcW.
    auto* state = reinterpret_cast<HostState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state && (message == WM_ACTION_SCROLLCHANGE || message == WM_ACTION_EDITDONE || message == WM_FADE_CANCEL)) {
        state->posted.push_back({message, wParam, lParam});
        return 0;
    }
    if (state && state->fade && message == WM_TIMER && wParam == kExitFadeTimer) {
        state->fade->OnFadeTimer();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs the message loop until the condition holds or the time runs out, returning false on timeout
// so callers can ASSERT on it.
template <typename Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs = kWaitMs) {
    return wine_support::PumpMessagesUntil(condition, timeoutMs);
}

void PumpFor(DWORD ms) {
    // A condition that is never true makes the pump run for the whole period, giving timers and
    // queued input time to be handled.
    PumpUntil([] { return false; }, ms);
}

void SendMouse(POINT screen, DWORD flags) {
    // MOUSEEVENTF_MOVE is always added, so the pointer first moves to the point and any button
    // flag then acts there; flags 0 is a plain move.
    INPUT input = wine_support::AbsoluteMouseInput(screen, flags | MOUSEEVENTF_MOVE);
    // ASSERT in a void helper returns only from this helper, so a failed SendInput is recorded but
    // the calling test goes on.
    ASSERT_EQ(::SendInput(1, &input, sizeof(INPUT)), 1u);
}

// SendInput works in screen coordinates, so client points of a window are converted first.
POINT ScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ::ClientToScreen(window, &point);
    return point;
}

// Gives the lParam of every recorded message of one kind, in order; the scroll tests compare these
// values with FirstLine.
std::vector<LPARAM> LinesPosted(const HostState& state, UINT message) {
    std::vector<LPARAM> lines;
    for (const Posted& p : state.posted) {
        if (p.message == message) lines.push_back(p.lParam);
    }
    return lines;
}

// A host window standing in for the owner, with its background picture and the skin pictures of
// Tapforge.exe built beside the tests (1920_1080 set, rate 1.0).
class SkinnedControlsTest : public ::testing::Test {
protected:
    // The skin set, rate and language are applied before the resources load. The host is shown and
    // brought to the front so that SendInput reaches the controls.
    void SetUp() override {
        ApplySkinSetChoice(ChooseSkinSet(0, 0, false));
        ApplyDpiRate(1.0f);
        g_wLangID = 0x409;
        g_nLanguageIndex = 1;
        m_skin = wine_support::LoadProgramResources();
        ASSERT_TRUE(m_skin) << "Tapforge.exe is built beside the tests";
        SetSkinModule(m_skin);

        WNDCLASSEXW windowClass{};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
        windowClass.lpszClassName = L"SkinnedControlsTestHost";
        ASSERT_TRUE(RegisterWindowClass(windowClass, L"SkinnedControlsTestHost"));
        m_host = ::CreateWindowExW(0, L"SkinnedControlsTestHost", L"host", WS_POPUP | WS_VISIBLE, 50, 50, 700, 400,
                                   nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        ::SetWindowLongPtrW(m_host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_state));
        ::SetForegroundWindow(m_host);
        // The memory picture behind the controls, filled black so they draw over a known
        // background.
        ASSERT_TRUE(CreateMemoryDC(700, 400, m_background, FALSE));
        ::PatBlt(m_background.Dc(), 0, 0, 700, 400, BLACKNESS);
        // Lets the host show and activate before a test sends its first input.
        PumpFor(50);
    }
    // The controls are released first because they are children of the host. The skin module is
    // unset before the library is freed.
    void TearDown() override {
        m_scroll.Release();
        m_edit.Release();
        m_progress.Release();
        if (m_host) ::DestroyWindow(m_host);
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
        // Leave the mouse away from the windows and released for the next test.
        SendMouse(POINT{5, 5}, MOUSEEVENTF_LEFTUP);
        // Lets the button-up be handled before the next test starts.
        PumpFor(50);
    }

    // A macro-editor bar at (600, 50): 220 long, 20 wide.
    void CreateBar(int visible, int total) {
        // Kind 0 at (600, 50) in the host; the ASSERT stops a test whose bar could not be made.
        ASSERT_TRUE(m_scroll.Create(m_host, m_background.Dc(), 0, 600, 50));
        // The arguments are visible lines, total lines and first line.
        m_scroll.SetRange(visible, total, 0);
    }

    HMODULE m_skin = nullptr;
    HWND m_host = nullptr;
    HostState m_state;
    CBitmapDC m_background;
    CScrollWnd m_scroll;
    CEditWnd m_edit;
    CProgressWnd m_progress;
};

TEST_F(SkinnedControlsTest, ScrollBarShownOnlyWhenLinesExceedThePage) {
    CScrollWnd unknown;
    // Kind 3 is not one the bar knows, so creation fails and leaves no window.
    EXPECT_FALSE(unknown.Create(m_host, m_background.Dc(), 3, 0, 0));
    EXPECT_EQ(unknown.GetSafeHwnd(), nullptr);

    CreateBar(9, 9);
    // A bar with no more lines than the page is hidden.
    EXPECT_FALSE(::IsWindowVisible(m_scroll.GetSafeHwnd()));
    m_scroll.SetRange(9, 10, 0);
    EXPECT_TRUE(::IsWindowVisible(m_scroll.GetSafeHwnd()));
    RECT thumb = m_scroll.ThumbRect();
    EXPECT_EQ(thumb.right - thumb.left, 20) << "SCROLL_NORMAL is 20 wide";
    // The thumb takes the page's share of the 220-pixel bar: 220 × 9 / 10 = 198.
    EXPECT_EQ(thumb.bottom - thumb.top, 198);
    m_scroll.SetRange(9, 1000, 0);
    thumb = m_scroll.ThumbRect();
    // 220 × 9 / 1000 is about 2 pixels, so the height is held at the 20-pixel width.
    EXPECT_EQ(thumb.bottom - thumb.top, 20) << "never below its width";
    m_scroll.SetRange(9, 3, -1);
    EXPECT_FALSE(::IsWindowVisible(m_scroll.GetSafeHwnd()));
    // SetRange calls made by the owner post nothing back.
    EXPECT_TRUE(m_state.posted.empty()) << "the owner's own changes are not reported";
}

TEST_F(SkinnedControlsTest, ClickBelowTheThumbPagesOnce) {
    CreateBar(9, 40);
    // The pointer is moved there and given time before the press, so the bar sees it over the
    // track below the thumb.
    SendMouse(ScreenPoint(m_scroll.GetSafeHwnd(), 10, 200), 0);
    PumpFor(50);
    SendMouse(ScreenPoint(m_scroll.GetSafeHwnd(), 10, 200), MOUSEEVENTF_LEFTDOWN);
    SendMouse(ScreenPoint(m_scroll.GetSafeHwnd(), 10, 200), MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return !m_state.posted.empty(); }));
    // Past the keyboard delay: a released button pages no more.
    PumpFor(1200);
    // One click below the thumb moves the first line from 0 to 8 and posts it once, with the bar's
    // window as wParam.
    EXPECT_EQ(LinesPosted(m_state, WM_ACTION_SCROLLCHANGE), (std::vector<LPARAM>{8}));
    EXPECT_EQ(m_state.posted[0].wParam, reinterpret_cast<WPARAM>(m_scroll.GetSafeHwnd()));
    EXPECT_EQ(m_scroll.FirstLine(), 8);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(SkinnedControlsTest, HoldingBelowTheThumbRepeatsUntilTheThumbReachesTheMouse) {
    // With 9 of 40 lines, the last first line is 31.
    CreateBar(9, 40);  // thumb 49 high, 171 pixels of travel
    const POINT below = ScreenPoint(m_scroll.GetSafeHwnd(), 10, 150);
    SendMouse(below, 0);
    PumpFor(50);
    SendMouse(below, MOUSEEVENTF_LEFTDOWN);
    // Holding the button keeps paging; the test waits for three pages.
    ASSERT_TRUE(PumpUntil([&] { return LinesPosted(m_state, WM_ACTION_SCROLLCHANGE).size() >= 3; }));
    PumpFor(300);  // the thumb now covers the mouse: repeats go on without moving it
    SendMouse(below, MOUSEEVENTF_LEFTUP);
    PumpFor(100);
    // The repeat stops once the thumb covers y 150, so exactly three pages are expected: 8, 16,
    // 24.
    EXPECT_EQ(LinesPosted(m_state, WM_ACTION_SCROLLCHANGE), (std::vector<LPARAM>{8, 16, 24}));
    const RECT thumb = m_scroll.ThumbRect();
    EXPECT_LE(thumb.top, 150);
    EXPECT_GT(thumb.bottom, 150);
    // The repeat timer is gone after the button-up, so no late page can follow.
    EXPECT_EQ(m_scroll.m_nRepeatTimer, 0u) << "the button-up stops the repeat";
}

TEST_F(SkinnedControlsTest, DraggingTheThumbFollowsTheMouseAndReportsLines) {
    CreateBar(9, 40);
    HWND bar = m_scroll.GetSafeHwnd();
    SendMouse(ScreenPoint(bar, 10, 20), 0);
    PumpFor(50);
    SendMouse(ScreenPoint(bar, 10, 20), MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return m_scroll.m_nPressPart == kPressThumb; }));
    EXPECT_EQ(m_scroll.m_nThumbState, kThumbPressed);
    SendMouse(ScreenPoint(bar, 10, 30), 0);  // 10 pixels: line 2 (31 x 10 / 171 = 1.8)
    // While dragging, the thumb top follows the pointer's 10-pixel move.
    ASSERT_TRUE(PumpUntil([&] { return m_scroll.ThumbRect().top == 10; }));
    SendMouse(ScreenPoint(bar, 14, 400), 0);  // far below the bar: held at the bottom
    // The top is held at the end of its travel, 220 − 49 = 171.
    ASSERT_TRUE(PumpUntil([&] { return m_scroll.ThumbRect().top == 171; }));
    SendMouse(ScreenPoint(bar, 14, 400), MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return m_scroll.m_nPressPart == kPressNone; }));
    PumpFor(50);
    EXPECT_EQ(LinesPosted(m_state, WM_ACTION_SCROLLCHANGE), (std::vector<LPARAM>{2, 31}));
    EXPECT_EQ(m_scroll.FirstLine(), 31);
    // The button-up happens away from the thumb, so the thumb goes back to normal rather than
    // hover.
    EXPECT_EQ(m_scroll.m_nThumbState, kThumbNormal) << "released off the thumb";
}

TEST_F(SkinnedControlsTest, HoverCrossFadesTheThumb) {
    CreateBar(9, 40);
    HWND bar = m_scroll.GetSafeHwnd();
    SendMouse(ScreenPoint(bar, 10, 20), 0);
    // Entering the thumb switches its state at once and starts the cross-fade, with the shown
    // state already hover.
    ASSERT_TRUE(PumpUntil([&] { return m_scroll.m_nThumbState == kThumbHover; }));
    EXPECT_TRUE(m_scroll.m_bFading);
    EXPECT_EQ(m_scroll.m_nShownState, kThumbHover);
    ASSERT_TRUE(PumpUntil([&] { return !m_scroll.m_bFading; }));
    // Both fade pictures are freed when the fade ends.
    EXPECT_FALSE(m_scroll.m_hFadeOldDC);
    EXPECT_FALSE(m_scroll.m_hFadeNewDC);
    // The window shows the hover picture blended over the track, not the normal one.
    auto thumbOverTrack = [&](int state) {
        CBitmapDC picture;
        EXPECT_TRUE(CreateMemoryDC(20, 49, picture, FALSE));
        ::BitBlt(picture.Dc(), 0, 0, 20, 49, m_scroll.m_hTrackDC.Dc(), 0, 0, SRCCOPY);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(picture.Dc(), 0, 0, 20, 49, m_scroll.m_hThumbDC[state].Dc(), 0, 0, 20, 49, blend);
        return ::GetPixel(picture.Dc(), 10, 2);
    };
    const COLORREF hover = thumbOverTrack(kThumbHover);
    // If the two pictures matched at this point, the screen check could not tell hover from
    // normal.
    ASSERT_NE(hover, thumbOverTrack(kThumbNormal)) << "the two pictures must differ for this check";
    // Reads the pixel the window shows on screen.
    EXPECT_EQ(::GetPixel(CWindowDC(bar).Get(), 10, 2), hover);
    // Leaving the bar fades back to normal.
    SendMouse(ScreenPoint(m_host, 100, 300), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_scroll.m_nThumbState == kThumbNormal && !m_scroll.m_bFading; }));
    EXPECT_TRUE(m_state.posted.empty());
}

TEST_F(SkinnedControlsTest, FixedDelayBoxCorrectsTheTypedValue) {
    CEditWnd unknown;
    // Kind 7 is not one the box knows, so creation fails and leaves no window.
    EXPECT_FALSE(unknown.Create(m_host, m_background.Dc(), 7, 0, 0));
    EXPECT_EQ(unknown.GetSafeHwnd(), nullptr);

    ASSERT_TRUE(m_edit.Create(m_host, m_background.Dc(), 0, 40, 40));
    // SetValueText returns the value it read from the text.
    EXPECT_EQ(m_edit.SetValueText(L"750"), 750);
    EXPECT_EQ(m_edit.m_szShown, L"750");
    struct Case {
        const wchar_t* typed;
        int value;
    };
    // Typed values outside 400 to 1200 are corrected to the nearer end, and an empty entry ends as
    // 400.
    const Case cases[] = {{L"1500", 1200}, {L"399", 400}, {L"", 400}, {L"900", 900}};
    for (const Case& c : cases) {
        // Cleared so that posted[0] is this round's end-of-edit message.
        m_state.posted.clear();
        // A click on the text area opens the editor over it.
        SendMouse(ScreenPoint(m_edit.GetSafeHwnd(), 45, 12), MOUSEEVENTF_LEFTDOWN);
        SendMouse(ScreenPoint(m_edit.GetSafeHwnd(), 45, 12), MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_edit.m_PopupEdit.GetEditHwnd(); }));
        RECT popup{}, box{};
        ::GetWindowRect(m_edit.m_PopupEdit.GetSafeHwnd(), &popup);
        ::GetWindowRect(m_edit.GetSafeHwnd(), &box);
        // The editor opens 20 pixels right of and 2 pixels below the box's top-left corner.
        EXPECT_EQ(popup.left - box.left, 20);
        EXPECT_EQ(popup.top - box.top, 2);
        if (*c.typed) {
            // An empty entry cannot be typed, so the editor's text is cleared directly.
            ASSERT_TRUE(wine_support::TypeText(c.typed));
        } else {
            ::SetWindowTextW(m_edit.m_PopupEdit.GetEditHwnd(), L"");
        }
        // Typed keys arrive as queued input, so the loop pumps until the editor holds them.
        ASSERT_TRUE(PumpUntil([&] { return m_edit.m_PopupEdit.GetText() == c.typed; }));
        // A click elsewhere ends the edit.
        SendMouse(ScreenPoint(m_host, 400, 300), MOUSEEVENTF_LEFTDOWN);
        SendMouse(ScreenPoint(m_host, 400, 300), MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(PumpUntil([&] { return !LinesPosted(m_state, WM_ACTION_EDITDONE).empty(); })) << c.typed;
        // After the edit ends, the corrected value is in the box, the editor and the shown text
        // alike.
        EXPECT_EQ(m_edit.m_nValue, c.value) << c.typed;
        EXPECT_EQ(m_edit.m_PopupEdit.GetText(), std::to_wstring(c.value));
        EXPECT_EQ(m_edit.m_szShown, std::to_wstring(c.value));
        EXPECT_EQ(m_state.posted[0].wParam, reinterpret_cast<WPARAM>(m_edit.GetSafeHwnd()));
    }
}

TEST_F(SkinnedControlsTest, ApplicationBoxShowsTheFileNameAndIsCreatedAgainAfterRelease) {
    ASSERT_TRUE(m_edit.Create(m_host, m_background.Dc(), 1, 40, 100));
    // The application box keeps the value 0, shows only the file name and leaves the whole path in
    // the editor.
    EXPECT_EQ(m_edit.SetValueText(L"C:\\Games\\Arena\\launcher.exe"), 0);
    EXPECT_EQ(m_edit.m_szShown, L"launcher.exe");
    EXPECT_EQ(m_edit.m_PopupEdit.GetText(), L"C:\\Games\\Arena\\launcher.exe") << "the editor holds the whole path";
    m_edit.Release();
    EXPECT_EQ(m_edit.GetSafeHwnd(), nullptr);
    // The same object can be created again after Release, here as kind 2.
    ASSERT_TRUE(m_edit.Create(m_host, m_background.Dc(), 2, 40, 100));
    RECT box{};
    ::GetClientRect(m_edit.GetSafeHwnd(), &box);
    // At rate 1.0 this box's client area is 533 × 34.
    EXPECT_EQ(box.right, 533);
    EXPECT_EQ(box.bottom, 34);
}

TEST_F(SkinnedControlsTest, ProgressReloadsItsPictureOnlyWhenTheTensChange) {
    CBitmapDC veil;
    ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"BLACK_MASK", g_tszSkinSet.c_str(), 1.0f, veil));
    // The window reads the percentage through this pointer, so Release is called before this local
    // goes out of scope.
    std::atomic<int32_t> percentage{0};
    m_progress.SetPercentageSource(&percentage);
    ASSERT_TRUE(m_progress.Create(m_host, veil.Dc(), 700, 400));
    EXPECT_TRUE(::IsWindowVisible(m_progress.GetSafeHwnd()));
    // Creation loads the picture once and starts the veil fade.
    EXPECT_EQ(m_progress.PictureReloads(), 1);
    EXPECT_TRUE(m_progress.m_bFading);
    ASSERT_TRUE(PumpUntil([&] { return !m_progress.m_bFading; }));
    // The step count ends at 6 after the five veil frames.
    EXPECT_EQ(m_progress.m_nFadeStep, 6) << "five veil frames";
    EXPECT_FALSE(m_progress.m_hBlurDC) << "the blurred picture goes when the fade ends";
    EXPECT_EQ(m_progress.PictureReloads(), 1) << "fade frames redraw the picture without loading it";

    struct Step {
        int percent;
        int reloads;
    };
    // The picture reloads only when the tens change: 9 keeps tens 0, 10 and 50 and 100 reload, and
    // 11, 19 and a repeated 19 do not.
    const Step steps[] = {{9, 1}, {10, 2}, {11, 2}, {19, 2}, {19, 2}, {50, 3}, {100, 4}};
    for (const Step& s : steps) {
        percentage = s.percent;
        m_progress.UpdateProgress();
        EXPECT_EQ(m_progress.PictureReloads(), s.reloads) << s.percent;
        EXPECT_EQ(m_progress.ShownPercent(), s.percent);
    }
    m_progress.Release();
    EXPECT_EQ(m_progress.GetSafeHwnd(), nullptr);
    // Release also resets the shown percent to 0.
    EXPECT_EQ(m_progress.ShownPercent(), 0);
}

TEST_F(SkinnedControlsTest, ExitFadePostsTheEndMessageOnce) {
    CFadeDialogEffect fade;
    m_state.fade = &fade;
    // Starting the fade disables the host, makes it layered and sets its first alpha to 204.
    fade.StartFadeOut(m_host);
    EXPECT_FALSE(::IsWindowEnabled(m_host));
    EXPECT_TRUE(::GetWindowLongPtrW(m_host, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(m_host, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 204);
    ASSERT_TRUE(PumpUntil([&] { return !m_state.posted.empty(); }));
    // The extra wait shows that no second end message follows the first.
    PumpFor(300);
    EXPECT_EQ(LinesPosted(m_state, WM_FADE_CANCEL).size(), 1u);
    ASSERT_TRUE(::GetLayeredWindowAttributes(m_host, nullptr, &alpha, &flags));
    // The fade ends at alpha 51.
    EXPECT_EQ(alpha, 51);
    EXPECT_FALSE(::IsWindowEnabled(m_host)) << "the window stays disabled";
    // Cleared before the local fade object is destroyed, so a later timer tick cannot reach it
    // through HostProc.
    m_state.fade = nullptr;
    // A disabled foreground window destroyed as it is leaves Wine without an active window, and the next
    // program's window would not come to the front; the real dialog ends on the message instead.
    ::EnableWindow(m_host, TRUE);
}

}  // namespace
