/*
 * Turns what the shell seam reports into the two application lists and writes each as an INI file.
 * RunAppsurvey drives the work: unless the store list is current, it takes the update-log stamp,
 * lists the applications folder, filters it through ScanStoreApps and hands the result to
 * WriteStoreList. It then always scans Start-menu shortcuts through ScanDesktopApps into
 * WriteDesktopList. Both scanners drop repeats with a case-insensitive linear search, so the first
 * entry wins. Stored text is cut to 259 UTF-16 units, and each writer clears its section first.
 */
#include "appsurvey/AppsurveyScan.h"

#include <algorithm>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"

namespace appsurvey {

namespace {

// The size check keeps value.size() - tail.size() from wrapping below zero. An empty tail always
// matches.
bool EndsWithIgnoreCase(const std::wstring& value, std::wstring_view tail) {
    return value.size() >= tail.size() &&
           text::EqualsIgnoreCase(std::wstring_view(value).substr(value.size() - tail.size()), tail);
}

// Compares every window of part.size() characters, so the cost grows with the product of both
// lengths. An empty part matches at position 0.
bool ContainsIgnoreCase(const std::wstring& value, std::wstring_view part) {
    if (part.size() > value.size()) return false;
    for (size_t at = 0; at + part.size() <= value.size(); ++at) {
        if (text::EqualsIgnoreCase(std::wstring_view(value).substr(at, part.size()), part)) return true;
    }
    return false;
}

// Both slash kinds count as separators. A path with neither is returned whole, and one ending in a
// slash gives an empty name.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The step that Save reports is not looked at. On failure the path is logged with the last system
// error code.
bool SaveList(const CIniFile& ini, const std::wstring& path) {
    CIniFile::SaveStep step = CIniFile::SaveStep::None;
    if (ini.Save(path, CIniFile::Encoding::Utf16LE, step)) {
        LogMessage(path, L"written @ Appsurvey", true);
        return true;
    }
    LogMessage(path, L"cannot write the list @ Appsurvey", false, platform::GetLastErrorCode());
    return false;
}

}  // namespace

// args excludes the program name. One pair of enclosing quotes is removed, then every trailing
// slash, so a quoted folder ending in a backslash loses both the quotes and the backslash. A
// folder made only of slashes ends up empty and is rejected. Only the exact text "1" sets the
// flag.
std::optional<Arguments> ParseArguments(const std::vector<std::wstring>& args) {
    if (args.empty()) return std::nullopt;
    Arguments result;
    result.iniDir = args[0];
    if (result.iniDir.size() >= 2 && result.iniDir.front() == L'"' && result.iniDir.back() == L'"') {
        result.iniDir = result.iniDir.substr(1, result.iniDir.size() - 2);
    }
    while (!result.iniDir.empty() && (result.iniDir.back() == L'\\' || result.iniDir.back() == L'/')) {
        result.iniDir.pop_back();
    }
    if (result.iniDir.empty()) return std::nullopt;
    result.storeListCurrent = args.size() > 1 && args[1] == L"1";
    return result;
}

// The third test catches names such as unins000.exe, which start with "unins" but do not contain
// "uninst".
bool IsUninstaller(const std::wstring& displayName, const std::wstring& targetPath) {
    const std::wstring program = FileNameOf(targetPath);
    return ContainsIgnoreCase(displayName, L"uninstall") || ContainsIgnoreCase(program, L"uninst") ||
           (program.size() >= 5 && text::EqualsIgnoreCase(std::wstring_view(program).substr(0, 5), L"unins"));
}

std::vector<DesktopApp> ScanDesktopApps(IShellSeam& shell, uint32_t budgetMs) {
    const uint32_t start = shell.TickCount();
    std::vector<DesktopApp> apps;
    for (const std::wstring& shortcut : shell.ListShortcuts()) {
        // Unsigned subtraction stays right when the tick count wraps. The check runs before each
        // shortcut, so the one in progress may finish past the budget.
        if (shell.TickCount() - start > budgetMs) {
            LogMessage(L"time is up, the list ends here", L"ScanDesktopApps", false);
            break;
        }
        const std::optional<std::wstring> target = shell.ResolveShortcut(shortcut);
        if (!target || target->empty() || !EndsWithIgnoreCase(*target, L".exe")) {
            LogMessage(shortcut, L"not a program, skipped @ ScanDesktopApps", true);
            continue;
        }
        if (!shell.FileExists(*target)) {
            LogMessage(shortcut, L"broken link, skipped @ ScanDesktopApps", true);
            continue;
        }
        const std::wstring name = shell.ShortcutDisplayName(shortcut);
        // Nameless shortcuts and uninstallers are skipped without a log line, unlike the cases
        // above.
        if (name.empty() || IsUninstaller(name, *target)) continue;
        // A case-insensitive linear search over the entries kept so far, so the first shortcut to
        // a program wins.
        const bool known = std::any_of(
            apps.begin(), apps.end(), [&](const DesktopApp& app) { return text::EqualsIgnoreCase(app.path, *target); });
        if (known) continue;
        apps.push_back({text::CutToUtf16Units(*target, 259), text::CutToUtf16Units(name, 259)});
    }
    // Orders by case-folded characters, and a name that is a prefix of another comes first. The
    // stable sort keeps names that fold equal in listing order, all users' shortcuts before the
    // current user's.
    std::stable_sort(apps.begin(), apps.end(), [](const DesktopApp& a, const DesktopApp& b) {
        const size_t n = std::min(a.displayName.size(), b.displayName.size());
        for (size_t k = 0; k < n; ++k) {
            const wchar_t x = text::FoldCase(a.displayName[k]), y = text::FoldCase(b.displayName[k]);
            if (x != y) return x < y;
        }
        return a.displayName.size() < b.displayName.size();
    });
    return apps;
}

// A COLORREF holds 0x00BBGGRR, so its bytes are written in reverse: 0x00332211 gives #112233. Only
// the low 24 bits decide transparency, so a value with only the high byte set is still
// "transparent".
std::wstring StoreTileColour(const std::optional<uint32_t>& colorref) {
    if (!colorref || (*colorref & 0xFFFFFFu) == 0) return L"transparent";
    const uint32_t value = *colorref;
    return text::Format(L"#%02X%02X%02X", value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu);
}

namespace {

// The logo file of a package: the path as named, else the variants for display scales and target sizes
// that package resources carry in their file names ("Logo.scale-200.png"), those that look sharpest on a
// tile icon first.
std::wstring FindLogoFile(IShellSeam& shell, const std::wstring& installPath, const std::wstring& logoPath) {
    if (logoPath.empty()) return std::wstring();
    // A drive letter at the start or a leading double backslash makes the path absolute; any other
    // path is joined to the install path.
    const bool absolute = (logoPath.size() > 2 && logoPath[1] == L':') || logoPath.rfind(L"\\\\", 0) == 0;
    if (!absolute && installPath.empty()) return std::wstring();
    const std::wstring base = absolute ? logoPath : installPath + L"\\" + logoPath;
    if (shell.FileExists(base)) return base;
    // The extension is the part after the last dot only when that dot follows the last slash, so a
    // dot in a folder name is not taken for one.
    const size_t dot = base.find_last_of(L'.');
    const size_t slash = base.find_last_of(L"\\/");
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    const std::wstring stem = hasExtension ? base.substr(0, dot) : base;
    const std::wstring extension = hasExtension ? base.substr(dot) : std::wstring();
    // With Logo.png, the first candidate is Logo.scale-200.png, then Logo.scale-150.png, and so
    // on; the first file that exists is returned.
    static const wchar_t* const kQualifiers[] = {L".scale-200",      L".scale-150",     L".scale-100",
                                                 L".scale-125",      L".scale-400",     L".targetsize-48",
                                                 L".targetsize-64",  L".targetsize-32", L".targetsize-96",
                                                 L".targetsize-256", L".targetsize-24", L".targetsize-16"};
    for (const wchar_t* qualifier : kQualifiers) {
        const std::wstring candidate = stem + qualifier + extension;
        if (shell.FileExists(candidate)) return candidate;
    }
    return std::wstring();
}

// Requires a '!' that is neither first nor last and no backslash anywhere, so "Family!App" passes
// while "!App" and path-like ids do not.
bool IsPackagedId(const std::wstring& id) {
    const size_t bang = id.find(L'!');
    return bang != std::wstring::npos && bang > 0 && bang + 1 < id.size() && id.find(L'\\') == std::wstring::npos;
}

}  // namespace

std::vector<StoreApp> ScanStoreApps(IShellSeam& shell, const std::vector<AppsFolderEntry>& entries) {
    std::vector<StoreApp> apps;
    for (const AppsFolderEntry& entry : entries) {
        if (entry.packageInstallPath.empty() || !IsPackagedId(entry.appUserModelId)) continue;  // a desktop entry
        const bool known = std::any_of(apps.begin(), apps.end(), [&](const StoreApp& app) {
            return text::EqualsIgnoreCase(app.modelId, entry.appUserModelId);
        });
        if (known) continue;
        // The duplicate check only sees entries that already have a logo, so a later entry with
        // the same id and a logo is still added.
        const std::wstring logo = FindLogoFile(shell, entry.packageInstallPath, entry.smallLogoPath);
        if (logo.empty()) {
            LogMessage(entry.appUserModelId, L"no tile logo, left out @ ScanStoreApps", true);
            continue;
        }
        const std::wstring name = text::CutToUtf16Units(entry.displayName, 259);
        // The cut display name serves as both the MUI name and the application name.
        apps.push_back({name, text::CutToUtf16Units(entry.appUserModelId, 259), text::CutToUtf16Units(logo, 259),
                        StoreTileColour(entry.tileBackground), name});
    }
    return apps;
}

void WriteDesktopList(CIniFile& ini, const std::vector<DesktopApp>& apps) {
    // Keys are numbered from 1, with the count stored alongside, so a reader can walk from 1 to
    // that count.
    ini.DeleteSection(kDesktopSection);
    ini.SetString(kDesktopSection, kCountKey, text::Format(L"%d", static_cast<int>(apps.size())));
    for (size_t k = 0; k < apps.size(); ++k) {
        const int n = static_cast<int>(k + 1);
        ini.SetString(kDesktopSection, text::Format(L"%d_Path", n), apps[k].path);
        ini.SetString(kDesktopSection, text::Format(L"%d_DisplayName", n), apps[k].displayName);
    }
}

void WriteStoreList(CIniFile& ini, const std::vector<StoreApp>& apps, const std::optional<StampTime>& time) {
    ini.DeleteSection(kStoreSection);
    ini.SetString(kStoreSection, kCountKey, text::Format(L"%d", static_cast<int>(apps.size())));
    // Without an update-log time, both stamp keys are written empty rather than left out.
    ini.SetString(kStoreSection, kTimeKey, time ? FormatTimeStamp(*time) : std::wstring());
    ini.SetString(kStoreSection, kExactTimeKey, time ? FormatExactTimeStamp(*time) : std::wstring());
    for (size_t k = 0; k < apps.size(); ++k) {
        const int n = static_cast<int>(k + 1);
        ini.SetString(kStoreSection, text::Format(L"%d_AppMUIName", n), apps[k].muiName);
        ini.SetString(kStoreSection, text::Format(L"%d_AppModelID", n), apps[k].modelId);
        ini.SetString(kStoreSection, text::Format(L"%d_IconLocation", n), apps[k].iconLocation);
        ini.SetString(kStoreSection, text::Format(L"%d_BackgroundColor", n), apps[k].backgroundColor);
        ini.SetString(kStoreSection, text::Format(L"%d_AppName", n), apps[k].appName);
    }
}

int RunAppsurvey(IShellSeam& shell, const Arguments& arguments, uint32_t budgetMs) {
    // Each save is folded into this flag, so a failure of either file gives 2 while the other file
    // is still attempted.
    bool written = true;
    const std::wstring storePath = arguments.iniDir + L"\\" + kStoreListFile;
    // The flag alone does not keep the store list: a missing file is rebuilt anyway.
    if (arguments.storeListCurrent && shell.FileExists(storePath)) {
        LogMessage(storePath, L"store list is current, kept @ Appsurvey", true);
    } else {
        // The stamp is taken before the listing: an update during it makes the next start list again.
        const std::optional<StampTime> time = shell.UpdateLogTime();
        const std::optional<std::vector<AppsFolderEntry>> entries = shell.ListAppsFolder();
        // Even without the folder, an empty store list is written with its stamp, so the file
        // exists afterwards.
        if (!entries) LogMessage(L"no applications folder, empty store list", L"Appsurvey", true);
        CIniFile storeList;
        WriteStoreList(storeList, entries ? ScanStoreApps(shell, *entries) : std::vector<StoreApp>(), time);
        written = SaveList(storeList, storePath) && written;
    }
    CIniFile desktopList;
    // The desktop list is rebuilt on every run, whatever the flag says.
    WriteDesktopList(desktopList, ScanDesktopApps(shell, budgetMs));
    written = SaveList(desktopList, arguments.iniDir + L"\\" + kDesktopListFile) && written;
    return written ? 0 : 2;
}

}  // namespace appsurvey
