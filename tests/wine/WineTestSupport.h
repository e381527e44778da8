// Helpers for the tests that run only on Windows (under Wine here): the log switches in the registry and
// the program's own windows (the editor started and settled, its parts found where a person sees them).
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Process.h"

namespace wine_support {

// Sets or removes values under the log switches' key in the local machine's 32-bit view (or the 64-bit
// view, to show it is not the one read). Everything set is removed again by RemoveLogSwitches.
void SetSwitchDword(const wchar_t* name, DWORD value, REGSAM view = KEY_WOW64_32KEY);
void SetSwitchString(const wchar_t* name, const wchar_t* value);
void RemoveLogSwitches();

// Checks the condition every 50 ms until it holds or timeoutMs has passed; its last answer.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(50);
    }
    return true;
}

// The Tapforge program's log file in the user's local application data, and its text (without the
// byte-order mark; empty when missing).
// The folder the tests run from, where Tapforge.exe and Tapforge.ini are built beside them.
std::wstring TestsFolder();

// Makes link a symbolic link of the Unix side to target (both Windows paths), as a user of the machine could:
// Wine has no symbolic links of its own, and shows a Unix link as the file it leads to. True once the link
// is seen through the Windows side.
bool MakeUnixSymlink(const std::wstring& target, const std::wstring& link);
// Removes such a link (not what it leads to); true once it is gone.
bool RemoveUnixSymlink(const std::wstring& link);
// Tapforge.exe loaded for its resources (the skin pictures); null when it cannot be loaded.
HMODULE LoadProgramResources();
// The program's skin in English, as a window under test draws it: the skin set ("4K" when force4K, else
// "1920_1080") and the DPI rate applied, the texts from Tapforge.ini beside the tests, and Tapforge.exe
// loaded and made the skin module. Returns that module for the test to free; null when it cannot be loaded.
HMODULE UseProgramSkin(bool force4K, float dpiRate);

// Colour pixels of a screen area (the fourth byte cleared), rows top down.
struct Screen {
    int width = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// How far two screens are apart over an area: the sum of the channel differences.
int64_t Difference(const Screen& a, const Screen& b, const RECT& area);

std::wstring ProgramLogPath();
std::wstring ReadLog(const std::wstring& path);

// Selects the simulated keyboard in a scratch folder for the life of the object (programs started
// meanwhile inherit the choice).
class SimulatedKeyboardSelected {
public:
    SimulatedKeyboardSelected();
    ~SimulatedKeyboardSelected();
    testing_support::ScratchFolder folder;
};

// Starts the Tapforge program built beside the tests with the argument text; null (and a test failure)
// when it cannot start.
std::unique_ptr<platform::IProcess> StartTapforge(const std::wstring& arguments);

// Dispatches this thread's messages until the condition holds or timeoutMs has passed; its last answer.
template <typename Condition>
bool PumpMessagesUntil(Condition condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (condition()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Waits up to timeoutMs for a top-level window of the class; null when none appears.
HWND WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs);

// Ends every editor at once (the uninstaller's message: none of its exit steps), so a test starts with none.
void CloseEditors();

// The screen's pixels in a rectangle of screen coordinates, rows top down, as 32-bit BGRA values (the
// fourth byte as the screen gives it); empty for an empty rectangle.
std::vector<uint32_t> ScreenPixels(const RECT& screen);

// The visible, non-empty child of parent whose rectangle starts (within a pixel) at the design point of the
// main window drawn at the scale (its client width over 1100); null when there is none.
HWND ChildAtDesignPoint(HWND parent, HWND mainWindow, double scale, double x, double y);

// Starts the editor (Tapforge without arguments) and waits up to timeoutMs per step until its start-up is
// over: the main window shown, its initialisation returned, the window enabled and no longer layered with
// its down arrow shown, brought to the front, and its pixels the same twice in a row. Sets editor, window
// and scale (the client width over 1100) as far as it got; false (with the state seen) when it never settled.
// Without stillPixels it returns as soon as the start-up animation is over, as a quick user would act.
bool StartEditor(std::unique_ptr<platform::IProcess>& editor, HWND& window, double& scale, DWORD timeoutMs,
                 bool stillPixels = true);

// Synthetic input for SendInput, arriving as a user's would. A mouse event at the screen pixel, in
// absolute coordinates (MOUSEEVENTF_ABSOLUTE is added to flags).
INPUT AbsoluteMouseInput(POINT screen, DWORD flags);
// Moves the cursor exactly onto the screen pixel (absolute input lands through a rounding of the 0..65535
// range, so the move is corrected until the cursor is there); false when it cannot get there.
bool MoveMouseTo(POINT target);
// Types the text as Unicode key presses and releases; false when not every event was taken.
bool TypeText(const std::wstring& text);
// Presses the left mouse button at the screen pixel (down, or up when down is false) after moving there.
bool PressLeftButton(POINT screen, bool down);
// A left click at the screen pixel.
bool ClickAt(POINT screen);
// Virtual keys pressed together and released in reverse order.
bool PressKeys(std::initializer_list<WORD> keys);

}  // namespace wine_support
