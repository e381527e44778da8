// The profile library's state and its four operations, kept apart from the DLL's exports so that the
// same code runs natively in the tests: the list of the calling user's profiles read from "Profile.ini",
// and applying one by running the Tapforge program with "/apply N" and waiting for it.
#pragma once

#include <cstdint>
#include <functional>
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
    // The calling process's executable.
    std::function<std::wstring()> processExecutable;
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

    const std::vector<PROFILE_ITEM>& Profiles() const { return g_vtProfile; }
    uint32_t AppliedNumber() const { return g_dwApply; }

private:
    void LoadProfileListFromIni();
    // The Tapforge program to run: from "InstalledDir", else beside the calling program; empty when
    // neither exists.
    std::wstring FindProgram();

    ProfileLibraryEnvironment m_environment;
    std::vector<PROFILE_ITEM> g_vtProfile;
    uint32_t g_dwApply = 0;
};

// The process-wide instance the exports use.
CProfileLibrary& TheProfileLibrary();
