// The editor's main window under Wine against the simulated keyboard, as the program runs it: the dialog's
// own code and resources are built into this program, and each run constructs the dialog and runs it until
// the run ends it. The figures:
// - start-up to the first drawn frame: from the dialog's construction (which starts GDI+ and chooses the
//   skin set) to the first frame of the start-up zoom on screen (the window's picture at 0.8 about its
//   centre), which the dialog shows as soon as that picture is loaded and the window placed, before it
//   builds its controls. The first run also gives the time from the creation of this process, which adds the
//   start of a Wine process and the loading of the program's libraries;
// - the hold: from that first frame to the zoom's next frame, while the first frame stands still (the dialog
//   builds its controls, loads the profiles, then the zoom's clock starts and its first tick draws);
// - start-up to the window enabled: from the dialog's construction to the end of the whole start-up animation
//   (the driving thread sees the window enabled again, within a millisecond);
// - every start-up animation frame: one tick of the UI thread's animation heartbeat, that is the values of
//   every running animation, their hooks, and the composition and presentation of their pictures, from the
//   first tick to the end of the start-up (the window enabled again); reported for every tick and for the
//   ticks that drew something, and for those after the window's zoom (the buttons and tabs coming in);
// - the ticks that presented a frame of the start-up zoom (the window's picture at the current scale), apart;
// - the end of the start-up to the last of the children it leaves out (the editors of the other key types, the
//   profile management window) made while the window waits for input;
// - a click on a profile tab to the new profile drawn: from the input (SendInput) to the end of the click's
//   handling and of every repaint it left pending in the window and its children, once those children exist.
// Prints medians, 90th percentiles and maxima in milliseconds.
//
// Run under Wine on a 3840 x 2160 display for the 4k skin set (scripts/bench.sh), with Tapforge.ini beside
// this program, TAPFORGE_SIMULATED_KEYBOARD naming the simulated keyboard's folder and the default profiles in
// the prefix (Tapforge.exe /init).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <thread>
#include <vector>

#include "app/StartupState.h"
#include "app/StartupSwitches.h"
#include "app/TapforgeDlg.h"
#include "app/TapforgeDlgAnimations.h"
#include "core/profile/ProfileBroadcasts.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/TransparentButton.h"
#include "ui/toolkit/win32/Wnd.h"

namespace {

constexpr wchar_t kHeartbeatClass[] = L"Tapforge Animation Heartbeat";
constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kClickTimeoutMs = 5000;

LARGE_INTEGER g_frequency{};

int64_t Now() {
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

double Milliseconds(int64_t from, int64_t to) {
    return 1000.0 * static_cast<double>(to - from) / static_cast<double>(g_frequency.QuadPart);
}

void Report(const char* what, std::vector<double> samples, const char* unit) {
    if (samples.empty()) {
        std::printf("%-48s no samples\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    std::printf("%-48s median %7.2f ms   p90 %7.2f ms   max %7.2f ms   (%zu %s)\n", what, samples[samples.size() / 2],
                samples[samples.size() * 9 / 10], samples.back(), samples.size(), unit);
}

// What one run saw. The UI thread writes the frame and tick times, the driving thread the rest; the main
// thread reads them all once both have finished.
struct RunRecord {
    std::atomic<int64_t> firstFrame{0};
    int64_t lastZoomFrame = 0;                       // the UI thread's
    std::atomic<int64_t> secondFrame{0};             // the zoom's first frame after the hold
    std::vector<std::pair<int64_t, int64_t>> ticks;  // start and end of each heartbeat tick
    std::vector<bool> zoomTicks;                     // whether the tick presented a frame of the zoom
    int zoomFrames = 0;                              // the zoom's frames presented so far (UI thread)
    int64_t startupEnd = 0;                          // when the window was enabled again
    double childrenAfter = -1;                       // start-up end to the last child made after it
    std::vector<double> clicks;
    bool failed = false;
};
RunRecord* g_run = nullptr;

// Every tick of the heartbeat is timed by a subclass of its message window, put in place when its first
// timer message is taken from the queue.
WNDPROC g_heartbeatProc = nullptr;
HWND g_heartbeatWindow = nullptr;

LRESULT CALLBACK TimedHeartbeatProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return ::CallWindowProcW(g_heartbeatProc, window, message, wParam, lParam);
    const int64_t start = Now();
    const int zoomFramesBefore = g_run ? g_run->zoomFrames : 0;
    const LRESULT result = ::CallWindowProcW(g_heartbeatProc, window, message, wParam, lParam);
    if (g_run) {
        g_run->ticks.emplace_back(start, Now());
        g_run->zoomTicks.push_back(g_run->zoomFrames != zoomFramesBefore);
    }
    return result;
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && msg->message == WM_TIMER && msg->hwnd && msg->hwnd != g_heartbeatWindow) {
        wchar_t name[64] = {};
        ::GetClassNameW(msg->hwnd, name, 64);
        if (std::wcscmp(name, kHeartbeatClass) == 0) {
            g_heartbeatProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(msg->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TimedHeartbeatProc)));
            g_heartbeatWindow = msg->hwnd;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A click on a profile tab is timed by a subclass of the two clicked tabs: the end of the click's handling
// (the button delivers a completed click to its handler through a message to its own window), with every
// repaint it left pending in the dialog done at once.
WNDPROC g_tabProc = nullptr;
HWND g_timedDialog = nullptr;
std::atomic<int64_t> g_clickDrawn{0};

LRESULT CALLBACK TimedTabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = ::CallWindowProcW(g_tabProc, window, message, wParam, lParam);
    if (message == CTransparentButton::kClickDeliveryMessage && g_timedDialog) {
        ::RedrawWindow(g_timedDialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        g_clickDrawn.store(Now());
    }
    return result;
}

// The shown profile tabs, left to right: the dialog's children of a tab's size in the topmost row.
std::vector<HWND> ProfileTabs(HWND dialog) {
    struct Found {
        std::vector<std::pair<RECT, HWND>> windows;
    } found;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM parameter) -> BOOL {
            RECT rect{};
            if (::IsWindowVisible(child) && ::GetWindowRect(child, &rect) &&
                std::abs((rect.right - rect.left) - ScaleLayout(180)) <= 2 &&
                std::abs((rect.bottom - rect.top) - ScaleLayout(50)) <= 2) {
                reinterpret_cast<Found*>(parameter)->windows.emplace_back(rect, child);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found.windows.empty()) return {};
    LONG top = found.windows.front().first.top;
    for (const auto& window : found.windows) top = std::min(top, window.first.top);
    std::vector<std::pair<RECT, HWND>> row;
    for (const auto& window : found.windows) {
        if (window.first.top == top) row.push_back(window);
    }
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
    std::vector<HWND> tabs;
    for (const auto& window : row) tabs.push_back(window.second);
    return tabs;
}

void Click(POINT at) {
    ::SetCursorPos(at.x, at.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

template <typename Condition>
bool WaitFor(DWORD timeoutMs, Condition condition) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (::GetTickCount64() >= end) return false;
        ::Sleep(1);
    }
    return true;
}

// The driving thread of one run: waits for the end of the start-up, clicks the profile tabs in turn, and
// ends the dialog.
void DriveRun(RunRecord& run, int clicks) {
    HWND dialog = nullptr;
    const bool started = WaitFor(kStartTimeoutMs, [&] {
        dialog = ::FindWindowW(kAppWindowClass, nullptr);
        return dialog && run.firstFrame.load() != 0 && ::IsWindowEnabled(dialog) && ::IsWindowVisible(dialog);
    });
    if (!started) {
        std::printf("the dialog did not end its start-up within %lu ms\n", kStartTimeoutMs);
        run.failed = true;
        if (dialog) ::PostMessageW(dialog, WM_ACTION_UNINSTALL, 0, 0);
        return;
    }
    run.startupEnd = Now();
    // The children the start-up leaves out are made after it, the profile management window last: the clicks
    // are timed once they all exist.
    if (WaitFor(kStartTimeoutMs,
                [dialog] { return ::FindWindowExW(dialog, nullptr, L"TapforgeProfileWnd", nullptr) != nullptr; })) {
        run.childrenAfter = Milliseconds(run.startupEnd, Now());
    }
    ::Sleep(300);  // the editors come in after the start-up

    const std::vector<HWND> tabs = ProfileTabs(dialog);
    if (tabs.size() < 2) {
        std::printf("%zu profile tabs found: the prefix needs at least two profiles (Tapforge.exe /init)\n",
                    tabs.size());
        run.failed = true;
    } else {
        g_timedDialog = dialog;
        for (HWND tab : {tabs[0], tabs[1]}) {
            g_tabProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TimedTabProc)));
        }
        for (int i = 0; i < clicks; ++i) {
            // The editor switch of the click before disables the dialog while it plays; a click then is lost,
            // so the next one waits for it, as a person does.
            if (!WaitFor(kClickTimeoutMs, [dialog] { return ::IsWindowEnabled(dialog) != FALSE; })) {
                std::printf("click %d: the dialog was not enabled again within %lu ms\n", i + 1, kClickTimeoutMs);
                run.failed = true;
                break;
            }
            RECT rect{};
            ::GetWindowRect(tabs[i % 2 == 0 ? 1 : 0], &rect);
            const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            ::SetCursorPos(centre.x, centre.y);
            ::Sleep(150);  // the hover picture first, as a person's pointer comes to rest on the tab
            g_clickDrawn.store(0);
            const int64_t input = Now();
            Click(centre);
            if (!WaitFor(kClickTimeoutMs, [] { return g_clickDrawn.load() != 0; })) {
                std::printf("click %d: the new profile was not drawn within %lu ms\n", i + 1, kClickTimeoutMs);
                run.failed = true;
                break;
            }
            run.clicks.push_back(Milliseconds(input, g_clickDrawn.load()));
            ::Sleep(100);
        }
        for (HWND tab : {tabs[0], tabs[1]}) {
            ::SetWindowLongPtrW(tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tabProc));
        }
        g_timedDialog = nullptr;
    }
    ::PostMessageW(dialog, WM_ACTION_UNINSTALL, 0, 0);
}

// The program's own registration of the editor's window class: a copy of the system dialog class.
bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (!::GetClassInfoExW(nullptr, L"#32770", &windowClass)) return false;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kAppWindowClass;
    windowClass.hIconSm = nullptr;
    return RegisterWindowClass(windowClass, nullptr);
}

// Milliseconds from the creation of this process to a performance-counter time.
double SinceProcessCreation(int64_t counter) {
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    const int64_t nowCounter = Now();
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](FILETIME time) {
        return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    const double sinceCreation = static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
    return sinceCreation - Milliseconds(counter, nowCounter);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10;
    const int clicks = argc > 2 ? std::max(2, _wtoi(argv[2])) : 10;
    ::QueryPerformanceFrequency(&g_frequency);
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    ApplyStartupSwitches(StartupSwitches{});
    if (!RegisterMainWindowClass(instance)) {
        std::printf("the editor's window class could not be registered\n");
        return 1;
    }
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
    if (!hook) {
        std::printf("SetWindowsHookEx failed\n");
        return 1;
    }

    std::vector<double> startups, holds, enabled, frames, zoomFrames, afterZoom, clickTimes, childrenAfter;
    double processToFirstFrame = 0;
    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        RunRecord record;
        g_run = &record;
        CTapforgeDlgStartupAnimationSet::s_onZoomFrame = [&record] {
            int64_t none = 0;
            record.lastZoomFrame = Now();
            ++record.zoomFrames;
            if (!record.firstFrame.compare_exchange_strong(none, record.lastZoomFrame)) {
                none = 0;
                record.secondFrame.compare_exchange_strong(none, record.lastZoomFrame);
            }
        };
        std::thread driver(DriveRun, std::ref(record), clicks);
        const int64_t start = Now();
        {
            CTapforgeDlg dialog;
            if (dialog.DoModal(instance) == -1) std::printf("run %d: the dialog could not be created\n", run + 1);
        }
        driver.join();
        g_run = nullptr;
        CTapforgeDlgStartupAnimationSet::s_onZoomFrame = nullptr;
        if (record.failed || record.firstFrame.load() == 0) {
            ++failures;
            continue;
        }
        if (run == 0) processToFirstFrame = SinceProcessCreation(record.firstFrame.load());
        startups.push_back(Milliseconds(start, record.firstFrame.load()));
        if (record.secondFrame.load() != 0)
            holds.push_back(Milliseconds(record.firstFrame.load(), record.secondFrame.load()));
        enabled.push_back(Milliseconds(start, record.startupEnd));
        double worst = 0;
        size_t count = 0;
        for (size_t i = 0; i < record.ticks.size(); ++i) {
            const auto& tick = record.ticks[i];
            if (tick.first >= record.startupEnd) break;
            frames.push_back(Milliseconds(tick.first, tick.second));
            if (record.zoomTicks[i]) zoomFrames.push_back(frames.back());
            if (tick.first > record.lastZoomFrame && frames.back() >= 1.0) afterZoom.push_back(frames.back());
            worst = std::max(worst, frames.back());
            ++count;
        }
        clickTimes.insert(clickTimes.end(), record.clicks.begin(), record.clicks.end());
        if (record.childrenAfter >= 0) childrenAfter.push_back(record.childrenAfter);
        std::printf(
            "run %d: first frame %.1f ms after construction, hold %.1f ms, enabled at %.1f ms, %zu start-up "
            "frames (worst %.2f ms), %zu clicks\n",
            run + 1, startups.back(), holds.empty() ? 0.0 : holds.back(), enabled.back(), count, worst,
            record.clicks.size());
        std::fflush(stdout);
    }
    ::UnhookWindowsHookEx(hook);

    std::printf("skin set %ls, window %d x %d, screen %d x %d\n", g_tszSkinSet.c_str(), ScaleLayout(1100),
                ScaleLayout(619), ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    std::printf("%-48s %7.1f ms (first run: Wine's process start, libraries, then the dialog)\n",
                "process creation to the first drawn frame", processToFirstFrame);
    Report("dialog construction to the first drawn frame", startups, "runs");
    Report("first frame held until the zoom's next frame", holds, "runs");
    Report("dialog construction to the window enabled", enabled, "runs");
    Report("start-up animation tick", frames, "ticks");
    // Most ticks find nothing to draw (an animation waiting for the one before it, the gaps between the tabs'
    // starts) and take some microseconds; a tick that presents a picture takes a millisecond at least.
    std::vector<double> drawing;
    for (double frame : frames) {
        if (frame >= 1.0) drawing.push_back(frame);
    }
    Report("start-up animation frame that drew (>= 1 ms)", drawing, "frames");
    Report("  of those, after the zoom (buttons and tabs)", afterZoom, "frames");
    Report("start-up zoom frame (the window's picture)", zoomFrames, "frames");
    Report("start-up end to the children made after it", childrenAfter, "runs");
    Report("profile tab click to the new profile drawn", clickTimes, "clicks");
    if (failures) std::printf("%d of %d runs failed\n", failures, runs);
    return failures == 0 ? 0 : 1;
}
