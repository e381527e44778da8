// The main window's start-up where buttons are plain child windows (systems before 6.2, and Wine): the
// buttons and tabs fade in, the tabs' content zooms from half its size, each tab coming in under those already
// there, and at the end every window shows exactly its own picture. The start-up runs on a manual animation
// clock, frame by frame, in a stand-in for the main window made of the program's own pictures (the window's
// picture, the profile and key tabs, a command button); what is checked is what the screen shows.
//
// With TAPFORGE_TEST_SHOTS naming a folder, the screen half-way through the tabs is saved there as
// startup-fade-<skin set>-<rate>.png.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WineTestSupport.h"
#include "app/TapforgeDlgAnimations.h"
#include "text/WideText.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/animation/UIAnimation.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

constexpr double kStep = 0.005;  // one frame of the manual clock
constexpr wchar_t kHostClass[] = L"StartupFadeTestHost";
const int kTabStyles[button::kStateCount] = {31, 31, 32, 32, 32, 32, 31};  // the window's tab label styles

// The window's picture under the buttons, painted as the main window paints it.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* background = reinterpret_cast<CBitmapDC*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_ERASEBKGND) {
        if (background)
            ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, background->Width(), background->Height(), background->Dc(),
                     0, 0, SRCCOPY);
        return 1;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        if (paint.fErase && background) {
            ::BitBlt(dc, 0, 0, background->Width(), background->Height(), background->Dc(), 0, 0, SRCCOPY);
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

using wine_support::Difference;
using wine_support::Screen;

// The smallest rectangle holding the pixels of the area where a differs from b by more than a little.
RECT ChangedBox(const Screen& a, const Screen& b, const RECT& area) {
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            int change = 0;
            for (int shift : {0, 8, 16})
                change += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
            if (change <= 24) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box;
}

// Saves the screen as a PNG through GDI+.
void SaveShot(const Screen& screen, const std::wstring& path) {
    const int height = static_cast<int>(screen.pixels.size()) / screen.width;
    std::vector<uint32_t> opaque(screen.pixels);
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    Gdiplus::Bitmap bitmap(screen.width, height, screen.width * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(opaque.data()));
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png") {
            EXPECT_EQ(bitmap.Save(path.c_str(), &encoders[i].Clsid, nullptr), Gdiplus::Ok) << text::EncodeUtf8(path);
        }
    }
}

struct SkinCase {
    bool force4K;  // the "4K" skin set, else "1920_1080"
    float dpiRate;
};

class StartupFadeTest : public ::testing::TestWithParam<SkinCase> {
protected:
    void SetUp() override {
        m_savedLayered = g_bLayeredChild;
        g_bLayeredChild = FALSE;
        ASSERT_TRUE(m_gdiplus.IsRunning());
        m_skin = wine_support::UseProgramSkin(GetParam().force4K, GetParam().dpiRate);
        ASSERT_TRUE(m_skin) << "Tapforge.exe is built beside the tests";

        // The window's top-left part: three profile tabs, two key tabs and a command button (small enough for
        // the tests' 1920 x 1080 display with the 4K set).
        m_width = ScaleLayout(600);
        m_height = ScaleLayout(340);
        CBitmapDC whole;
        ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"MAIN_BG", g_tszSkinSet.c_str(), g_fDpiRateX, whole));
        ASSERT_TRUE(CreateMemoryDC(m_width, m_height, m_background, TRUE));
        ::BitBlt(m_background.Dc(), 0, 0, m_width, m_height, whole.Dc(), 0, 0, SRCCOPY);
        ::GdiFlush();
        const wchar_t* names[] = {L"TAB_NORMAL", L"TAB_HOVER",  L"TAB_FOCUS",        L"TAB_FOCUS_HOVER", L"MTAB_NORMAL",
                                  L"MTAB_HOVER", L"MTAB_FOCUS", L"MTAB_FOCUS_HOVER", L"BTN_NORMAL"};
        for (size_t i = 0; i < std::size(names); ++i) {
            ASSERT_TRUE(LoadSkinImageToDC(m_skin, names[i], g_tszSkinSet.c_str(), g_fDpiRateX, m_pictures[i]))
                << text::EncodeUtf8(names[i]);
        }

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kHostClass;
        ASSERT_TRUE(RegisterWindowClass(windowClass, kHostClass));
        // Hidden, as the main window is until its start-up shows it; without WS_CLIPCHILDREN, as it is too.
        m_host = ::CreateWindowExW(0, kHostClass, L"host", WS_POPUP, 0, 0, m_width, m_height, nullptr, nullptr,
                                   windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        ::SetWindowLongPtrW(m_host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_background));

        for (int i = 0; i < 3; ++i) {
            MakeTab(m_profileTabs[i], 0, ScaleLayout(65 + 158 * i), ScaleLayout(95), ScaleLayout(180), ScaleLayout(50));
            m_profileTabs[i].SetFocused(i == 0);
            m_profileTabs[i].SetLabel(text::Format(L"Profile %c", L'A' + i).c_str(), ScaleLayout(29), ScaleLayout(9),
                                      ScaleLayout(107), ScaleLayout(28), 0, kTabStyles);
        }
        for (int k = 0; k < 2; ++k) {
            MakeTab(m_keyTabs[k], 4, ScaleLayout(63), ScaleLayout(173 + 62 * k), ScaleLayout(226), ScaleLayout(81));
            m_keyTabs[k].SetFocused(k == 0);
            m_keyTabs[k].SetLabel(text::Format(L"M%d", k + 1).c_str(), ScaleLayout(30), ScaleLayout(10),
                                  ScaleLayout(150), ScaleLayout(28), 0, kTabStyles);
        }
        const HDC command[button::kStateCount] = {
            m_pictures[8].Dc(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        ButtonCreation creation;
        creation.parent = m_host;
        creation.background = m_background.Dc();
        std::copy(std::begin(command), std::end(command), creation.statePictures);
        creation.x = ScaleLayout(400);
        creation.y = ScaleLayout(20);
        creation.width = ScaleLayout(180);
        creation.height = ScaleLayout(50);
        creation.hidden = true;
        ASSERT_TRUE(m_command.Create(creation));
        for (CTransparentButton* button : Buttons()) button->UpdateButton(FALSE, 0);
    }
    void TearDown() override {
        for (CTransparentButton* button : Buttons()) button->ReleaseButton();
        if (m_host) ::DestroyWindow(m_host);
        ::UnregisterClassW(kHostClass, ::GetModuleHandleW(nullptr));
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
        g_bLayeredChild = m_savedLayered;
    }

    void MakeTab(CTransparentButton& tab, int family, int x, int y, int width, int height) {
        HDC states[button::kStateCount] = {m_pictures[family].Dc(),
                                           m_pictures[family + 1].Dc(),
                                           nullptr,
                                           m_pictures[family + 2].Dc(),
                                           m_pictures[family + 3].Dc(),
                                           nullptr,
                                           nullptr};
        button::FillStateFallbacks(states);
        ButtonCreation creation;
        creation.parent = m_host;
        creation.background = m_background.Dc();
        std::copy(std::begin(states), std::end(states), creation.statePictures);
        creation.x = x;
        creation.y = y;
        creation.width = width;
        creation.height = height;
        creation.hidden = true;  // as the main window makes them: the start-up brings them in
        ASSERT_TRUE(tab.Create(creation));
    }
    std::vector<CTransparentButton*> Buttons() {
        return {&m_profileTabs[0], &m_profileTabs[1], &m_profileTabs[2], &m_keyTabs[0], &m_keyTabs[1], &m_command};
    }

    static void Pump() {
        wine_support::PumpMessagesUntil([] { return true; }, 1000);
    }
    void RunTo(double seconds) {
        while (m_clock.Now() < seconds - 1e-9) {
            m_clock.Advance(std::min(kStep, seconds - m_clock.Now()));
            Pump();
        }
    }
    Screen Capture() const {
        Screen screen;
        screen.width = m_width;
        screen.pixels = wine_support::ScreenPixels(RECT{0, 0, m_width, m_height});
        for (uint32_t& p : screen.pixels) p &= 0xFFFFFF;
        return screen;
    }
    static RECT Place(const CTransparentButton& button) { return button.Place(); }
    // The pixels of the area that differ from what the windows draw: the topmost shown button's own picture
    // where there is one, else the window's picture.
    int PixelsNotAsDrawn(const Screen& screen, const RECT& area) {
        PixelPlane background;
        if (!DibPlaneOf(m_background.Dc(), background)) return -1;
        // The shown buttons, top of the z-order first.
        std::vector<std::pair<const CTransparentButton*, PixelPlane>> shown;
        for (HWND child = ::GetWindow(m_host, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            for (const CTransparentButton* button : Buttons()) {
                PixelPlane own;
                if (button->GetSafeHwnd() == child && ::IsWindowVisible(child) &&
                    DibPlaneOf(button->GetComposeDC(), own)) {
                    shown.emplace_back(button, own);
                }
            }
        }
        int wrong = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                uint32_t drawn = reinterpret_cast<const uint32_t*>(background.Row(y))[x];
                for (const auto& [button, own] : shown) {
                    const RECT place = Place(*button);
                    if (x >= place.left && x < place.right && y >= place.top && y < place.bottom) {
                        drawn = reinterpret_cast<const uint32_t*>(own.Row(y - place.top))[x - place.left];
                        break;
                    }
                }
                wrong += (drawn & 0xFFFFFF) != screen.At(x, y);
            }
        }
        return wrong;
    }

    BOOL m_savedLayered = FALSE;
    CGdiplusSession m_gdiplus;
    HMODULE m_skin = nullptr;
    int m_width = 0, m_height = 0;
    CBitmapDC m_background;
    CBitmapDC m_pictures[9];
    HWND m_host = nullptr;
    CTransparentButton m_profileTabs[3];
    CTransparentButton m_keyTabs[2];
    CTransparentButton m_command;
    CManualAnimationHeartbeat m_clock;
    CAnimationHeartbeatScope m_scope{m_clock};
};

TEST_P(StartupFadeTest, ButtonsAndTabsFadeAndZoomInOnTheWindowAndEndAsTheyDrawThemselves) {
    TapforgeDlgView view;
    view.dialog = m_host;
    view.background = m_background.Dc();
    view.width = m_width;
    view.height = m_height;
    view.minimize = &m_command;                                                    // fades in 0.2 to 0.25 s
    view.profileTabs = {&m_profileTabs[0], &m_profileTabs[1], &m_profileTabs[2]};  // from 0.25, 0.255, 0.265 s
    view.keyTabs = {&m_keyTabs[0], &m_keyTabs[1]};                                 // from 0.25, 0.255 s
    PlayTapforgeDlgStartupAnimation(std::move(view));
    ASSERT_TRUE(::IsWindowVisible(m_host));

    // The zoom has ended: the window's picture alone.
    RunTo(0.2);
    const Screen before = Capture();
    RunTo(0.225);
    const Screen commandMidway = Capture();
    RunTo(0.35);
    const Screen tabsMidway = Capture();
    // The window's own painting in the middle of the start-up leaves the frames as they are.
    ::RedrawWindow(m_host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    const Screen repainted = Capture();
    // The first profile tab has ended and is shown; the second still comes in under it.
    RunTo(0.4525);
    const Screen firstTabIn = Capture();
    EXPECT_TRUE(::IsWindowVisible(m_profileTabs[0].GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(m_profileTabs[1].GetSafeHwnd())) << "the second tab ended with the first";
    ASSERT_TRUE(m_clock.RunUntilIdle(kStep, 5.0)) << "the start-up did not end";
    Pump();
    const Screen after = Capture();
    for (const Screen* screen : {&before, &commandMidway, &tabsMidway, &repainted, &firstTabIn, &after})
        ASSERT_EQ(screen->pixels.size(), static_cast<size_t>(m_width) * m_height);
    if (const char* folder = std::getenv("TAPFORGE_TEST_SHOTS")) {
        SaveShot(tabsMidway, text::DecodeUtf8(folder) +
                                 (GetParam().force4K ? L"\\startup-fade-4K-" : L"\\startup-fade-") +
                                 text::Format(L"%d.png", static_cast<int>(GetParam().dpiRate * 100 + 0.5)));
    }

    // At the end every button shows its own picture, the tabs overlapping in their order.
    for (CTransparentButton* button : Buttons()) EXPECT_TRUE(::IsWindowVisible(button->GetSafeHwnd()));
    EXPECT_EQ(PixelsNotAsDrawn(after, RECT{0, 0, m_width, m_height}), 0) << "pixels differ from the windows' own";

    // Half-way through its fade each one has come in part of the way: the command button about half, the
    // first tabs (at 0.35 s half-way, at three quarters of their size) about half.
    auto shareIn = [&](const Screen& midway, const RECT& area) {
        const int64_t whole = Difference(before, after, area);
        EXPECT_GT(whole, 0);
        return whole > 0 ? static_cast<double>(Difference(before, midway, area)) / static_cast<double>(whole) : 0.0;
    };
    const double command = shareIn(commandMidway, Place(m_command));
    EXPECT_GT(command, 0.2) << "the command button has not started fading in";
    EXPECT_LT(command, 0.8) << "the command button did not fade in";
    // The profile tabs lie side by side and the key tabs one below the other, each overlapping the next: a
    // tab's zoom is measured across its row (where the next tab, coming in too, does not reach).
    struct Measured {
        const CTransparentButton* tab;
        bool across;  // width (key tabs), else height (profile tabs)
    };
    for (const Measured& measured : {Measured{&m_profileTabs[0], false}, Measured{&m_keyTabs[0], true}}) {
        const RECT place = Place(*measured.tab);
        const double share = shareIn(tabsMidway, place);
        EXPECT_GT(share, 0.15) << "a tab has not started fading in";
        EXPECT_LT(share, 0.85) << "a tab did not fade in";
        // Its content is smaller than at the end, at three quarters of its size about the tab's centre.
        const RECT midBox = ChangedBox(tabsMidway, before, place);
        const RECT endBox = ChangedBox(after, before, place);
        ASSERT_LT(midBox.left, midBox.right) << "nothing of the tab shows half-way";
        auto low = [&](const RECT& r) { return measured.across ? r.left : r.top; };
        auto high = [&](const RECT& r) { return measured.across ? r.right : r.bottom; };
        const LONG midSize = high(midBox) - low(midBox), endSize = high(endBox) - low(endBox);
        EXPECT_LT(midSize, endSize * 9 / 10) << "the tab's content is not zoomed";
        EXPECT_GT(midSize, endSize / 2);
        const double centre = (low(place) + high(place)) / 2.0;
        EXPECT_NEAR((low(midBox) + high(midBox)) / 2.0, centre + 0.75 * ((low(endBox) + high(endBox)) / 2.0 - centre),
                    ScaleLayout(4));
    }
    EXPECT_EQ(Difference(tabsMidway, repainted, RECT{0, 0, m_width, m_height}), 0)
        << "the window's painting wiped the frames";

    // Where the first tab overlaps the second, the shown first tab stays on top of the one still coming in.
    const RECT overlap{m_profileTabs[1].X(), m_profileTabs[1].Y(), Place(m_profileTabs[0]).right,
                       Place(m_profileTabs[0]).bottom};
    ASSERT_LT(overlap.left, overlap.right);
    EXPECT_EQ(PixelsNotAsDrawn(firstTabIn, overlap), 0) << "the tab coming in paints over the one shown";
}

INSTANTIATE_TEST_SUITE_P(SkinSets, StartupFadeTest,
                         ::testing::Values(SkinCase{false, 1.0f}, SkinCase{false, 1.25f}, SkinCase{true, 1.0f}));

}  // namespace
