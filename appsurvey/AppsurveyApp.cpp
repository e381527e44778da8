// Appsurvey.exe: lists the installed applications into the INI folder named on its command line.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "appsurvey/AppsurveyScan.h"
#include "appsurvey/win32/ShellSeam_win.h"
#include "core/log/Log.h"

// Collects the command-line arguments after the program name and logs a usage line with exit code
// 1 when ParseArguments rejects them. Otherwise it runs the survey through the Windows shell seam
// inside a single-threaded COM apartment. COM is uninitialised only when its initialisation
// succeeded, and the survey's result becomes the exit code.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::wstring> args;
    for (int k = 1; argv && k < argc; ++k) args.emplace_back(argv[k]);
    if (argv) ::LocalFree(argv);
    const std::optional<appsurvey::Arguments> arguments = appsurvey::ParseArguments(args);
    if (!arguments) {
        LogMessage(L"usage: Appsurvey \"<INI folder>\" [1]", L"Appsurvey", false);
        return 1;
    }
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    appsurvey::CWindowsShell shell;
    const int result = appsurvey::RunAppsurvey(shell, *arguments, appsurvey::kScanBudgetMs);
    if (SUCCEEDED(com)) ::CoUninitialize();
    return result;
}
