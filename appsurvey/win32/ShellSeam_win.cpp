#include "appsurvey/win32/ShellSeam_win.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <propkey.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Folders.h"
#include "platform/win32/SystemFunction.h"
#include "platform/win32/Win32Owners.h"

namespace appsurvey {

namespace {

// Start-menu folders nest a few levels at most; the bounds keep a looping junction or a huge tree from
// holding the scan.
constexpr int kMaxFolderDepth = 8;
constexpr size_t kMaxShortcuts = 20000;

void CollectShortcuts(const std::wstring& folder, int depth, std::vector<std::wstring>& found) {
    WIN32_FIND_DATAW data{};
    const CFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return;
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
    } while (found.size() < kMaxShortcuts && ::FindNextFileW(find.Get(), &data));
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
                                  reinterpret_cast<void**>(link.Put())))) {
        LogMessage(L"CoCreateInstance(CLSID_ShellLink) failed", L"ResolveShortcut", false);
        return std::nullopt;
    }
    CComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put()))) ||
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

namespace {

// Shell properties of the applications folder's entries that the import headers here do not define.
constexpr GUID kAppUserModelKeys = {0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}};
constexpr GUID kTileKeys = {0x86d40b4d, 0x9069, 0x443c, {0x81, 0x9a, 0x2a, 0x54, 0x09, 0x0d, 0xcc, 0xec}};
constexpr PROPERTYKEY kAppUserModelId = {kAppUserModelKeys, 5};
constexpr PROPERTYKEY kPackageInstallPath = {kAppUserModelKeys, 15};
constexpr PROPERTYKEY kTileSmallLogoPath = {kTileKeys, 2};
constexpr PROPERTYKEY kTileBackground = {kTileKeys, 4};
// FOLDERID_AppsFolder, the virtual folder behind shell:AppsFolder (Windows 8 and later).
constexpr GUID kAppsFolder = {0x1e87508d, 0x89c2, 0x42f0, {0x8a, 0x7e, 0x64, 0x5a, 0x0f, 0x50, 0xca, 0x58}};
// The bound on entries read, against a folder that never ends its listing.
constexpr size_t kMaxAppsFolderEntries = 5000;

std::wstring StringProperty(IShellItem2* item, const PROPERTYKEY& key) {
    LPWSTR value = nullptr;
    std::wstring result;
    if (SUCCEEDED(item->GetString(key, &value)) && value) result = value;
    ::CoTaskMemFree(value);
    return result;
}

}  // namespace

std::optional<std::vector<AppsFolderEntry>> CWindowsShell::ListAppsFolder() {
    // SHGetKnownFolderItem exists from Windows 7 on and the folder from Windows 8 on; under Wine neither
    // the one nor the other may be there.
    using GetItemFn = HRESULT(WINAPI*)(REFKNOWNFOLDERID, KNOWN_FOLDER_FLAG, HANDLE, REFIID, void**);
    auto getItem = SystemFunction<GetItemFn>(L"shell32.dll", "SHGetKnownFolderItem");
    if (!getItem) return std::nullopt;
    CComPtr<IShellItem> folder;
    if (FAILED(
            getItem(kAppsFolder, KF_FLAG_DEFAULT, nullptr, IID_IShellItem, reinterpret_cast<void**>(folder.Put()))) ||
        !folder) {
        return std::nullopt;
    }
    CComPtr<IEnumShellItems> items;
    const HRESULT bound =
        folder->BindToHandler(nullptr, BHID_EnumItems, IID_IEnumShellItems, reinterpret_cast<void**>(items.Put()));
    if (FAILED(bound) || !items) {
        LogMessage(L"cannot list the applications folder", L"ListAppsFolder", false, static_cast<uint32_t>(bound));
        return std::vector<AppsFolderEntry>();
    }
    std::vector<AppsFolderEntry> entries;
    for (;;) {
        CComPtr<IShellItem> item;
        ULONG fetched = 0;
        if (items->Next(1, item.Put(), &fetched) != S_OK || fetched != 1 || !item) break;
        CComPtr<IShellItem2> properties;
        if (FAILED(item->QueryInterface(IID_IShellItem2, reinterpret_cast<void**>(properties.Put()))) || !properties)
            continue;
        AppsFolderEntry entry;
        LPWSTR name = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name)) && name) entry.displayName = name;
        ::CoTaskMemFree(name);
        entry.appUserModelId = StringProperty(properties.Get(), kAppUserModelId);
        entry.packageInstallPath = StringProperty(properties.Get(), kPackageInstallPath);
        entry.smallLogoPath = StringProperty(properties.Get(), kTileSmallLogoPath);
        ULONG colour = 0;
        if (SUCCEEDED(properties->GetUInt32(kTileBackground, &colour))) entry.tileBackground = colour;
        entries.push_back(std::move(entry));
        if (entries.size() >= kMaxAppsFolderEntries) break;
    }
    return entries;
}

std::optional<StampTime> CWindowsShell::UpdateLogTime() { return CurrentUpdateLogTime(); }

uint32_t CWindowsShell::TickCount() { return ::GetTickCount(); }

}  // namespace appsurvey
