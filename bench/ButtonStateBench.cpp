// The cost of a skinned button's state change at the 4k skin size: normal <-> hover of a profile row
// (BIG_TAB, 1153 x 118 at skin rate 2.5) with its label and two sub-buttons, on a stand-in for the main
// window (BenchWindowHost.h), composed and presented, in both presentation modes; and one cross-fade frame
// (the old picture copied, the new one blended).
// Run under Wine on a display (scripts/bench.sh); prints the median and the spread of many changes.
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
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

constexpr int kChanges = 400;

struct Figures {
    double median, p10, p90;
};

Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() / 10], ms[ms.size() * 9 / 10]};
}

template <typename Step>
Figures Time(Step step) {
    std::vector<double> ms;
    for (int i = 0; i < kChanges; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        ::GdiFlush();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Summarise(ms);
}

Gdiplus::Image* Picture(HMODULE module, const wchar_t* name) {
    return LoadSkinImage(module, name, g_tszSkinSet.c_str()).release();
}

void Measure(HMODULE module, HWND parent, HDC background, bool layered) {
    g_bLayeredChild = layered ? TRUE : FALSE;
    const int width = ScaleLayout(461), height = ScaleLayout(47);
    CTransparentButton button;
    if (!button.Create({.parent = parent,
                        .background = background,
                        .x = 40,
                        .y = 40,
                        .width = width,
                        .height = height,
                        .skinNames = {L"BIG_TAB_NORMAL", L"BIG_TAB_HOVER", nullptr, L"BIG_TAB_FOCUS",
                                      L"BIG_TAB_FOCUS_HOVER", nullptr},
                        .skinSet = g_tszSkinSet.c_str(),
                        .rate = g_fDpiRateX})) {
        std::printf("button not created\n");
        return;
    }
    const int styles[7] = {36, 37, 37, 33, 33, 33, 36};
    button.SetLabel(L"Arena night", ScaleLayout(16), 0, ScaleLayout(300), height, 3, styles);
    for (int slot = 0; slot < 2; ++slot) {
        Gdiplus::Image* pictures[8] = {
            Picture(module, slot ? L"EXPORT_NORMAL_IN_NORMAL_TAB" : L"DELETE_PROFILE_NORMAL_IN_NORMAL_TAB"),
            Picture(module, slot ? L"EXPORT_HOVER_IN_NORMAL_TAB" : L"DELETE_PROFILE_HOVER_IN_NORMAL_TAB")};
        button.SetSubButton(FALSE, slot, pictures, width - ScaleLayout(40 + 35 * slot), ScaleLayout(14),
                            ScaleLayout(23), ScaleLayout(19));
    }
    PumpMessages();
    const Figures change = Time([&](int i) {
        button.SetMouseState(i % 2);
        button.UpdateButton(FALSE, 0);
    });
    // A fade frame: the composition of the new picture and the first blend, then one timer step alone.
    const Figures fadeStart = Time([&](int i) {
        button.SetMouseState(i % 2);
        button.UpdateButton(TRUE, 1);
    });
    const Figures fadeStep = Time([&](int i) {
        button.SetMouseState(i % 2);
        button.UpdateButton(TRUE, 1);
        ::SendMessageW(button.GetSafeHwnd(), WM_TIMER, 1, 0);
    });
    std::printf(
        "%-22s %4d x %3d  state change %.3f ms (p10 %.3f, p90 %.3f); fade start %.3f ms; "
        "fade start + one step %.3f ms\n",
        layered ? "layered child window" : "back buffer", width, height, change.median, change.p10, change.p90,
        fadeStart.median, fadeStep.median);
    button.ReleaseButton();
}

}  // namespace

int wmain() {
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Button State Bench")) return 1;
    std::printf("skin set %ls, %d changes each, medians\n", g_tszSkinSet.c_str(), kChanges);
    Measure(SkinModule(), host.Dialog(), host.Background(), false);
    Measure(SkinModule(), host.Dialog(), host.Background(), true);
    return 0;
}
