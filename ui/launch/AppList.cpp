/*
 * Reads the two application lists into tile records and derives each tile's name, launch path,
 * fill colour and text style from its type. ReadAppLists parses INI objects that are already
 * loaded, and LoadVectorList only loads the two files around it. The indices that PlanTileIcons
 * and FindTileOfPath return refer to that same vector. CLaunchChoice needs a Reset from the main
 * window before Choose has a reference to compare with.
 */
#include "ui/launch/AppList.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"

// The low 24 bits of the base-16 value are kept, so "#1F3A5C" gives 0x1F3A5C and a leading alpha
// byte in "#FF1F3A5C" is dropped.
uint32_t TileColourFromText(const std::wstring& text) {
    if (text.empty() || text[0] != L'#') return kDefaultTileColour;
    return text::ParseCULong32(std::wstring_view(text).substr(1), 16) & 0xFFFFFFu;
}

bool IsTapforgeEntry(const APP_LIST_ITEM& item) {
    return item.nType == kAppTypeDesktop && text::EqualsIgnoreCase(item.szDisplayName, kTapforgeAppName);
}

std::vector<APP_LIST_ITEM> ReadAppLists(const CIniFile& storeList, const CIniFile& desktopList) {
    std::vector<APP_LIST_ITEM> items;
    // Entries are numbered from 1, and their keys are named "<n>_Field".
    const int32_t storeCount = BoundedEntryCount(storeList, kStoreSection);
    for (int32_t i = 1; i <= storeCount; ++i) {
        auto read = [&](const wchar_t* name) { return storeList.GetString(kStoreSection, text::Format(name, i)); };
        APP_LIST_ITEM item;
        item.nType = kAppTypeStore;
        item.szAppMUIName = read(L"%d_AppMUIName");
        item.szAppModelID = read(L"%d_AppModelID");
        item.szIconLocation = read(L"%d_IconLocation");
        item.szBackgroundColor = read(L"%d_BackgroundColor");
        item.szAppName = read(L"%d_AppName");
        item.crBackground = TileColourFromText(item.szBackgroundColor);
        // The whole entry is read before this test; a Skip value of "yes" in any case, or an empty
        // icon location, drops it.
        if (text::EqualsIgnoreCase(read(L"%d_Skip"), L"yes") || item.szIconLocation.empty()) continue;
        items.push_back(std::move(item));
    }
    const int32_t desktopCount = BoundedEntryCount(desktopList, kDesktopSection);
    for (int32_t i = 1; i <= desktopCount; ++i) {
        APP_LIST_ITEM item;
        item.nType = kAppTypeDesktop;
        item.szPath = desktopList.GetString(kDesktopSection, text::Format(L"%d_Path", i));
        item.szDisplayName = desktopList.GetString(kDesktopSection, text::Format(L"%d_DisplayName", i));
        if (item.szPath.empty()) continue;
        // Inserting at the front puts the entry ahead of every store tile; should several entries
        // match, the last one read ends up first.
        if (IsTapforgeEntry(item)) {
            items.insert(items.begin(), std::move(item));
        } else {
            items.push_back(std::move(item));
        }
    }
    return items;
}

std::vector<APP_LIST_ITEM> LoadVectorList(const std::wstring& iniDir) {
    CIniFile storeList, desktopList;
    for (auto [file, ini] : {std::pair{kStoreListFile, &storeList}, std::pair{kDesktopListFile, &desktopList}}) {
        const std::wstring path = iniDir + L"\\" + file;
        // A failed load is logged with the system error code, and the list is still parsed from
        // that object.
        if (!ini->Load(path))
            LogMessage(path, L"cannot read the list @ LoadVectorList", false, platform::GetLastErrorCode());
    }
    return ReadAppLists(storeList, desktopList);
}

std::wstring TileNameOf(const APP_LIST_ITEM& item) {
    if (item.nType == kAppTypeDesktop) return item.szDisplayName;
    return item.szAppMUIName.empty() ? item.szAppName : item.szAppMUIName;
}

std::wstring LaunchPathOf(const APP_LIST_ITEM& item) {
    return item.nType == kAppTypeDesktop ? item.szPath : item.szAppModelID;
}

uint32_t TileFillOf(const APP_LIST_ITEM& item) {
    // Store tiles get alpha 0xFF and desktop tiles 0x7F: 0x1F3A5C gives 0xFF1F3A5C, and a plain
    // desktop tile gives 0x7F595959.
    if (item.nType == kAppTypeStore) return 0xFF000000u | item.crBackground;
    return 0x7F000000u | (IsTapforgeEntry(item) ? kTapforgeTileColour : kDefaultTileColour);
}

int TileTextStyleOf(const APP_LIST_ITEM& item) {
    // Only a store tile can get 65, because a desktop tile's fill never comes from crBackground.
    return item.nType == kAppTypeStore && item.crBackground == 0xFFFFFF ? 65 : 64;
}

TileIconPlan PlanTileIcons(const std::vector<APP_LIST_ITEM>& items, int firstRow, int columns) {
    TileIconPlan plan;
    plan.sourceOfTile.assign(items.size(), -1);
    std::unordered_map<std::wstring, int> known;  // by the location in folded case
    // The start tile is firstRow times columns, with firstRow below 0 read as 0 and columns below
    // 1 read as 1, and it is clamped to the list size. The walk wraps, so with 20 tiles, firstRow
    // 1 and 8 columns the order is tiles 8 to 19, then 0 to 7.
    const size_t start = std::min(items.size(), static_cast<size_t>(std::max(firstRow, 0)) * std::max(columns, 1));
    // An empty list never enters the loop, so the modulo never divides by zero.
    for (size_t n = 0; n < items.size(); ++n) {
        const size_t k = (start + n) % items.size();
        const APP_LIST_ITEM& item = items[k];
        const bool shellIcon = item.nType == kAppTypeDesktop;
        if (!shellIcon && item.nType != kAppTypeStore) continue;
        const std::wstring& location = shellIcon ? item.szPath : item.szIconLocation;
        if (location.empty()) continue;
        // The prefix keeps a shell icon and an image file with the same location apart.
        std::wstring key = shellIcon ? L"s" : L"f";
        for (wchar_t c : location) key += text::FoldCase(c);
        auto found = known.find(key);
        if (found == known.end()) {
            found = known.emplace(key, static_cast<int>(plan.sources.size())).first;
            plan.sources.push_back({location, shellIcon});
            plan.tiles.emplace_back();
        }
        // Tiles of other types, or without a location, keep -1 and appear in no source's list.
        plan.sourceOfTile[k] = found->second;
        plan.tiles[static_cast<size_t>(found->second)].push_back(static_cast<int>(k));
    }
    return plan;
}

int FindTileOfPath(const std::vector<APP_LIST_ITEM>& items, const std::wstring& launchPath) {
    // Without this guard, an empty path would match the first tile whose unused field is empty,
    // such as a desktop tile's model id.
    if (launchPath.empty()) return -1;
    for (size_t k = 0; k < items.size(); ++k) {
        if (text::EqualsIgnoreCase(items[k].szAppModelID, launchPath) ||
            text::EqualsIgnoreCase(items[k].szPath, launchPath)) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::wstring DisplayNameFromPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/:");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    // The test dot > 0 keeps a name whose only dot comes first: ".profile" stays as it is, and
    // "C:\Tools\run.me.exe" becomes "run.me".
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    return name;
}

std::wstring AppsurveyArguments(const std::wstring& iniDir, bool storeListCurrent) {
    // An INI folder C:\Data with a current store list gives C:\Data in quotation marks followed by
    // " 1".
    std::wstring arguments = L"\"" + iniDir + L"\"";
    if (storeListCurrent) arguments += L" 1";
    return arguments;
}

// The modified flag is left as it is; only ClearModified lowers it.
void CLaunchChoice::Reset(const std::wstring& launchPath, const std::wstring& displayName) {
    m_szLaunchPath = launchPath;
    m_szDisplayName = displayName;
    m_szReference = launchPath;
}

bool CLaunchChoice::Choose(const std::wstring& launchPath, const std::wstring& displayName) {
    m_szLaunchPath = launchPath;
    m_szDisplayName = displayName;
    // The path and name are stored before the test, so they are kept even when false is returned.
    // Once the key is modified, later choices return false until ClearModified is called, and
    // going back to the reference does not clear the flag.
    if (m_bModified || text::EqualsIgnoreCase(launchPath, m_szReference)) return false;
    m_bModified = true;
    return true;
}
