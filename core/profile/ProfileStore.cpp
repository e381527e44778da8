/*
 * Reads and writes profiles and the profile index of an INI folder. LoadProfileListFromIni reads
 * Profile.ini, keeps the valid, distinct "<n>_Name" entries through ReadNamedProfiles, and loads
 * each existing file with LoadProfileFromIni. LoadProfileFromIni appends a record and notes any
 * file whose content could not all be read. SaveProfileIni refuses to write over such a file,
 * because SaveProfileIniTo builds a file only from the record. RewriteProfileIndex rebuilds the
 * index's section in one CIniFile::Modify, and CreateProfileIniName gives time-based file names
 * that no file in the folder had when checked.
 */
#include "core/profile/ProfileStore.h"

#include <algorithm>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/KeyRecord.h"
#include "core/profile/ProfileIndex.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

struct KeyTypeText {
    KeyType type;
    const wchar_t* text;
};
// One table serves both directions, so the text written for a type is the text read back.
// KeyTypeFromText matches it in any case; TextOfKeyType gives the exact spelling.
constexpr KeyTypeText kKeyTypeTexts[] = {
    {KEYTYPE_MACRO, L"Tapforge"},
    {KEYTYPE_LAUNCHAPP, L"LaunchAPP"},
    {KEYTYPE_LAUNCHWEBSITE, L"LaunchWebSite"},
};

int32_t ReadDecimal(const CIniFile& ini, const std::wstring& section, const std::wstring& key) {
    return static_cast<int32_t>(text::ParseCLong32(ini.GetString(section, key), 10));
}

}  // namespace

KeyType KeyTypeFromText(const std::wstring& typeText) {
    for (const KeyTypeText& entry : kKeyTypeTexts) {
        if (text::EqualsIgnoreCase(typeText, entry.text)) return entry.type;
    }
    // Unmatched or empty text gives KEYTYPE_UNKNOWN; the loader keeps that type and logs it.
    return KEYTYPE_UNKNOWN;
}

const wchar_t* TextOfKeyType(KeyType type) {
    for (const KeyTypeText& entry : kKeyTypeTexts) {
        if (entry.type == type) return entry.text;
    }
    // A type not in the table, KEYTYPE_UNKNOWN included, gives null, and callers check for it.
    return nullptr;
}

std::optional<std::vector<KEY_RECORD>> ReadStoredMacro(const CIniFile& ini, const std::wstring& section) {
    // nullopt means damaged, while an empty vector means a macro with no records; callers use the
    // difference to mark a file not read whole. Count must lie in 0..MAX_KEY_COUNT.
    const int32_t count = ReadDecimal(ini, section, L"Count");
    if (count < 0 || count > static_cast<int32_t>(MAX_KEY_COUNT)) {
        LogMessage(section, L"record count out of range, macro loaded empty @ LoadProfileFromIni", false,
                   static_cast<uint32_t>(count));
        return std::nullopt;
    }
    // With no records, the Info key is not read at all.
    if (count == 0) return std::vector<KEY_RECORD>();
    // Info must hold exactly count records' worth of bytes. Count 3 asks GetStruct for 3 ×
    // KEYINFO_INIDATA_SIZE bytes, and a length or checksum that does not match gives nothing.
    std::optional<std::vector<uint8_t>> bytes =
        ini.GetStruct(section, L"Info", static_cast<size_t>(count) * KEYINFO_INIDATA_SIZE);
    if (!bytes) {
        LogMessage(section, L"Info has the wrong length or checksum, macro loaded empty @ LoadProfileFromIni", false,
                   static_cast<uint32_t>(count));
        return std::nullopt;
    }
    return UnpackKeyRecords(*bytes);
}

// Takes the last number NumberedEntries returns for the "<n>_Name" keys, with no Count limit; 0
// when the section has none.
int32_t HighestNamedProfile(const CIniFile& index) {
    const std::vector<int32_t> numbers =
        NumberedEntries(LeadingKeys(index, kProfileIndexSection, kMaxProfileIndexKeys, L"LoadProfileListFromIni"),
                        kProfileIndexSection, kProfileIndexNameSuffix, INT32_MAX, kMaxProfileEntries);
    return numbers.empty() ? 0 : numbers.back();
}

std::vector<NamedProfile> ReadNamedProfiles(const CIniFile& index, int32_t count, const std::wstring& place) {
    std::vector<NamedProfile> named;
    // A Count above kMaxProfileEntries is only logged; the entries read stop at that cap.
    if (count > kMaxProfileEntries) {
        LogMessage(text::Format(L"Count %d, entries read up to %d", count, kMaxProfileEntries), place, true);
    }
    const CIniFile section = LeadingKeys(index, kProfileIndexSection, kMaxProfileIndexKeys, place);
    for (int32_t n :
         NumberedEntries(section, kProfileIndexSection, kProfileIndexNameSuffix, count, kMaxProfileEntries)) {
        const std::wstring tag = ProfileIndexNameKey(n);
        NamedProfile entry{n, section.GetString(kProfileIndexSection, tag)};
        // Names IsStoredFileName rejects never reach a path, so no index entry can make the loader
        // open a file elsewhere.
        if (!IsStoredFileName(entry.tszIni, StoredFile::Profile)) {
            LogMessage(tag + L"=" + entry.tszIni, L"not a profile file name, entry skipped @ " + place, true);
            continue;
        }
        // File names compare case-insensitively: "1_Name=A" and "3_Name=a" keep only the first, so
        // each file backs at most one loaded profile.
        const bool repeated = std::any_of(named.begin(), named.end(), [&](const NamedProfile& earlier) {
            return text::EqualsIgnoreCase(earlier.tszIni, entry.tszIni);
        });
        if (repeated) {
            LogMessage(tag + L"=" + entry.tszIni, L"file named by an earlier entry, entry skipped @ " + place, true);
            continue;
        }
        named.push_back(std::move(entry));
    }
    return named;
}

CProfileStore::CProfileStore(IniFolders folders) : m_folders(std::move(folders)) {}

void CProfileStore::LoadProfileListFromIni(bool bApplyMode) {
    constexpr wchar_t kPlace[] = L"LoadProfileListFromIni";
    // Every later path of this store is built in the user folder.
    m_tszIniDir = m_folders.user;
    LogMessage(m_tszIniDir, L"m_tszIniDir @ LoadProfileListFromIni", true);
    // The CopyIniFiles step runs here only when not in apply mode.
    if (bApplyMode) {
        LogMessage(L"g_bApply, skip checkandcopy ini step", kPlace, true);
    } else {
        CopyIniFiles(m_tszIniDir, m_folders);
    }
    // Both lists start empty, so a reload drops the previous load's records and not-read-whole
    // marks.
    m_vtProfileList.clear();
    m_notReadWhole.clear();

    const std::wstring indexPath = ProfileIndexPath(m_tszIniDir);
    CIniFile index;
    index.Load(indexPath);  // a missing Profile.ini reads as an empty list
    std::wstring countText = index.GetString(kProfileIndexSection, kProfileIndexCountKey);
    LogMessage(countText, L"profile count @ LoadProfileListFromIni", true);
    int32_t count = static_cast<int32_t>(text::ParseCLong32(countText, 10));
    // A zero Count, or one that does not parse, runs CopyIniFiles once and reads the index again.
    // A fresh CIniFile makes the second read its only content.
    if (count == 0) {
        LogMessage(L"profile count is 0, copy file !", kPlace, true);
        CopyIniFiles(m_tszIniDir, m_folders);
        index = CIniFile();
        index.Load(indexPath);
        countText = index.GetString(kProfileIndexSection, kProfileIndexCountKey);
        LogMessage(countText, L"profile count @ LoadProfileListFromIni", true);
        count = static_cast<int32_t>(text::ParseCLong32(countText, 10));
    }
    const std::wstring applyText = index.GetString(kProfileIndexSection, kProfileIndexApplyKey);
    LogMessage(applyText, L"profile Apply @ LoadProfileListFromIni", true);
    // Apply is a Profile.ini number, compared with each entry's number while loading; it is not a
    // position.
    const int32_t applyNumber = static_cast<int32_t>(text::ParseCLong32(applyText, 10));

    // Only the entries the file holds are visited: a damaged Count of two billion costs nothing.
    int32_t loaded = 0;
    for (const NamedProfile& entry : ReadNamedProfiles(index, count, kPlace)) {
        LogMessage(ProfileIndexNameKey(entry.number), L"profile tag @ LoadProfileListFromIni", true);
        LogMessage(entry.tszIni, L"profile ini @ LoadProfileListFromIni", true);
        const std::wstring path = m_tszIniDir + L"\\" + entry.tszIni + L".ini";
        // A missing file, or a folder of that name, is skipped and logged, so list positions and
        // index numbers part ways. Example: entries 1, 2 and 3 with file 2 missing give positions
        // 0 and 1, holding numbers 1 and 3.
        if (platform::PathExists(path) && !platform::IsFolder(path)) {
            LogMessage(path, L"file exist, parsing it ! @ LoadProfileList", true);
            LoadProfileFromIni(path, static_cast<uint32_t>(entry.number), applyNumber, entry.tszIni);
            ++loaded;
        } else {
            LogMessage(path, L"file not exist @ LoadProfileListFromIni", true);
        }
    }
    // Loading fewer profiles than Count is only logged.
    if (loaded < count) LogMessage(L"nCount != nProfileCount", L"LoadProfileList", true);
    // The applied position is kept when no loaded profile is the applied one; one left from a longer
    // list would point past the end, so it falls back to the first profile, as at program start.
    if (m_nApplyIndex >= static_cast<int32_t>(m_vtProfileList.size())) m_nApplyIndex = 0;
}

// Always appends one record, even for a file that cannot be read, so callers can take back() as
// the record just loaded.
void CProfileStore::LoadProfileFromIni(const std::wstring& path, uint32_t dwIndex, int32_t nApplyNumber,
                                       const std::wstring& tszIni) {
    LogMessage(path, L"profile path @ LoadProfileFromIni", true);
    CIniFile ini;
    bool readWhole = ini.Load(path);
    if (!readWhole) LogMessage(path, L"file cannot be read, profile loaded empty @ LoadProfileFromIni", false);

    PROFILE_RECORD record;
    record.tszIni = tszIni;
    record.tszName = ini.GetString(kProfileFileSection, kProfileFileNameKey);
    record.dwIndex = dwIndex;
    // The comparison is done as signed 64-bit values, so a large dwIndex is not turned negative,
    // and an apply number of -1 never matches.
    record.bApply = static_cast<int64_t>(dwIndex) == nApplyNumber;
    for (size_t k = 0; k < MACRO_KEY_COUNT; ++k) {
        const int key = static_cast<int>(k + 1);
        KEY_ASSIGNMENT& assignment = record.stKey[k];
        const std::wstring section = text::Format(L"m%d", key);
        const std::wstring typeText = ini.GetString(section, L"Apply");
        assignment.nKeyType = KeyTypeFromText(typeText);
        if (assignment.nKeyType == KEYTYPE_UNKNOWN) {
            LogMessage(section, L"unknown type (tszSec) @ LoadProfileFromIni", true);
            LogMessage(typeText, L"unknown type (tszReturn) @ LoadProfileFromIni", true);
        }
        std::optional<std::vector<KEY_RECORD>> records = ReadStoredMacro(ini, text::Format(L"m%d_Macro", key));
        // Any damaged macro marks the file not read whole; that macro itself loads empty.
        readWhole = readWhole && records.has_value();
        assignment.vtKeyRecord = std::move(records).value_or(std::vector<KEY_RECORD>());
        const std::wstring appSection = text::Format(L"m%d_LaunchApp", key);
        assignment.tszPath = ini.GetString(appSection, L"Path");
        assignment.tszName = ini.GetString(appSection, L"Name");
        assignment.tszURL = ini.GetString(text::Format(L"m%d_LaunchWebSite", key), L"Url");
    }
    // Marked files are listed by base name in m_notReadWhole, and SaveProfileIni refuses to write
    // over them. A save rebuilds the file only from this record and would drop what could not be
    // read.
    if (!readWhole) {
        LogMessage(path, L"content lost at loading, the file will not be saved over @ LoadProfileFromIni", true);
        m_notReadWhole.push_back(tszIni);
    }
    m_vtProfileList.push_back(std::move(record));
    // The applied record just appended sets m_nApplyIndex to its position.
    if (m_vtProfileList.back().bApply) m_nApplyIndex = static_cast<int32_t>(m_vtProfileList.size()) - 1;
}

bool CProfileStore::WasReadWhole(const std::wstring& tszIni) const {
    // The comparison is case-insensitive, as ReadNamedProfiles compares file names.
    return std::none_of(m_notReadWhole.begin(), m_notReadWhole.end(),
                        [&](const std::wstring& name) { return text::EqualsIgnoreCase(name, tszIni); });
}

// Writes only into the store's folder, only under a profile file name, and never over a file
// marked not read whole. Each refusal is logged and returns false.
bool CProfileStore::SaveProfileIni(const PROFILE_RECORD& record) const {
    const std::wstring path = m_tszIniDir + L"\\" + record.tszIni + L".ini";
    if (!IsStoredFileName(record.tszIni, StoredFile::Profile)) {
        LogMessage(path, L"not a profile file name, nothing written @ SaveProfileIni", true);
        return false;
    }
    if (!WasReadWhole(record.tszIni)) {
        LogMessage(path, L"the file was not read whole, nothing written over it @ SaveProfileIni", true);
        return false;
    }
    return SaveProfileIniTo(record, path);
}

bool SaveProfileIniTo(const PROFILE_RECORD& record, const std::wstring& path) {
    constexpr wchar_t kPlace[] = L"SaveProfileIni";
    LogMessage(path, L"tszPath @ SaveProfileIni", true);

    // The file is built fresh from the record, so anything the record does not hold is absent from
    // the written file.
    CIniFile ini;
    ini.SetString(kProfileFileSection, kProfileFileNameKey, record.tszName);
    for (size_t k = 0; k < MACRO_KEY_COUNT; ++k) {
        const int key = static_cast<int>(k + 1);
        const KEY_ASSIGNMENT& assignment = record.stKey[k];
        const std::wstring section = text::Format(L"m%d", key);
        LogMessage(section, L"mX - tszPath @ SaveProfileIni", true);
        const wchar_t* typeText = TextOfKeyType(assignment.nKeyType);
        // A type outside the table is written as "Unknown", which KeyTypeFromText reads back as
        // KEYTYPE_UNKNOWN and HasProfileFormat refuses.
        if (!typeText) {
            typeText = L"Unknown";
            LogMessage(section, L"unknown type @ SaveProfileIni", false,
                       static_cast<uint32_t>(ValueOfKeyType(assignment.nKeyType)));
        }
        ini.SetString(section, L"Apply", typeText);

        // A macro holds at most MAX_KEY_COUNT records; more would be stored in a form no reader accepts.
        std::vector<KEY_RECORD> records = assignment.vtKeyRecord;
        if (records.size() > MAX_KEY_COUNT) {
            LogMessage(section, L"more records than a macro holds, the rest not saved @ SaveProfileIni", false,
                       static_cast<uint32_t>(records.size()));
            // The first MAX_KEY_COUNT records are kept. Count is then written from the cut list,
            // so it matches the packed Info.
            records.resize(MAX_KEY_COUNT);
        }
        const std::wstring macroSection = text::Format(L"m%d_Macro", key);
        ini.SetString(macroSection, L"Count", text::Format(L"%d", static_cast<int>(records.size())));
        LogMessage(L"sizeof(KEYINFO_INIDATA) is", kPlace, false, static_cast<uint32_t>(KEYINFO_INIDATA_SIZE));
        ini.SetStruct(macroSection, L"Info", PackKeyRecords(records));

        const std::wstring appSection = text::Format(L"m%d_LaunchAPP", key);
        ini.SetString(appSection, L"Path", assignment.tszPath);
        ini.SetString(appSection, L"Name", assignment.tszName);
        ini.SetString(text::Format(L"m%d_LaunchWebSite", key), L"Url", assignment.tszURL);
    }

    CIniFile::SaveStep failedStep = CIniFile::SaveStep::None;
    // Saved as UTF-16LE. On failure the error code is read at once, and failedStep chooses which
    // step the log names.
    if (ini.Save(path, CIniFile::Encoding::Utf16LE, failedStep)) return true;
    const uint32_t error = platform::GetLastErrorCode();
    const wchar_t* place = failedStep == CIniFile::SaveStep::Create  ? L"CreateFile failed @ SaveProfileIni"
                           : failedStep == CIniFile::SaveStep::Write ? L"WriteFile failed @ SaveProfileIni"
                                                                     : L"ReplaceFile failed @ SaveProfileIni";
    LogMessage(path, place, false, error);
    return false;
}

bool RewriteProfileIndex(const std::wstring& iniDir, const std::vector<ProfileIndexEntry>& entries,
                         int32_t nApplyNumber, uint32_t dwStamp, const std::wstring& applyNeedListen) {
    // One edit of the index file: other sections stay, and the Profile section is rebuilt whole.
    return CIniFile::Modify(ProfileIndexPath(iniDir), [&](CIniFile& ini) {
        // The stamp is read before the section is deleted, since it lives in that section;
        // NextChangeStamp derives the new stamp from it and dwStamp.
        const uint64_t previousStamp = ReadChangeStamp(ini, kProfileIndexSection);
        // Deleting first drops keys of profiles beyond the new count: a list going from 5 to 3
        // would otherwise keep 4_Name and 5_Name.
        ini.DeleteSection(kProfileIndexSection);
        ini.SetString(kProfileIndexSection, kProfileIndexCountKey,
                      text::Format(L"%d", static_cast<int>(entries.size())));
        // Apply is written only for numbers above 0; -1 from a commit with no applied row leaves
        // it out.
        if (nApplyNumber > 0)
            ini.SetString(kProfileIndexSection, kProfileIndexApplyKey, text::Format(L"%d", nApplyNumber));
        if (!applyNeedListen.empty())
            ini.SetString(kProfileIndexSection, kProfileIndexApplyNeedListenKey, applyNeedListen);
        for (size_t i = 0; i < entries.size(); ++i) {
            // Entries are numbered from 1 in list order, the same numbering CommitProfileItems
            // gives dwIndex.
            const int32_t n = static_cast<int32_t>(i + 1);
            ini.SetString(kProfileIndexSection, ProfileIndexNameKey(n), entries[i].tszIni);
            ini.SetString(kProfileIndexSection, ProfileIndexDisplayKey(n), entries[i].tszName);
        }
        ini.SetString(kProfileIndexSection, kIndexTimestampKey,
                      FormatChangeStamp(NextChangeStamp(previousStamp, dwStamp)));
    });
}

// Uses the real clock and sleep; callers can pass another ProfileNameClock in its place.
ProfileNameClock SystemProfileNameClock() {
    return ProfileNameClock{platform::CurrentLocalTime, platform::SleepMilliseconds};
}

// Seventeen digits follow "Profile-": four for the year, two each for month, day, hour, minute and
// second, and three for milliseconds. Fixed widths make the names sort by time.
std::wstring FormatProfileIniName(const platform::LocalTime& time) {
    return text::Format(L"Profile-%04d%02d%02d%02d%02d%02d%03d", time.year, time.month, time.day, time.hour,
                        time.minute, time.second, time.milliseconds);
}

std::wstring CreateProfileIniName(const std::wstring& folder, const std::wstring& operation,
                                  const ProfileNameClock& clock) {
    // Retries until the folder has no file of that name, sleeping 50 ms between tries so the next
    // clock reading differs; the loop never gives up. The file is only found absent here, not
    // created.
    for (;;) {
        const std::wstring name = FormatProfileIniName(clock.now());
        const std::wstring path = folder + L"\\" + name + L".ini";
        LogMessage(path, L"tszChkIni @ " + operation, true);
        if (!platform::PathExists(path)) {
            LogMessage(path, L"check not exist ! @ " + operation, true);
            return name;
        }
        LogMessage(path, L"file already exist! sleep then retry @ " + operation, true);
        clock.sleep(50);
    }
}
