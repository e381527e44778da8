// The program's command-line switches and the start-up state they give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StartupSwitches {
    bool bInit = false;
    bool bUninit = false;
    bool bApply = false;
    uint32_t dwApplyIndex = 0;
    uint32_t dwAssignLangID = 0;
    uint32_t dwDpiRate = 0;
    bool bForce4K = false;

    bool IsUnattended() const { return bInit || bUninit || bApply; }
};

// Applies the switch table to the arguments after the program name (arguments[0] is the program name).
// Only the first argument names a switch, compared without regard to case, with either "/" or "-"; each
// switch needs its exact argument count. At most one switch takes effect.
StartupSwitches ParseStartupSwitches(const std::vector<std::wstring>& arguments);
