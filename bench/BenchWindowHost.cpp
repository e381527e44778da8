/*
 * Gives the Windows window benchmarks a millisecond clock, a report of sorted timing samples, a
 * non-blocking message pump, and a host window. CBenchDialogHost::Start must succeed before
 * Dialog, Background or the sizes are used. It applies the skin choice and DPI rate, then loads
 * the skin from the program's executable as resources only and sets the English-text globals.
 * Finally it shows a pop-up whose window procedure paints the loaded background. The destructor
 * releases these in roughly the reverse order.
 */
#include "BenchWindowHost.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

double BenchNow() {
    // The frequency is queried once, on the first call; it is fixed while the system runs.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER value{};
        ::QueryPerformanceFrequency(&value);
        return value;
    }();
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    // Ticks become milliseconds: 3,000,000 ticks at a 10 MHz frequency give 300 ms.
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Takes the samples by value, so sorting leaves the caller's vector as it was.
void BenchReport(const char* what, std::vector<double> samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    // Indices on the sorted copy: with 10 samples the median is samples[5] and the 90th percentile
    // is samples[9], the same as the worst. With one sample, all three figures are that sample.
    std::printf("%-56s median %7.2f ms   p90 %7.2f ms   worst %7.2f ms   (%zu)\n", what, samples[samples.size() / 2],
                samples[samples.size() * 9 / 10], samples.back(), samples.size());
}

void PumpMessages() {
    MSG msg;
    // PeekMessageW returns at once when the queue is empty, so the pump never waits.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

CBenchDialogHost::~CBenchDialogHost() {
    ReleaseBlurBackdrop();
    if (m_dialog) ::DestroyWindow(m_dialog);
    // The skin module is unset before the background bitmap is emptied and the library freed.
    SetSkinModule(nullptr);
    m_background = CBitmapDC();
    if (m_skin) ::FreeLibrary(m_skin);
}

bool CBenchDialogHost::Start(const wchar_t* className) {
    // The skin set and DPI rate must be applied before ScaleLayout below uses them.
    ApplySkinSetChoice(ChooseSkinSet(0, 0, true));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, 0));
    g_bLayeredChild = SystemHasLayeredChildWindows();

    wchar_t folder[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, folder, MAX_PATH);
    ::PathRemoveFileSpecW(folder);
    // Loaded as a data file and image resource only, so none of its code runs. If a later step
    // fails, the destructor still frees it.
    m_skin = ::LoadLibraryExW((std::wstring(folder) + L"\\Tapforge.exe").c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!m_skin || !LoadSkinImageToDC(m_skin, L"MAIN_BG", g_tszSkinSet.c_str(), 1.0f, m_background)) {
        std::printf("MAIN_BG of the %ls set not loaded (Tapforge.exe beside this program?)\n", g_tszSkinSet.c_str());
        return false;
    }
    SetSkinModule(m_skin);
    g_wLangID = 0x409;
    g_tszLangID = L"0x409";
    g_nLanguageIndex = 1;
    g_tszINIPath = std::wstring(folder) + L"\\" + kProgramIniName;

    m_nWidth = ScaleLayout(1100);
    m_nHeight = ScaleLayout(619);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // The this pointer passed to CreateWindowExW reaches DialogProc through WM_NCCREATE.
    windowClass.lpfnWndProc = DialogProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    ::RegisterClassExW(&windowClass);
    m_dialog = ::CreateWindowExW(0, className, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, m_nWidth,
                                 m_nHeight, nullptr, nullptr, windowClass.hInstance, this);
    if (!m_dialog) {
        std::printf("the stand-in dialog was not created (error %lu)\n", ::GetLastError());
        return false;
    }
    ::SetForegroundWindow(m_dialog);
    ::UpdateWindow(m_dialog);
    // Lets the first paint happen before any benchmark starts timing.
    PumpMessages();
    std::printf("skin set %ls, window %d x %d, screen %d x %d, %ls child windows\n", g_tszSkinSet.c_str(), m_nWidth,
                m_nHeight, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                g_bLayeredChild ? L"layered" : L"plain");
    return true;
}

LRESULT CALLBACK CBenchDialogHost::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_NCCREATE find no pointer in the user data, which is why the paint path
    // checks self.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_PAINT) {
        const auto* self = reinterpret_cast<const CBenchDialogHost*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        if (self && self->m_background.Dc()) {
            ::BitBlt(dc, 0, 0, self->m_background.Width(), self->m_background.Height(), self->m_background.Dc(), 0, 0,
                     SRCCOPY);
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
