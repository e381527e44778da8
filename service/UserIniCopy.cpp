/*
 * Carries out one copy request. It reads and deletes UserIniPath.ini from the machine-wide folder,
 * then checks the folder it names against the INI folders of the account owning that file. It then
 * mirrors the profile store and then the website store from that folder, accepting only files
 * whose owner IsTrustedSourceOwner allows. TakeRequest and AcceptUserIniFolder refuse by returning
 * empty, and CopyUserIni stops at the first refusal.
 */
#include "service/UserIniCopy.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "core/fileutil/FileUtil.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "core/profile/ProfileIndex.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

constexpr const wchar_t* kPlace = L"CopyUserIni";

// Trailing slashes and backslashes are dropped, but a lone one stays: "C:\x\\" becomes "C:\x",
// while "\" is kept.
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
    {kProfileIndexFile, kProfileIndexSection, L"profile*.*"},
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
        // One folder is tested per backslash in kIniSubFolder, starting at the INI folder and
        // climbing with FolderOfPath. The folder that kIniSubFolder was appended to is therefore
        // never tested.
        for (size_t levels = std::count(below.begin(), below.end(), L'\\'); levels > 0; --levels) {
            if (platform::IsLink(step)) {
                LogMessage(step, L"refused, a link or junction @ CopyUserIni", true);
                return std::wstring();
            }
            step = platform::FolderOfPath(step);
        }
        // The known folder's spelling, trimmed, is returned rather than the named one.
        return folder;
    }
    LogMessage(named, L"refused, not the INI folder of the account that wrote UserIniPath.ini @ CopyUserIni", false,
               platform::kErrorAccessDenied);
    return std::wstring();
}

bool IsTrustedSourceOwner(const std::wstring& ownerSid, const std::wstring& requesterSid) {
    constexpr const wchar_t* kLocalSystem = L"S-1-5-18";
    constexpr const wchar_t* kAdministrators = L"S-1-5-32-544";
    // Without this check, an unreadable owner would match an empty requester SID.
    if (ownerSid.empty()) return false;
    return text::EqualsIgnoreCase(ownerSid, requesterSid) || text::EqualsIgnoreCase(ownerSid, kLocalSystem) ||
           text::EqualsIgnoreCase(ownerSid, kAdministrators);
}

namespace {

// The request: the folder UserIniPath.ini names and the account that wrote it. The file is read through one
// handle (a regular file with one name, within its bound) and deleted before its text is looked at.
struct CopyRequest {
    std::wstring folder;
    std::wstring requesterSid;
};

std::optional<CopyRequest> TakeRequest(const std::wstring& pointer) {
    platform::File file;
    if (!file.Open(pointer, platform::File::Mode::ReadEntry)) {
        // A path that is absent and is not a dangling link is simply no request. Anything else
        // that cannot be opened is logged and deleted, so it is not retried on the next signal.
        if (!platform::PathExists(pointer) && !platform::IsLink(pointer)) {
            LogMessage(pointer + L" not exist!", kPlace, true);
        } else {
            LogMessage(pointer, L"UserIniPath.ini cannot be opened @ CopyUserIni", false);
            if (!platform::DeleteFileAt(pointer)) LogMessage(pointer, L"DeleteFile failed @ CopyUserIni", false);
        }
        return std::nullopt;
    }
    platform::File::Facts facts;
    // The open file must be regular, have exactly one link, and resolve to the pointer path
    // itself. A hard link or a redirected path fails this check.
    const bool plain =
        file.GetFacts(facts) && facts.regular && facts.linkCount == 1 && platform::SamePath(file.FinalPath(), pointer);
    const std::wstring owner = plain ? file.OwnerSid() : std::wstring();
    std::vector<uint8_t> bytes;
    const bool read = plain && platform::ReadOpenFile(file, bytes, kMaxUserIniPathBytes);
    // The read error is kept before Close and DeleteFileAt can overwrite it.
    const uint32_t readError = platform::GetLastErrorCode();
    file.Close();
    // The file is deleted before any refusal returns, so each pointer file is consumed at most
    // once, whatever the checks found.
    if (!platform::DeleteFileAt(pointer)) LogMessage(pointer, L"DeleteFile failed @ CopyUserIni", false);
    if (!plain) {
        LogMessage(pointer, L"refused, not a regular file of its own (a link or hard link) @ CopyUserIni", false,
                   platform::kErrorAccessDenied);
        return std::nullopt;
    }
    if (!read) {
        LogMessage(pointer, L"refused, too large or unreadable @ CopyUserIni", false, readError);
        return std::nullopt;
    }
    if (owner.empty()) {
        LogMessage(pointer, L"refused, its owner cannot be read @ CopyUserIni", false, platform::kErrorAccessDenied);
        return std::nullopt;
    }
    CIniFile ini;
    ini.Parse(bytes);
    // The owner read from the handle becomes the requester; the file's text never names the
    // account.
    return CopyRequest{ini.GetString(L"Ini", L"Path"), owner};
}

}  // namespace

void CopyUserIni(const std::wstring& globalDir, IUserIniFolders& users) {
    // The lock is held for the whole request, from reading the pointer through both stores. A
    // second caller therefore sees the first one's deletion.
    static std::mutex s_oneCopyAtATime;
    std::lock_guard<std::mutex> lock(s_oneCopyAtATime);

    LogMessage(globalDir, L"tszGlobalDir @ CopyUserIni", true);
    std::optional<CopyRequest> request = TakeRequest(globalDir + L"\\UserIniPath.ini");
    if (!request) return;
    if (request->folder.empty()) {
        LogMessage(L"tszUserDir is empty!", kPlace, true);
        return;
    }
    LogMessage(request->folder, L"tszUserDir @ CopyUserIni", true);
    // An empty list refuses the request before the named folder is compared or touched.
    std::vector<std::wstring> ownFolders = users.IniFoldersOfAccount(request->requesterSid);
    if (ownFolders.empty()) {
        LogMessage(request->requesterSid,
                   L"refused, the writer of UserIniPath.ini is no user of this machine @ CopyUserIni", false,
                   platform::kErrorAccessDenied);
        return;
    }
    std::wstring userDir = AcceptUserIniFolder(request->folder, ownFolders);
    if (userDir.empty()) return;

    FileSetCopyRules rules = IniSetCopyRules();
    const std::wstring requester = request->requesterSid;
    // The lambda captures the requester SID by value, so the rule does not depend on request
    // outliving it.
    rules.ownerAccepted = [requester](const std::wstring& owner) { return IsTrustedSourceOwner(owner, requester); };
    // The two stores are mirrored independently: the profile store first, then the website store.
    for (const Store* store : {&kProfileStore, &kWebsiteStore}) {
        MirrorIniSet(store->files, store->texts, userDir, globalDir, kPlace, rules);
    }
}
