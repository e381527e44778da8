// The pop-up text editor driven with real keyboard and mouse input (SendInput) on the virtual display:
// Esc restores the text it opened with, Enter keeps the typed text, and a click elsewhere ends the edit
// keeping the text. The host window plays the main dialog's part: its message loop turns Esc and Enter
// for a focused edit box into WM_ACTION_EDITKEY.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WineTestSupport.h"
#include "ui/toolkit/win32/PopupWnd.h"

namespace {

constexpr DWORD kWaitMs = 10000;

struct HostRecord {
    int editHideCount = 0;
    HWND lastSender = nullptr;
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTION_EDITHIDE) {
        auto* record = reinterpret_cast<HostRecord*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (record) {
            ++record->editHideCount;
            record->lastSender = reinterpret_cast<HWND>(wParam);
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs the thread's messages until the condition holds (or the time is up), routing Esc and Enter for a
// focused edit box the way the main dialog does.
template <typename Condition>
bool PumpUntil(HWND dialog, Condition condition, DWORD timeoutMs = kWaitMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN) &&
                PostEditKeyToFocusedEdit(dialog, msg.wParam == VK_RETURN)) {
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (condition()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void SendKey(WORD virtualKey) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = virtualKey;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(::SendInput(2, inputs, sizeof(INPUT)), 2u);
}

void ClickAt(POINT screen) {
    using wine_support::AbsoluteMouseInput;
    INPUT inputs[3] = {AbsoluteMouseInput(screen, MOUSEEVENTF_MOVE), AbsoluteMouseInput(screen, MOUSEEVENTF_LEFTDOWN),
                       AbsoluteMouseInput(screen, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(::SendInput(3, inputs, sizeof(INPUT)), 3u);
}

std::wstring TextOf(HWND window) {
    wchar_t buffer[260] = {};
    ::GetWindowTextW(window, buffer, 260);
    return buffer;
}

class PopupEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW windowClass{};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
        windowClass.lpszClassName = L"PopupEditTestHost";
        ASSERT_TRUE(RegisterWindowClass(windowClass, L"PopupEditTestHost"));
        m_host = ::CreateWindowExW(0, L"PopupEditTestHost", L"host", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300, nullptr,
                                   nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        ::SetWindowLongPtrW(m_host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_record));
        // The box being edited: a child of the host, as the skinned value boxes are.
        m_box = ::CreateWindowExW(0, L"PopupEditTestHost", L"", WS_CHILD | WS_VISIBLE, 40, 60, 300, 40, m_host, nullptr,
                                  windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_box);
        ::SetWindowLongPtrW(m_box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_record));
        ::SetForegroundWindow(m_host);
        ASSERT_TRUE(m_popup.Create(m_box, 10, 5, 200, 28, 0));
        m_popup.SetFont(-16, RGB(177, 169, 165), FALSE, RGB(61, 0, 1));
    }
    void TearDown() override {
        m_popup.Release();
        if (m_host) ::DestroyWindow(m_host);
    }

    // Opens the editor on a text and waits until its edit box has the keyboard focus.
    void OpenWith(const std::wstring& text) {
        m_popup.SetText(text);
        m_popup.Show(TRUE);
        ASSERT_TRUE(PumpUntil(m_host, [&] { return ::GetFocus() == m_popup.GetEditHwnd(); }))
            << "the edit box never got the focus";
        ASSERT_TRUE(m_popup.IsShown());
    }

    bool WaitForEditEnd() {
        return PumpUntil(m_host, [&] { return m_record.editHideCount > 0; });
    }

    HWND m_host = nullptr;
    HWND m_box = nullptr;
    HostRecord m_record;
    CPopupWnd m_popup;
};

TEST_F(PopupEditTest, OpensAtTheOwnerPlusItsOffsetWithTheTextSelected) {
    OpenWith(L"Profile 1");
    RECT box{}, popup{};
    ::GetWindowRect(m_box, &box);
    ::GetWindowRect(m_popup.GetSafeHwnd(), &popup);
    EXPECT_EQ(popup.left, box.left + 10);
    EXPECT_EQ(popup.top, box.top + 5);
    EXPECT_TRUE(::IsWindowVisible(m_popup.GetSafeHwnd()));
    DWORD selStart = 0, selEnd = 0;
    ::SendMessageW(m_popup.GetEditHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                   reinterpret_cast<LPARAM>(&selEnd));
    EXPECT_EQ(selStart, 0u);
    EXPECT_EQ(selEnd, 9u);
}

TEST_F(PopupEditTest, EscRestoresTheOpeningTextAndEndsTheEdit) {
    OpenWith(L"Old name");
    ASSERT_TRUE(wine_support::TypeText(L"New name"));  // replaces the selected text
    ASSERT_TRUE(PumpUntil(m_host, [&] { return m_popup.GetText() == L"New name"; }));
    EXPECT_EQ(TextOf(m_popup.GetSafeHwnd()), L"New name");  // the pop-up's own text follows the box
    SendKey(VK_ESCAPE);
    ASSERT_TRUE(WaitForEditEnd());
    EXPECT_EQ(m_popup.GetText(), L"Old name");
    EXPECT_EQ(m_record.lastSender, m_popup.GetSafeHwnd());
    EXPECT_FALSE(::IsWindowVisible(m_popup.GetSafeHwnd()));
    EXPECT_FALSE(m_popup.IsShown());
    PumpUntil(
        m_host, [] { return false; }, 200);
    EXPECT_EQ(m_record.editHideCount, 1) << "one edit, one report";
}

TEST_F(PopupEditTest, EnterKeepsTheTypedText) {
    OpenWith(L"Old name");
    ASSERT_TRUE(wine_support::TypeText(L"Renamed"));
    ASSERT_TRUE(PumpUntil(m_host, [&] { return m_popup.GetText() == L"Renamed"; }));
    SendKey(VK_RETURN);
    ASSERT_TRUE(WaitForEditEnd());
    EXPECT_EQ(m_popup.GetText(), L"Renamed");
    EXPECT_FALSE(::IsWindowVisible(m_popup.GetSafeHwnd()));
    EXPECT_FALSE(m_popup.IsShown());
}

TEST_F(PopupEditTest, ClickingElsewhereEndsTheEditKeepingTheText) {
    OpenWith(L"800");
    ASSERT_TRUE(wine_support::TypeText(L"950"));
    ASSERT_TRUE(PumpUntil(m_host, [&] { return m_popup.GetText() == L"950"; }));
    RECT host{};
    ::GetWindowRect(m_host, &host);
    ClickAt(POINT{host.left + 400, host.top + 250});  // on the host, away from the pop-up
    ASSERT_TRUE(WaitForEditEnd());
    EXPECT_EQ(m_popup.GetText(), L"950");
    EXPECT_FALSE(::IsWindowVisible(m_popup.GetSafeHwnd()));
    EXPECT_FALSE(m_popup.IsShown()) << "an edit ended by focus loss must let the owner open it again";

    // It opens again for the next edit, remembering the new text for Esc.
    OpenWith(m_popup.GetText());
    ASSERT_TRUE(wine_support::TypeText(L"1200"));
    SendKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil(m_host, [&] { return m_record.editHideCount == 2; }));
    EXPECT_EQ(m_popup.GetText(), L"950");
}

TEST_F(PopupEditTest, EditKeyFromAnotherWindowThanTheRootOwnerIsIgnored) {
    OpenWith(L"Keep");
    ::PostMessageW(m_popup.GetSafeHwnd(), WM_ACTION_EDITKEY, reinterpret_cast<WPARAM>(m_box), 0);
    PumpUntil(
        m_host, [] { return false; }, 300);
    EXPECT_TRUE(::IsWindowVisible(m_popup.GetSafeHwnd()));
    EXPECT_EQ(m_record.editHideCount, 0);
    EXPECT_EQ(::GetFocus(), m_popup.GetEditHwnd());
}

TEST_F(PopupEditTest, EditColoursComeFromTheBoxNotTheSystem) {
    OpenWith(L"colours");
    CWindowDC editDC(m_popup.GetEditHwnd());
    HDC dc = editDC.Get();
    auto brush =
        reinterpret_cast<HBRUSH>(::SendMessageW(m_popup.GetSafeHwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                reinterpret_cast<LPARAM>(m_popup.GetEditHwnd())));
    EXPECT_EQ(::GetTextColor(dc), RGB(177, 169, 165));
    EXPECT_EQ(::GetBkColor(dc), RGB(61, 0, 1));
    LOGBRUSH logBrush{};
    ASSERT_TRUE(::GetObjectW(brush, sizeof(logBrush), &logBrush));
    EXPECT_EQ(logBrush.lbColor, RGB(61, 0, 1));
}

}  // namespace
