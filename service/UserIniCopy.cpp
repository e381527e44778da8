#include "service/UserIniCopy.h"

#include <algorithm>
#include <mutex>

#include "core/fileutil/FileUtil.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

constexpr const wchar_t* kPlace = L"CopyUserIni";

std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// The machine-wide folder follows the user's (the source): each store with the service's log texts.
struct Store {
    IniFileSet files;
    IniMirrorTexts texts;
};

constexpr Store kProfileStore = {
    {L"Profile.ini", L"Profile", L"profile*.*"},
    {
        L"local/global both not exist !!",
        L"Global not exist, local exist, copy!",
        L"!!! local not exist, but global exist !!!",
        L"nLocal > nGlobal, copy!",
        L"nLocal <= nGlobal, do nothing!",
        L"Prepare to copy profile*.* !",
    },
};
constexpr Store kWebsiteStore = {
    {L"favicon.ini", L"Website", L"favicon*.*"},
    {
        L"local/global both not exist !! - web",
        L"global not exist, local exist, copy! - web ",
        L"!!! local not exist, but global exist !!! - web",
        L"nLocal > nGlobal, copy! - web",
        L"nLocal <= nGlobal, do nothing! - web",
        L"Prepare to copy favicon*.* !",
    },
};

}  // namespace

std::wstring AcceptUserIniFolder(const std::wstring& named, const std::vector<std::wstring>& knownFolders) {
    std::wstring wanted = WithoutTrailingSeparators(named);
    for (const std::wstring& known : knownFolders) {
        std::wstring folder = WithoutTrailingSeparators(known);
        if (!text::EqualsIgnoreCase(folder, wanted)) continue;
        // The INI folder and the two folders above it belong to the user, who could make any of them a link.
        std::wstring step = folder;
        std::wstring_view below = kIniSubFolder;
        for (size_t levels = std::count(below.begin(), below.end(), L'\\'); levels > 0; --levels) {
            if (platform::IsLink(step)) {
                LogMessage(step, L"refused, a link or junction @ CopyUserIni", true);
                return std::wstring();
            }
            step = platform::FolderOfPath(step);
        }
        return folder;
    }
    LogMessage(named, L"refused, not the INI folder of a user of this machine @ CopyUserIni", true);
    return std::wstring();
}

void CopyUserIni(const std::wstring& globalDir, IUserIniFolders& users) {
    static std::mutex s_oneCopyAtATime;
    std::lock_guard<std::mutex> lock(s_oneCopyAtATime);

    LogMessage(globalDir, L"tszGlobalDir @ CopyUserIni", true);
    std::wstring pointer = globalDir + L"\\UserIniPath.ini";
    if (!platform::PathExists(pointer)) {
        LogMessage(pointer + L" not exist!", kPlace, true);
        return;
    }
    CIniFile ini;
    ini.Load(pointer);
    std::wstring named = ini.GetString(L"Ini", L"Path");
    if (!platform::DeleteFileAt(pointer)) LogMessage(pointer, L"DeleteFile failed @ CopyUserIni", false);
    if (named.empty()) {
        LogMessage(L"tszUserDir is empty!", kPlace, true);
        return;
    }
    LogMessage(named, L"tszUserDir @ CopyUserIni", true);
    std::wstring userDir = AcceptUserIniFolder(named, users.KnownUserIniFolders());
    if (userDir.empty()) return;

    for (const Store* store : {&kProfileStore, &kWebsiteStore}) {
        MirrorIniSet(store->files, store->texts, userDir, globalDir, kPlace);
    }
}
