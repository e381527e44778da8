// Appsurvey: lists the installed applications into the two files of an INI folder that the editor's
// application chooser reads. Desktop applications are the Start-menu shortcuts of all users and of the
// current user that lead to a program; store applications are the packaged entries of the shell's
// applications folder (shell:AppsFolder) where the system has one: their application user model id is the
// launch target (started as explorer.exe shell:AppsFolder\<id>), the shell's display name their name, and
// their tile logo, found in the package, their icon. The decisions are plain code over a small shell seam (listing and
// resolving shortcuts, the applications folder, the update log's time) so that they are tested with a fake.
//
// Command line: "<INI folder>" [1]. With "1" the store list is current and AppList.ini is kept as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/applist/AppListFormat.h"

namespace appsurvey {

struct DesktopApp {
    std::wstring path;
    std::wstring displayName;
};

struct StoreApp {
    std::wstring muiName;
    std::wstring modelId;
    std::wstring iconLocation;
    std::wstring backgroundColor;
    std::wstring appName;
};

// One entry of the shell's applications folder, with the shell properties the store list needs.
struct AppsFolderEntry {
    std::wstring displayName;                // as the shell shows it (localised)
    std::wstring appUserModelId;             // System.AppUserModel.ID
    std::wstring packageInstallPath;         // System.AppUserModel.PackageInstallPath; empty outside packages
    std::wstring smallLogoPath;              // System.Tile.SmallLogoPath, usually relative to the package
    std::optional<uint32_t> tileBackground;  // System.Tile.Background (0x00BBGGRR); 0 is "transparent"
};

class IShellSeam {
public:
    virtual ~IShellSeam() = default;
    // Full paths of the .lnk files under the Start-menu program folders, all users' first, then the
    // current user's, each folder searched with its subfolders.
    virtual std::vector<std::wstring> ListShortcuts() = 0;
    // The target program of a shortcut; nothing when the link cannot be read or leads nowhere.
    virtual std::optional<std::wstring> ResolveShortcut(const std::wstring& shortcut) = 0;
    // The name the shell shows for a shortcut (its file name without ".lnk" unless localised).
    virtual std::wstring ShortcutDisplayName(const std::wstring& shortcut) = 0;
    virtual bool FileExists(const std::wstring& path) = 0;
    // The entries of the applications folder; nothing when the system has no such folder.
    virtual std::optional<std::vector<AppsFolderEntry>> ListAppsFolder() = 0;
    // The last-write time of the system's update log; nothing when it does not exist.
    virtual std::optional<StampTime> UpdateLogTime() = 0;
    // Milliseconds since some fixed point, for the time bound.
    virtual uint32_t TickCount() = 0;
};

struct Arguments {
    std::wstring iniDir;
    bool storeListCurrent = false;
};
// The folder (quotes removed) and the "1" flag; nothing without a folder.
std::optional<Arguments> ParseArguments(const std::vector<std::wstring>& args);

// Whether a shortcut or its program is an uninstaller (by its name or the program's file name).
bool IsUninstaller(const std::wstring& displayName, const std::wstring& targetPath);

// Desktop applications: every shortcut that resolves to an existing program (".exe"), without
// uninstallers, one entry per program (the first shortcut wins), sorted by name without regard to case.
// Stops listing once budgetMs have passed and returns what it found.
std::vector<DesktopApp> ScanDesktopApps(IShellSeam& shell, uint32_t budgetMs);

// Store applications from the applications folder's entries: the packaged ones (an install path and an id
// of the form family!application), each id once, with the first logo file found for the tile (the logo
// as named, else its scaled variants the package ships, larger first); entries without one are left out.
std::vector<StoreApp> ScanStoreApps(IShellSeam& shell, const std::vector<AppsFolderEntry>& entries);
// The tile colour as the list writes it: "#RRGGBB", or "transparent" for 0 and for none.
std::wstring StoreTileColour(const std::optional<uint32_t>& colorref);

// The two files' contents.
void WriteDesktopList(CIniFile& ini, const std::vector<DesktopApp>& apps);
void WriteStoreList(CIniFile& ini, const std::vector<StoreApp>& apps, const std::optional<StampTime>& time);

// The whole run: both files written atomically (UTF-16LE) into the INI folder, the store list only when it
// is not current (or missing). 0 on success, 1 for bad arguments, 2 when a file could not be written.
int RunAppsurvey(IShellSeam& shell, const Arguments& arguments, uint32_t budgetMs);

// The time Appsurvey allows itself: well inside the 20 minutes the editor waits.
inline constexpr uint32_t kScanBudgetMs = 10u * 60u * 1000u;

}  // namespace appsurvey
