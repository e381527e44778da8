/*
 * Keeps a user's INI folder in step with a machine-wide copy, judged by change stamps stored in
 * each file set's index file. CopyIniFiles runs at start: it writes the pointer file
 * UserIniPath.ini, then mirrors the profile set and the website-icon set through MirrorIniSet.
 * When a set cannot be refreshed, it falls back to seeding the user folder from the installation's
 * copy. ReplaceSet performs every copy, creating the target folder chain first. The same file also
 * builds the protected descriptors of the machine-wide folders and opens the named copy event.
 */
#include "core/profile/IniSync.h"

#include "core/fileutil/FileUtil.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/ProfileIndex.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

// Set by WriteUserIniPath before saving, so it names the file even when the write fails.
std::wstring g_tszUserPathIni;
platform::NamedEvent g_hCopyIniEvent;

namespace {

constexpr wchar_t kPlace[] = L"CopyIniFiles";

// One file set the start-up refresh brings from the machine-wide folder (the source) into the user's, with
// the log texts of each case.
struct SyncedSet {
    IniFileSet files;
    bool seedWhenOnlyLocal;  // replace a user copy that has no machine-wide counterpart by the installed one
    IniMirrorTexts texts;
};

// seedWhenOnlyLocal is false here, so a user's profiles are kept when the machine-wide index is
// missing.
constexpr SyncedSet kProfiles = {
    {kProfileIndexFile, kProfileIndexSection, L"profile*.*"},
    false,
    {
        L"local/global both not exist !!",
        L"local not exist, global exist, copy!",
        L"!!! global not exist, but local exist !!!",
        L"nLocal < nGlobal, copy!",
        L"nLocal >= nGlobal, do nothing!",
        L"Prepare to copy profile*.* !",
    },
};

// Website icons are reseeded from the installation even when only the user's copy exists.
constexpr SyncedSet kWebsiteIcons = {
    {L"favicon.ini", L"Website", L"favicon*.*"},
    true,
    {
        L"local/global both not exist !! - web",
        L"local not exist, global exist, copy! - web ",
        L"!!! global not exist, but local exist !!! - web",
        L"nLocal < nGlobal, copy! - web",
        L"nLocal >= nGlobal, do nothing! - web",
        L"Prepare to copy favicon*.* !",
    },
};

// Makes the set in target an exact image of the set in source (the installation's copy, for a first start).
void ReplaceSet(const IniFileSet& set, const std::wstring& source, const std::wstring& target,
                const FileSetCopyRules& rules, const std::wstring& place) {
    // The target may not exist on a first start, so its chain is created before the set is
    // replaced.
    platform::CreateFolderChain(target);
    ReplaceFileSet(source, target, set.pattern, set.indexFile, rules, place);
}

// False when the installation folder is unknown: the whole refresh stops then.
bool SeedFromInstallation(const IniFileSet& set, const std::wstring& userDir, const IniFolders& folders) {
    if (folders.install.empty()) {
        LogMessage(L"GetModuleFileName failed", kPlace, false);
        return false;
    }
    ReplaceSet(set, folders.install, userDir, IniSetCopyRules(), kPlace);
    return true;
}

// Returns false only when seeding was required and the installation folder is unknown; every case
// that MirrorIniSet handles itself returns true.
bool SyncSet(const SyncedSet& set, const std::wstring& userDir, const IniFolders& folders) {
    switch (MirrorIniSet(set.files, set.texts, folders.global, userDir, kPlace)) {
        case IniMirrorCase::BothMissing: return SeedFromInstallation(set.files, userDir, folders);
        case IniMirrorCase::SourceMissing:
            return set.seedWhenOnlyLocal ? SeedFromInstallation(set.files, userDir, folders) : true;
        default: return true;
    }
}

// kIniSubFolder begins with a backslash, so it is appended directly. An unknown special folder
// yields an empty path.
std::wstring FolderBelow(platform::SpecialFolder folder) {
    std::optional<std::wstring> base = platform::GetSpecialFolderPath(folder);
    return base ? *base + kIniSubFolder : std::wstring();
}

}  // namespace

IniFolders SystemIniFolders() {
    IniFolders folders;
    folders.user = FolderBelow(platform::SpecialFolder::LocalAppData);
    folders.global = FolderBelow(platform::SpecialFolder::CommonAppData);
    std::wstring program = platform::GetRunningModulePath();
    // Stays empty when the program's path is unknown; SeedFromInstallation checks for that.
    if (!program.empty()) folders.install = platform::FolderOfPath(program) + L"\\Ini";
    return folders;
}

FileSetCopyRules IniSetCopyRules() {
    FileSetCopyRules rules;
    rules.maxFileBytes = CIniFile::kMaxFileBytes;
    return rules;
}

// A file that cannot be loaded gives 0, the same value as a missing or non-numeric stamp, so an
// unstamped set always counts as oldest.
uint64_t ReadChangeStamp(const std::wstring& iniPath, const std::wstring& section) {
    CIniFile ini;
    if (!ini.Load(iniPath)) return 0;
    return ReadChangeStamp(ini, section);
}

uint64_t ReadChangeStamp(const CIniFile& index, const std::wstring& section) {
    return text::ParseDecimal64(index.GetString(section, kIndexTimestampKey));
}

std::wstring FormatChangeStamp(uint64_t stamp) { return text::Format(L"%llu", static_cast<unsigned long long>(stamp)); }

// For example, current 500 with tick 1000 gives 1000; current 5000 with tick 1000 gives 5001;
// UINT64_MAX stays UINT64_MAX rather than wrapping to 0.
uint64_t NextChangeStamp(uint64_t current, uint32_t tick) {
    if (current < tick) return tick;
    return current == UINT64_MAX ? current : current + 1;
}

void StampChange(CIniFile& index, const std::wstring& section, uint32_t tick) {
    index.SetString(section, kIndexTimestampKey,
                    FormatChangeStamp(NextChangeStamp(ReadChangeStamp(index, section), tick)));
}

// Each entry becomes an ACE in SDDL field order (type, flags, rights, two empty GUIDs, trustee),
// with the rights printed as eight hex digits.
std::wstring ProtectedFolder::Sddl() const {
    std::wstring sddl = L"O:BAD:P";
    for (const FolderAccessEntry& entry : access) {
        sddl += text::Format(L"(A;%ls;0x%08x;;;%ls)", entry.inheritance, static_cast<unsigned>(entry.rights),
                             entry.trustee);
    }
    return sddl;
}

// For a globalIniDir of "X\A\B\Ini", this returns X\A and X\A\B with the read-only list, and
// X\A\B\Ini with the extended list.
std::vector<ProtectedFolder> MachineWideFolders(const std::wstring& globalIniDir) {
    const std::vector<FolderAccessEntry> readOnly = {
        {L"SY", kFolderRightsFull, L"OICI"},
        {L"BA", kFolderRightsFull, L"OICI"},
        {L"BU", kFolderRightsReadAndList, L"OICI"},
    };
    std::vector<FolderAccessEntry> iniFolder = readOnly;
    // Has no inheritance flags, so users may add files only in the INI folder itself and not below
    // it; the creator-owner entry applies only to files inherited below.
    iniFolder.push_back({L"BU", kFolderRightAddFile, L""});
    iniFolder.push_back({L"CO", kFolderRightsFull, L"OIIO"});
    const std::wstring tapforge = platform::FolderOfPath(globalIniDir);
    return {{platform::FolderOfPath(tapforge), readOnly}, {tapforge, readOnly}, {globalIniDir, iniFolder}};
}

bool WriteUserIniPath(const std::wstring& globalDir, const std::wstring& userDir, const std::wstring& place) {
    g_tszUserPathIni = globalDir + L"\\UserIniPath.ini";
    // Written new, never read first: whatever another user left under this name is replaced, not parsed.
    CIniFile pointer;
    pointer.SetString(L"Ini", L"Path", userDir);
    const bool written = pointer.Save(g_tszUserPathIni, CIniFile::Encoding::Utf16LE);
    if (!written) LogMessage(g_tszUserPathIni, L"write UserIniPath.ini failed @ " + place, false);
    return written;
}

// Traces, for example: a target stamp of 10 against a source stamp of 20 gives SourceNewer and a
// copy; equal stamps give SourceNotNewer and nothing. A missing source index returns before
// anything is copied.
IniMirrorCase MirrorIniSet(const IniFileSet& set, const IniMirrorTexts& texts, const std::wstring& source,
                           const std::wstring& target, const std::wstring& place, const FileSetCopyRules& rules) {
    const std::wstring sourceIndex = source + L"\\" + set.indexFile;
    const std::wstring targetIndex = target + L"\\" + set.indexFile;
    const bool sourceExists = platform::PathExists(sourceIndex);
    const bool targetExists = platform::PathExists(targetIndex);

    IniMirrorCase result;
    if (!sourceExists) {
        result = targetExists ? IniMirrorCase::SourceMissing : IniMirrorCase::BothMissing;
        LogMessage(targetExists ? texts.sourceMissing : texts.bothMissing, place, true);
        return result;
    }
    if (!targetExists) {
        result = IniMirrorCase::TargetMissing;
        LogMessage(texts.targetMissing, place, true);
    } else if (ReadChangeStamp(targetIndex, set.stampSection) < ReadChangeStamp(sourceIndex, set.stampSection)) {
        result = IniMirrorCase::SourceNewer;
        LogMessage(texts.sourceNewer, place, true);
    } else {
        LogMessage(texts.sourceNotNewer, place, true);
        return IniMirrorCase::SourceNotNewer;
    }
    LogMessage(texts.prepareCopy, place, true);
    ReplaceSet(set, source, target, rules, place);
    return result;
}

// The pointer file is written before any set is mirrored, so it is written even when the profile
// seeding stops the refresh.
void CopyIniFiles(const std::wstring& userDir, const IniFolders& folders) {
    LogMessage(folders.global, L"tszGlobalDir @ CopyIniFiles", true);
    LogMessage(userDir, L"m_tszIniDir @ CopyIniFiles", true);
    RemoveSaveLeftovers(userDir, kPlace);
    WriteUserIniPath(folders.global, userDir, kPlace);
    // The profile set goes first; when it fails because the installation folder is unknown, the
    // icon set is not attempted.
    if (!SyncSet(kProfiles, userDir, folders)) return;
    SyncSet(kWebsiteIcons, userDir, folders);
}

bool OpenCopyIniEvent(platform::NamedEvent& event, const std::wstring& place) {
    if (!event.Open(kCopyIniEventName)) {
        LogMessage(L"OpenEvent failed !!", place, false);
        return false;
    }
    LogMessage(text::Format(L"g_hCopyIniEvent: 0x%08X", static_cast<unsigned>(event.NativeHandle())), place, true);
    return true;
}
