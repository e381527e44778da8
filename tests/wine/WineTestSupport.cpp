/*
 * Helpers for tests that run the program and its windows under Wine. UseProgramSkin loads
 * Tapforge.exe beside the tests as a resource-only module and sets the skin, language and ini
 * globals from it, so it has to run before skinned windows are created. StartEditor starts the
 * program and polls until its main window has settled. The mouse and keyboard helpers feed
 * synthetic input through SendInput. The log-switch helpers write values under one HKLM key in the
 * 32-bit or 64-bit registry view. The Unix helpers turn Windows paths into Unix ones through Wine
 * and run ln or rm on them.
 */
#include "WineTestSupport.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <cstdlib>
#include <vector>

#include "TestSupport.h"
#include "app/StartupState.h"
#include "core/log/Log.h"
#include "core/profile/ProfileBroadcasts.h"
#include "text/WideText.h"
#include "platform/Folders.h"
#include "platform/win32/Win32Owners.h"
#include "ui/main/ProfileWndRules.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"

namespace wine_support {

std::wstring TestsFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    return path;
}

// The module is loaded only as data and image resources, so no program code runs. If the
// executable is missing, the result is nullptr.
HMODULE LoadProgramResources() {
    const std::wstring program = TestsFolder() + L"\\Tapforge.exe";
    return ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// force4K chooses the 4K skin set. The caller owns the returned module, which stays installed as
// the skin module; if loading failed, nullptr is installed.
HMODULE UseProgramSkin(bool force4K, float dpiRate) {
    ApplySkinSetChoice(ChooseSkinSet(0, 0, force4K));
    ApplyDpiRate(dpiRate);
    g_wLangID = 0x409;
    g_nLanguageIndex = 1;
    g_tszINIPath = TestsFolder() + L"\\Tapforge.ini";
    HMODULE skin = LoadProgramResources();
    SetSkinModule(skin);
    return skin;
}

// Adds up the absolute differences of the low three bytes of each pixel and ignores the top byte.
// Example: 0x00102030 against 0x00112233 gives 3 + 2 + 1 = 6. The area is half-open, and an empty
// area gives 0.
int64_t Difference(const Screen& a, const Screen& b, const RECT& area) {
    int64_t sum = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            for (int shift : {0, 8, 16})
                sum += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
        }
    }
    return sum;
}

namespace {
// A failure to create or open the key is recorded as a test failure. The empty key object is still
// returned, so the write that follows fails and is reported as well.
CRegistryKey OpenSwitchKey(REGSAM view) {
    CRegistryKey key;
    LONG status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLogSwitchesKey, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                                    key.Put(), nullptr);
    EXPECT_EQ(status, ERROR_SUCCESS);
    return key;
}
}  // namespace

void SetSwitchDword(const wchar_t* name, DWORD value, REGSAM view) {
    CRegistryKey key = OpenSwitchKey(view);
    EXPECT_EQ(::RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
}

void SetSwitchString(const wchar_t* name, const wchar_t* value) {
    CRegistryKey key = OpenSwitchKey(KEY_WOW64_32KEY);
    // The size counts the terminating null: "abc" takes 4 wide characters, which is 8 bytes.
    DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    EXPECT_EQ(::RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes), ERROR_SUCCESS);
}

// The key is deleted in both views and errors are ignored, so calling this when no switches exist
// does nothing.
void RemoveLogSwitches() {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kLogSwitchesKey, view, 0);
    }
}

// While this object lives, the environment variable names its scratch folder; the destructor sets
// the variable to an empty value.
SimulatedKeyboardSelected::SimulatedKeyboardSelected() {
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", folder.Path());
}

SimulatedKeyboardSelected::~SimulatedKeyboardSelected() {
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", L"");
}

std::unique_ptr<platform::IProcess> StartTapforge(const std::wstring& arguments) {
    std::wstring path = testing_support::ProgramBesideTests(L"Tapforge");
    // The path is quoted so that spaces in it survive. The arguments are appended after a single
    // space, and only when there are any.
    std::wstring commandLine = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    std::unique_ptr<platform::IProcess> process = platform::SystemProcessStarter().Start(path, commandLine);
    EXPECT_TRUE(process) << "cannot start " << text::EncodeUtf8(path);
    return process;
}

std::wstring ProgramLogPath() {
    return *platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData) +
           L"\\Halvern\\Tapforge\\Tapforge.log";
}

std::wstring ReadLog(const std::wstring& path) {
    std::string bytes = testing_support::ReadBytes(path);
    // The first two bytes, where the byte-order mark sits, are skipped before the rest is decoded
    // as UTF-16LE. A file of two bytes or fewer gives empty text.
    return bytes.size() > 2 ? text::DecodeUtf16LE(bytes.substr(2)) : std::wstring();
}

HWND WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs) {
    HWND window = nullptr;
    // The assignment inside the predicate keeps the window that was found. On time-out the result
    // stays nullptr.
    WaitUntil([&] { return (window = ::FindWindowW(windowClass, nullptr)) != nullptr; }, timeoutMs);
    return window;
}

// Each pass posts WM_ACTION_UNINSTALL to a main window, waits up to 10 s for its process to end,
// and terminates the process with exit code 1 otherwise.
void CloseEditors() {
    while (HWND window = ::FindWindowW(kAppWindowClass, nullptr)) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        ::PostMessageW(window, WM_ACTION_UNINSTALL, 0, 0);
        HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
        if (process) {
            if (::WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) ::TerminateProcess(process, 1);
            ::CloseHandle(process);
        }
    }
}

std::vector<uint32_t> ScreenPixels(const RECT& screen) {
    const int w = screen.right - screen.left, h = screen.bottom - screen.top;
    if (w <= 0 || h <= 0) return {};
    // Pixels are returned top-down, row by row: pixel (x, y) sits at y * w + x. An empty or
    // inverted rectangle returns an empty vector.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    const CScreenDC screenDc;
    HDC memory = ::CreateCompatibleDC(screenDc.Get());
    HBITMAP bitmap = ::CreateCompatibleBitmap(screenDc.Get(), w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screenDc.Get(), screen.left, screen.top, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    // The negative height asks for a top-down DIB. The bitmap is taken out of the memory DC first,
    // because GetDIBits needs a bitmap that is not selected into a DC.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    ::GetDIBits(memory, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return pixels;
}

// Returns the first visible, non-empty child whose top-left corner, mapped into mainWindow's
// client coordinates, lies within 1 pixel of the scaled design point. Example: scale 1.5 and x 101
// give 151.5 + 0.5, truncated to 152.
HWND ChildAtDesignPoint(HWND parent, HWND mainWindow, double scale, double x, double y) {
    const int left = static_cast<int>(x * scale + 0.5), top = static_cast<int>(y * scale + 0.5);
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        RECT rect{};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&rect), 2);
        if (std::abs(rect.left - left) <= 1 && std::abs(rect.top - top) <= 1 && rect.right > rect.left) return child;
    }
    return nullptr;
}

bool StartEditor(std::unique_ptr<platform::IProcess>& editor, HWND& window, double& scale, DWORD timeoutMs,
                 bool stillPixels) {
    editor = StartTapforge(L"");
    if (!editor) return false;
    window = WaitForWindow(kAppWindowClass, timeoutMs);
    if (!window) return false;
    if (!WaitUntil([&] { return ::IsWindowVisible(window) != FALSE; }, timeoutMs)) return false;
    // The window shows itself inside its initialisation, before its start-up animation takes it: only once
    // the initialisation has returned (its thread answers) does "enabled" mean the animation is over.
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer)) return false;
    auto downArrowShown = [&] {
        return ChildAtDesignPoint(window, window, scale, profile_wnd::kUpArrowX, profile_wnd::kUpArrowY) != nullptr;
    };
    // The start-up animation is over when the window is enabled again, no longer layered, and its last
    // button (the down arrow) is shown.
    const bool settled = WaitUntil(
        [&] {
            RECT client{};
            ::GetClientRect(window, &client);
            // Design coordinates assume a client width of 1100, so a client width of 1650 gives
            // scale 1.5. The scale is recomputed on every poll, in case the width changes during
            // start-up.
            scale = static_cast<double>(client.right) / 1100.0;
            return ::IsWindowVisible(window) && ::IsWindowEnabled(window) &&
                   !(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) && downArrowShown();
        },
        timeoutMs);
    EXPECT_TRUE(settled) << "visible " << ::IsWindowVisible(window) << ", enabled " << ::IsWindowEnabled(window)
                         << ", layered " << ((::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0)
                         << ", down arrow " << downArrowShown() << ", scale " << scale;
    if (!settled) return false;
    ::SetForegroundWindow(window);
    if (!stillPixels) return true;
    // The start-up animation hides and disables everything while it plays: settled means the state above
    // holds while the window's pixels (the tabs' pictures among them) stay the same.
    auto windowPixels = [&] {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        return ScreenPixels(rect);
    };
    std::vector<uint32_t> before = windowPixels();
    // Polls every 150 ms and compares each capture with the one before. Any change resets the
    // comparison, so two equal captures in a row, with the window still enabled and the arrow
    // shown, count as settled.
    return WaitUntil(
        [&] {
            ::Sleep(150);
            std::vector<uint32_t> now = windowPixels();
            const bool still = now == before && ::IsWindowEnabled(window) && downArrowShown();
            before = std::move(now);
            return still;
        },
        timeoutMs);
}

INPUT AbsoluteMouseInput(POINT screen, DWORD flags) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute input maps the primary screen onto 0..65535. With a width of 1024, x = 1023 becomes
    // 65535 and x = 512 becomes 33553920 / 1023 = 32799.
    input.mi.dx = static_cast<LONG>((screen.x * 65535LL) / (width - 1));
    input.mi.dy = static_cast<LONG>((screen.y * 65535LL) / (height - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return input;
}

bool MoveMouseTo(POINT target) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    // This uses a rounded mapping of its own, and the cursor position read back is what counts.
    // With a width of 1024, x = 512 gives (33554432 + 512) / 1024 = 32768.
    LONG dx = static_cast<LONG>((target.x * 65536LL + width / 2) / width);
    LONG dy = static_cast<LONG>((target.y * 65536LL + height / 2) / height);
    for (int attempt = 0; attempt < 8; ++attempt) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = dx;
        input.mi.dy = dy;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        if (::SendInput(1, &input, sizeof(INPUT)) != 1) return false;
        POINT now{};
        if (!PumpMessagesUntil(
                [&] {
                    ::GetCursorPos(&now);
                    return now.x == target.x && now.y == target.y;
                },
                300)) {
            // If the cursor stops short, the pixel error is added back in input units, for up to 8
            // attempts of 300 ms each. Example: target 512, cursor at 510, width 1024 adds 2 *
            // 65536 / 1024 = 128.
            dx += static_cast<LONG>((target.x - now.x) * 65536LL / width);
            dy += static_cast<LONG>((target.y - now.y) * 65536LL / height);
            continue;
        }
        return true;
    }
    return false;
}

bool TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = c;
        // KEYEVENTF_UNICODE sends each UTF-16 unit as a character, whatever the keyboard layout. A
        // surrogate pair is sent as two units.
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(down);
        inputs.push_back(up);
    }
    // All events go in a single SendInput call, so no other input is interleaved. The result is
    // true only if every event was inserted.
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool PressLeftButton(POINT screen, bool down) {
    if (!MoveMouseTo(screen)) return false;
    INPUT input = AbsoluteMouseInput(screen, down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    return ::SendInput(1, &input, sizeof(INPUT)) == 1;
}

// Short-circuit evaluation skips the release if the press failed.
bool ClickAt(POINT screen) { return PressLeftButton(screen, true) && PressLeftButton(screen, false); }

bool PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Keys go down in the given order and come up in reverse: {VK_CONTROL, 'A'} gives Ctrl down, A
    // down, A up, Ctrl up.
    std::vector<INPUT> ups(inputs.rbegin(), inputs.rend());
    for (INPUT& up : ups) up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.insert(inputs.end(), ups.begin(), ups.end());
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace wine_support

namespace wine_support {

namespace {
// Wine's own export that tells the Unix path of a Windows path.
std::string UnixPathOf(const std::wstring& path) {
    using Function = char*(CDECL*)(LPCWSTR);
    // The export is looked up at run time. Where kernel32 does not have it, the result is an empty
    // string; otherwise the name is copied and then released with HeapFree on the process heap.
    auto unixName = reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(path.c_str()) : nullptr;
    if (!name) return std::string();
    std::string result = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}
}  // namespace

// Starts a Unix program named by its Windows path (Wine runs it natively); its handle cannot be waited on.
bool StartUnixProgram(const wchar_t* program, std::wstring command) {
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    // The command is taken by value because CreateProcessW may write into its command-line buffer.
    // Both handles are closed at once, and the caller waits on the program's effect instead.
    if (!::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

bool MakeUnixSymlink(const std::wstring& target, const std::wstring& link) {
    const std::string from = UnixPathOf(target), to = UnixPathOf(link);
    if (from.empty() || to.empty()) return false;
    // -sfn makes a symbolic link and replaces an existing link at the same place. Both Unix paths
    // are quoted.
    if (!StartUnixProgram(L"Z:\\bin\\ln",
                          L"Z:\\bin\\ln -sfn \"" + text::DecodeUtf8(from) + L"\" \"" + text::DecodeUtf8(to) + L"\"")) {
        return false;
    }
    // The program is not waited on, so success means that the link shows up within 5 s.
    return WaitUntil([&] { return ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000);
}

bool RemoveUnixSymlink(const std::wstring& link) {
    const std::string path = UnixPathOf(link);
    // rm -f does not fail on an absent link. Success means that the link is gone within 5 s.
    if (path.empty() || !StartUnixProgram(L"Z:\\bin\\rm", L"Z:\\bin\\rm -f \"" + text::DecodeUtf8(path) + L"\"")) {
        return false;
    }
    return WaitUntil([&] { return ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; }, 5000);
}

}  // namespace wine_support
