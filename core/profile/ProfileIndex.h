// Profile.ini, the index of an INI folder's profiles: its file name, its section and its keys, and the one
// function that names the file in a folder. Every reader and writer of the index (the editor, the unattended
// jobs, the profile library, the service, the folder synchronisation) takes the names from here, so that
// they cannot drift apart.
//
// Section "Profile":
//   Count            the number of listed profiles (a claim only: readers go by the keys present)
//   Apply            the number n of the applied profile
//   ApplyNeedListen  "1" when the applied profile has a key that is not a macro (the listener runs), else "0"
//   Timestamp        the change stamp the folder synchronisation compares (IniSync.h)
//   <n>_Name         the base name of profile n's INI file ("Profile-" and digits)
//   <n>_Display      profile n's display name
#pragma once

#include <cstdint>
#include <string>

inline constexpr wchar_t kProfileIndexFile[] = L"Profile.ini";
inline constexpr wchar_t kProfileIndexSection[] = L"Profile";
inline constexpr wchar_t kProfileIndexCountKey[] = L"Count";
inline constexpr wchar_t kProfileIndexApplyKey[] = L"Apply";
inline constexpr wchar_t kProfileIndexApplyNeedListenKey[] = L"ApplyNeedListen";
// The change stamp's key, the same in every index file of a folder (favicon.ini's section "Website" too).
inline constexpr wchar_t kIndexTimestampKey[] = L"Timestamp";
// The suffixes of the numbered keys "<n>_Name" and "<n>_Display".
inline constexpr wchar_t kProfileIndexNameSuffix[] = L"_Name";
inline constexpr wchar_t kProfileIndexDisplaySuffix[] = L"_Display";

// "<iniDir>\Profile.ini".
std::wstring ProfileIndexPath(const std::wstring& iniDir);
// "<n>_Name" and "<n>_Display".
std::wstring ProfileIndexNameKey(int32_t n);
std::wstring ProfileIndexDisplayKey(int32_t n);

// A profile's own INI file: its display name is key "Name" of section "Profile".
inline constexpr wchar_t kProfileFileSection[] = L"Profile";
inline constexpr wchar_t kProfileFileNameKey[] = L"Name";
