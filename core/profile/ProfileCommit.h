// The profile management window's edits and how they reach the disk. The window edits a private list of
// items (one per row) and touches no profile file except through import and export; when it closes with
// changes, CommitProfileItems turns the items into the new profile list: new profiles' files, changed
// names, the numbering, removed profiles' files and Profile.ini. The window only calls these functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/profile/ProfileStore.h"
#include "core/profile/ProfileTypes.h"

// dwID of an item added in the open window, and of an item imported in it.
inline constexpr int32_t kAddedProfileItem = -1;
inline constexpr int32_t kImportedProfileItem = -2;

// One row of the profile management window.
struct PROFILE_MANAGEMENT_ITEM {
    std::wstring tszName;  // display name on the row
    std::wstring tszIni;   // imported items: base name of the copied file; empty otherwise
    bool bApply = false;   // the applied profile
    int32_t dwID = 0;      // Profile.ini number when the window opened, or kAddedProfileItem / kImportedProfileItem

    friend bool operator==(const PROFILE_MANAGEMENT_ITEM&, const PROFILE_MANAGEMENT_ITEM&) = default;
};

// The window's item list for a profile list: each profile's name, an empty INI name, its applied flag and
// its Profile.ini number.
std::vector<PROFILE_MANAGEMENT_ITEM> MakeProfileItems(const std::vector<PROFILE_RECORD>& profiles);

// The name of a profile added in the window: "Profile %d" with one more than the largest number that
// follows "Profile" in any item's name (read as an integer after optional blanks; text that is not a
// number counts 0). "Profile 1" when no name starts with "Profile".
std::wstring NextAddedProfileName(const std::vector<PROFILE_MANAGEMENT_ITEM>& items);

// The file name an export offers for a profile name: the name without \ / : * ? " < > |.
std::wstring ExportFileNameFor(const std::wstring& name);

// The application new profiles' keys launch: the program's Start-menu shortcut "\Halvern\Tavik
// Tapforge.lnk" in the all-users programs folder when that file exists, else the running executable.
std::wstring DefaultApplicationForNewProfiles();

// Whether a file looks like a profile: [Profile] "Name" is not empty, and for each key m1..m5 "Apply" is
// "Tapforge", "LaunchAPP" or "LaunchWebSite" and [m%d_Macro] "Count" is not empty.
bool CheckIniFormat(const std::wstring& path);

// Why a file offered for import was refused.
enum class ImportRefusal {
    None,         // accepted
    Unreadable,   // missing, or cannot be read
    TooLarge,     // larger than any profile file can be (kMaxProfileFileBytes)
    WrongFormat,  // CheckIniFormat fails
    Damaged,      // a macro whose stored records are unusable (a count out of range, a bad length or checksum)
};
// The largest file import accepts: a profile with five full macros takes about 70 KB.
inline constexpr uint64_t kMaxProfileFileBytes = 1024 * 1024;

// Checks a file offered for import the way the store's loader reads it, and gives its [Profile] "Name".
// Each refusal is logged under "OnBnClickedImport" ("CheckIniFormat report format wrong !!" for the format).
// checked receives the content that was checked.
ImportRefusal CheckImportFile(const std::wstring& path, std::wstring* name, CIniFile* checked = nullptr);

// Writes the checked content of an import (never a second read of the file, which may have changed since)
// into the store's folder under a new "Profile-<time>" name, through the atomic save: a new file with
// normal attributes, whatever the offered file's were. Gives the item for it; false (logged) on failure.
bool ImportProfileFile(const CProfileStore& store, const CIniFile& checked, const std::wstring& name,
                       PROFILE_MANAGEMENT_ITEM* item, const ProfileNameClock& clock = SystemProfileNameClock());

// Writes the clicked item's own profile to target (replacing it, through the atomic save: a program that
// dies meanwhile leaves the old target or the whole new one): a profile of the list its file, an
// imported one its copied file, one added in the open window the content it will be committed with.
// false (logged under "OnBnClickedTab") on failure.
bool ExportProfileItem(const CProfileStore& store, const PROFILE_MANAGEMENT_ITEM& item, const std::wstring& target,
                       const std::wstring& defaultApplication);

// Closing the window without committing: removes the files imported in it, which no profile names.
void DiscardProfileItems(const CProfileStore& store, const std::vector<PROFILE_MANAGEMENT_ITEM>& items);

struct ProfileCommitResult {
    bool indexWritten = false;  // Profile.ini was rewritten; false (logged) leaves it as it was
    bool allKept = true;        // every item became a profile (false: some were skipped, each logged)
    int32_t nSelected = 0;      // the selected item's position in the new list
};

// Commits the window's items (in row order) over the store's current list: new profiles get files with
// keys launching defaultApplication, names that changed are written into the profiles' files, the kept
// items are numbered from 1, Profile.ini is rewritten ("Apply" names the applied profile or is absent;
// "ApplyNeedListen" stays when the applied profile stays applied), files of removed profiles are deleted,
// the store's list and m_nApplyIndex are replaced, and UserIniPath.ini names the folder. Items that cannot
// become profiles (a number not in the old list, a missing imported file, a new file that cannot be
// written) are skipped and logged, and no key of Profile.ini points at them. nSelected is the selected
// item's position among the items.
ProfileCommitResult CommitProfileItems(CProfileStore& store, const std::vector<PROFILE_MANAGEMENT_ITEM>& items,
                                       int32_t nSelected, const std::wstring& defaultApplication, uint32_t dwStamp,
                                       const ProfileNameClock& clock = SystemProfileNameClock());
