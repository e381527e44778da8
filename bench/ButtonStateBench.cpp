// The cost of a skinned button's state change at the 4k skin size: normal <-> hover of a profile row
// (BIG_TAB, 1153 x 118 at skin rate 2.5) with its label and two sub-buttons, composed and presented,
// in both presentation modes; and one cross-fade frame (the old picture copied, the new one blended).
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

void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

Gdiplus::Image* Picture(HMODULE module, const wchar_t* name) {
    return LoadSkinImage(module, name, g_tszSkinSet.c_str()).release();
}

void Measure(HMODULE module, HWND parent, HDC background, bool layered) {
    g_bLayeredChild = layered ? TRUE : FALSE;
    const wchar_t* names[6] = {L"BIG_TAB_NORMAL", L"BIG_TAB_HOVER",       nullptr,
                               L"BIG_TAB_FOCUS",  L"BIG_TAB_FOCUS_HOVER", nullptr};
    const int width = ScaleLayout(461), height = ScaleLayout(47);
    CTransparentButton button;
    if (!button.Create(parent, background, names, g_tszSkinSet.c_str(), TRUE, 40, 40, width, height, g_fDpiRateX)) {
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
    Pump();
    const Figures change = Time([&](int i) {
        button.m_nMouseState = i % 2;
        button.UpdateButton(FALSE, 0);
    });
    // A fade frame: the composition of the new picture and the first blend, then one timer step alone.
    const Figures fadeStart = Time([&](int i) {
        button.m_nMouseState = i % 2;
        button.UpdateButton(TRUE, 1);
    });
    const Figures fadeStep = Time([&](int i) {
        button.m_nMouseState = i % 2;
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
    ApplySkinSetChoice(ChooseSkinSet(0, 0, true));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, 0));
    g_wLangID = 0x409;
    g_nLanguageIndex = 1;
    CGdiplusSession gdiplus;
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    HMODULE program = ::LoadLibraryExW((std::wstring(path) + L"\\Tapforge.exe").c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!gdiplus.IsRunning() || !program) {
        std::printf("GDI+ or Tapforge.exe missing\n");
        return 1;
    }
    SetSkinModule(program);
    RegisterButtonClickMessage();

    const int width = ScaleLayout(1100), height = ScaleLayout(619);
    CBitmapDC background;
    if (!CreateMemoryDC(width, height, background, TRUE)) return 1;
    if (auto picture = LoadSkinImage(program, L"MAIN_BG", g_tszSkinSet.c_str())) {
        Gdiplus::Graphics graphics(background.Dc());
        graphics.DrawImage(picture.get(), 0, 0, width, height);
    }
    HWND parent = ::CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!parent) return 1;
    std::printf("skin set %ls, %d changes each, medians\n", g_tszSkinSet.c_str(), kChanges);
    Measure(program, parent, background.Dc(), false);
    Measure(program, parent, background.Dc(), true);
    ::DestroyWindow(parent);
    ::FreeLibrary(program);
    return 0;
}
