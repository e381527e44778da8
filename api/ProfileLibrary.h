// The profile library's state and its four operations, kept apart from the DLL's exports so that the
// same code runs natively in the tests: the list of the calling user's profiles read from "Profile.ini",
// and applying one by running the installed Tapforge program with "/apply N" and waiting for it.
//
// A host may call the library from several threads at once, so the list and the applied number are kept
// under a lock. The lock is not held while an applying program runs (up to ten minutes): another lock lets
// one apply run at a time, and the other operations answer meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/Registry.h"

inline constexpr size_t kProfileTextUnits = 260;

struct PROFILE_ITEM {
    wchar_t tszName[kProfileTextUnits];  // display name ("%d_Display")
    wchar_t tszIni[kProfileTextUnits];   // INI base name ("%d_Name")
};

// Where the library finds things; the defaults are the real system, tests pass their own.
struct ProfileLibraryEnvironment {
    // The calling user's INI folder (local application data + "\Halvern\Tapforge\Ini").
    std::function<std::wstring()> iniFolder;
    // "InstalledDir" of the program's registry key, 32-bit view.
    std::function<platform::RegistryStringRead()> readInstalledDir;
    platform::IProcessStarter* starter = nullptr;

    static ProfileLibraryEnvironment System();
};

class CProfileLibrary {
public:
    explicit CProfileLibrary(ProfileLibraryEnvironment environment);

    // Empties the list (the library being attached to a process).
    void Reset();

    bool GetProfileCount(int* count);
    bool GetProfileName(uint32_t index, wchar_t* name, wchar_t* ini);
    bool GetApplyProfileIndex(uint32_t* index, wchar_t* ini);
    bool SetApplyProfile(const wchar_t* ini);

    std::vector<PROFILE_ITEM> Profiles() const;
    uint32_t AppliedNumber() const;

private:
    // Both with m_stateLock held.
    void LoadProfileListFromIni();
    bool EnsureListLoaded(const wchar_t* place);
    // The installed Tapforge program ("InstalledDir" + "Tapforge.exe"); empty when the folder is not
    // recorded, is not a full path or holds no program. Never a program beside the calling one: a host's
    // folder may be writable by anyone, and the program it holds would run with the caller's rights.
    std::wstring FindProgram();

    ProfileLibraryEnvironment m_environment;
    mutable std::mutex m_stateLock;  // g_vtProfile, m_profileNumbers and g_dwApply
    std::mutex m_applyLock;          // one applying program at a time
    std::vector<PROFILE_ITEM> g_vtProfile;
    std::vector<int32_t> m_profileNumbers;  // each listed profile's number in Profile.ini ("%d_Name")
    uint32_t g_dwApply = 0;
};

// The process-wide instance the exports use.
CProfileLibrary& TheProfileLibrary();
