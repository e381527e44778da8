#include "appsurvey/win32/ShellSeam_win.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Folders.h"

namespace appsurvey {

namespace {

// Start-menu folders nest a few levels at most; the bounds keep a looping junction or a huge tree from
// holding the scan.
constexpr int kMaxFolderDepth = 8;
constexpr size_t kMaxShortcuts = 20000;

void CollectShortcuts(const std::wstring& folder, int depth, std::vector<std::wstring>& found) {
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (depth < kMaxFolderDepth && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                CollectShortcuts(path, depth + 1, found);
            }
        } else if (name.size() > 4 &&
                   text::EqualsIgnoreCase(std::wstring_view(name).substr(name.size() - 4), L".lnk")) {
            found.push_back(path);
        }
    } while (found.size() < kMaxShortcuts && ::FindNextFileW(find, &data));
    ::FindClose(find);
}

template <typename Interface>
class CComPtr {
public:
    CComPtr() = default;
    ~CComPtr() {
        if (m_p) m_p->Release();
    }
    CComPtr(const CComPtr&) = delete;
    CComPtr& operator=(const CComPtr&) = delete;
    Interface** operator&() { return &m_p; }
    Interface* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    Interface* m_p = nullptr;
};

template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name) {
    HMODULE loaded = ::GetModuleHandleW(module);
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(loaded, name))) : nullptr;
}

// Calls a function with file-system redirection switched off when this is a 32-bit process on 64-bit
// Windows, so that targets under System32 are seen as a 64-bit program sees them.
template <typename Function>
auto WithoutRedirection(Function function) {
    using DisableFn = BOOL(WINAPI*)(PVOID*);
    using RevertFn = BOOL(WINAPI*)(PVOID);
    auto disable = SystemFunction<DisableFn>(L"kernel32.dll", "Wow64DisableWow64FsRedirection");
    auto revert = SystemFunction<RevertFn>(L"kernel32.dll", "Wow64RevertWow64FsRedirection");
    PVOID old = nullptr;
    const bool switched = sizeof(void*) == 4 && disable && revert && disable(&old);
    auto result = function();
    if (switched) revert(old);
    return result;
}

}  // namespace

std::vector<std::wstring> CWindowsShell::ListShortcuts() {
    std::vector<std::wstring> found;
    for (platform::SpecialFolder folder :
         {platform::SpecialFolder::CommonPrograms, platform::SpecialFolder::Programs}) {
        const std::optional<std::wstring> path = platform::GetSpecialFolderPath(folder);
        if (path) CollectShortcuts(*path, 0, found);
    }
    return found;
}

std::optional<std::wstring> CWindowsShell::ResolveShortcut(const std::wstring& shortcut) {
    CComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link)))) {
        LogMessage(L"CoCreateInstance(CLSID_ShellLink) failed", L"ResolveShortcut", false);
        return std::nullopt;
    }
    CComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(shortcut.c_str(), STGM_READ))) {
        LogMessage(shortcut, L"cannot load the link @ ResolveShortcut", false);
        return std::nullopt;
    }
    // The stored path only: resolving would search the disks for a moved target and could show UI.
    wchar_t target[MAX_PATH] = {};
    if (link->GetPath(target, MAX_PATH, nullptr, 0) != S_OK || !target[0]) return std::nullopt;
    std::wstring path = target;
    if (path.find(L'%') != std::wstring::npos) {
        wchar_t expanded[MAX_PATH] = {};
        const DWORD length = ::ExpandEnvironmentStringsW(path.c_str(), expanded, MAX_PATH);
        if (length > 0 && length <= MAX_PATH) path = expanded;
    }
    return path;
}

std::wstring CWindowsShell::ShortcutDisplayName(const std::wstring& shortcut) {
    SHFILEINFOW info{};
    std::wstring name;
    if (::SHGetFileInfoW(shortcut.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME)) name = info.szDisplayName;
    if (name.empty()) name = shortcut.substr(shortcut.find_last_of(L'\\') + 1);
    // Shown names of shortcuts have no extension unless the user asked to see them.
    if (name.size() > 4 && text::EqualsIgnoreCase(std::wstring_view(name).substr(name.size() - 4), L".lnk")) {
        name.resize(name.size() - 4);
    }
    return name;
}

bool CWindowsShell::FileExists(const std::wstring& path) {
    const DWORD attributes = WithoutRedirection([&] { return ::GetFileAttributesW(path.c_str()); });
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::vector<StoreApp>> CWindowsShell::ListStoreApps() {
    // The applications folder (FOLDERID_AppsFolder) exists from Windows 8 on; SHGetKnownFolderIDList is
    // looked up because older systems and Wine lack the one or the other.
    using GetIdListFn = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PIDLIST_ABSOLUTE*);
    auto getIdList = SystemFunction<GetIdListFn>(L"shell32.dll", "SHGetKnownFolderIDList");
    static const GUID kAppsFolder = {0x1e87508d, 0x89c2, 0x42f0, {0x8a, 0x7e, 0x64, 0x5a, 0x0f, 0x50, 0xca, 0x58}};
    PIDLIST_ABSOLUTE folder = nullptr;
    if (!getIdList || FAILED(getIdList(kAppsFolder, 0, nullptr, &folder)) || !folder) {
        return std::nullopt;
    }
    ::CoTaskMemFree(folder);
    // Listing the store applications' tiles (their icon files and colours come from each package's
    // manifest) is not done yet: the list is written empty, with its Time.
    LogMessage(L"store applications are not listed by this version", L"ListStoreApps", true);
    return std::vector<StoreApp>();
}

std::optional<StampTime> CWindowsShell::UpdateLogTime() { return CurrentUpdateLogTime(); }

uint32_t CWindowsShell::TickCount() { return ::GetTickCount(); }

}  // namespace appsurvey
