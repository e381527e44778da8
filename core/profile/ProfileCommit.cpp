/*
 * Turns the profile management window's rows into profile files and the profile index. Import
 * checks an offered file (size, then format, then every macro's records) and copies the checked
 * content into the store's folder under a fresh name, while export and discard act on single rows.
 * CommitProfileItems walks the rows in order and gets each row's record: made new, read from an
 * imported copy, or taken from the old list by number. It numbers the kept rows from 1, rewrites
 * Profile.ini, and only then deletes removed profiles' files and replaces the store's list. File
 * paths here are built through ProfilePath, which refuses names that are not profile file names.
 */
#include "core/profile/ProfileCommit.h"
#include "core/profile/ProfileIndex.h"

#include <algorithm>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

// Place names handed to LogMessage, so that commit, import and export steps can be told apart in
// the log.
constexpr wchar_t kCommitPlace[] = L"ActionCloseProfileManagement";
constexpr wchar_t kImportPlace[] = L"OnBnClickedImport";
constexpr wchar_t kExportPlace[] = L"OnBnClickedTab";

// The path of a profile file in the store's folder; empty (logged) when tszIni is not a profile file name,
// so that nothing is read, written, renamed or deleted through a name that points elsewhere.
std::wstring ProfilePath(const CProfileStore& store, const std::wstring& tszIni) {
    // A name IsStoredFileName rejects gives an empty path, and callers read the empty result as a
    // refused name.
    if (IsStoredFileName(tszIni, StoredFile::Profile)) return store.m_tszIniDir + L"\\" + tszIni + L".ini";
    LogMessage(tszIni, L"not a profile file name, the file is left alone @ ActionCloseProfileManagement", true);
    return std::wstring();
}

int32_t ToInt(size_t value) { return static_cast<int32_t>(value); }

// A new profile: every key launches the default application.
PROFILE_RECORD NewProfile(const std::wstring& name, const std::wstring& defaultApplication) {
    // Each key gets the same launch-application assignment. tszIni stays unset here: the caller
    // either gives the record a fresh file name or writes it to a path of its own.
    PROFILE_RECORD record;
    record.tszName = name;
    for (KEY_ASSIGNMENT& key : record.stKey) {
        key.nKeyType = KEYTYPE_LAUNCHAPP;
        key.tszName = L"Tavik Tapforge";
        key.tszPath = defaultApplication;
    }
    return record;
}

// Writes a changed display name into the profile's own file, so a restart shows the same name.
void StoreProfileName(const std::wstring& path, const std::wstring& name) {
    // An empty path means ProfilePath refused the file name, so nothing is written. Only key Name
    // of section Profile is set. A failed write is logged and the commit goes on, so the index
    // still shows the row's name.
    if (path.empty()) return;
    if (!CIniFile::Modify(path, [&](CIniFile& ini) { ini.SetString(kProfileFileSection, kProfileFileNameKey, name); }))
        LogMessage(path, L"writing the new name failed @ ActionCloseProfileManagement", false);
}

// The profile of the old list that carried a Profile.ini number (positions differ from numbers when a
// profile file was missing at loading).
const PROFILE_RECORD* OldProfileNumbered(const std::vector<PROFILE_RECORD>& list, int32_t number) {
    for (const PROFILE_RECORD& profile : list) {
        // Numbers start at 1, so the added and imported markers (negative ids) never match.
        // Example: profiles numbered 1, 3 and 4 (file 2 was missing at loading) sit at positions 0
        // to 2, and number 3 finds the second one.
        if (number > 0 && profile.dwIndex == static_cast<uint32_t>(number)) return &profile;
    }
    return nullptr;
}

// The profile an item stands for, read from the disk or made new; false (logged) when it cannot be had.
bool ProfileForItem(CProfileStore& store, const std::vector<PROFILE_RECORD>& oldList,
                    const PROFILE_MANAGEMENT_ITEM& item, const std::wstring& defaultApplication,
                    const ProfileNameClock& clock, PROFILE_RECORD* record) {
    // An added row gets its record and its file now, so the index written later names a file that
    // exists. If the save fails, the row is dropped.
    if (item.dwID == kAddedProfileItem) {
        *record = NewProfile(item.tszName, defaultApplication);
        record->tszIni = CreateProfileIniName(store.m_tszIniDir, kCommitPlace, clock);
        if (store.SaveProfileIni(*record)) return true;
        LogMessage(item.tszName, L"new profile not written, item skipped @ ActionCloseProfileManagement", false);
        return false;
    }
    if (item.dwID == kImportedProfileItem) {
        const std::wstring path = ProfilePath(store, item.tszIni);
        if (path.empty() || !platform::PathExists(path)) {
            LogMessage(path, L"imported file missing, item skipped @ ActionCloseProfileManagement", false);
            return false;
        }
        // A separate store reads the imported copy, so the real store's list and its
        // not-read-whole marks are left alone. CommitProfileItems sets the record's number and
        // applied flag itself; with an apply number of -1, bApply comes out false here.
        CProfileStore reader(store.Folders());
        reader.m_tszIniDir = store.m_tszIniDir;
        reader.LoadProfileFromIni(path, 255, -1, item.tszIni);
        *record = reader.m_vtProfileList.back();
        // A row renamed in the window writes its new name into the copied file.
        if (record->tszName != item.tszName) StoreProfileName(path, item.tszName);
        return true;
    }
    // Any other id is the Profile.ini number the row had when the window opened.
    const PROFILE_RECORD* old = OldProfileNumbered(oldList, item.dwID);
    if (!old) {
        LogMessage(L"no profile has this number, item skipped", kCommitPlace, false, static_cast<uint32_t>(item.dwID));
        return false;
    }
    *record = *old;
    if (old->tszName != item.tszName) StoreProfileName(ProfilePath(store, old->tszIni), item.tszName);
    return true;
}

}  // namespace

// dwID carries each profile's Profile.ini number, which CommitProfileItems and ExportProfileItem
// look up again through OldProfileNumbered.
std::vector<PROFILE_MANAGEMENT_ITEM> MakeProfileItems(const std::vector<PROFILE_RECORD>& profiles) {
    std::vector<PROFILE_MANAGEMENT_ITEM> items;
    items.reserve(profiles.size());
    for (const PROFILE_RECORD& profile : profiles)
        items.push_back(PROFILE_MANAGEMENT_ITEM{profile.tszName, std::wstring(), profile.bApply,
                                                static_cast<int32_t>(profile.dwIndex)});
    return items;
}

// Only names starting with "Profile" in exactly that case count. Example: "Profile 3", "Profile
// 12" and "Work" give largest 12 and the name "Profile 13". "Profile -4" counts -4, which never
// beats the starting 0.
std::wstring NextAddedProfileName(const std::vector<PROFILE_MANAGEMENT_ITEM>& items) {
    constexpr std::wstring_view kPrefix = L"Profile";
    int32_t largest = 0;
    for (const PROFILE_MANAGEMENT_ITEM& item : items) {
        if (item.tszName.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        const auto number = static_cast<int32_t>(text::ParseCLong32(item.tszName.substr(kPrefix.size()), 10));
        largest = std::max(largest, number);
    }
    // A name like "Profile 2147483647" leaves no larger number; the next name repeats it rather than wrap.
    return text::Format(L"Profile %d", largest < INT32_MAX ? largest + 1 : largest);
}

// Drops the characters Windows refuses in file names and keeps the order of the rest. Example:
// "Home/Work: A" becomes "HomeWork A". A name made only of such characters gives an empty string.
std::wstring ExportFileNameFor(const std::wstring& name) {
    std::wstring cleaned;
    for (wchar_t c : name) {
        if (std::wstring_view(L"\\/:*?\"<>|").find(c) == std::wstring_view::npos) cleaned.push_back(c);
    }
    return cleaned;
}

// The shortcut is used only when the all-users programs folder is known and the file is there.
// Otherwise the fallback is logged as information, and new keys launch this program's own
// executable.
std::wstring DefaultApplicationForNewProfiles() {
    if (std::optional<std::wstring> programs =
            platform::GetSpecialFolderPath(platform::SpecialFolder::CommonPrograms)) {
        const std::wstring shortcut = *programs + L"\\Halvern\\Tavik Tapforge.lnk";
        if (platform::PathExists(shortcut)) return shortcut;
    }
    const std::wstring executable = platform::GetProcessExecutablePath();
    LogMessage(executable, L"no Start-menu shortcut, new profiles launch @ ActionCloseProfileManagement", true);
    return executable;
}

namespace {

// Checks the keys LoadProfileFromIni reads, for keys 1 to MACRO_KEY_COUNT, and stops at the first
// key that fails.
bool HasProfileFormat(const CIniFile& ini) {
    if (ini.GetString(kProfileFileSection, kProfileFileNameKey).empty()) return false;
    for (int key = 1; key <= static_cast<int>(MACRO_KEY_COUNT); ++key) {
        const std::wstring type = ini.GetString(text::Format(L"m%d", key), L"Apply");
        // Written exactly as this program writes it (the case too).
        const wchar_t* stored = TextOfKeyType(KeyTypeFromText(type));
        // The type text must come back unchanged from the key-type table. "LaunchAPP" passes.
        // "launchapp" maps to the same type but differs from the stored text, so it fails. Unknown
        // text gives a null pointer and fails.
        const bool known = stored && type == stored;
        if (!known || ini.GetString(text::Format(L"m%d_Macro", key), L"Count").empty()) return false;
    }
    return true;
}

}  // namespace

// A file that cannot be loaded counts as not a profile.
bool CheckIniFormat(const std::wstring& path) {
    CIniFile ini;
    return ini.Load(path) && HasProfileFormat(ini);
}

// The order of checks matters. The size comes from an open handle and is checked before the
// content is loaded, so an oversized file is never loaded. The format check comes next, and the
// macro records last, each through ReadStoredMacro, the reader that loading uses.
ImportRefusal CheckImportFile(const std::wstring& path, std::wstring* name, CIniFile* checked) {
    LogMessage(path, L"import path @ OnBnClickedImport", true);
    platform::File file;
    uint64_t size = 0;
    if (!file.Open(path, platform::File::Mode::ReadExisting) || !file.SizeOf(size)) {
        LogMessage(path, L"file cannot be read @ OnBnClickedImport", false);
        return ImportRefusal::Unreadable;
    }
    // The handle is closed before CIniFile::Load opens the file by its path.
    file.Close();
    if (size > kMaxProfileFileBytes) {
        LogMessage(path, L"file larger than a profile can be @ OnBnClickedImport", false, static_cast<uint32_t>(size));
        return ImportRefusal::TooLarge;
    }
    CIniFile ini;
    if (!ini.Load(path)) {
        LogMessage(path, L"file cannot be read @ OnBnClickedImport", false);
        return ImportRefusal::Unreadable;
    }
    if (!HasProfileFormat(ini)) {
        LogMessage(L"CheckIniFormat report format wrong !!", kImportPlace, false);
        return ImportRefusal::WrongFormat;
    }
    for (int key = 1; key <= static_cast<int>(MACRO_KEY_COUNT); ++key) {
        // A macro whose Count is out of range, or whose Info fails its length or checksum, refuses
        // the whole file; the key number is logged.
        if (!ReadStoredMacro(ini, text::Format(L"m%d_Macro", key))) {
            LogMessage(path, L"stored records damaged, import refused @ OnBnClickedImport", false,
                       static_cast<uint32_t>(key));
            return ImportRefusal::Damaged;
        }
    }
    // The outputs are filled only on acceptance, and either pointer may be null. The loaded
    // content is moved into checked, so ImportProfileFile writes exactly what was checked.
    if (name) *name = ini.GetString(kProfileFileSection, kProfileFileNameKey);
    if (checked) *checked = std::move(ini);
    return ImportRefusal::None;
}

bool ImportProfileFile(const CProfileStore& store, const CIniFile& checked, const std::wstring& name,
                       PROFILE_MANAGEMENT_ITEM* item, const ProfileNameClock& clock) {
    // The new name has no file in the folder, and the copy keeps the encoding the offered file was
    // loaded in.
    const std::wstring tszIni = CreateProfileIniName(store.m_tszIniDir, kImportPlace, clock);
    if (!checked.Save(ProfilePath(store, tszIni), checked.LoadedEncoding())) {
        LogMessage(ProfilePath(store, tszIni), L"CopyFile failed @ OnBnClickedImport", false);
        return false;
    }
    *item = PROFILE_MANAGEMENT_ITEM{name, tszIni, false, kImportedProfileItem};
    return true;
}

bool ExportProfileItem(const CProfileStore& store, const PROFILE_MANAGEMENT_ITEM& item, const std::wstring& target,
                       const std::wstring& defaultApplication) {
    std::wstring source;
    // A row added in the open window has no file yet. Its content is built as commit would build
    // it and written straight to target through SaveProfileIniTo, which skips the store's
    // file-name and read-whole checks.
    if (item.dwID == kAddedProfileItem) {
        PROFILE_RECORD record = NewProfile(item.tszName, defaultApplication);
        if (SaveProfileIniTo(record, target)) return true;
        LogMessage(target, L"export of a new profile failed @ OnBnClickedTab", false);
        return false;
    }
    if (item.dwID == kImportedProfileItem) {
        source = ProfilePath(store, item.tszIni);
    } else if (const PROFILE_RECORD* old = OldProfileNumbered(store.m_vtProfileList, item.dwID)) {
        source = ProfilePath(store, old->tszIni);
    } else {
        LogMessage(L"no profile has this number, nothing exported", kExportPlace, false,
                   static_cast<uint32_t>(item.dwID));
        return false;
    }
    CIniFile profile;
    // Copying goes through load and save, keeping the source's encoding. An empty source (a
    // refused name), a failed load and a failed save all end in the same logged failure.
    if (!source.empty() && profile.Load(source) && profile.Save(target, profile.LoadedEncoding())) return true;
    LogMessage(target, L"CopyFile failed @ OnBnClickedTab", false);
    return false;
}

void DiscardProfileItems(const CProfileStore& store, const std::vector<PROFILE_MANAGEMENT_ITEM>& items) {
    for (const PROFILE_MANAGEMENT_ITEM& item : items) {
        // Only imported rows own files at this point. Added rows get theirs only at commit, and
        // numbered rows' files belong to the list, so both are skipped.
        if (item.dwID != kImportedProfileItem || item.tszIni.empty()) continue;
        const std::wstring path = ProfilePath(store, item.tszIni);
        if (path.empty()) continue;
        if (platform::DeleteFileAt(path))
            LogMessage(path, L"uncommitted import removed @ ActionCloseProfileManagement", true);
        else
            LogMessage(path, L"DeleteFile failed @ ActionCloseProfileManagement", false);
    }
}

ProfileCommitResult CommitProfileItems(CProfileStore& store, const std::vector<PROFILE_MANAGEMENT_ITEM>& items,
                                       int32_t nSelected, const std::wstring& defaultApplication, uint32_t dwStamp,
                                       const ProfileNameClock& clock) {
    LogMessage(L"Update !", kCommitPlace, true);
    LogMessage(std::to_wstring(nSelected), L"nSelected @ ActionCloseProfileManagement", true);
    LogMessage(std::to_wstring(items.size()), L"nSize @ ActionCloseProfileManagement", true);
    LogMessage(std::to_wstring(store.m_vtProfileList.size()), L"nOriSize @ ActionCloseProfileManagement", true);

    // A copy of the list as it stood when the window opened. Ids are looked up in it, and files
    // missing from the new list are deleted through it. The store's own list is replaced only
    // after the index is written.
    const std::vector<PROFILE_RECORD> oldList = store.m_vtProfileList;
    const std::wstring indexPath = ProfileIndexPath(store.m_tszIniDir);
    CIniFile oldIndex;
    // The old index is read only for its ApplyNeedListen value.
    oldIndex.Load(indexPath);

    ProfileCommitResult result;
    std::vector<PROFILE_RECORD> newList;
    int32_t nApplyNumber = -1;
    std::wstring appliedIni;
    for (size_t i = 0; i < items.size(); ++i) {
        PROFILE_RECORD record;
        // A skipped row is left out of the numbering, so kept rows stay numbered 1..n without
        // gaps; allKept tells the caller that something was dropped.
        if (!ProfileForItem(store, oldList, items[i], defaultApplication, clock, &record)) {
            result.allKept = false;
            continue;
        }
        // Example: rows A, B (skipped) and C get numbers 1 and 2. The number is always the
        // position plus one, which the apply-index conversion at the end relies on.
        record.dwIndex = static_cast<uint32_t>(newList.size() + 1);
        record.tszName = items[i].tszName;
        record.bApply = items[i].bApply;
        if (record.bApply) {
            // Only the first applied row keeps its flag; later ones are logged and cleared, so the
            // index names at most one applied profile.
            if (nApplyNumber < 0) {
                nApplyNumber = ToInt(record.dwIndex);
                appliedIni = record.tszIni;
                LogMessage(L"nApplyIndex set.", kCommitPlace, true);
            } else {
                LogMessage(L"nApplyIndex already set, more than one set to apply!! Error !!", kCommitPlace, false);
                record.bApply = false;
            }
        }
        // The selection follows its item; a skipped selected item hands it to the item kept before it.
        if (ToInt(i) <= nSelected || newList.empty()) result.nSelected = ToInt(newList.size());
        newList.push_back(std::move(record));
    }
    LogMessage(std::to_wstring(nApplyNumber), L"nApplyIndex @ ActionCloseProfileManagement", true);

    // The listener's need belongs to the applied profile: it stays while that profile stays applied.
    std::wstring applyNeedListen;
    // The old applied profile is found by its flag and compared by file name with the new one. If
    // the same file is applied before and after, the stored value is kept. Otherwise an empty
    // string is passed, and RewriteProfileIndex then writes no ApplyNeedListen key.
    const auto oldApplied = std::find_if(oldList.begin(), oldList.end(), [](const auto& p) { return p.bApply; });
    if (oldApplied != oldList.end() && oldApplied->tszIni == appliedIni)
        applyNeedListen = oldIndex.GetString(kProfileIndexSection, kProfileIndexApplyNeedListenKey);

    std::vector<ProfileIndexEntry> entries;
    for (const PROFILE_RECORD& record : newList) entries.push_back({record.tszIni, record.tszName});
    // nApplyNumber -1 (no applied row) leaves the Apply key out of the index.
    result.indexWritten = RewriteProfileIndex(store.m_tszIniDir, entries, nApplyNumber, dwStamp, applyNeedListen);
    if (!result.indexWritten) {
        // The old index still names the old files: keep them, and the list that matches them.
        LogMessage(indexPath, L"Profile.ini not written @ ActionCloseProfileManagement", false);
        return result;
    }

    // Deletion comes only after the new index is written, so the index on disk never names a file
    // deleted here. Old files are matched against the new list by exact file name, and a refused
    // name gives an empty path and is left alone.
    for (const PROFILE_RECORD& old : oldList) {
        const bool kept = std::any_of(newList.begin(), newList.end(),
                                      [&](const PROFILE_RECORD& p) { return p.tszIni == old.tszIni; });
        if (kept) continue;
        const std::wstring path = ProfilePath(store, old.tszIni);
        if (path.empty()) continue;
        if (platform::DeleteFileAt(path))
            LogMessage(path, L"removed profile deleted @ ActionCloseProfileManagement", true);
        else
            LogMessage(path, L"DeleteFile failed @ ActionCloseProfileManagement", false);
    }

    // m_nApplyIndex is a list position: applied number 2 becomes position 1, and no applied row
    // gives -1.
    store.m_vtProfileList = std::move(newList);
    store.m_nApplyIndex = nApplyNumber > 0 ? nApplyNumber - 1 : -1;
    // The folder is recorded through the global folder only after the index was written.
    WriteUserIniPath(store.Folders().global, store.m_tszIniDir, kCommitPlace);
    return result;
}
