// The macro editor at the 4k skin size: rendering the strip of 256 rows after a change of the list (the rows
// near the view at once, the others as the view reaches them: the first Page Down, and paging to the end,
// are timed too), and one scroll step (the nine visible rows composed from the strip with two block copies, the
// selection drawn on top, presented, the scroll bar moved) as the wheel makes it. The editor stands at its
// place on a stand-in for the main window (BenchWindowHost.h). Run under Wine on a 3840 x 2160 display
// (scripts/bench.sh); prints medians and spreads.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchWindowHost.h"
#include "core/profile/KeyRecord.h"
#include "ui/macro/MacroMessages.h"
#include "ui/macro/win32/MacroWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"

namespace {

struct Figures {
    double median, p10, p90;
};

template <typename Step>
Figures Time(int runs, Step step) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        ::GdiFlush();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() / 10], ms[ms.size() * 9 / 10]};
}

std::vector<KEY_RECORD> FullMacro() {
    std::vector<KEY_RECORD> records;
    for (int i = 0; i < static_cast<int>(MAX_KEY_COUNT); ++i) {
        KEY_RECORD r;
        r.nVirtualKey = i % 7 == 3 ? 1 : 'A' + (i / 2) % 26;
        r.nUsbKeyId = r.nVirtualKey == 1 ? USAGE_LEFT_BUTTON : UsageFromVirtualKey(r.nVirtualKey).value_or(0);
        r.bPress = i % 2 == 0;
        r.nDelay = 20 + 7 * i;
        if (r.nVirtualKey != 1) r.lParam = static_cast<int32_t>(::MapVirtualKeyW(r.nVirtualKey, MAPVK_VK_TO_VSC) << 16);
        BuildKeyTexts(r);
        records.push_back(r);
    }
    return records;
}

}  // namespace

int wmain() {
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Macro Editor Bench")) return 1;
    {
        CMacroWnd editor;
        if (!editor.Create(host.Dialog(), host.Background(), ScaleLayout(352), ScaleLayout(173), ScaleLayout(701),
                           ScaleLayout(348))) {
            std::printf("editor not created\n");
            return 1;
        }
        editor.m_vtKeyRecord = FullMacro();
        editor.LoadVectorData();
        PumpMessages();
        const HWND window = editor.GetSafeHwnd();
        const auto toTop = [&] {
            while (editor.List().ViewBegin() > 0) ::SendMessageW(window, WM_SCROLL_PAGEUP, 0, 0);
        };
        const Figures strip = Time(40, [&](int) { editor.DrawVectorTapforge(); });
        // The rows away from the view are drawn when it comes near them: a Page Down right after a change of
        // the list draws the next page's rows, and paging to the end draws every row.
        std::vector<double> firstPageMs, toEndMs;
        for (int run = 0; run < 20; ++run) {
            toTop();
            editor.DrawVectorTapforge();
            auto start = std::chrono::steady_clock::now();
            ::SendMessageW(window, WM_SCROLL_PAGEDOWN, 0, 0);
            ::GdiFlush();
            firstPageMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            toTop();
            editor.DrawVectorTapforge();
            start = std::chrono::steady_clock::now();
            while (editor.List().ViewBegin() < editor.List().Count() - macro::kVisibleRows) {
                ::SendMessageW(window, WM_SCROLL_PAGEDOWN, 0, 0);
            }
            ::GdiFlush();
            toEndMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(firstPageMs.begin(), firstPageMs.end());
        std::sort(toEndMs.begin(), toEndMs.end());
        toTop();
        // Wheel steps down and back up over the whole list, the selection on the first row staying in
        // the view half the time.
        int direction = 1;
        const Figures scroll = Time(600, [&](int) {
            if (editor.List().ViewBegin() >= editor.List().Count() - macro::kVisibleRows) direction = -1;
            if (editor.List().ViewBegin() == 0) direction = 1;
            ::SendMessageW(window, direction > 0 ? WM_SCROLL_PAGEDOWN : WM_SCROLL_PAGEUP, 1, 0);
        });
        PumpMessages();
        // Recording onto a long list: each event appended to 200 and more rows, as the hook's message
        // brings it (the selection cleared first by a click on it, so that events are appended).
        std::vector<KEY_RECORD> longMacro = FullMacro();
        longMacro.resize(200);
        editor.m_vtKeyRecord = longMacro;
        editor.LoadVectorData();
        const int rowY = editor.Layout().RowTop(0) + editor.Layout().rowHeight / 2;
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(editor.Layout().textX + 10, rowY));
        ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(editor.Layout().textX + 10, rowY));
        editor.m_RecButton.Click(0);
        const Figures record = Time(50, [&](int i) {
            const UINT vk = 'A' + i / 2 % 26;
            const LPARAM lParam =
                static_cast<LPARAM>((::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16) | (i % 2 ? 0x80000000u : 0u));
            ::SendMessageW(window, KeyBoardMessageId(), vk, lParam);
        });
        editor.m_RecButton.Click(0);
        const int recorded = editor.List().Count() - 200;
        PumpMessages();
        std::printf("skin set %ls, editor %d x %d\n", g_tszSkinSet.c_str(), ScaleLayout(701), ScaleLayout(348));
        std::printf("strip of 256 rows rendered: median %.2f ms (p10 %.2f, p90 %.2f)\n", strip.median, strip.p10,
                    strip.p90);
        std::printf("first Page Down after the change: median %.2f ms (p90 %.2f)\n",
                    firstPageMs[firstPageMs.size() / 2], firstPageMs[firstPageMs.size() * 9 / 10]);
        std::printf("paging from the top to the end after the change (every row drawn): median %.2f ms (p90 %.2f)\n",
                    toEndMs[toEndMs.size() / 2], toEndMs[toEndMs.size() * 9 / 10]);
        std::printf("one scroll step (nine rows composed, selection, presented): median %.3f ms (p10 %.3f, p90 %.3f)\n",
                    scroll.median, scroll.p10, scroll.p90);
        std::printf("one recorded event appended after 200+ rows (%d recorded): median %.2f ms (p10 %.2f, p90 %.2f)\n",
                    recorded, record.median, record.p10, record.p90);
        editor.Destroy();
    }
    return 0;
}
