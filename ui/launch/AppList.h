// The application chooser's plain rules: the two lists Appsurvey writes (AppList.ini for store applications,
// Desktoplist.ini for desktop ones) read into tiles, the time stamp that decides whether the store list is
// scanned again, the command line Appsurvey is started with, and what choosing a tile makes of the key's
// launch path and name. The window (win32/LaunchappWnd.h) draws what these decide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/applist/AppListFormat.h"

inline constexpr int32_t kAppTypeStore = 0;
inline constexpr int32_t kAppTypeDesktop = 1;

// The program's own Start-menu entry: always the first tile, drawn red.
inline constexpr wchar_t kTapforgeAppName[] = L"Tavik Tapforge";

// Tile colours (0xRRGGBB).
inline constexpr uint32_t kDefaultTileColour = 0x595959;
inline constexpr uint32_t kTapforgeTileColour = 0xAC193D;

struct APP_LIST_ITEM {
    int32_t nType = kAppTypeDesktop;
    std::wstring szDisplayName;
    std::wstring szPath;
    std::wstring szAppMUIName;
    std::wstring szAppModelID;
    std::wstring szIconLocation;
    std::wstring szBackgroundColor;
    std::wstring szAppName;
    uint32_t crBackground = 0;  // 0xRRGGBB
};

// The tile colour of a store application: the hexadecimal value after a leading "#", else the grey.
uint32_t TileColourFromText(const std::wstring& text);

// The tiles of both lists: store applications (without skipped ones and those without an icon) followed by
// desktop applications with a path, the "Tavik Tapforge" entry moved to the front.
std::vector<APP_LIST_ITEM> ReadAppLists(const CIniFile& storeList, const CIniFile& desktopList);
// The same from the two files of the INI folder; a missing file is logged and reads as empty.
std::vector<APP_LIST_ITEM> LoadVectorList(const std::wstring& iniDir);

bool IsTapforgeEntry(const APP_LIST_ITEM& item);
// The name a tile shows and the key takes: desktop display name; store display name or its fallback.
std::wstring TileNameOf(const APP_LIST_ITEM& item);
// The key's launch path for a tile: desktop path, or the store application's model id.
std::wstring LaunchPathOf(const APP_LIST_ITEM& item);
// The tile's fill colour as 0xAARRGGBB: store opaque in its colour, desktop half-transparent grey or red.
uint32_t TileFillOf(const APP_LIST_ITEM& item);
// Text style 65 (dark) on an exactly white tile, 64 otherwise.
int TileTextStyleOf(const APP_LIST_ITEM& item);
// The first tile whose model id or path equals the launch path (no regard to case); -1 when none.
int FindTileOfPath(const std::vector<APP_LIST_ITEM>& items, const std::wstring& launchPath);
// The display name Browse gives a chosen file: its name without folder and extension.
std::wstring DisplayNameFromPath(const std::wstring& path);

// The icons of a list as a worker fetches them: each distinct icon once (a store application's image file,
// or the shell icon of a desktop application's path; the same file in another case is the same icon),
// those of the rows from firstRow on first (the rows on screen), then those above.
struct TileIconPlan {
    struct Source {
        std::wstring location;
        bool shellIcon = false;  // the shell's icon of a program, else an image file
    };
    std::vector<Source> sources;          // in fetching order
    std::vector<int> sourceOfTile;        // per tile: its index in sources, -1 for none
    std::vector<std::vector<int>> tiles;  // per source: the tiles that show it
};
TileIconPlan PlanTileIcons(const std::vector<APP_LIST_ITEM>& items, int firstRow, int columns);

// Appsurvey's arguments: the INI folder in quotation marks, and " 1" when the store list is current.
std::wstring AppsurveyArguments(const std::wstring& iniDir, bool storeListCurrent);

// The key's launch path and name as the chooser holds them, and the change rule: the first launch path
// that differs (no regard to case) from the one the main window last gave marks the key modified once;
// choosing the current target or changing only the name changes nothing.
class CLaunchChoice {
public:
    // The main window gives the key's path and name: the path becomes the reference.
    void Reset(const std::wstring& launchPath, const std::wstring& displayName);
    // A new choice. True when it makes the key modified just now (the parent is to be told).
    bool Choose(const std::wstring& launchPath, const std::wstring& displayName);
    const std::wstring& LaunchPath() const { return m_szLaunchPath; }
    const std::wstring& DisplayName() const { return m_szDisplayName; }
    bool Modified() const { return m_bModified; }
    void ClearModified() { m_bModified = false; }

private:
    std::wstring m_szLaunchPath;
    std::wstring m_szDisplayName;
    std::wstring m_szReference;
    bool m_bModified = false;
};
