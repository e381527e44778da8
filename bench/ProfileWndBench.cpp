// The profile management window's animation frames at the 4k size (the editor's window 2750 x 1548 pixels),
// under Wine: the opening's arrow-turn frame (the dialog's background under the arrow, the arrow drawn
// rotated, presented), the blurred backdrop (capture, the 0.3-size copy, 10 box-blur passes on the worker,
// stretched back, the window composed over it) and its one fade frame (backdrop, window picture at alpha 200,
// presented over the whole window), and a deletion frame of each part (the row shrinking, the rows below
// sliding up). Prints the median, the 90th percentile and the worst of each, in milliseconds; a frame must
// stay inside 16 ms.
//
// Run under Wine on a display of at least 2750 x 1548 (scripts/bench.sh starts a 3840 x 2160 one), with
// Tapforge.exe and Tapforge.ini beside this program.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/profile/ProfileCommit.h"
#include "platform/win32/Win32Owners.h"
#include "ui/main/ProfileWndRules.h"
#include "ui/main/win32/ProfileWnd.h"
#include "ui/main/win32/ProfileWndAnimations.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/AnimatedWnd.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

LARGE_INTEGER g_frequency{};

double Now() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(g_frequency.QuadPart);
}

void Report(const char* what, std::vector<double> samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    std::printf("%-52s median %6.2f ms   p90 %6.2f ms   worst %6.2f ms   (%zu)\n", what, samples[samples.size() / 2],
                samples[samples.size() * 9 / 10], samples.back(), samples.size());
}

void PumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

CBitmapDC g_background;

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        if (g_background.Dc()) {
            ::BitBlt(dc, 0, 0, g_background.Width(), g_background.Height(), g_background.Dc(), 0, 0, SRCCOPY);
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The opening's turning arrow, one frame at a chosen angle.
class ArrowProbe : public CTransparentButtonRotationAnimation {
public:
    using CTransparentButtonRotationAnimation::CTransparentButtonRotationAnimation;
    void Frame(double angle) {
        OnRotationChanged(angle, 0, 180);
        ::GdiFlush();
    }
};

std::vector<PROFILE_MANAGEMENT_ITEM> Items() {
    std::vector<PROFILE_MANAGEMENT_ITEM> items;
    for (int i = 0; i < 12; ++i) {
        PROFILE_MANAGEMENT_ITEM item;
        item.tszName = L"Profile " + std::to_wstring(i + 1);
        item.bApply = i == 0;
        item.dwID = i + 1;
        items.push_back(item);
    }
    return items;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(3, _wtoi(argv[1])) : 15;
    ApplySkinSetChoice(ChooseSkinSet(0, 0, true));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, 0));
    g_bLayeredChild = SystemHasLayeredChildWindows();
    RegisterButtonClickMessage();
    CGdiplusSession gdiplus;
    ::QueryPerformanceFrequency(&g_frequency);

    wchar_t folder[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, folder, MAX_PATH);
    ::PathRemoveFileSpecW(folder);
    HMODULE skin = ::LoadLibraryExW((std::wstring(folder) + L"\\Tapforge.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!skin || !LoadSkinImageToDC(skin, L"MAIN_BG", g_tszSkinSet.c_str(), 1.0f, g_background)) {
        std::printf("MAIN_BG of the %ls set not loaded (Tapforge.exe beside this program?)\n", g_tszSkinSet.c_str());
        return 1;
    }
    SetSkinModule(skin);
    g_wLangID = 0x409;
    g_tszLangID = L"0x409";
    g_nLanguageIndex = 1;
    g_tszINIPath = std::wstring(folder) + L"\\" + kProgramIniName;

    const int width = ScaleLayout(1100);
    const int height = ScaleLayout(619);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DialogProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Tapforge Profiles Bench";
    ::RegisterClassExW(&windowClass);
    HWND dialog = ::CreateWindowExW(0, windowClass.lpszClassName, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                    0, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!dialog) return 1;
    ::SetForegroundWindow(dialog);
    ::UpdateWindow(dialog);
    PumpMessages();
    std::printf("skin set %ls, window %d x %d, screen %d x %d, %ls child windows\n", g_tszSkinSet.c_str(), width,
                height, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                g_bLayeredChild ? L"layered" : L"plain");

    CTransparentButton downArrow;
    const wchar_t* arrows[6] = {L"DOWN_ARROW_NORMAL", L"DOWN_ARROW_HOVER", L"DOWN_ARROW_CLICK"};
    downArrow.Create(dialog, g_background.Dc(), arrows, g_tszSkinSet.c_str(), TRUE, ScaleLayout(profile_wnd::kUpArrowX),
                     ScaleLayout(profile_wnd::kUpArrowY), ScaleLayout(profile_wnd::kIconWidth),
                     ScaleLayout(profile_wnd::kIconHeight), g_fDpiRateX);
    CProfileStore store;
    CProfileWnd window;
    if (!window.Create(dialog, g_background.Dc(), width, height, &store)) return 1;
    PumpMessages();

    // The arrow's frames over a half turn.
    std::vector<double> arrow;
    {
        ArrowProbe probe(downArrow, CLinerConfiguration(0, 0, 180, 0.3));
        for (int run = 0; run < runs; ++run) {
            for (int step = 1; step <= 18; ++step) {
                const double start = Now();
                probe.Frame(step * 10.0);
                arrow.push_back(Now() - start);
            }
            PumpMessages();
        }
    }

    // The blurred backdrop and the fade's frame.
    std::vector<double> capture, blur, compose, stretch, redraw, fade;
    CAnimatedWnd animated;
    const RECT whole{0, 0, width, height};
    CBitmapDC backdrop, picture;
    CreateMemoryDC(width, height, backdrop, TRUE);
    CreateMemoryDC(width, height, picture, TRUE);
    window.SetItems(Items(), 3);
    window.Relayout();
    for (int run = 0; run < runs; ++run) {
        double start = Now();
        CaptureBackdropSnapshot(dialog);
        ::BitBlt(backdrop.Dc(), 0, 0, width, height, BackdropSnapshotDC(), 0, 0, SRCCOPY);
        BlurJob job;
        TakeBlurSource(backdrop, &job);
        capture.push_back(Now() - start);
        start = Now();
        RunBlurJob(job);
        blur.push_back(Now() - start);
        start = Now();
        PutBlurResult(job, backdrop);
        const double stretched = Now();
        window.RedrawOverBackdrop(backdrop.Dc());
        ::GdiFlush();
        const double redrawn = Now();
        window.DrawWindowTo(picture.Dc());
        ::GdiFlush();
        compose.push_back(Now() - start);
        stretch.push_back(stretched - start);
        redraw.push_back(redrawn - stretched);
        if (!animated.GetSafeHwnd()) {
            animated.Create(dialog, whole, backdrop.Dc());
            animated.m_bOpaque = TRUE;
            ::ShowWindow(animated.GetSafeHwnd(), SW_SHOWNA);
        }
        // The frame at alpha 200 is composed when the fade starts; the frame copies and presents it.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
        ::AlphaBlend(backdrop.Dc(), 0, 0, width, height, picture.Dc(), 0, 0, width, height, blend);
        ::GdiFlush();
        start = Now();
        HDC frame = animated.GetPictureDC();
        ::BitBlt(frame, 0, 0, width, height, backdrop.Dc(), 0, 0, SRCCOPY);
        animated.Redraw();
        ::GdiFlush();
        fade.push_back(Now() - start);
        PumpMessages();
    }
    animated.Destroy();

    // A deletion's frames: the row shrinking, then the rows sliding.
    std::vector<double> shrink, slide;
    ::SetWindowPos(window.GetSafeHwnd(), HWND_TOP, 0, 0, width, height, SWP_NOMOVE | SWP_SHOWWINDOW);
    for (int run = 0; run < runs; ++run) {
        window.SetItems(Items(), 3);
        window.Relayout();
        ::SetWindowPos(window.GetSafeHwnd(), HWND_TOP, 0, 0, width, height, SWP_NOMOVE | SWP_SHOWWINDOW);
        ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
        window.CaptureForDeletion();
        window.m_nKeySelectIndex = 2;
        CProfileWndItemDeletionAnimationSet set(window, 2);
        for (int step = 1; step <= 6; ++step) {
            const double start = Now();
            set.DrawShrinkFrame(1.0 - step / 6.0);
            ::GdiFlush();
            shrink.push_back(Now() - start);
        }
        for (int step = 1; step <= 12; ++step) {
            const double start = Now();
            set.DrawSlideFrame(step / 12.0);
            ::GdiFlush();
            slide.push_back(Now() - start);
        }
        PumpMessages();
        ::EnableWindow(dialog, TRUE);
        ::EnableWindow(window.GetSafeHwnd(), TRUE);
    }

    Report("opening: arrow-turn frame", arrow);
    Report("opening: capture and pixel copy (UI thread)", capture);
    Report("opening: shrink, 10 passes, stretch (worker thread)", blur);
    Report("opening: backdrop stretched, window composed (UI)", compose);
    Report("  of which the blurred pixels copied back", stretch);
    Report("  of which the window's background and controls", redraw);
    Report("opening: fade frame over the whole window", fade);
    Report("deletion: row-shrink frame", shrink);
    Report("deletion: rows-slide frame (shrunk row drawn too)", slide);

    window.Release();
    downArrow.ReleaseButton();
    ReleaseBlurBackdrop();
    ::DestroyWindow(dialog);
    SetSkinModule(nullptr);
    g_background = CBitmapDC();
    ::FreeLibrary(skin);
    return 0;
}
