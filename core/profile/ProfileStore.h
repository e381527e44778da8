// The profile list and its INI files: loading the list named by Profile.ini, loading and saving one
// profile INI file, rewriting Profile.ini, and naming the file of a new profile.
//
// CProfileStore owns the list the editor, /apply and /init work on; it is a plain object that any of them
// creates. Every step is logged; nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/profile/IniSync.h"
#include "core/profile/ProfileTypes.h"
#include "core/profile/StoredNames.h"
#include "platform/Clock.h"

// Most profiles Profile.ini lists: its entries are numbered 1 to this at most, and keys numbered higher are
// not read. Far above any list a person keeps (the editor shows five tabs and scrolls the rest), low enough
// that a damaged index costs at most this many file checks.
inline constexpr int32_t kMaxProfileEntries = 1000;
// Most keys of Profile.ini's section read: what the program writes for kMaxProfileEntries profiles (two keys
// each, and four more) with room for a few of a person's own. Keys after them are not read (LeadingKeys).
inline constexpr size_t kMaxProfileIndexKeys = 2 * kMaxProfileEntries + 16;

class CProfileStore {
public:
    explicit CProfileStore(IniFolders folders = SystemIniFolders());

    // Replaces the list with the profiles Profile.ini of the user's folder names (ReadNamedProfiles:
    // only the entries it holds, with names of the profile files' form, each file once). Outside /apply
    // the folder is first refreshed from the machine-wide copy (CopyIniFiles); an empty list triggers one
    // more refresh in every mode. Profiles whose files are missing are skipped; the others keep their
    // numbers in Profile.ini as dwIndex. m_nApplyIndex moves to the applied profile; when none of the
    // loaded ones is applied it stays, unless it would point past the end of the new list (then 0).
    void LoadProfileListFromIni(bool bApplyMode);
    // Reads one profile INI file and appends it to the list with the given number and file name; it is
    // the applied one when dwIndex equals nApplyNumber. A macro whose stored records are unusable (a
    // "Count" outside 0..MAX_KEY_COUNT, an "Info" of the wrong length or checksum) is loaded empty and
    // logged; a file that cannot be read loads as an empty profile. Either way the profile shows what
    // could be read, and the file is remembered as not read whole (WasReadWhole).
    void LoadProfileFromIni(const std::wstring& path, uint32_t dwIndex, int32_t nApplyNumber,
                            const std::wstring& tszIni);
    // Writes the profile to "<m_tszIniDir>\<tszIni>.ini" as a new UTF-16LE file with its 21 sections,
    // replacing the old file in one step. false (logged, the old file intact) on failure, and without
    // writing when tszIni is not a profile file name or names a file this store did not read whole: what
    // could not be read is never replaced by what was shown in its place.
    bool SaveProfileIni(const PROFILE_RECORD& record) const;
    // Whether the profile file tszIni (compared without regard to case) was read whole by the last load;
    // true for files this store did not load.
    bool WasReadWhole(const std::wstring& tszIni) const;

    const IniFolders& Folders() const { return m_folders; }

    std::vector<PROFILE_RECORD> m_vtProfileList;  // in Profile.ini order
    int32_t m_nApplyIndex = 0;                    // position of the applied profile; negative: none
    std::wstring m_tszIniDir;                     // the folder loading and saving work in

private:
    IniFolders m_folders;
    std::vector<std::wstring> m_notReadWhole;  // tszIni of the loaded files with content that was lost
};

// Writes a profile as SaveProfileIni does, to any path.
bool SaveProfileIniTo(const PROFILE_RECORD& record, const std::wstring& path);

// The key type a profile file's "m%d" section names in its "Apply" value ("Tapforge", "LaunchAPP",
// "LaunchWebSite", compared without regard to case); KEYTYPE_UNKNOWN for any other text.
KeyType KeyTypeFromText(const std::wstring& typeText);
// The text stored for a key type; null for KEYTYPE_UNKNOWN.
const wchar_t* TextOfKeyType(KeyType type);

class CIniFile;
// The records stored in one key's macro section ("m%d_Macro"); nothing (logged) when they cannot be
// trusted: a "Count" outside 0..MAX_KEY_COUNT, or an "Info" of the wrong length or checksum.
std::optional<std::vector<KEY_RECORD>> ReadStoredMacro(const CIniFile& ini, const std::wstring& section);
// The highest n of the "%d_Name" keys among the first kMaxProfileIndexKeys keys of section "Profile" of
// Profile.ini, up to kMaxProfileEntries (0 when there are none): numbers above it have no profile, however
// large "Count" claims to be.
int32_t HighestNamedProfile(const CIniFile& index);

struct NamedProfile {
    int32_t number = 0;   // n of "%d_Name"
    std::wstring tszIni;  // its value
};
// The profiles section "Profile" of Profile.ini names, in number order: the "%d_Name" keys it holds for
// 1 <= n <= min(count, kMaxProfileEntries) among the section's first kMaxProfileIndexKeys keys, whose value
// is a profile file name (IsStoredFileName) not named by a lower number already (without regard to case:
// both would be one file). Every entry left out is logged under "... @ <place>".
std::vector<NamedProfile> ReadNamedProfiles(const CIniFile& index, int32_t count, const std::wstring& place);

struct ProfileIndexEntry {
    std::wstring tszIni;   // "%d_Name"
    std::wstring tszName;  // "%d_Display"
};

// Rewrites section "Profile" of "<iniDir>\Profile.ini": the section is deleted, then "Count", "Apply"
// (only when nApplyNumber names a profile, i.e. is 1 or more), "ApplyNeedListen" (when given), "1_Name",
// "1_Display", "2_Name" ... and "Timestamp" are written in that order (other sections stay). The file is
// written as UTF-16LE. false (last error set) on failure.
bool RewriteProfileIndex(const std::wstring& iniDir, const std::vector<ProfileIndexEntry>& entries,
                         int32_t nApplyNumber, uint32_t dwStamp, const std::wstring& applyNeedListen = {});

// Where a new profile's name comes from; tests replace it.
struct ProfileNameClock {
    std::function<platform::LocalTime()> now;
    std::function<void(uint32_t milliseconds)> sleep;
};
ProfileNameClock SystemProfileNameClock();

// "Profile-%04d%02d%02d%02d%02d%02d%03d" of a local time.
std::wstring FormatProfileIniName(const platform::LocalTime& time);
// The tszIni for a new profile in folder: the current local time's name, formed again after 50 ms while
// "<folder>\<name>.ini" exists. Logged under "... @ <operation>".
std::wstring CreateProfileIniName(const std::wstring& folder, const std::wstring& operation,
                                  const ProfileNameClock& clock = SystemProfileNameClock());
