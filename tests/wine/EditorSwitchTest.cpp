// The main window's editor switch with the macro editor coming in: its visible records fade in row by row,
// each row a little behind the one above it, and the switch ends with the list as the editor draws it. The
// switch runs on a manual animation clock, frame by frame, in a stand-in for the main window; what is
// checked is what the screen shows.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WineTestSupport.h"
#include "app/KeyEditors.h"
#include "app/TapforgeDlgSwitchAnimations.h"
#include "core/profile/KeyRecord.h"
#include "ui/macro/MacroList.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/animation/UIAnimation.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"

namespace {

constexpr double kStep = 0.005;  // one frame of the manual clock

KEY_ASSIGNMENT MacroKey(int records) {
    KEY_ASSIGNMENT key;
    key.nKeyType = KEYTYPE_MACRO;
    // The same record in every row, so that rows differ only in how far they have faded in.
    for (int i = 0; i < records; ++i) {
        KEY_RECORD record;
        record.nVirtualKey = 'A';
        record.nUsbKeyId = UsageFromVirtualKey('A').value_or(0);
        record.bPress = true;
        record.nDelay = 100;
        BuildKeyTexts(record);
        key.vtKeyRecord.push_back(record);
    }
    return key;
}

using wine_support::Difference;
using wine_support::Screen;

// The screen's pixels of a window (colour only).
Screen ScreenOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    Screen screen;
    screen.width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CBitmapDC copy;
    if (!CreateMemoryDC(screen.width, height, copy, TRUE) || !CaptureScreenBehind(copy.Dc(), window)) return {};
    ::GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(copy.Bits());
    // The DIB is kept bottom-up: row y of the window is row height - 1 - y of the bits.
    screen.pixels.resize(static_cast<size_t>(screen.width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            screen.pixels[static_cast<size_t>(y) * screen.width + x] =
                bits[static_cast<size_t>(height - 1 - y) * screen.width + x] & 0xFFFFFF;
        }
    }
    return screen;
}

struct SkinCase {
    bool force4K;  // the "4K" skin set, else "1920_1080"
    float dpiRate;
};

class EditorSwitchTest : public ::testing::TestWithParam<SkinCase> {
protected:
    void SetUp() override {
        m_skin = wine_support::UseProgramSkin(GetParam().force4K, GetParam().dpiRate);
        ASSERT_TRUE(m_skin) << "Tapforge.exe is built beside the tests";
        // Small enough for the tests' 1920 x 1080 display with the 4K set.
        m_hostWidth = ScaleLayout(720);
        m_hostHeight = ScaleLayout(368);
        m_editorRect = RECT{ScaleLayout(10), ScaleLayout(10), ScaleLayout(10) + ScaleLayout(701),
                            ScaleLayout(10) + ScaleLayout(348)};

        m_host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, m_hostWidth,
                                   m_hostHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_host);
        // The main window's picture: one dark colour.
        ASSERT_TRUE(CreateMemoryDC(m_hostWidth, m_hostHeight, m_background, TRUE));
        auto* pixels = static_cast<uint32_t*>(m_background.Bits());
        for (int i = 0; i < m_hostWidth * m_hostHeight; ++i) pixels[i] = 0xFF303036;
        m_editor = MakeMacroEditor();
        ASSERT_TRUE(m_editor->Create(m_host, m_background.Dc(), m_editorRect));
        // Made hidden; shown as the main window shows the selected key's editor.
        ::ShowWindow(m_editor->Window(), SW_SHOWNA);
        m_layout = macro::MacroLayout::Make(ScaleLayout);
        Pump();
    }
    void TearDown() override {
        if (m_editor) m_editor->Release();
        if (m_host) ::DestroyWindow(m_host);
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
    }
    static void Pump() {
        wine_support::PumpMessagesUntil([] { return true; }, 1000);
    }

    void PlaySwitch(const KEY_ASSIGNMENT& key) {
        EditorSwitchView view;
        view.dialog = m_host;
        view.background = m_background.Dc();
        view.editorRect = m_editorRect;
        view.editors[0] = m_editor.get();
        view.type = 0;
        view.loadKey = [this, key] { m_editor->Load(key); };
        PlayTapforgeDlgWndSwitch(std::move(view));
    }
    // Moves the clock on frame by frame to the time.
    void RunTo(double seconds) {
        while (m_clock.Now() < seconds - 1e-9) {
            m_clock.Advance(kStep);
            Pump();
        }
    }
    // Screen row i of the list, in the host's coordinates.
    RECT Row(int i) const {
        return RECT{m_editorRect.left + m_layout.listLeft, m_editorRect.top + m_layout.RowTop(i),
                    m_editorRect.left + m_layout.listLeft + m_layout.listAreaWidth,
                    m_editorRect.top + m_layout.RowTop(i + 1)};
    }

    int m_hostWidth = 0, m_hostHeight = 0;
    RECT m_editorRect{};
    HMODULE m_skin = nullptr;
    HWND m_host = nullptr;
    CBitmapDC m_background;
    std::unique_ptr<IKeyEditor> m_editor;
    macro::MacroLayout m_layout;
    CManualAnimationHeartbeat m_clock;
    CAnimationHeartbeatScope m_scope{m_clock};
};

TEST_P(EditorSwitchTest, TwentyRecordsFadeInNineRowsTopFirstAndEndAsTheEditorDrawsThem) {
    m_editor->Load(MacroKey(2));
    Pump();
    PlaySwitch(MacroKey(20));
    // 0.05 s before the switch starts, 0.05 s of fade-out, 0.05 s of the editor's frame: then the rows start
    // from the list background.
    RunTo(0.16);
    const Screen before = ScreenOf(m_host);
    // Half-way through the rows' 0.4 s.
    RunTo(0.35);
    const Screen midway = ScreenOf(m_host);
    // Row 0 (the selected record) has come in all the way, the last rows not yet: the helper window still
    // shows the switch.
    RunTo(0.565);
    const Screen rowZeroIn = ScreenOf(m_host);
    HWND animated = ::FindWindowExW(m_host, nullptr, L"STATIC", L"AnimatedWnd");
    EXPECT_TRUE(animated && ::IsWindowVisible(animated)) << "the switch ended before its last rows came in";
    ASSERT_TRUE(m_clock.RunUntilIdle(kStep, 5.0)) << "the switch did not end";
    Pump();
    const Screen after = ScreenOf(m_host);
    ASSERT_FALSE(before.pixels.empty());
    ASSERT_FALSE(midway.pixels.empty());
    ASSERT_FALSE(rowZeroIn.pixels.empty());
    ASSERT_FALSE(after.pixels.empty());
    // The selected row faded in as the editor shows it: nothing changes when the editor takes over.
    EXPECT_EQ(Difference(rowZeroIn, after, Row(0)), 0) << "the selected row changes at the end of the switch";

    // The editor is back on top and the list is exactly what the editor draws.
    const POINT inList{Row(4).left + 100, Row(4).top + 5};
    EXPECT_EQ(::ChildWindowFromPointEx(m_host, inList, CWP_SKIPINVISIBLE), m_editor->Window());
    CBitmapDC drawn;
    ASSERT_TRUE(
        CreateMemoryDC(m_editorRect.right - m_editorRect.left, m_editorRect.bottom - m_editorRect.top, drawn, TRUE));
    m_editor->DrawPicture(drawn.Dc());
    ::GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(drawn.Bits());
    int wrong = 0;
    const RECT list{Row(0).left, Row(0).top, Row(0).right, Row(8).bottom};
    for (int y = list.top; y < list.bottom; ++y) {
        for (int x = list.left; x < list.right; ++x) {
            const int ex = x - m_editorRect.left, ey = y - m_editorRect.top;
            const uint32_t own = bits[static_cast<size_t>(drawn.Height() - 1 - ey) * drawn.Width() + ex] & 0xFFFFFF;
            wrong += after.At(x, y) != own;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the list differ from the editor's own drawing";

    // Every visible row came in from the list background; half-way, each row is further in than the last
    // visible one, which started 0.04 s later (how far: its change so far against its whole change).
    std::vector<double> opacity;
    for (int i = 0; i < macro::kVisibleRows; ++i) {
        const int64_t whole = Difference(before, after, Row(i));
        ASSERT_GT(whole, 0) << "row " << i << " shows nothing at the end";
        opacity.push_back(static_cast<double>(Difference(before, midway, Row(i))) / static_cast<double>(whole));
    }
    // Row 0 ends selected (another picture): its change so far against the last row's (the same record).
    EXPECT_GT(Difference(before, midway, Row(0)), Difference(before, midway, Row(8)) * 5 / 4)
        << "the top row is not ahead of the last visible row";
    EXPECT_GT(opacity[8], 0.1) << "the last visible row has not started half-way";
    EXPECT_LT(opacity[1], 0.9) << "the rows are not half-way";
    EXPECT_GT(opacity[1], opacity[8] + 0.08) << "the top rows are not ahead of the last visible row";
    for (int i = 2; i < macro::kVisibleRows; ++i) EXPECT_GE(opacity[i - 1] + 0.02, opacity[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(SkinSets, EditorSwitchTest,
                         ::testing::Values(SkinCase{false, 1.0f}, SkinCase{false, 1.25f}, SkinCase{true, 1.0f}));

}  // namespace
