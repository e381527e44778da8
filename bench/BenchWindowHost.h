// What the Windows benchmarks of the editor's windows share: the program's 4k skin set and English texts
// taken from Tapforge.exe and Tapforge.ini beside the benchmark, a stand-in for the main dialog (a pop-up of
// the editor's size at the screen's top-left corner painting "MAIN_BG"), the message pump, and the report of
// a series of timings (median, 90th percentile and worst, in milliseconds).
//
// Run under Wine on a display of at least 2750 x 1548 (scripts/bench.sh starts a 3840 x 2160 one).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/SkinImages.h"

// Milliseconds on the performance counter.
double BenchNow();
// Prints one line: what, then the median, the 90th percentile and the worst of the samples, and their count.
void BenchReport(const char* what, std::vector<double> samples);
// Dispatches every message waiting for this thread.
void PumpMessages();

class CBenchDialogHost {
public:
    CBenchDialogHost() = default;
    ~CBenchDialogHost();
    CBenchDialogHost(const CBenchDialogHost&) = delete;
    CBenchDialogHost& operator=(const CBenchDialogHost&) = delete;

    // Chooses the 4k skin set at DPI rate 1, loads the skin pictures and the texts of the program beside
    // this one, and shows the stand-in dialog (window class className), then prints the sizes and whether
    // child windows are layered. false, with the reason printed, when something is missing.
    bool Start(const wchar_t* className);

    HWND Dialog() const { return m_dialog; }
    HDC Background() const { return m_background.Dc(); }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    static LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CGdiplusSession m_gdiplus;
    HMODULE m_skin = nullptr;
    CBitmapDC m_background;
    HWND m_dialog = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
