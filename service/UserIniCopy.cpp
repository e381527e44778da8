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

// One store: its index file, the section of its change stamp, its file pattern and its log texts.
struct Store {
    const wchar_t* indexFile;
    const wchar_t* stampSection;
    const wchar_t* pattern;
    const wchar_t* globalMissing;
    const wchar_t* bothMissing;
    const wchar_t* localMissing;
    const wchar_t* localNewer;
    const wchar_t* notNewer;
    const wchar_t* prepare;
};

constexpr Store kProfileStore = {L"Profile.ini",
                                 L"Profile",
                                 L"profile*.*",
                                 L"Global not exist, local exist, copy!",
                                 L"local/global both not exist !!",
                                 L"!!! local not exist, but global exist !!!",
                                 L"nLocal > nGlobal, copy!",
                                 L"nLocal <= nGlobal, do nothing!",
                                 L"Prepare to copy profile*.* !"};
constexpr Store kWebsiteStore = {L"favicon.ini",
                                 L"Website",
                                 L"favicon*.*",
                                 L"global not exist, local exist, copy! - web ",
                                 L"local/global both not exist !! - web",
                                 L"!!! local not exist, but global exist !!! - web",
                                 L"nLocal > nGlobal, copy! - web",
                                 L"nLocal <= nGlobal, do nothing! - web",
                                 L"Prepare to copy favicon*.* !"};

void MirrorStore(const Store& store, const std::wstring& userDir, const std::wstring& globalDir) {
    std::wstring global = globalDir + L"\\" + store.indexFile;
    std::wstring local = userDir + L"\\" + store.indexFile;
    bool globalExists = platform::PathExists(global);
    bool localExists = platform::PathExists(local);
    bool copy = false;
    if (!globalExists) {
        copy = localExists;
        LogMessage(localExists ? store.globalMissing : store.bothMissing, kPlace, true);
    } else if (!localExists) {
        LogMessage(store.localMissing, kPlace, true);
    } else {
        uint32_t globalStamp = ReadChangeStamp(global, store.stampSection);
        uint32_t localStamp = ReadChangeStamp(local, store.stampSection);
        copy = globalStamp < localStamp;
        LogMessage(copy ? store.localNewer : store.notNewer, kPlace, true);
    }
    if (!copy) return;
    LogMessage(store.prepare, kPlace, true);
    RemoveFiles(globalDir, store.pattern, false);
    CopyFiles(userDir, store.pattern, globalDir, false);
}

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

    MirrorStore(kProfileStore, userDir, globalDir);
    MirrorStore(kWebsiteStore, userDir, globalDir);
}
