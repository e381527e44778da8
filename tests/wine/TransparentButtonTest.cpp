// The skinned button in a real window on the virtual display: what it composes (fallback pictures, focus,
// disable, the cross-fade, the rows a layered fade blends) and how it answers real mouse input sent with
// SendInput (clicks by hit area, no click when released off it, the drag threshold, renaming).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WineTestSupport.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

// Default limit for every PumpUntil wait: ten seconds of dispatching before a wait counts as
// failed.
constexpr DWORD kWaitMs = 10000;

// HostProc fills this through the pointer stored in GWLP_USERDATA; the fixture's record lives as
// long as the fixture, and the drag test gives its drag window a local record of its own.
struct HostRecord {
    std::vector<int> clicks;  // the hit areas the click handler was called with
    // The lParam of each WM_ACTION_BUTTONDRAG, which the drag test compares with the press point
    // in button client coordinates.
    std::vector<LPARAM> drags;
    int drops = 0;
    int hostButtonUps = 0;
    int hostMoves = 0;
    int editHides = 0;
    std::wstring editedLabel;
    // The lParam of each WM_ACTION_DRAGLINECHANGE: the index of the target now under the cursor,
    // or -1 once it is over none, as the drag test expects.
    std::vector<LPARAM> dropTargets;
    int dragImages = 0;
};

// Serves both the host and the drag window. The action messages are recorded and answered with 0,
// while button-up and mouse-move are counted and still go on to DefWindowProcW. Messages sent
// during CreateWindowExW find no record yet, because the user data is set after creation.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* record = reinterpret_cast<HostRecord*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (record) {
        switch (message) {
            case WM_ACTION_BUTTONDRAG: record->drags.push_back(lParam); return 0;
            case WM_ACTION_BUTTONDROP: ++record->drops; return 0;
            case WM_ACTION_DRAGLINECHANGE: record->dropTargets.push_back(lParam); return 0;
            case WM_ACTION_DRAGIMAGE: ++record->dragImages; return 0;
            case WM_LBUTTONUP: ++record->hostButtonUps; break;
            case WM_MOUSEMOVE: ++record->hostMoves; break;
            case WM_ACTION_EDITHIDE:
                ++record->editHides;
                // The text is copied into the record at once, so the record never keeps the
                // sender's pointer.
                record->editedLabel = reinterpret_cast<const wchar_t*>(lParam);
                return 0;
            default: break;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Lets tests pass a lambda and rely on the default timeout.
template <typename Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs = kWaitMs) {
    return wine_support::PumpMessagesUntil(condition, timeoutMs);
}

// Dispatches until a pass leaves neither input nor posted messages in this thread's queue: the input the
// system has already taken (the cursor stands where it was sent) has been handled then, and so has what
// that handling posted.
bool QueueHandled() {
    // The high word of GetQueueStatus names the kinds of message now waiting in the queue, so zero
    // means no input and no posted message is left.
    return PumpUntil([] { return HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) == 0; });
}

using wine_support::MoveMouseTo;

// The event carries no position, so it acts wherever the cursor stands and callers move the cursor
// first. The ASSERT inside this void helper ends only the helper, not the calling test.
void SendButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ASSERT_EQ(::SendInput(1, &input, sizeof(INPUT)), 1u);
}

// A solid premultiplied picture for a state.
CBitmapDC SolidPicture(int width, int height, COLORREF colour) {
    CBitmapDC picture;
    // If the memory DC cannot be made, the empty picture is returned unfilled.
    if (!CreateMemoryDC(width, height, picture, TRUE)) return picture;
    auto* pixel = static_cast<uint32_t*>(picture.Bits());
    // Packs the colour as opaque 0xAARRGGBB; with alpha 255, premultiplying leaves the channels
    // unchanged. For example, kNormal RGB(200,0,0) becomes 0xFFC80000.
    const uint32_t argb = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    // A 32-bit row has no padding, so width times height pixels cover the whole picture.
    std::fill(pixel, pixel + width * height, argb);
    return picture;
}

// A square GDI+ bitmap in one colour, handed to SetSubButton as a raw pointer made with new.
Gdiplus::Bitmap* SolidImage(int size, Gdiplus::ARGB colour) {
    auto* image = new Gdiplus::Bitmap(size, size, PixelFormat32bppARGB);
    // The Graphics object is destroyed on return, before the caller uses the bitmap.
    Gdiplus::Graphics graphics(image);
    graphics.Clear(Gdiplus::Color(colour));
    return image;
}

// Three pure, distinct colours, so one GetPixel on the composed picture tells which state picture
// was drawn.
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kHover = RGB(0, 200, 0);
constexpr COLORREF kFocus = RGB(0, 0, 200);
constexpr int kButtonX = 50, kButtonY = 50, kButtonWidth = 200, kButtonHeight = 60;
// These points are in button client coordinates: the centres of the 30x30 sub-buttons that
// AddSubButtons places at (10,10) and (60,10), and a body point clear of both.
const POINT kSub0Centre{25, 25}, kSub1Centre{75, 25}, kBodyPoint{150, 30};

// The bool parameter sets g_bLayeredChild, so every test runs once with layered child windows and
// once with the back buffer.
class TransparentButtonTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The global changes how every button is presented, so it is saved here and restored in
        // TearDown.
        m_savedLayered = g_bLayeredChild;
        g_bLayeredChild = GetParam() ? TRUE : FALSE;
        ASSERT_TRUE(m_gdiplus.IsRunning());

        WNDCLASSEXW windowClass{};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
        windowClass.lpszClassName = L"TransparentButtonTestHost";
        ASSERT_TRUE(RegisterWindowClass(windowClass, L"TransparentButtonTestHost"));
        // This is a borderless popup, so its client origin equals its window origin on screen.
        // WS_CLIPCHILDREN keeps the host's painting off the button.
        m_host = ::CreateWindowExW(0, L"TransparentButtonTestHost", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                   100, 100, 400, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        ::SetWindowLongPtrW(m_host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_record));
        ::SetForegroundWindow(m_host);
        // The background is as large as the host's client area, which the button reads behind
        // itself.
        ASSERT_TRUE(CreateMemoryDC(400, 200, m_background, TRUE));
        m_pictures[0] = SolidPicture(kButtonWidth, kButtonHeight, kNormal);
        m_pictures[1] = SolidPicture(kButtonWidth, kButtonHeight, kHover);
        // Slots follow the state order NORMAL, HOVER, CLICK, FOCUS, FOCUS_HOVER, FOCUS_CLICK,
        // DISABLE; only the button holds these DCs, so the pictures must outlive it.
        m_pictures[3] = SolidPicture(kButtonWidth, kButtonHeight, kFocus);
        // NORMAL, HOVER and FOCUS only: CLICK, FOCUS_HOVER, FOCUS_CLICK and DISABLE fall back.
        const HDC states[7] = {
            m_pictures[0].Dc(), m_pictures[1].Dc(), nullptr, m_pictures[3].Dc(), nullptr, nullptr, nullptr};
        ButtonCreation creation;
        creation.parent = m_host;
        creation.background = m_background.Dc();
        std::copy(std::begin(states), std::end(states), creation.statePictures);
        creation.x = kButtonX;
        creation.y = kButtonY;
        creation.width = kButtonWidth;
        creation.height = kButtonHeight;
        // Captures this, so clicks land in the fixture's record.
        creation.onClick = [this](int hitArea) { m_record.clicks.push_back(hitArea); };
        ASSERT_TRUE(m_button.Create(creation));
        // Sent input goes to the foreground window's thread. Waiting for the host to be
        // foreground, then draining the queue, keeps creation's own messages out of the counts the
        // tests read.
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_host; }));
        ASSERT_TRUE(QueueHandled());
    }
    void TearDown() override {
        // Releases the button while its parent still exists.
        m_button.ReleaseButton();
        if (m_host) ::DestroyWindow(m_host);
        g_bLayeredChild = m_savedLayered;
    }

    // Each sub-button gets only the first of its eight state pictures. Together with the body this
    // gives three hit areas, the body last.
    void AddSubButtons() {
        Gdiplus::Image* first[8] = {SolidImage(30, 0xFFFFFF00)};
        Gdiplus::Image* second[8] = {SolidImage(30, 0xFF00FFFF)};
        m_button.SetSubButton(FALSE, 0, first, 10, 10, 30, 30);
        m_button.SetSubButton(FALSE, 1, second, 60, 10, 30, 30);
        ASSERT_EQ(m_button.HitAreas().Count(), 3);
    }

    // Offsets by the button's place in the host, then converts to the screen. For example,
    // kBodyPoint (150,30) becomes host (200,80), which is screen (300,180) with the host at
    // (100,100).
    POINT OnButton(POINT client) const {
        POINT screen{client.x + kButtonX, client.y + kButtonY};
        ::ClientToScreen(m_host, &screen);
        return screen;
    }
    POINT OnHost(POINT client) const {
        ::ClientToScreen(m_host, &client);
        return client;
    }
    // Reads the button's composed picture rather than the screen; (100,30) is the middle of the
    // 200x60 button.
    COLORREF Shown(int x = 100, int y = 30) const { return ::GetPixel(m_button.GetComposeDC(), x, y); }
    bool FadeDone() {
        return PumpUntil([&] { return !m_button.IsFading(); });
    }

    // Input is handled in order: once the host sees a move sent after earlier input, the button has
    // handled that input and dispatched what it posted.
    bool InputHandled() {
        const int moves = m_record.hostMoves;
        // (350,170) lies outside the button, which covers host x 50 to 250 and y 50 to 110. The x
        // steps back by the move count modulo 7 so that successive calls usually aim away from
        // where the cursor stands, since a move is needed to produce a WM_MOUSEMOVE.
        if (!MoveMouseTo(OnHost(POINT{350 - moves % 7, 170}))) return false;
        if (!PumpUntil([&] { return m_record.hostMoves > moves; })) return false;
        return QueueHandled();
    }

    // Press and release are queued back to back at one point, with no dispatching between them.
    void ClickAt(POINT screen) {
        ASSERT_TRUE(MoveMouseTo(screen));
        SendButton(MOUSEEVENTF_LEFTDOWN);
        SendButton(MOUSEEVENTF_LEFTUP);
    }

    BOOL m_savedLayered = FALSE;
    CGdiplusSession m_gdiplus;
    HWND m_host = nullptr;
    HostRecord m_record;
    CBitmapDC m_background;
    // Seven slots, of which only 0, 1 and 3 are filled by SetUp.
    CBitmapDC m_pictures[7];
    // Declared last, so it is destroyed before the pictures and the background whose DCs it draws
    // from.
    CTransparentButton m_button;
};

TEST_P(TransparentButtonTest, FocusDisableAndCrossFadeInTheComposedPicture) {
    EXPECT_EQ(Shown(), kNormal);
    m_button.SetFocused(true);
    // FALSE recomposes at once, without a fade.
    m_button.UpdateButton(FALSE, 0);
    EXPECT_EQ(Shown(), kFocus);
    CBitmapDC frame = SolidPicture(kButtonWidth, kButtonHeight, RGB(0, 0, 0));
    // Draws the same composition into a foreign DC.
    m_button.DrawButtonTo(frame.Dc());  // as the animations draw it
    EXPECT_EQ(::GetPixel(frame.Dc(), 100, 30), kFocus);
    m_button.SetEnabled(false, false);  // DISABLE falls back to NORMAL
    m_button.UpdateButton(FALSE, 0);
    EXPECT_EQ(Shown(), kNormal);
    m_button.SetEnabled(true, false);
    m_button.SetFocused(false);
    m_button.UpdateButton(FALSE, 0);

    // To the hover picture in steps: the first frame mixes a quarter of the new one in, the last is it.
    m_button.SetMouseState(button::kMouseHover);
    // TRUE with 1 starts a cross-fade, which the message loop then steps.
    m_button.UpdateButton(TRUE, 1);
    ASSERT_TRUE(m_button.IsFading());
    const COLORREF mixed = Shown();
    // The new picture gets 63 of 255 in the first frame: red 200 from NORMAL drops to about 150,
    // and green 200 from HOVER rises to about 49. The tolerance covers rounding.
    EXPECT_NEAR(GetRValue(mixed), 200 * 192 / 255, 2);
    EXPECT_NEAR(GetGValue(mixed), 200 * 63 / 255, 2);
    ASSERT_TRUE(FadeDone());
    EXPECT_EQ(Shown(), kHover);

    // Pressing shows CLICK, which falls back to HOVER; with focus, FOCUS_CLICK falls back to FOCUS.
    m_button.SetMouseState(button::kMousePressed);
    m_button.UpdateButton(FALSE, 0);
    // No CLICK picture exists, so the fallback shows the hover colour.
    EXPECT_EQ(Shown(), kHover);
    m_button.SetFocused(true);
    m_button.UpdateButton(FALSE, 0);
    EXPECT_EQ(Shown(), kFocus);
}

TEST_P(TransparentButtonTest, FadeHeightLimitsTheBlendedRowsOfALayeredButton) {
    // Row 10 lies inside this height and row 40 below it.
    m_button.SetFadeHeight(20);
    m_button.SetMouseState(button::kMouseHover);
    m_button.UpdateButton(TRUE, 1);
    ASSERT_TRUE(m_button.IsFading());
    EXPECT_NE(Shown(100, 10), kNormal) << "rows inside the fade height blend";
    if (g_bLayeredChild) {
        EXPECT_EQ(Shown(100, 40), kNormal) << "rows below the fade height keep the old picture until the end";
    } else {
        EXPECT_NE(Shown(100, 40), kNormal) << "a plain child window blends the whole height";
    }
    ASSERT_TRUE(FadeDone());
    EXPECT_EQ(Shown(100, 40), kHover);
}

TEST_P(TransparentButtonTest, PressMoveOffAndReleaseSendsNoClick) {
    ASSERT_TRUE(MoveMouseTo(OnButton(kBodyPoint)));
    SendButton(MOUSEEVENTF_LEFTDOWN);
    // Waits until the press has been handled before the cursor moves away.
    ASSERT_TRUE(PumpUntil([&] { return m_button.MouseState() == button::kMousePressed; }));
    ASSERT_TRUE(MoveMouseTo(OnHost(POINT{350, 170})));
    SendButton(MOUSEEVENTF_LEFTUP);
    // With capture still held the release would go to the button, so its arrival at the host shows
    // that it went past the button.
    ASSERT_TRUE(PumpUntil([&] { return m_record.hostButtonUps == 1; })) << "the release reached the host";
    ASSERT_TRUE(InputHandled());
    EXPECT_TRUE(m_record.clicks.empty());
    // The mouse-leave notification comes from a periodic check of the cursor.
    EXPECT_TRUE(PumpUntil([&] { return m_button.MouseState() == button::kMouseNormal; }, 3000));
    EXPECT_TRUE(m_record.clicks.empty());
}

TEST_P(TransparentButtonTest, ClickOnEachHitAreaSendsItsIndex) {
    AddSubButtons();
    const struct {
        POINT point;
        LPARAM area;
    } cases[] = {{kSub0Centre, 0}, {kSub1Centre, 1}, {kBodyPoint, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit area " << c.area);
        const size_t before = m_record.clicks.size();
        ClickAt(OnButton(c.point));
        // Waits for exactly one more click, so a doubled report would fail the next step.
        ASSERT_TRUE(PumpUntil([&] { return m_record.clicks.size() == before + 1; }));
        EXPECT_EQ(m_record.clicks.back(), c.area);
    }
    // No handler: the button still reacts, but reports nothing.
    m_button.SetClickHandler(nullptr);
    ClickAt(OnButton(kBodyPoint));
    // No click appears to wait for, so the test waits until the input is handled instead.
    ASSERT_TRUE(InputHandled());
    EXPECT_EQ(m_record.clicks.size(), 3u);
}

// The enabled look and the window's enabled state are one setting: a disabled button gets no real click
// through the window system, and answers one again once enabled.
TEST_P(TransparentButtonTest, SetEnabledKeepsTheWindowAndTheLookTogether) {
    m_button.SetEnabled(false);
    EXPECT_FALSE(m_button.IsEnabled());
    EXPECT_FALSE(::IsWindowEnabled(m_button.GetSafeHwnd()));
    EXPECT_EQ(Shown(), kNormal) << "DISABLE falls back to NORMAL";
    ClickAt(OnButton(kBodyPoint));
    // A disabled child window gets no mouse input, so the release reaches the host below it.
    ASSERT_TRUE(PumpUntil([&] { return m_record.hostButtonUps == 1; })) << "the release went past the button";
    ASSERT_TRUE(QueueHandled());
    EXPECT_TRUE(m_record.clicks.empty());
    // Calling Click in code is also ignored while the button is disabled.
    m_button.Click(0);
    EXPECT_TRUE(m_record.clicks.empty()) << "a disabled button ignores a click made for the user too";

    m_button.SetEnabled(true);
    EXPECT_TRUE(m_button.IsEnabled());
    EXPECT_TRUE(::IsWindowEnabled(m_button.GetSafeHwnd()));
    ClickAt(OnButton(kBodyPoint));
    ASSERT_TRUE(PumpUntil([&] { return m_record.clicks.size() == 1; }));
    EXPECT_EQ(m_record.clicks.back(), m_button.HitAreas().LastIndex());
}

TEST_P(TransparentButtonTest, OnePixelMoveDoesNotStartADragTwoPixelsDo) {
    // No drag window and no targets: the drag still starts and reports to the host.
    m_button.SetDragTargets(nullptr, {});
    const POINT press = OnButton(kBodyPoint);
    ASSERT_TRUE(MoveMouseTo(press));
    SendButton(MOUSEEVENTF_LEFTDOWN);
    // DragState reads 1 once pressed, 2 once dragging and 0 after the drop, as this test checks.
    ASSERT_TRUE(PumpUntil([&] { return m_button.DragState() == 1; }));

    ASSERT_TRUE(MoveMouseTo(POINT{press.x + 1, press.y}));
    // No message follows a move below the threshold, so the wait is on the cursor position itself.
    ASSERT_TRUE(PumpUntil([&] {
        POINT at{};
        ::GetCursorPos(&at);
        return at.x == press.x + 1;
    }));
    ASSERT_TRUE(QueueHandled());
    EXPECT_TRUE(m_record.drags.empty()) << "one pixel";
    EXPECT_EQ(m_button.DragState(), 1);

    // One pixel on each axis from the press counts as two, enough to start the drag.
    ASSERT_TRUE(MoveMouseTo(POINT{press.x + 1, press.y + 1}));
    ASSERT_TRUE(PumpUntil([&] { return !m_record.drags.empty(); })) << "two pixels";
    EXPECT_EQ(m_button.DragState(), 2);
    EXPECT_EQ(m_record.drags[0], MAKELPARAM(kBodyPoint.x, kBodyPoint.y)) << "the press point";
    EXPECT_EQ(::GetCapture(), m_button.GetSafeHwnd());

    SendButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return m_record.drops == 1; }));
    EXPECT_EQ(m_button.DragState(), 0);
    EXPECT_NE(::GetCapture(), m_button.GetSafeHwnd());
}

TEST_P(TransparentButtonTest, DragFollowsDropTargetsAndKeepsDragNormalModeUntilReleased) {
    // The window showing the dragged picture, and three drop targets along the host's bottom edge.
    HostRecord dragRecord;
    // Made with the host's class, so HostProc records into dragRecord once the user data is set.
    HWND dragWindow = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"TransparentButtonTestHost", L"drag", WS_POPUP | WS_VISIBLE,
                                        600, 600, 40, 20, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(dragWindow);
    ::SetWindowLongPtrW(dragWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dragRecord));
    // Targets are x, y, width and height in host client coordinates. Target 0 covers the left half
    // of the bottom 50 rows, target 2 the right half, and target 1 a single corner pixel.
    m_button.SetDragTargets(dragWindow, {{0, 150, 200, 50}, {0, 0, 1, 1}, {200, 150, 200, 50}});

    const POINT press = OnButton(kBodyPoint);
    ASSERT_TRUE(MoveMouseTo(press));
    SendButton(MOUSEEVENTF_LEFTDOWN);
    // A three-pixel move is past the threshold, so dragging begins.
    ASSERT_TRUE(MoveMouseTo(POINT{press.x + 3, press.y}));
    ASSERT_TRUE(PumpUntil([&] { return m_button.DragState() == 2; }));

    // Target 2 does not switch to drag-normal mode; the drag window follows with the grab offset.
    const POINT overTarget2 = OnHost(POINT{300, 170});
    ASSERT_TRUE(MoveMouseTo(overTarget2));
    ASSERT_TRUE(PumpUntil([&] { return !m_record.dropTargets.empty(); }));
    EXPECT_EQ(m_record.dropTargets.back(), 2);
    EXPECT_FALSE(m_button.InDragNormal());
    RECT dragRect{};
    ::GetWindowRect(dragWindow, &dragRect);
    // The window keeps the grab point under the cursor. With the host at (100,100), the cursor
    // stands at (400,270), so left is 400 − 150 = 250 and top is 270 − 30 = 240.
    EXPECT_EQ(dragRect.left, overTarget2.x - kBodyPoint.x);
    EXPECT_EQ(dragRect.top, overTarget2.y - kBodyPoint.y);
    ASSERT_TRUE(PumpUntil([&] { return dragRecord.dragImages > 0; })) << "the changed picture goes to the drag window";

    // Target 0 switches it on, and leaving the targets does not switch it off.
    ASSERT_TRUE(MoveMouseTo(OnHost(POINT{100, 170})));
    ASSERT_TRUE(PumpUntil([&] { return m_record.dropTargets.back() == 0; }));
    EXPECT_TRUE(m_button.InDragNormal());
    // Back on the button with the left button held it would show pressed; in drag-normal mode it stays normal.
    ASSERT_TRUE(MoveMouseTo(OnButton(POINT{120, 30})));
    // (120,30) on the button lies inside no target, so -1 is reported.
    ASSERT_TRUE(PumpUntil([&] { return m_record.dropTargets.back() == -1; }));
    EXPECT_TRUE(m_button.InDragNormal());
    // Waits for the pressed state and for any fade to finish before reading the picture.
    ASSERT_TRUE(PumpUntil([&] { return m_button.MouseState() == button::kMousePressed && !m_button.IsFading(); }));
    EXPECT_EQ(Shown(), kNormal);

    SendButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return m_record.drops == 1; }));
    EXPECT_FALSE(m_button.InDragNormal());
    // Each change of target is reported once, in order.
    EXPECT_EQ(m_record.dropTargets, (std::vector<LPARAM>{2, 0, -1}));
    ::DestroyWindow(dragWindow);
}

TEST_P(TransparentButtonTest, DoubleClickRenamesThroughTheAttachedEditor) {
    AddSubButtons();
    // One style value per state, passed as they stand.
    const int styles[7] = {44, 44, 44, 44, 44, 44, 44};
    m_button.SetLabel(L"Profile 1", 100, 10, 90, 40, 3, styles);
    auto rename = std::make_unique<CPopupWnd>();
    // The editor is a child of the button over the label's area; the button owns it after the
    // move.
    ASSERT_TRUE(rename->Create(m_button.GetSafeHwnd(), 100, 10, 90, 30, 0));
    m_button.SetRenameEditor(std::move(rename));

    ASSERT_TRUE(MoveMouseTo(OnButton(kBodyPoint)));
    // The two pairs are sent back to back at one point, so they fall inside the system's
    // double-click time and distance.
    for (int i = 0; i < 2; ++i) {
        SendButton(MOUSEEVENTF_LEFTDOWN);
        SendButton(MOUSEEVENTF_LEFTUP);
    }
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_button.RenameEditor()->GetEditHwnd(); }));
    EXPECT_EQ(m_button.RenameEditor()->GetText(), L"Profile 1");
    // Only the body remains a hit area while renaming.
    EXPECT_EQ(m_button.HitAreas().Count(), 1) << "no sub-button reacts while renaming";

    // An empty name keeps the old label; the parent hears of the end either way.
    m_button.RenameEditor()->SetText(L"");
    ::SetFocus(m_host);
    ASSERT_TRUE(PumpUntil([&] { return m_record.editHides == 1; }));
    EXPECT_EQ(m_record.editedLabel, L"Profile 1");
    EXPECT_EQ(m_button.HitAreas().Count(), 3) << "sub-buttons back after the edit";

    // Opens the editor directly, without a double click.
    ASSERT_TRUE(m_button.ShowRenameEdit());
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_button.RenameEditor()->GetEditHwnd(); }));
    m_button.RenameEditor()->SetText(L"Arena");
    ::SetFocus(m_host);
    ASSERT_TRUE(PumpUntil([&] { return m_record.editHides == 2; }));
    EXPECT_EQ(m_record.editedLabel, L"Arena");
    EXPECT_STREQ(m_button.Label(), L"Arena");
}

// Pictures from the skin resources of Tapforge.exe, as the editor makes them.
TEST(TransparentButtonSkinTest, OwnPicturesFallBackAndTheFileIconIsShown) {
    CGdiplusSession gdiplus;
    // Loaded as data and as an image resource, so no code in it runs; only its skin resources are
    // read.
    HMODULE program = ::LoadLibraryExW(testing_support::ProgramBesideTests(L"Tapforge").c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(program);
    // Buttons look pictures up in this module, so it is reset to nullptr before FreeLibrary.
    SetSkinModule(program);
    const BOOL savedLayered = g_bLayeredChild;
    g_bLayeredChild = FALSE;
    HWND host = ::CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(host);
    CBitmapDC background = SolidPicture(300, 100, RGB(10, 20, 30));

    for (const BOOL scaled : {FALSE, TRUE}) {
        SCOPED_TRACE(scaled ? "scaled" : "unscaled");
        CTransparentButton button;
        ButtonCreation creation;
        creation.parent = host;
        creation.background = background.Dc();
        creation.skinSet = L"1920_1080";
        // Both loops use the same skin set; only the keep-size flag changes.
        creation.keepPictureSize = scaled != FALSE;
        creation.x = 10;
        creation.y = 10;
        creation.width = 180;
        creation.height = 50;
        creation.skinNames[0] = L"BTN_NORMAL";
        ASSERT_TRUE(button.Create(creation));
        ASSERT_TRUE(button.StatePicture(0));
        // Only NORMAL is named, so every state falls back to the very same picture.
        for (int state = 0; state < button::kStateCount; ++state) {
            EXPECT_EQ(button.StatePicture(state), button.StatePicture(0)) << "every state shows NORMAL";
        }

        EXPECT_TRUE(button.SetFileIcon(TRUE, L"C:\\windows\\notepad.exe", 4, 4, 32, 32));
        EXPECT_TRUE(button.HasSystemFileIcon());
        // A missing file gives no icon, and the call fails.
        EXPECT_FALSE(button.SetFileIcon(TRUE, L"C:\\no\\such\\file.exe", 4, 4, 32, 32)) << "no icon, no picture";
        ASSERT_TRUE(button.ReleaseButton());
        // Release destroys the window, so the same object can be created again below.
        EXPECT_FALSE(button.GetSafeHwnd());

        // Without a NORMAL picture nothing is blended: the background shows.
        creation.skinNames[0] = L"NO_SUCH_PICTURE";
        ASSERT_TRUE(button.Create(creation));
        EXPECT_FALSE(button.StatePicture(6));
        // (90,25) is the middle of the 180x50 button, where only the background can show.
        EXPECT_EQ(::GetPixel(button.GetComposeDC(), 90, 25), RGB(10, 20, 30));
        button.ReleaseButton();
    }
    ::DestroyWindow(host);
    g_bLayeredChild = savedLayered;
    // Cleared before the module is freed, in reverse order of setup.
    SetSkinModule(nullptr);
    ::FreeLibrary(program);
}

// The name function labels the two instantiations LayeredChild and BackBuffer instead of the
// indexes 0 and 1.
INSTANTIATE_TEST_SUITE_P(PresentationModes, TransparentButtonTest, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "LayeredChild" : "BackBuffer";
                         });

}  // namespace
