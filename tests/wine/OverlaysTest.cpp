// The overlay windows in a stand-in dialog on the virtual display, driven with real keyboard and mouse input
// (SendInput), in both presentation modes: the key-type menu's keys, clicks, focus rule and opening swipe;
// the message box's buttons and keys and where its answers go; the recording mask's fade; the drag picture;
// and the prompt texts of every language fitted to the box.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "WineTestSupport.h"
#include "platform/win32/Win32Owners.h"
#include "tests/ui/UiGlobalsGuard.h"
#include "ui/toolkit/Language.h"
#include "ui/macro/MacroList.h"
#include "ui/main/OverlayRules.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/main/win32/MenuWndSwipeAnimation.h"
#include "ui/main/win32/Overlays.h"
#include "ui/main/win32/PromptMessage.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/CaptionLayout.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"

namespace {

using wine_support::MoveMouseTo;

// Every PumpUntil given no explicit limit waits this long for its condition before the test fails.
constexpr DWORD kWaitMs = 10000;
// Drain posts this private message and RecordingProc counts it. Posted messages on this thread
// come back in the order they were posted, so once it is counted, everything posted before it has
// been handled.
constexpr UINT kSentinel = WM_APP + 77;
// Screen position of the dialog. WS_POPUP with no border puts its client origin here, so OnDialog
// maps client (0, 0) to screen (40, 30).
constexpr int kDialogX = 40, kDialogY = 30;

// What one window using RecordingProc has received. Tests reset it in place with Record{}, so each
// case's counts start at zero.
struct Record {
    std::vector<std::pair<WPARAM, LPARAM>> menuChoices;
    std::vector<std::pair<WPARAM, LPARAM>> answers;
    std::vector<WPARAM> keysPassedOn;
    int sentinels = 0;
};

// Window procedure shared by the dialog and the profile window. It reads its Record from
// GWLP_USERDATA. Until SetWindowLongPtrW stores one, as during the creation messages, the pointer
// is null and everything goes to DefWindowProcW. Recorded messages return 0 and are not passed on.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* record = reinterpret_cast<Record*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (record) {
        switch (message) {
            case WM_ACTION_MENUCHANGE: record->menuChoices.emplace_back(wParam, lParam); return 0;
            case WM_ACTION_CLOSEMESSAGE: record->answers.emplace_back(wParam, lParam); return 0;
            // A WM_KEYDOWN that reaches the dialog is logged here.
            // MenuEscClosesAndOtherKeysGoToTheOwner uses this to see keys the menu did not keep.
            case WM_KEYDOWN: record->keysPassedOn.push_back(wParam); return 0;
            case kSentinel: ++record->sentinels; return 0;
            default: break;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Forwards to wine_support::PumpMessagesUntil and returns whether the condition became true within
// the limit.
template <typename Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs = kWaitMs) {
    return wine_support::PumpMessagesUntil(condition, timeoutMs);
}

// Presses and releases one key through SendInput. With shift, four events go in as one batch:
// Shift down, key down, key up, Shift up.
void SendKey(WORD virtualKey, bool shift = false) {
    std::vector<INPUT> inputs;
    auto key = [&](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    if (shift) key(VK_SHIFT, 0);
    key(virtualKey, 0);
    key(virtualKey, KEYEVENTF_KEYUP);
    if (shift) key(VK_SHIFT, KEYEVENTF_KEYUP);
    // SendInput returns how many events it inserted, and a short count fails the test. Because
    // this ASSERT sits in a void helper, it returns only from SendKey, and the caller goes on.
    ASSERT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

// The cursor is moved first because the button events carry no position or MOUSEEVENTF_MOVE flag,
// so they act wherever the cursor already is.
void ClickAt(POINT screen) {
    ASSERT_TRUE(MoveMouseTo(screen));
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(::SendInput(2, inputs, sizeof(INPUT)), 2u);
}

// A stand-in for the main dialog (1100 x 619, the 1920_1080 set at rate 1.0) with the skin pictures and the
// language texts of Tapforge.exe built beside the tests; parameter: layered child windows or plain ones.
class OverlaysTest : public ::testing::TestWithParam<bool> {
protected:
    // SetUp saves g_bLayeredChild for TearDown, then sets it from the test parameter. The skin set
    // and DPI rate are applied before ScaleLayout sizes anything below. The language globals are
    // fixed so that texts come from the ini beside the program. The resource module is installed
    // before any overlay is created.
    void SetUp() override {
        m_savedLayered = g_bLayeredChild;
        g_bLayeredChild = GetParam() ? TRUE : FALSE;
        ASSERT_TRUE(m_gdiplus.IsRunning());
        // These two calls decide what ScaleLayout returns. The dialog size, menu positions and
        // item rectangles all depend on them coming first.
        ApplySkinSetChoice(ChooseSkinSet(0, 0, false));
        ApplyDpiRate(1.0f);
        g_wLangID = 0x409;
        g_tszLangID = L"0x409";
        g_nLanguageIndex = 1;
        g_tszINIPath = ProgramIniPathFor(testing_support::ProgramBesideTests(L"Tapforge"));
        g_tszMacroText = L"Macro";
        g_tszAppText = L"Application";
        g_tszWebText = L"Website";
        // Without the resource module, the ASSERT below ends the test before its body runs.
        m_skin = wine_support::LoadProgramResources();
        ASSERT_TRUE(m_skin) << "Tapforge.exe is built beside the tests";
        SetSkinModule(m_skin);

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        // This background colour is the dialog colour that several pixel checks compare against.
        // Changing it changes their expected values.
        windowClass.hbrBackground = ::CreateSolidBrush(RGB(40, 90, 160));
        windowClass.lpszClassName = L"OverlaysTestDialog";
        ::RegisterClassExW(&windowClass);
        m_width = ScaleLayout(1100);
        m_height = ScaleLayout(619);
        // WS_CLIPCHILDREN keeps the dialog's own background painting from covering the profile
        // child and the overlay windows.
        m_dialog =
            ::CreateWindowExW(0, windowClass.lpszClassName, L"dialog", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              kDialogX, kDialogY, m_width, m_height, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_dialog);
        ::SetWindowLongPtrW(m_dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_dialogRecord));
        // The profile window's stand-in: a child covering the dialog that asks questions of its own.
        m_profile = ::CreateWindowExW(0, windowClass.lpszClassName, L"profile", WS_CHILD | WS_VISIBLE, 0, 0, m_width,
                                      m_height / 3, m_dialog, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_profile);
        ::SetWindowLongPtrW(m_profile, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_profileRecord));
        ::SetForegroundWindow(m_dialog);
        ::UpdateWindow(m_dialog);
        // Pumps for 100 ms with a condition that is never true. This lets the windows paint and
        // activate before the first input is sent. The false result is ignored.
        PumpUntil([] { return false; }, 100);
    }
    // TearDown releases the prompts and the menu first, because their windows were created on the
    // dialog, and only then destroys the dialog. The skin module is unset before the library is
    // freed. The mouse is parked in the corner so that the next test's hover does not start over
    // an overlay.
    void TearDown() override {
        m_prompts.reset();
        m_menu.reset();
        if (m_dialog) ::DestroyWindow(m_dialog);
        ReleaseBlurBackdrop();
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
        g_bLayeredChild = m_savedLayered;
        MoveMouseTo(POINT{2, 2});
    }

    // Turns a dialog client point into the screen point that MoveMouseTo and ClickAt need. For
    // example, client (10, 10) becomes (50, 40).
    POINT OnDialog(int x, int y) const {
        POINT point{x, y};
        ::ClientToScreen(m_dialog, &point);
        return point;
    }

    // Everything posted before now has been handled once the sentinel posted now comes back.
    void Drain(HWND window, Record& record) {
        // The count is taken before posting, so sentinels from earlier drains cannot satisfy this
        // wait.
        const int before = record.sentinels;
        ::PostMessageW(window, kSentinel, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return record.sentinels > before; }));
    }

    // Each call builds a fresh CMenuWnd, and the unique_ptr destroys the previous one. The menu
    // sits 62 layout units lower per key row; for key 3 its top is ScaleLayout(173 + 186) =
    // ScaleLayout(359).
    void OpenMenu(int key, int type) {
        m_menu = std::make_unique<CMenuWnd>();
        ASSERT_TRUE(m_menu->Create(m_dialog, ScaleLayout(kMenuDesignWidth), ScaleLayout(kMenuDesignHeight)));
        m_menu->Show(ScaleLayout(267), ScaleLayout(173 + 62 * key), key, type);
        // Waiting for the focus makes sure the keys sent next go to the menu, not the dialog.
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_menu->GetSafeHwnd(); }));
    }

    BOOL m_savedLayered = FALSE;
    CGdiplusSession m_gdiplus;
    HMODULE m_skin = nullptr;
    int m_width = 0, m_height = 0;
    HWND m_dialog = nullptr;
    HWND m_profile = nullptr;
    // The addresses of these Records are stored in the windows' GWLP_USERDATA. That is why tests
    // reassign them in place, which keeps the stored pointers valid.
    Record m_dialogRecord;
    Record m_profileRecord;
    std::unique_ptr<CMenuWnd> m_menu;
    std::unique_ptr<CPromptHost> m_prompts;
};

// Key-type menu

TEST_P(OverlaysTest, MenuKeysClampTheHighlightAndEnterReturnsIt) {
    // type is the item highlighted when the menu opens, keys are the arrows sent before Enter, and
    // chosen is the item expected back.
    struct Case {
        int type;
        std::vector<WORD> keys;
        int chosen;
    };
    // The arrows clamp rather than wrap. From item 0, three Downs go 1, 2, then stay at 2. From
    // item 2, Up, Down, Up go 1, 2, 1.
    const Case cases[] = {
        {0, {VK_UP}, 0},    // Up on the first item stays
        {2, {VK_DOWN}, 2},  // Down on the last item stays
        {1, {}, 1},         // Enter without moving: the type the key had
        {0, {VK_DOWN, VK_DOWN, VK_DOWN}, 2},
        {2, {VK_UP, VK_DOWN, VK_UP}, 1},
    };
    const int key = 3;
    for (const Case& c : cases) {
        // Reset for each case so the size check below counts only this case's choices.
        m_dialogRecord = Record{};
        OpenMenu(key, c.type);
        for (WORD k : c.keys) SendKey(k);
        SendKey(VK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return !m_dialogRecord.menuChoices.empty(); })) << c.type;
        // Draining before counting means a second WM_ACTION_MENUCHANGE posted late would be seen
        // and fail the size check.
        Drain(m_dialog, m_dialogRecord);
        ASSERT_EQ(m_dialogRecord.menuChoices.size(), 1u);
        // wParam is the menu's window. lParam packs key and item as key * 10 + item, so key 3 with
        // item 1 gives 31.
        EXPECT_EQ(m_dialogRecord.menuChoices[0].first, reinterpret_cast<WPARAM>(m_menu->GetSafeHwnd()));
        EXPECT_EQ(m_dialogRecord.menuChoices[0].second, key * 10 + c.chosen) << c.type;
        EXPECT_FALSE(::IsWindowVisible(m_menu->GetSafeHwnd()));
    }
}

// 'A' is not a menu key. It reaches the dialog as WM_KEYDOWN while the menu stays open. Esc then
// hides the menu, and the drain shows that no choice was posted.
TEST_P(OverlaysTest, MenuEscClosesAndOtherKeysGoToTheOwner) {
    OpenMenu(1, 1);
    SendKey('A');
    ASSERT_TRUE(PumpUntil([&] { return !m_dialogRecord.keysPassedOn.empty(); }));
    EXPECT_EQ(m_dialogRecord.keysPassedOn[0], static_cast<WPARAM>('A'));
    EXPECT_TRUE(::IsWindowVisible(m_menu->GetSafeHwnd()));
    SendKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(m_menu->GetSafeHwnd()); }));
    Drain(m_dialog, m_dialogRecord);
    EXPECT_TRUE(m_dialogRecord.menuChoices.empty());
}

TEST_P(OverlaysTest, MenuClickOnAnItemChoosesItAndAClickOutsideOnlyCloses) {
    OpenMenu(0, 0);
    // MenuItemRect is relative to the menu's top-left, so the menu position is added before
    // converting. The click lands on the centre of item 2.
    const OverlayRect item = MenuItemRect(2);
    ClickAt(OnDialog(ScaleLayout(267) + item.x + item.width / 2, ScaleLayout(173) + item.y + item.height / 2));
    ASSERT_TRUE(PumpUntil([&] { return !m_dialogRecord.menuChoices.empty(); }));
    // The menu was opened for key 0, so lParam is 0 * 10 + 2 = 2.
    EXPECT_EQ(m_dialogRecord.menuChoices[0].second, 2);
    EXPECT_FALSE(::IsWindowVisible(m_menu->GetSafeHwnd()));

    m_dialogRecord = Record{};
    // Show on the already-created window opens the menu again without another Create.
    m_menu->Show(ScaleLayout(267), ScaleLayout(173), 0, 0);
    ASSERT_TRUE(::IsWindowVisible(m_menu->GetSafeHwnd()));
    // These are raw client pixels meant to lie outside the menu. Such a click hides the menu and
    // posts no choice.
    ClickAt(OnDialog(700, 500));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(m_menu->GetSafeHwnd()); }));
    Drain(m_dialog, m_dialogRecord);
    EXPECT_TRUE(m_dialogRecord.menuChoices.empty()) << "a click elsewhere only closes the menu";
}

TEST_P(OverlaysTest, MenuHidesWhenItLosesTheFocus) {
    // Moving the focus to the dialog alone is enough to hide the menu, and no choice is posted.
    OpenMenu(2, 1);
    ::SetFocus(m_dialog);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(m_menu->GetSafeHwnd()); }));
    EXPECT_FALSE(m_menu->IsShown());
    Drain(m_dialog, m_dialogRecord);
    EXPECT_TRUE(m_dialogRecord.menuChoices.empty());
}

// Opened with type 0, item 0 carries the highlight colour and item 1 the plain one. Hovering 30
// pixels into item 1 first sets Hovered. Its colour may change over several frames, hence the
// second wait. Item 0 keeps the highlight throughout.
TEST_P(OverlaysTest, MenuHoverBlendsTheItemTowardsWhite) {
    OpenMenu(0, 0);
    EXPECT_EQ(m_menu->ItemColour(0), kMenuHighlightColour);
    EXPECT_EQ(m_menu->ItemColour(1), kMenuPlainColour);
    const OverlayRect item = MenuItemRect(1);
    ASSERT_TRUE(MoveMouseTo(OnDialog(ScaleLayout(267) + item.x + 30, ScaleLayout(173) + item.y + item.height / 2)));
    ASSERT_TRUE(PumpUntil([&] { return m_menu->Hovered() == 1; }));
    // The colour is polled rather than read once because the blend towards kMenuHoverColour may
    // need more than one frame.
    ASSERT_TRUE(PumpUntil([&] { return m_menu->ItemColour(1) == kMenuHoverColour; }));
    EXPECT_EQ(m_menu->ItemColour(0), kMenuHighlightColour);
}

// The heartbeat installed by the scope drives the swipe's frames while the test pumps messages.
TEST_P(OverlaysTest, SwipeRevealsTheMenuFromTheLeftAndEndsFullyDrawn) {
    CWin32AnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope scope(heartbeat);
    OpenMenu(1, 2);
    std::vector<int> widths;
    bool ended = false;
    // The raw pointer is taken before Play because Play receives owned and may take it over.
    // ShownWidth and m_onFrame are used through the pointer.
    auto owned = std::make_unique<CMenuWndSwipeAnimation>(*m_menu);
    CMenuWndSwipeAnimation* swipe = owned.get();
    EXPECT_EQ(swipe->ShownWidth(), 0) << "the first frame shows nothing";
    // Each frame's shown width is recorded. The swipe counts as ended when a frame shows the
    // menu's full width.
    swipe->m_onFrame = [&](int width) {
        widths.push_back(width);
        if (width == m_menu->Width()) ended = true;
    };
    ASSERT_TRUE(SUCCEEDED(CTapforgeAnimationPlayer::Play(owned)));
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    // The extra 100 ms lets any frame after the full-width one arrive, so the checks below see
    // every width.
    PumpUntil([] { return false; }, 100);
    ASSERT_FALSE(widths.empty());
    // Widths never shrink, because a reveal from the left only grows.
    for (size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1]);
    EXPECT_EQ(widths.back(), m_menu->Width());
    EXPECT_TRUE(::IsWindowVisible(m_menu->GetSafeHwnd()));

    // What the menu shows: on screen for a plain window; a layered child's content (which Wine does not put on
    // the screen) is the picture it presented last, the menu as drawn.
    CBitmapDC screen;
    ASSERT_TRUE(CreateMemoryDC(m_menu->Width(), m_menu->Height(), screen, TRUE));
    if (GetParam()) {
        ASSERT_TRUE(
            ::BitBlt(screen.Dc(), 0, 0, m_menu->Width(), m_menu->Height(), m_menu->GetPictureDC(), 0, 0, SRCCOPY));
    } else {
        ASSERT_TRUE(CaptureScreenBehind(screen.Dc(), m_menu->GetSafeHwnd()));
    }
    // The menu was opened with type 2, so item 2 is the highlighted one. Strongly red pixels are
    // counted in its text area. The threshold of 10 leaves room for antialiased edges.
    const OverlayRect text = MenuItemTextRect(2);
    int red = 0;
    for (int y = text.y; y < text.y + text.height; ++y) {
        for (int x = text.x; x < text.x + text.width; ++x) {
            const COLORREF pixel = ::GetPixel(screen.Dc(), x, y);
            if (GetRValue(pixel) > 200 && GetGValue(pixel) < 90 && GetBValue(pixel) < 60) ++red;
        }
    }
    EXPECT_GT(red, 10) << "the highlighted item's text is drawn in red";
    // The rightmost columns match the menu's own picture composed over the dialog.
    const COLORREF dialogColour = GetParam() ? RGB(0, 0, 0) : RGB(40, 90, 160);  // layered: transparent black
    int menuPixels = 0;
    // A column three pixels in from the right edge is sampled. It only differs from the dialog
    // colour in most rows if the last frame drew the whole width.
    const int x = m_menu->Width() - 3;
    for (int y = 0; y < m_menu->Height(); ++y) {
        if (::GetPixel(screen.Dc(), x, y) != dialogColour) ++menuPixels;
    }
    EXPECT_GT(menuPixels, m_menu->Height() / 2) << "the right edge of the menu is on screen";
}

// Message box

enum class Input { Yes, No, Close, Enter, Esc, TabEnter, TabTabEnter, ShiftTabEnter, Space, Ok };

// profileAsks picks the owner window, and answer is the lParam expected in WM_ACTION_CLOSEMESSAGE.
struct AnswerCase {
    Input input;
    bool profileAsks;
    int answer;
};

// Runs with the same parameter and setup as OverlaysTest. It adds helpers that open the box and
// give it input.
class MessageBoxTest : public OverlaysTest {
protected:
    // A fresh host is attached to the dialog. The blurred backdrop is shown before the question,
    // then the test waits for the box to take the focus so that keys reach it.
    void OpenBox(HWND owner, int number) {
        m_prompts = std::make_unique<CPromptHost>();
        m_prompts->Attach(m_dialog);
        m_prompts->ShowBlurBackdrop(kBackdropRate, TRUE);
        ASSERT_TRUE(m_prompts->ShowPromptMessage(owner, number));
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_prompts->Message().GetSafeHwnd(); }));
    }
    // Same order as OpenBox, but the box shows free text instead of a numbered question.
    void OpenTell(HWND owner, const std::wstring& text) {
        m_prompts = std::make_unique<CPromptHost>();
        m_prompts->Attach(m_dialog);
        m_prompts->ShowBlurBackdrop(kBackdropRate, TRUE);
        ASSERT_TRUE(m_prompts->ShowTellMessage(owner, text));
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_prompts->Message().GetSafeHwnd(); }));
    }
    // Button rectangles are relative to the box, and the box rectangle is relative to the dialog's
    // client area. Their sum, at the button's centre, is converted to screen coordinates.
    POINT OnBox(const OverlayRect& button) const {
        const OverlayRect box = MessageBoxRect(m_width, m_height);
        return OnDialog(box.x + button.x + button.width / 2, box.y + button.y + button.height / 2);
    }
    // The Tab variants move the keyboard's button before Enter presses it.
    void Give(Input input) {
        switch (input) {
            case Input::Yes: ClickAt(OnBox(MessageYesRect())); break;
            case Input::No: ClickAt(OnBox(MessageNoRect())); break;
            case Input::Ok: ClickAt(OnBox(MessageOkRect())); break;
            case Input::Close: ClickAt(OnBox(MessageCloseRect())); break;
            case Input::Enter: SendKey(VK_RETURN); break;
            case Input::Esc: SendKey(VK_ESCAPE); break;
            case Input::Space: SendKey(VK_SPACE); break;
            case Input::TabEnter:
                SendKey(VK_TAB);
                SendKey(VK_RETURN);
                break;
            case Input::TabTabEnter:
                SendKey(VK_TAB);
                SendKey(VK_TAB);
                SendKey(VK_RETURN);
                break;
            case Input::ShiftTabEnter:
                SendKey(VK_TAB, true);
                SendKey(VK_RETURN);
                break;
        }
    }
};

TEST_P(MessageBoxTest, EachButtonAndKeyAnswersOnceToTheOwnerAndTheDialog) {
    // Yes answers 1, No answers 0, and Close or Esc answer 2. Enter and Space answer 1 like Yes.
    // One Tab before Enter gives 0, so Tab moves from Yes to No. Two Tabs, or one Shift+Tab, give
    // 2, the close button.
    const AnswerCase cases[] = {
        {Input::Yes, false, 1},        {Input::No, false, 0},
        {Input::Close, false, 2},      {Input::Enter, false, 1},
        {Input::Esc, false, 2},        {Input::TabEnter, false, 0},
        {Input::TabTabEnter, true, 2}, {Input::ShiftTabEnter, true, 2},
        {Input::Space, true, 1},       {Input::Yes, true, 1},
        {Input::No, true, 0},          {Input::Esc, true, 2},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << static_cast<int>(c.input) << " profile " << c.profileAsks);
        m_dialogRecord = Record{};
        m_profileRecord = Record{};
        // Both owners are covered: the profile child asks question 0, and the dialog asks question
        // 2.
        HWND owner = c.profileAsks ? m_profile : m_dialog;
        OpenBox(owner, c.profileAsks ? 0 : 2);
        Give(c.input);
        // The wait is on the dialog's record even when the profile asks, because the dialog is
        // told every answer.
        ASSERT_TRUE(PumpUntil([&] { return !m_dialogRecord.answers.empty(); }));
        // A second answer (another key) changes nothing: the box answers once.
        SendKey(VK_RETURN);
        Drain(m_dialog, m_dialogRecord);
        Drain(m_profile, m_profileRecord);
        ASSERT_EQ(m_dialogRecord.answers.size(), 1u);
        // In both records, wParam is the window that asked, not the window receiving the message.
        EXPECT_EQ(m_dialogRecord.answers[0].first, reinterpret_cast<WPARAM>(owner));
        EXPECT_EQ(m_dialogRecord.answers[0].second, c.answer);
        if (c.profileAsks) {
            ASSERT_EQ(m_profileRecord.answers.size(), 1u);
            EXPECT_EQ(m_profileRecord.answers[0].first, reinterpret_cast<WPARAM>(m_profile));
            EXPECT_EQ(m_profileRecord.answers[0].second, c.answer);
        } else {
            EXPECT_TRUE(m_profileRecord.answers.empty());
        }
        // The box is hidden, then closed. IsOpen must be false before the host is destroyed.
        m_prompts->HidePromptMessage();
        m_prompts->CloseMessage();
        EXPECT_FALSE(m_prompts->IsOpen());
        m_prompts.reset();
    }
}

// A told message: its one button, the close button, Enter, Space, Esc, and Tab then Enter all acknowledge,
// once, to the owner and the dialog; where a question has its "no" button there is nothing to click. The
// box's window text is the message.
TEST_P(MessageBoxTest, ATellOnlyBoxAcknowledgesEveryWayOutOnce) {
    // This text is long enough to wrap over several lines in the box.
    const std::wstring told =
        L"The profile could not be applied: the keyboard's macro keys were not found. Check that the macro keys are "
        L"turned on (Fn key settings or BIOS), then click Apply again.";
    // The click where a question's No would be happens only in the first pass, before that pass's
    // own input.
    bool first = true;
    for (Input input : {Input::Ok, Input::Close, Input::Enter, Input::Space, Input::Esc, Input::TabEnter}) {
        SCOPED_TRACE(testing::Message() << "input " << static_cast<int>(input));
        m_dialogRecord = Record{};
        m_profileRecord = Record{};
        OpenTell(m_profile, told);
        CMessageWnd& box = m_prompts->Message();
        // A told message has no prompt number (-1). Its text and window text are the given string.
        EXPECT_EQ(box.Kind(), MessageKind::Tell);
        EXPECT_EQ(box.PromptNumber(), -1);
        EXPECT_EQ(box.PromptText(), told);
        wchar_t text[512] = {};
        ::GetWindowTextW(box.GetSafeHwnd(), text, 512);
        EXPECT_EQ(std::wstring(text), told);
        if (first) {
            // A Tab after the click moves the keyboard to the close button: handled, so was the click.
            Give(Input::No);
            SendKey(VK_TAB);
            ASSERT_TRUE(PumpUntil([&] { return box.KeyboardButton() == 2; }));
            EXPECT_FALSE(box.Answered()) << "a click where a question has \"no\" answers nothing";
            first = false;
        }
        Give(input);
        ASSERT_TRUE(PumpUntil([&] { return !m_dialogRecord.answers.empty(); }));
        SendKey(VK_RETURN);
        Drain(m_dialog, m_dialogRecord);
        Drain(m_profile, m_profileRecord);
        ASSERT_EQ(m_dialogRecord.answers.size(), 1u);
        EXPECT_EQ(m_dialogRecord.answers[0].first, reinterpret_cast<WPARAM>(m_profile));
        // Every way out gives the same kAnswerAcknowledged, to the dialog and to the profile that
        // asked.
        EXPECT_EQ(m_dialogRecord.answers[0].second, kAnswerAcknowledged);
        ASSERT_EQ(m_profileRecord.answers.size(), 1u);
        EXPECT_EQ(m_profileRecord.answers[0].second, kAnswerAcknowledged);
        m_prompts->HidePromptMessage();
        m_prompts->CloseMessage();
        m_prompts.reset();
    }
}

// The second request returns false and changes nothing. The window, owner and question number stay
// those of the first request.
TEST_P(MessageBoxTest, ASecondRequestWhileOpenIsIgnored) {
    OpenBox(m_profile, 0);
    HWND box = m_prompts->Message().GetSafeHwnd();
    EXPECT_FALSE(m_prompts->ShowPromptMessage(m_dialog, 3));
    EXPECT_EQ(m_prompts->Message().GetSafeHwnd(), box);
    EXPECT_EQ(m_prompts->Message().Owner(), m_profile);
    EXPECT_EQ(m_prompts->Message().PromptNumber(), 0);
    // Counts the dialog's direct children by class name, showing that the refused request built no
    // second box.
    int boxes = 0;
    for (HWND child = ::GetWindow(m_dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        ::GetClassNameW(child, name, 64);
        if (std::wstring(name) == L"Tapforge Message") ++boxes;
    }
    EXPECT_EQ(boxes, 1);
    // The delete-profile question shows "IDS_PROMPT_1".
    std::wstring expected;
    // The expected text is read through the same ReadLanguageText call the box uses, so it matches
    // whatever the current language holds.
    ASSERT_TRUE(ReadLanguageText(L"IDS_PROMPT_1", &expected, kLanguageTextUnits));
    EXPECT_EQ(m_prompts->Message().PromptText(), expected);
    // The fade ends fully opaque.
    ASSERT_TRUE(PumpUntil([&] { return m_prompts->Message().ShownAlpha() == 255; }));
}

// The dialog asks question 3. After the fade reaches 255 and 100 ms of painting, a point 10 pixels
// in from the bottom-left corner is sampled.
TEST_P(MessageBoxTest, HidingShowsTheDialogAsItWas) {
    OpenBox(m_dialog, 3);
    ASSERT_TRUE(PumpUntil([&] { return m_prompts->Message().ShownAlpha() == 255; }));
    PumpUntil([] { return false; }, 100);
    // Over the box the screen shows the veiled backdrop, darker than the dialog's own colour (a plain window;
    // Wine does not put a layered child's content on the screen).
    const CScreenDC screen;
    const POINT corner = OnDialog(10, m_height - 10);
    const COLORREF covered = ::GetPixel(screen.Get(), corner.x, corner.y);
    // Only the plain mode is checked for the veil, because a layered child's content does not
    // reach the screen here.
    if (!GetParam()) {
        EXPECT_LT(GetBValue(covered), 100) << "the veil darkens the dialog";
    }
    m_prompts->HidePromptMessage();
    PumpUntil([] { return false; }, 100);
    const COLORREF uncovered = ::GetPixel(screen.Get(), corner.x, corner.y);
    // After hiding, both modes must show the dialog's exact brush colour again.
    EXPECT_EQ(uncovered, RGB(40, 90, 160));
    EXPECT_FALSE(::IsWindowVisible(m_prompts->Message().GetSafeHwnd()));
}

// The backdrop holds the dialog as the screen shows it, its child windows included, in both modes (a plain
// dialog's own picture is read, a layered one's the screen), and a second capture renews both pictures in
// place. Away from any edge a flat colour comes through the shrink, blur and enlargement unchanged.
TEST_P(OverlaysTest, BackdropHoldsTheDialogWithItsChildrenAndIsRenewedInPlace) {
    // A red child serves as a marker, showing whether child windows reach the snapshot.
    WNDCLASSEXW redClass{};
    redClass.cbSize = sizeof(redClass);
    redClass.lpfnWndProc = ::DefWindowProcW;
    redClass.hInstance = ::GetModuleHandleW(nullptr);
    redClass.hbrBackground = ::CreateSolidBrush(RGB(220, 20, 20));
    redClass.lpszClassName = L"OverlaysTestRedChild";
    ::RegisterClassExW(&redClass);
    // The child spans x 100..260 and y m_height-200..m_height-80. Its centre, (180, m_height-140),
    // is the point sampled below.
    HWND red = ::CreateWindowExW(0, redClass.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 100, m_height - 200, 160, 120,
                                 m_dialog, nullptr, redClass.hInstance, nullptr);
    ASSERT_TRUE(red);
    ::UpdateWindow(m_dialog);
    PumpUntil([] { return false; }, 100);
    const COLORREF dialogColour = RGB(40, 90, 160);

    ASSERT_TRUE(ShowBlurBackdrop(m_dialog, kBackdropRate, nullptr));
    HDC snapshot = BackdropSnapshotDC();
    HDC backdrop = BackdropDC();
    // The snapshot keeps exact colours: red at the child's centre and the dialog colour far to the
    // right.
    EXPECT_EQ(::GetPixel(snapshot, 180, m_height - 140), RGB(220, 20, 20)) << "the child is in the snapshot";
    EXPECT_EQ(::GetPixel(snapshot, m_width - 300, m_height - 140), dialogColour);
    // After the blur, red stays above 120 at the child's centre, though blue dialog pixels (R 40)
    // are mixed in from its edges.
    EXPECT_GT(GetRValue(::GetPixel(backdrop, 180, m_height - 140)), 120) << "the blurred child";
    // This point is well away from the child, so the flat dialog colour comes through the blur
    // unchanged.
    EXPECT_EQ(::GetPixel(backdrop, m_width - 300, m_height - 100), dialogColour) << "flat colour blurred";

    ::SetWindowPos(red, nullptr, m_width - 400, m_height - 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::UpdateWindow(m_dialog);
    PumpUntil([] { return false; }, 100);
    // The child now spans x m_width-400..m_width-240, so the earlier right-hand sample point at
    // m_width-300 falls inside it.
    ASSERT_TRUE(ShowBlurBackdrop(m_dialog, kBackdropRate, nullptr));
    // A second capture returns the same DCs with new contents.
    EXPECT_EQ(BackdropSnapshotDC(), snapshot) << "renewed in place";
    EXPECT_EQ(BackdropDC(), backdrop);
    // The child's old spot now shows the dialog colour, and its new spot shows red.
    EXPECT_EQ(::GetPixel(snapshot, 180, m_height - 140), dialogColour) << "the child moved away";
    EXPECT_EQ(::GetPixel(snapshot, m_width - 300, m_height - 140), RGB(220, 20, 20));
    EXPECT_EQ(::GetPixel(backdrop, 180, m_height - 100), dialogColour);
    ::DestroyWindow(red);
}

// Mask and drag picture

TEST_P(OverlaysTest, MaskFadesInToFullOpacityAndHidesAtOnce) {
    // The mask is created hidden. Show starts the fade at alpha 51 and pumping brings it to 255.
    // Hide takes effect at once, with no fade.
    CMaskWnd mask;
    ASSERT_TRUE(mask.Create(m_dialog, 0, 0, m_width, m_height, g_fDpiRateX));
    EXPECT_FALSE(::IsWindowVisible(mask.GetSafeHwnd()));
    mask.Show();
    EXPECT_EQ(mask.ShownAlpha(), 51);
    ASSERT_TRUE(PumpUntil([&] { return mask.ShownAlpha() == 255; }));
    EXPECT_TRUE(::IsWindowVisible(mask.GetSafeHwnd()));
    mask.Hide();
    EXPECT_FALSE(::IsWindowVisible(mask.GetSafeHwnd()));
}

// The drag picture serves m_profile. A WM_ACTION_DRAGIMAGE naming the dialog is ignored, while one
// naming the profile redraws it, so exactly one redraw follows the two posts.
TEST_P(OverlaysTest, DragPictureRedrawsOnlyForItsWindowAndHidesOnFocusLoss) {
    CMoveWnd move;
    ASSERT_TRUE(move.Create(m_dialog, 461, 47));
    CBitmapDC picture;
    ASSERT_TRUE(CreateMemoryDC(461, 47, picture, TRUE));
    auto* pixels = static_cast<uint32_t*>(picture.Bits());
    // Every pixel is set to the same colour with alpha 0xFF in the top byte, so the picture is
    // fully opaque.
    std::fill(pixels, pixels + 461 * 47, 0xFFC86432u);
    const POINT at = OnDialog(100, 100);
    move.Show(m_profile, picture.Dc(), at.x, at.y);
    EXPECT_TRUE(::IsWindowVisible(move.GetSafeHwnd()));
    EXPECT_EQ(::GetForegroundWindow(), m_dialog) << "showing the picture takes no activation";
    // The redraw count is taken before the two posts, so only their effect is measured.
    const int shown = move.Redraws();
    ::PostMessageW(move.GetSafeHwnd(), WM_ACTION_DRAGIMAGE, reinterpret_cast<WPARAM>(m_dialog),
                   reinterpret_cast<LPARAM>(picture.Dc()));
    ::PostMessageW(move.GetSafeHwnd(), WM_ACTION_DRAGIMAGE, reinterpret_cast<WPARAM>(m_profile),
                   reinterpret_cast<LPARAM>(picture.Dc()));
    // Drain posts to the dialog, but all these windows belong to the test thread. Its sentinel
    // therefore comes back only after both earlier posts to the drag window.
    ASSERT_TRUE(PumpUntil([&] { return move.Redraws() > shown; }));
    Drain(m_dialog, m_dialogRecord);
    EXPECT_EQ(move.Redraws(), shown + 1) << "only the window it serves redraws it";

    ::SetFocus(move.GetSafeHwnd());
    ::SetForegroundWindow(m_dialog);
    ::SetFocus(m_dialog);
    // Focus is given to the drag window and then moved back to the dialog. That loss of focus must
    // hide it.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(move.GetSafeHwnd()); }));
}

// A window that cannot be created: the create call says so and logs it, and the owner goes on without it
// (its show calls do nothing).
TEST(OverlayCreation, FailsCleanlyAndIsLogged) {
    // A captured log is needed because the test expects failures to be logged.
    testing_support::LogCapture log;
    // A window is created and destroyed at once, leaving a handle that no longer names a window.
    // Using it as the parent makes every create below fail.
    HWND gone = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(gone);
    ::DestroyWindow(gone);

    CMenuWnd menu;
    EXPECT_FALSE(menu.Create(gone, 180, 99));
    menu.Show(0, 0, 1, 1);
    EXPECT_FALSE(menu.IsShown());
    CMaskWnd mask;
    EXPECT_FALSE(mask.Create(gone, 0, 0, 100, 100, 1.0f));
    mask.Show();
    EXPECT_EQ(mask.ShownAlpha(), 0);
    CMessageWnd box;
    // Four null DCs stand where the box's pictures would go.
    const HDC none[4] = {};
    EXPECT_FALSE(box.Show(gone, gone, nullptr, nullptr, none, 0, 0, 0, 100, 100, 1.0f));
    EXPECT_FALSE(box.IsCreated());
    CMoveWnd move;
    EXPECT_FALSE(move.Create(gone, 46, 47));
    move.Show(gone, nullptr, 0, 0);
    EXPECT_FALSE(move.GetSafeHwnd());
    CPromptHost prompts;
    prompts.Attach(gone);
    EXPECT_FALSE(prompts.ShowPromptMessage(gone, 0));
    EXPECT_FALSE(prompts.ShowTellMessage(gone, L"The profile could not be saved."));
    EXPECT_FALSE(prompts.IsOpen());
    // At least one failure wrote the CreateWindowEx message. On failure the whole captured log is
    // printed.
    EXPECT_TRUE(log.Contains(L"CreateWindowEx failed")) << testing::PrintToString(log.Text());
}

// Each fixture runs twice, named Layered and Plain. true sets g_bLayeredChild in SetUp.
INSTANTIATE_TEST_SUITE_P(Presentation, OverlaysTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Layered" : "Plain"; });
INSTANTIATE_TEST_SUITE_P(Presentation, MessageBoxTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Layered" : "Plain"; });

// The first and last columns of a box that a one-line caption drawn in it inks; (-1, -1) for none.
std::pair<int, int> CaptionInkColumns(const std::wstring& text, const OverlayRect& box, int align, int style) {
    // The canvas has a 10-pixel margin on every side, so ink outside the box is still seen.
    // Columns are reported relative to the box's left edge, so a first below 0 or a last at or
    // past the width means ink outside the box.
    constexpr int kMargin = 10;
    CBitmapDC canvas;
    if (!CreateMemoryDC(box.width + 2 * kMargin, box.height + 2 * kMargin, canvas, TRUE)) return {-1, -1};
    // Clearing first leaves alpha 0 everywhere, so only pixels the caption touched count as ink.
    ClearDibPixels(canvas);
    {
        std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(canvas);
        Gdiplus::Graphics graphics(pixels.get());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        DrawStyledCaption(graphics, text.c_str(), Gdiplus::Rect(kMargin, kMargin, box.width, box.height), align, style,
                          true);
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    // The Graphics and bitmap wrapper end with the block above, after Flush, so every drawn pixel
    // is in the bits before they are read.
    int first = -1, last = -1;
    const auto* bits = static_cast<const uint32_t*>(canvas.Bits());
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            // The top byte is alpha, and an untouched pixel keeps it at zero.
            if ((bits[static_cast<size_t>(y) * canvas.Width() + x] >> 24) == 0) continue;
            if (first < 0 || x - kMargin < first) first = x - kMargin;
            last = std::max(last, x - kMargin);
        }
    }
    return {first, last};
}

// Every prompt, the message box's button labels and the macro editor's Delete-all caption fit their boxes in
// every language: nothing is cut (every character laid out), the lines stay inside and a one-line caption
// needs no second line (so it is drawn at full size), at both skin sets and at DPI rate 1.25.
TEST(PromptTexts, FitTheirBoxesInEveryLanguage) {
    // Three scalings times 12 languages times 8 texts are measured. checked confirms at the end
    // that all 288 ran.
    CGdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.IsRunning());
    const std::wstring iniPath = ProgramIniPathFor(testing_support::ProgramBesideTests(L"Tapforge"));
    struct Language {
        uint16_t id;
        int index;
    };
    const Language languages[] = {{0x409, 1}, {0x404, 2}, {0x804, 3}, {0x401, 4},  {0x407, 5},  {0x40A, 6},
                                  {0x40C, 7}, {0x410, 8}, {0x411, 9}, {0x412, 10}, {0x416, 11}, {0x419, 12}};
    struct Scaling {
        bool force4k;
        float dpi;
    };
    const Scaling scalings[] = {{false, 1.0f}, {true, 1.0f}, {false, 1.25f}};
    UiGlobalsGuard guard;
    g_tszINIPath = iniPath;
    // The 64 x 64 canvas only gives Graphics a DC to measure with. Nothing is drawn on it.
    CBitmapDC canvas;
    ASSERT_TRUE(CreateMemoryDC(64, 64, canvas, TRUE));
    Gdiplus::Graphics graphics(canvas.Dc());
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    int checked = 0;
    for (const Scaling& scaling : scalings) {
        ApplySkinSetChoice(ChooseSkinSet(0, 0, scaling.force4k));
        ApplyDpiRate(scaling.dpi);
        for (const Language& language : languages) {
            g_wLangID = language.id;
            g_tszLangID = FormatLanguageId(language.id);
            g_nLanguageIndex = language.index;
            struct Text {
                std::wstring key;
                OverlayRect box;
                int style;
                int align;
                bool oneLine = false;  // drawn on one line, else smaller or cut
            };
            // The macro layout is rebuilt for each language inside the scaling loop, so its
            // caption box follows the current ScaleLayout.
            const macro::MacroLayout macroLayout = macro::MacroLayout::Make([](int v) { return ScaleLayout(v); });
            const OverlayRect deleteAllCaption{macroLayout.deleteAllCaptionX, macroLayout.deleteAllCaptionY,
                                               macroLayout.deleteAllCaptionWidth, macroLayout.deleteAllCaptionHeight};
            const Text texts[] = {
                {PromptTextKey(0), MessageTextRect(), 49, 0}, {PromptTextKey(1), MessageTextRect(), 49, 0},
                {PromptTextKey(2), MessageTextRect(), 49, 0}, {PromptTextKey(3), MessageTextRect(), 49, 0},
                {L"IDS_YES", MessageLabelRect(), 38, 4},      {L"IDS_NO", MessageLabelRect(), 38, 4},
                {L"IDS_OK", MessageLabelRect(), 38, 4},       {L"IDS_DEL", deleteAllCaption, 41, 5, true},
            };
            for (const Text& t : texts) {
                SCOPED_TRACE(testing::Message() << "language 0x" << std::hex << language.id << std::dec
                                                << (scaling.force4k ? " 4k" : " 1920_1080") << " dpi " << scaling.dpi);
                std::wstring text;
                ASSERT_TRUE(ReadLanguageText(t.key, &text, kLanguageTextUnits));
                // The style and alignment numbers pick the typeface, pixel size and weight from
                // the current skin and language. Nothing is checked if that look is missing.
                const std::optional<TextLook> look = CurrentTextLook(t.style, t.align, std::nullopt);
                ASSERT_TRUE(look);
                std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(look->typeface);
                ASSERT_TRUE(family);
                Gdiplus::Font font(
                    family.get(), look->pixelSize,
                    look->weight == FontWeight::Bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                    Gdiplus::UnitPixel);
                Gdiplus::StringFormat format;
                SetUpTextFormat(format, *look);
                const Gdiplus::RectF layout(0, 0, static_cast<Gdiplus::REAL>(t.box.width),
                                            static_cast<Gdiplus::REAL>(t.box.height));
                Gdiplus::RectF bounds;
                INT fitted = 0, lines = 0;
                // MeasureString reports how many characters fit the layout box and on how many
                // lines.
                ASSERT_EQ(graphics.MeasureString(text.c_str(), -1, &font, layout, &format, &bounds, &fitted, &lines),
                          Gdiplus::Ok);
                // Fewer fitted characters than the text's length means the drawing would cut the
                // text.
                EXPECT_EQ(fitted, static_cast<INT>(text.size())) << "cut: " << testing::PrintToString(t.key);
                // The half-pixel tolerance allows for rounding in the measured height.
                EXPECT_LE(bounds.Height, layout.Height + 0.5f) << testing::PrintToString(t.key);
                if (t.oneLine) {
                    // Kept on one line: whole, at full size or at most as much smaller as a caption may be
                    // drawn, and drawn clear of the box's ends (not pushed out and clipped).
                    const CStyledTextPen pen(t.style, t.align);
                    // The line is fitted to the box width less a third of the pixel size, the
                    // drawing's padding. Its text must come back whole at no less than
                    // kSmallestCaptionScale.
                    const CaptionLine line = FitCaptionLine(
                        text, layout.Width - look->pixelSize / 3,
                        [&](const wchar_t* part, size_t length) { return pen.LineWidth(graphics, part, length); },
                        kSmallestCaptionScale);
                    EXPECT_EQ(line.text, text) << "cut: " << testing::PrintToString(t.key);
                    const std::pair<int, int> ink = CaptionInkColumns(text, t.box, t.align, t.style);
                    // Requiring first > 0 and last < width - 1 leaves at least one clear column at
                    // each end of the box.
                    EXPECT_GT(ink.first, 0) << testing::PrintToString(t.key);
                    EXPECT_LT(ink.second, t.box.width - 1) << testing::PrintToString(t.key);
                }
                ++checked;
            }
        }
    }
    // If this count fell short, some measurements were skipped.
    EXPECT_EQ(checked, 3 * 12 * 8);
}

// Every failure the editor tells fits the message box whole in every language: wrapped between words and,
// where it must be, drawn smaller, but never cut (at both skin sets and at DPI rate 1.25).
TEST(PromptTexts, FailureMessagesFitTheBoxWhole) {
    // This loops over the same 12 languages and three scalings as the previous test, but for
    // failure texts in the message box.
    CGdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.IsRunning());
    UiGlobalsGuard guard;
    g_tszINIPath = ProgramIniPathFor(testing_support::ProgramBesideTests(L"Tapforge"));
    const uint16_t languages[] = {0x409, 0x404, 0x804, 0x401, 0x407, 0x40A, 0x40C, 0x410, 0x411, 0x412, 0x416, 0x419};
    const wchar_t* keys[] = {L"IDS_APPLY_FAIL_1",     L"IDS_APPLY_FAIL_2",     L"IDS_APPLY_FAIL_3",
                             L"IDS_APPLY_FAIL_4",     L"IDS_SAVE_FAIL",        L"IDS_SAVE_LIST_FAIL",
                             L"IDS_RECORD_FAIL",      L"IDS_IMPORT_FAIL",      L"IDS_IMPORT_REFUSED_1",
                             L"IDS_IMPORT_REFUSED_2", L"IDS_IMPORT_REFUSED_3", L"IDS_IMPORT_REFUSED_4",
                             L"IDS_EXPORT_FAIL"};
    CBitmapDC canvas;
    ASSERT_TRUE(CreateMemoryDC(64, 64, canvas, TRUE));
    Gdiplus::Graphics graphics(canvas.Dc());
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    float smallest = 1.0f;
    for (const auto& [force4k, dpi] : {std::pair{false, 1.0f}, std::pair{true, 1.0f}, std::pair{false, 1.25f}}) {
        ApplySkinSetChoice(ChooseSkinSet(0, 0, force4k));
        ApplyDpiRate(dpi);
        const OverlayRect box = MessageTextRect();
        for (int index = 0; index < 12; ++index) {
            g_wLangID = languages[index];
            g_tszLangID = FormatLanguageId(languages[index]);
            // The index written here follows the same order as the languages array, starting at 1.
            g_nLanguageIndex = index + 1;
            const CStyledTextPen pen(49, 0);
            ASSERT_TRUE(pen);
            const std::optional<TextLook> look = CurrentTextLook(49, 0, std::nullopt);
            ASSERT_TRUE(look);
            const CaptionMeasure measure = [&](const wchar_t* part, size_t length) {
                return pen.LineWidth(graphics, part, length);
            };
            for (const wchar_t* key : keys) {
                SCOPED_TRACE(testing::Message() << "language 0x" << std::hex << languages[index] << std::dec << " "
                                                << (force4k ? "4k" : "1920_1080") << " dpi " << dpi << " "
                                                << testing::PrintToString(std::wstring(key)));
                std::wstring text;
                ASSERT_TRUE(ReadLanguageText(key, &text, kLanguageTextUnits));
                // The width the drawing breaks lines at: the box less the plain drawing's padding.
                const float width = static_cast<float>(box.width) - look->pixelSize / 3;
                // The block wraps between words and may shrink down to kSmallestMessageScale. A
                // line ending in kCaptionEllipsis means even that was not enough and the text was
                // cut.
                const CaptionBlock block = FitCaptionBlock(text, width, static_cast<float>(box.height),
                                                           pen.LineHeight(graphics), measure, kSmallestMessageScale);
                ASSERT_FALSE(block.lines.empty());
                for (const CaptionLine& line : block.lines) {
                    EXPECT_NE(line.text.back(), kCaptionEllipsis) << "cut: " << testing::PrintToString(line.text);
                }
                // The smallest scale any text needed is kept and recorded as a test property
                // rather than asserted.
                smallest = std::min(smallest, block.scale);
            }
        }
    }
    // Reported so that a translation that needs a much smaller size is noticed.
    RecordProperty("smallest_scale", testing::PrintToString(smallest));
}

}  // namespace
