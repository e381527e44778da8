// No exception leaves a window procedure: the message answers the failure value and the window keeps working.
#include <windows.h>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "ui/toolkit/win32/Wnd.h"

namespace {

// Private WM_APP messages: kAnswer gets the fixed value 1234, which lets the test tell that the
// window still answers normally after a handler has thrown.
constexpr UINT kAnswer = WM_APP + 1;
constexpr UINT kThrowOutOfMemory = WM_APP + 2;
constexpr UINT kThrowForeign = WM_APP + 3;
constexpr wchar_t kClassName[] = L"WindowProcBarrierTest";

class CThrowingWnd : public CWnd {
public:
    ~CThrowingWnd() override {
        if (m_hWnd) ::DestroyWindow(m_hWnd);
    }
    bool Create() {
        WNDCLASSEXW windowClass{};
        // CWnd::BaseWindowProc is the class procedure, and `this` goes in as the creation
        // parameter. HWND_MESSAGE makes a message-only window, so nothing is shown.
        windowClass.lpfnWndProc = &CWnd::BaseWindowProc;
        windowClass.lpszClassName = kClassName;
        if (!RegisterWindowClass(windowClass, kClassName)) return false;
        return ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                 this) != nullptr;
    }

protected:
    // Two kinds of throw are tested: std::bad_alloc, and a plain int that derives from no
    // std::exception. Whatever encloses this procedure has to stop both.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case kAnswer: return 1234;
            case kThrowOutOfMemory: throw std::bad_alloc();
            case kThrowForeign: throw 7;
            default: return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

TEST(WindowProcBarrier, AThrowingHandlerAnswersZeroAndTheWindowLivesOn) {
    CThrowingWnd window;
    ASSERT_TRUE(window.Create());
    const HWND hwnd = window.GetSafeHwnd();
    EXPECT_EQ(::SendMessageW(hwnd, kAnswer, 0, 0), 1234);
    for (UINT message : {kThrowOutOfMemory, kThrowForeign}) {
        // For each throwing message the test expects 0 as the answer, and then 1234 again from
        // kAnswer.
        EXPECT_EQ(::SendMessageW(hwnd, message, 0, 0), 0) << message;
        EXPECT_EQ(::SendMessageW(hwnd, kAnswer, 0, 0), 1234) << "after " << message;
    }
    // Posted messages reach the procedure from the message loop, where nothing could catch either.
    ASSERT_TRUE(::PostMessageW(hwnd, kThrowOutOfMemory, 0, 0));
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, hwnd, kThrowOutOfMemory, kThrowOutOfMemory, PM_REMOVE));
    // DispatchMessageW returns the procedure's result, so 0 shows that the posted throw was
    // stopped too.
    EXPECT_EQ(::DispatchMessageW(&msg), 0);
    EXPECT_TRUE(::IsWindow(hwnd));
}

}  // namespace
