// The INI folders of this machine's real users: the active console user's (through the session's user
// token) and, for every local user profile, the folder below its local application data.
#include "service/UserIniFolders_win.h"

#include <windows.h>
#include <shlobj.h>
#include <wtsapi32.h>

#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "platform/win32/Win32Owners.h"

namespace {

std::wstring ConsoleUserIniFolder() {
    CKernelHandle token;
    if (!::WTSQueryUserToken(::WTSGetActiveConsoleSessionId(), token.Put())) {
        LogMessage(L"WTSQueryUserToken failed", L"ConsoleUserIniFolder", false);
        return std::wstring();
    }
    wchar_t path[MAX_PATH] = {};
    HRESULT result = ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, token.Get(), SHGFP_TYPE_CURRENT, path);
    if (FAILED(result)) {
        LogMessage(L"SHGetFolderPath failed", L"ConsoleUserIniFolder", false, static_cast<uint32_t>(result));
        return std::wstring();
    }
    return std::wstring(path) + kIniSubFolder;
}

// Profiles of local and domain users (SIDs "S-1-5-21-..."); the service accounts' own profiles are left out.
std::vector<std::wstring> ProfileListIniFolders() {
    std::vector<std::wstring> folders;
    CRegistryKey list;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                        KEY_READ | KEY_WOW64_64KEY, list.Put()) != ERROR_SUCCESS) {
        return folders;
    }
    wchar_t sid[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (::RegEnumKeyExW(list.Get(), index, sid, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (wcsncmp(sid, L"S-1-5-21-", 9) != 0) continue;
        wchar_t raw[MAX_PATH] = {};
        DWORD bytes = sizeof(raw) - sizeof(wchar_t);
        if (::RegGetValueW(list.Get(), sid, L"ProfileImagePath", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                           nullptr, raw, &bytes) != ERROR_SUCCESS) {
            continue;
        }
        wchar_t expanded[MAX_PATH] = {};
        if (::ExpandEnvironmentStringsW(raw, expanded, MAX_PATH) == 0) continue;
        folders.push_back(std::wstring(expanded) + L"\\AppData\\Local" + kIniSubFolder);
    }
    return folders;
}

}  // namespace

std::vector<std::wstring> SystemUserIniFolders::KnownUserIniFolders() {
    std::vector<std::wstring> folders;
    std::wstring console = ConsoleUserIniFolder();
    if (!console.empty()) folders.push_back(console);
    for (std::wstring& folder : ProfileListIniFolders()) folders.push_back(std::move(folder));
    return folders;
}
