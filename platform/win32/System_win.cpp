// Clock, error texts, special folders, module path, registry, debugger output and identifiers on Windows.
#include <windows.h>
#include <shlobj.h>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/ProcessInfo.h"
#include "platform/Registry.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

uint32_t GetLastErrorCode() { return ::GetLastError(); }
void SetLastErrorCode(uint32_t code) { ::SetLastError(code); }

// FormatMessageW allocates the buffer itself, and the owner frees it with LocalFree. nullopt means
// the code has no system text. System messages usually end with a line break, which is kept.
std::optional<std::wstring> SystemErrorText(uint32_t code) {
    CLocalMemory<wchar_t> buffer;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(buffer.Put()), 0, nullptr);
    if (length == 0 || !buffer) return std::nullopt;
    return std::wstring(buffer.Get(), length);
}

uint32_t TickCount() { return ::GetTickCount(); }

LocalTime CurrentLocalTime() {
    SYSTEMTIME utc{}, local{};
    ::GetSystemTime(&utc);
    // UTC is converted with the current time zone; if the conversion fails, UTC is returned as the
    // local time.
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
    return LocalTime{local.wYear,   local.wMonth,  local.wDay,         local.wHour,
                     local.wMinute, local.wSecond, local.wMilliseconds};
}

void SleepMilliseconds(uint32_t milliseconds) { ::Sleep(milliseconds); }

std::optional<std::wstring> GetSpecialFolderPath(SpecialFolder folder) {
    // Any other value maps to CSIDL_COMMON_PROGRAMS, the all-users Start menu Programs folder.
    int csidl = folder == SpecialFolder::LocalAppData    ? CSIDL_LOCAL_APPDATA
                : folder == SpecialFolder::CommonAppData ? CSIDL_COMMON_APPDATA
                : folder == SpecialFolder::Programs      ? CSIDL_PROGRAMS
                : folder == SpecialFolder::Windows       ? CSIDL_WINDOWS
                                                         : CSIDL_COMMON_PROGRAMS;
    wchar_t path[MAX_PATH] = {};
    HRESULT result = ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    // A Win32 error wrapped in the HRESULT becomes the last error; any other failure is reported
    // as ERROR_PATH_NOT_FOUND.
    if (FAILED(result)) {
        ::SetLastError(HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    return std::wstring(path);
}

namespace {

// The full path of a loaded module (null: the process's executable), however long.
std::wstring ModuleFileName(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        // Zero means the call failed, and an empty path is returned.
        if (length == 0) return std::wstring();
        // When the path does not fit, GetModuleFileNameW truncates it and returns the full buffer
        // size, so the buffer is doubled and the call retried. For example, a 600-unit path fails
        // at 260 and 520 units and fits at 1040.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::wstring GetRunningModulePath() {
    // Finds the module, executable or DLL, that holds this function's code without adding a
    // reference that would need freeing. If the lookup fails, module stays null and the
    // executable's path is returned.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&GetRunningModulePath), &module);
    return ModuleFileName(module);
}

std::wstring GetProcessExecutablePath() { return ModuleFileName(nullptr); }

RegistryDwordRead ReadMachineDword32(const std::wstring& subKey, const std::wstring& valueName) {
    RegistryDwordRead result;
    CRegistryKey key;
    // KEY_WOW64_32KEY reads the 32-bit registry view, even from a 64-bit process.
    LONG status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.Put());
    if (status != ERROR_SUCCESS) {
        result.failedStep = RegistryDwordRead::Step::OpenKey;
        result.status = static_cast<uint32_t>(status);
        return result;
    }
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The value's type is not checked, and data larger than four bytes fails with ERROR_MORE_DATA.
    status = ::RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    key.Reset();
    if (status != ERROR_SUCCESS) {
        result.failedStep = RegistryDwordRead::Step::QueryValue;
        result.status = static_cast<uint32_t>(status);
        return result;
    }
    result.value = value;
    return result;
}

RegistryStringRead ReadMachineString32(const std::wstring& subKey, const std::wstring& valueName, size_t maxUnits) {
    RegistryStringRead result;
    CRegistryKey key;
    LONG status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.Put());
    if (status != ERROR_SUCCESS) {
        // The string read reports failures with the same step values as the DWORD read.
        result.failedStep = RegistryDwordRead::Step::OpenKey;
        result.status = static_cast<uint32_t>(status);
        return result;
    }
    std::wstring buffer(maxUnits, L'\0');
    // size is in bytes: maxUnits of 100 gives 200 bytes, and longer data fails with
    // ERROR_MORE_DATA.
    DWORD size = static_cast<DWORD>(maxUnits * sizeof(wchar_t));
    status = ::RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                                &size);
    key.Reset();
    if (status != ERROR_SUCCESS) {
        result.failedStep = RegistryDwordRead::Step::QueryValue;
        result.status = static_cast<uint32_t>(status);
        return result;
    }
    // The stored data need not end with a terminator: stop at the first one or at the data's end.
    buffer.resize(std::min<size_t>(size / sizeof(wchar_t), maxUnits));
    // For example, 8 bytes holding "abc" and a terminator become 4 units, which are cut to "abc".
    // With no terminator, find returns npos and the whole buffer is kept.
    result.value = buffer.substr(0, buffer.find(L'\0'));
    return result;
}

void WriteDebugOutput(std::wstring_view text) {
    // The text is copied so that it ends with a terminator, which a string_view need not have.
    std::wstring line(text);
    ::OutputDebugStringW(line.c_str());
}

uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }
uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }
// Returns the session attached to the physical console, or the system's no-session value when none
// is attached.
uint32_t ActiveConsoleSessionId() { return ::WTSGetActiveConsoleSessionId(); }

}  // namespace platform
