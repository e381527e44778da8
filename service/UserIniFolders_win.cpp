// Where the INI folder of one of this machine's real users is: below the local application data of its
// profile, and, when it is the console session's user, where the system says that user's local application
// data is.
#include "service/UserIniFolders_win.h"

#include <windows.h>
#include <shlobj.h>
#include <wtsapi32.h>
#include <sddl.h>

#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "platform/win32/Win32Owners.h"
#include "text/WideText.h"

namespace {

std::wstring SidOfToken(HANDLE token) {
    BYTE buffer[256] = {};
    DWORD size = 0;
    if (!::GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size)) return std::wstring();
    CLocalMemory<wchar_t> sid;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, sid.Put())) return std::wstring();
    return sid.Get();
}

// The INI folder of the console session's user, when that user is the account asked for: its local
// application data as the system tells it for the user's token (it may have been moved).
std::wstring ConsoleUserIniFolder(const std::wstring& sid) {
    CKernelHandle token;
    if (!::WTSQueryUserToken(::WTSGetActiveConsoleSessionId(), token.Put())) {
        LogMessage(L"WTSQueryUserToken failed", L"ConsoleUserIniFolder", false);
        return std::wstring();
    }
    if (!text::EqualsIgnoreCase(SidOfToken(token.Get()), sid)) return std::wstring();
    wchar_t path[MAX_PATH] = {};
    HRESULT result = ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, token.Get(), SHGFP_TYPE_CURRENT, path);
    if (FAILED(result)) {
        LogMessage(L"SHGetFolderPath failed", L"ConsoleUserIniFolder", false, static_cast<uint32_t>(result));
        return std::wstring();
    }
    return std::wstring(path) + kIniSubFolder;
}

// The INI folder below the account's profile folder, for profiles of local and domain users (SIDs
// "S-1-5-21-..."); the service accounts' own profiles are left out.
std::wstring ProfileListIniFolder(const std::wstring& sid) {
    if (sid.rfind(L"S-1-5-21-", 0) != 0 || sid.find_first_of(L"\\/") != std::wstring::npos) return std::wstring();
    CRegistryKey profile;
    const std::wstring key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + sid;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, profile.Put()) !=
        ERROR_SUCCESS) {
        return std::wstring();
    }
    wchar_t raw[MAX_PATH] = {};
    DWORD bytes = sizeof(raw) - sizeof(wchar_t);
    if (::RegGetValueW(profile.Get(), nullptr, L"ProfileImagePath", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                       nullptr, raw, &bytes) != ERROR_SUCCESS) {
        return std::wstring();
    }
    wchar_t expanded[MAX_PATH] = {};
    if (::ExpandEnvironmentStringsW(raw, expanded, MAX_PATH) == 0) return std::wstring();
    return std::wstring(expanded) + L"\\AppData\\Local" + kIniSubFolder;
}

}  // namespace

std::vector<std::wstring> SystemUserIniFolders::IniFoldersOfAccount(const std::wstring& sid) {
    std::vector<std::wstring> folders;
    std::wstring profileFolder = ProfileListIniFolder(sid);
    if (profileFolder.empty()) return folders;  // no real user of this machine
    folders.push_back(std::move(profileFolder));
    std::wstring console = ConsoleUserIniFolder(sid);
    if (!console.empty()) folders.push_back(std::move(console));
    return folders;
}
