// The data set of the profile store benchmarks: a folder whose Profile.ini names a number of profiles,
// each with five full macros (256 records per key).
#pragma once

#include <string>

#include "core/profile/ProfileTypes.h"

// The file name (tszIni) of profile n of the set.
std::wstring BenchProfileIniName(int n);
// Profile n of the set (1-based): five macro keys of MAX_KEY_COUNT records each.
PROFILE_RECORD BenchProfile(int n);
// Writes Profile.ini and count profile files into folder (created when missing). false on any failure.
bool WriteBenchProfiles(const std::wstring& folder, int count);
// A fresh folder under the system's temporary folder for the set.
std::wstring BenchFolder();
