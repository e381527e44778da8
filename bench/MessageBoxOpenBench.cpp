// Cost of opening the message box at the 4k size (the editor's window 2750 x 1548 pixels): the capture of
// what the screen shows in the window, its blur (0.3 of the size, 10 box-blur passes) with the veil blended
// over it, and the box's first painted frame (backdrop, "MSGBOX_BG", the prompt and its three buttons), as
// the main dialog does it on a click: CPromptHost::ShowBlurBackdrop, then ShowPromptMessage; the time runs to
// the end of the box's first paint. Each run closes the box again. Prints the median, the 90th percentile and
// the maximum, and the parts, in milliseconds.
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

#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/main/win32/PromptMessage.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Report(const char* what, std::vector<double> samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    std::printf("%-48s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (%zu runs)\n", what, samples[samples.size() / 2],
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(3, _wtoi(argv[1])) : 25;
    ApplySkinSetChoice(ChooseSkinSet(0, 0, true));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, 0));
    g_bLayeredChild = SystemHasLayeredChildWindows();
    RegisterButtonClickMessage();
    CGdiplusSession gdiplus;
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);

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
    windowClass.lpszClassName = L"Tapforge Message Bench";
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

    CPromptHost prompts;
    prompts.Attach(dialog);
    std::vector<double> total, backdrop, box;
    for (int run = 0; run < runs; ++run) {
        LARGE_INTEGER start{}, blurred{}, shown{};
        ::QueryPerformanceCounter(&start);
        prompts.ShowBlurBackdrop(kBackdropRate, TRUE);
        ::QueryPerformanceCounter(&blurred);
        if (!prompts.ShowPromptMessage(dialog, 3)) return 1;
        ::UpdateWindow(prompts.Message().GetSafeHwnd());
        ::GdiFlush();
        ::QueryPerformanceCounter(&shown);
        total.push_back(Milliseconds(start, shown, frequency));
        backdrop.push_back(Milliseconds(start, blurred, frequency));
        box.push_back(Milliseconds(blurred, shown, frequency));
        PumpMessages();
        prompts.HidePromptMessage();
        prompts.CloseMessage();
        PumpMessages();
    }
    Report("click to the box's first frame", total);
    Report("  capture, blur and veil (ShowBlurBackdrop)", backdrop);
    Report("  box window, buttons, first frame", box);
    ReleaseBlurBackdrop();
    ::DestroyWindow(dialog);
    SetSkinModule(nullptr);
    g_background = CBitmapDC();
    ::FreeLibrary(skin);
    return 0;
}
