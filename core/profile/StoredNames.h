// What a reader may take from the files of an INI folder. Every INI folder is shared input: the
// machine-wide mirror carries one user's files into every other user's folder, and profiles are imported
// from anywhere. So two rules hold for every reader of Profile.ini, the profile files and favicon.ini:
//   - a numbered list ("Count" and "<n>_<key>" entries) is read over the keys the file holds, never by
//     counting up to the Count it states, and never past a documented limit of entries;
//   - a file name read from a file is used only when it has the form this program gives its own files.
//     Such a name is made of ASCII letters, digits, '-' and one '.', so it has no separator, no drive, no
//     "..", no stream and is no device name; an entry with any other name is skipped and logged, and
//     nothing is ever opened, written, renamed or deleted through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CIniFile;

// The files whose names are read from other files.
enum class StoredFile {
    Profile,   // a profile's INI base name (Profile.ini "%d_Name"): "Profile-" and digits, no extension
    SiteIcon,  // a site's icon file (favicon.ini "%d_ico"): "favicon-" and digits, optionally "-" and a
               // number (two fetches in one millisecond), optionally "." and an extension of 1 to 4
               // letters or digits
};

// Most digits of the time stamp in a stored name (the program writes 17).
inline constexpr size_t kMaxStoredNameDigits = 24;

// Whether name is a bare file name of the given form. The prefix compares without regard to case, as file
// names do.
bool IsStoredFileName(std::wstring_view name, StoredFile kind);

// A copy of one section that holds only its first maxKeys keys (in file order, with their values as read).
// A lookup costs a comparison with every key before the one it finds, and with all of them when the key is
// missing, so a list read from a section padded with a few hundred thousand keys would cost entries times
// keys; read from this copy it costs at most maxKeys per lookup. Logged under place when keys are left out.
CIniFile LeadingKeys(const CIniFile& ini, const std::wstring& section, size_t maxKeys, const std::wstring& place);

// The numbers n, in ascending order and each once, of the keys "<n><suffix>" of section, with n in plain
// decimal (no sign, no leading zero) and 1 <= n <= min(count, limit); the suffix compares without regard
// to case. One pass over the keys the section holds: a damaged count costs nothing beyond them.
std::vector<int32_t> NumberedEntries(const CIniFile& ini, const std::wstring& section, std::wstring_view suffix,
                                     int32_t count, int32_t limit);
