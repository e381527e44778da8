// Cost of opening the message box at the 4k size (the editor's window 2750 x 1548 pixels): the capture of
// what the screen shows in the window, its blur (0.3 of the size, 10 box-blur passes) with the veil blended
// over it, and the box's first painted frame (backdrop, "MSGBOX_BG", the prompt and its three buttons), as
// the main dialog does it on a click: CPromptHost::ShowBlurBackdrop, then ShowPromptMessage; the time runs to
// the end of the box's first paint. Each run closes the box again. Prints the median, the 90th percentile and
// the worst, and the parts, in milliseconds.
//
// Run under Wine on a display of at least 2750 x 1548 (scripts/bench.sh starts a 3840 x 2160 one), with
// Tapforge.exe and Tapforge.ini beside this program.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "BenchWindowHost.h"
#include "ui/main/win32/PromptMessage.h"
#include "ui/toolkit/win32/BlurBackdrop.h"

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(3, _wtoi(argv[1])) : 25;
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Message Bench")) return 1;
    HWND dialog = host.Dialog();

    CPromptHost prompts;
    prompts.Attach(dialog);
    std::vector<double> total, backdrop, box;
    for (int run = 0; run < runs; ++run) {
        const double start = BenchNow();
        prompts.ShowBlurBackdrop(kBackdropRate, TRUE);
        const double blurred = BenchNow();
        if (!prompts.ShowPromptMessage(dialog, 3)) return 1;
        ::UpdateWindow(prompts.Message().GetSafeHwnd());
        ::GdiFlush();
        const double shown = BenchNow();
        total.push_back(shown - start);
        backdrop.push_back(blurred - start);
        box.push_back(shown - blurred);
        PumpMessages();
        prompts.HidePromptMessage();
        prompts.CloseMessage();
        PumpMessages();
    }
    BenchReport("click to the box's first frame", total);
    BenchReport("  capture, blur and veil (ShowBlurBackdrop)", backdrop);
    BenchReport("  box window, buttons, first frame", box);
    return 0;
}
