// The Windows side of the animation core: the helper window that stands in for an animated window, and
// the UI-thread heartbeat that drives a played animation to its end through the message loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "ui/toolkit/animation/TapforgeAnimation.h"
#include "ui/toolkit/win32/AnimatedWnd.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"

namespace {

class AnimatedWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A visible popup parent lets the child be shown and its pixels read back from the screen.
        m_parent = ::CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_parent, nullptr);
    }
    void TearDown() override { ::DestroyWindow(m_parent); }
    // Dispatches every queued message without waiting, so the paint requested by Redraw runs
    // before pixels are read.
    static void Pump() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    HWND m_parent = nullptr;
};

// DIB rows are stored bottom-up, so row y is found at Height() - 1 - y; in an 80-row picture, y =
// 30 is stored row 49.
uint32_t PixelAt(const CBitmapDC& picture, int x, int y) {
    return static_cast<const uint32_t*>(picture.Bits())[(picture.Height() - 1 - y) * picture.Width() + x];
}

TEST_F(AnimatedWndTest, CreatesAHiddenStaticChildWithACopyOfTheSourceRectangle) {
    CBitmapDC source;
    ASSERT_TRUE(CreateMemoryDC(100, 80, source, TRUE));
    auto* pixels = static_cast<uint32_t*>(source.Bits());
    for (int i = 0; i < 100 * 80; ++i) pixels[i] = 0xFF0000FF;  // opaque blue
    // The same flip by hand: row 80 - 1 - 30 = 49, column 20.
    pixels[(80 - 1 - 30) * 100 + 20] = 0xFFFF0000;              // one opaque red pixel at (20, 30)

    CAnimatedWnd animated;
    // The rectangle {10, 20, 60, 70} gives a 50 x 50 window placed at (10, 20) in the parent.
    ASSERT_TRUE(animated.Create(m_parent, RECT{10, 20, 60, 70}, source.Dc()));
    HWND window = animated.GetSafeHwnd();
    wchar_t className[32] = {}, title[32] = {};
    ::GetClassNameW(window, className, 32);
    ::GetWindowTextW(window, title, 32);
    EXPECT_STREQ(className, L"Static");
    EXPECT_STREQ(title, L"AnimatedWnd");
    EXPECT_EQ(::GetDlgCtrlID(window), 0x12345);
    EXPECT_EQ(::GetParent(window), m_parent);
    EXPECT_FALSE(::IsWindowVisible(window));
    RECT placed{};
    ::GetWindowRect(window, &placed);
    ::MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(animated.m_nWidth, 50);
    EXPECT_EQ(animated.m_nHeight, 50);
    // The picture starts at the rectangle's corner: the red pixel (20, 30) is its (10, 10).
    EXPECT_EQ(::GetPixel(animated.GetPictureDC(), 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(animated.GetPictureDC(), 11, 10), RGB(0, 0, 255));
    animated.Destroy();
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(AnimatedWndTest, PaintShowsThePictureBlendedWithItsAlpha) {
    CAnimatedWnd animated;
    // No source DC is given, so the picture is filled afterwards by BitBlt.
    ASSERT_TRUE(animated.Create(m_parent, RECT{0, 0, 40, 40}, nullptr));
    CBitmapDC frame;
    ASSERT_TRUE(CreateMemoryDC(40, 40, frame, TRUE));
    auto* pixels = static_cast<uint32_t*>(frame.Bits());
    for (int i = 0; i < 40 * 40; ++i) pixels[i] = 0xFF00FF00;  // opaque green
    EXPECT_EQ(PixelAt(frame, 5, 5), 0xFF00FF00u);
    ::BitBlt(animated.GetPictureDC(), 0, 0, 40, 40, frame.Dc(), 0, 0, SRCCOPY);
    ::ShowWindow(animated.GetSafeHwnd(), SW_SHOWNA);
    animated.Redraw();
    Pump();
    EXPECT_EQ(::GetPixel(CWindowDC(animated.GetSafeHwnd()).Get(), 20, 20), RGB(0, 255, 0));
}

// Reports through references to the test's locals, counting each alpha change and flagging its own
// destruction, so the test sees the player finish and delete it; those locals must outlive the
// object.
class CCountingAlpha : public CTapforgeAlphaAnimationBase {
public:
    CCountingAlpha(int& changes, bool& deleted)
        : CTapforgeAlphaAnimationBase(std::make_unique<CLinerConfiguration>(0, 0, 255, 0.1).get()),
          m_changes(changes),
          m_deleted(deleted) {}
    ~CCountingAlpha() override { m_deleted = true; }

protected:
    void OnAlphaChanged(uint8_t, uint8_t, uint8_t) override { ++m_changes; }

private:
    int& m_changes;
    bool& m_deleted;
};

TEST(AnimationHeartbeatTest, UiThreadTimerPlaysAnAnimationToItsEndAndThePlayerDeletesIt) {
    CWin32AnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope scope(heartbeat);
    int changes = 0;
    bool deleted = false;
    auto alpha = std::make_unique<CCountingAlpha>(changes, deleted);
    // Play takes the unique_ptr, and the player deletes the animation once it ends; playing starts
    // the heartbeat.
    ASSERT_EQ(CTapforgeAnimationPlayer::Play(alpha), S_OK);
    EXPECT_TRUE(heartbeat.IsRunning());
    // Messages are pumped until the end, at most 5 s for a 0.1 s animation.
    const DWORD start = ::GetTickCount();
    // The unsigned DWORD subtraction still gives the elapsed time when the tick counter wraps.
    while (!deleted && ::GetTickCount() - start < 5000) {
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    EXPECT_TRUE(deleted);
    EXPECT_GE(changes, 2);  // several frames, not one jump
    // The heartbeat stops once the finished animation has been removed.
    EXPECT_FALSE(heartbeat.IsRunning());
}

}  // namespace
