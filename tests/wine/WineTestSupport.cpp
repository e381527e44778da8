#include "WineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Folders.h"
#include "platform/win32/Win32Owners.h"

namespace wine_support {

namespace {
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
    DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    EXPECT_EQ(::RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes), ERROR_SUCCESS);
}

void RemoveLogSwitches() {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kLogSwitchesKey, view, 0);
    }
}

SimulatedKeyboardSelected::SimulatedKeyboardSelected() {
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", folder.Path());
}

SimulatedKeyboardSelected::~SimulatedKeyboardSelected() {
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", L"");
}

std::unique_ptr<platform::IProcess> StartTapforge(const std::wstring& arguments) {
    std::wstring path = testing_support::ProgramBesideTests(L"Tapforge");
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
    return bytes.size() > 2 ? text::DecodeUtf16LE(bytes.substr(2)) : std::wstring();
}

HWND WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs) {
    HWND window = nullptr;
    WaitUntil([&] { return (window = ::FindWindowW(windowClass, nullptr)) != nullptr; }, timeoutMs);
    return window;
}

INPUT AbsoluteMouseInput(POINT screen, DWORD flags) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65535LL) / (width - 1));
    input.mi.dy = static_cast<LONG>((screen.y * 65535LL) / (height - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return input;
}

bool MoveMouseTo(POINT target) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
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
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(down);
        inputs.push_back(up);
    }
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool PressLeftButton(POINT screen, bool down) {
    if (!MoveMouseTo(screen)) return false;
    INPUT input = AbsoluteMouseInput(screen, down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    return ::SendInput(1, &input, sizeof(INPUT)) == 1;
}

bool ClickAt(POINT screen) { return PressLeftButton(screen, true) && PressLeftButton(screen, false); }

bool PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    std::vector<INPUT> ups(inputs.rbegin(), inputs.rend());
    for (INPUT& up : ups) up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.insert(inputs.end(), ups.begin(), ups.end());
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace wine_support
