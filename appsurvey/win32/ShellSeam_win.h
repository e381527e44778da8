// The Windows side of Appsurvey's shell seam: Start-menu folders searched for shortcuts, shortcuts read
// through the shell's link object, the entries of the applications folder with their shell properties,
// the update log's time. COM must be initialised on the calling thread.
#pragma once

#include "appsurvey/AppsurveyScan.h"

namespace appsurvey {

class CWindowsShell : public IShellSeam {
public:
    std::vector<std::wstring> ListShortcuts() override;
    std::optional<std::wstring> ResolveShortcut(const std::wstring& shortcut) override;
    std::wstring ShortcutDisplayName(const std::wstring& shortcut) override;
    bool FileExists(const std::wstring& path) override;
    std::optional<std::vector<AppsFolderEntry>> ListAppsFolder() override;
    std::optional<StampTime> UpdateLogTime() override;
    uint32_t TickCount() override;
};

}  // namespace appsurvey
