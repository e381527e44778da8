/*
 * Turns the argument list into a StartupSwitches value by matching only the first argument against
 * a fixed table of switches. An unknown switch, or a known one with the wrong count of values,
 * leaves every field at its default.
 */
#include "app/StartupSwitches.h"

#include "text/WideText.h"

namespace {

// An empty argument, or one without a leading "/" or "-", is never a switch.
bool IsSwitch(const std::wstring& argument, const wchar_t* name) {
    if (argument.empty() || (argument[0] != L'/' && argument[0] != L'-')) return false;
    return text::EqualsIgnoreCase(std::wstring_view(argument).substr(1), name);
}

}  // namespace

StartupSwitches ParseStartupSwitches(const std::vector<std::wstring>& arguments) {
    StartupSwitches switches;
    if (arguments.size() < 2) return switches;
    const std::wstring& first = arguments[1];
    // For "prog /apply 3" the size is 3 and the count 2, so /apply gets its one value.
    const size_t count = arguments.size() - 1;  // the switch and its values

    if (IsSwitch(first, L"init")) {
        if (count == 1) switches.bInit = true;
    } else if (IsSwitch(first, L"uninit")) {
        if (count == 1) switches.bUninit = true;
    } else if (IsSwitch(first, L"apply")) {
        if (count == 2) {
            switches.bApply = true;
            switches.dwApplyIndex = text::ParseCLong32(arguments[2], 10);
        }
    } else if (IsSwitch(first, L"langid")) {
        // The language id is read as hexadecimal, unlike the decimal apply index and DPI rate.
        if (count == 2) switches.dwAssignLangID = text::ParseCLong32(arguments[2], 16);
    } else if (IsSwitch(first, L"dpirate")) {
        if (count == 2) switches.dwDpiRate = text::ParseCLong32(arguments[2], 10);
    } else if (IsSwitch(first, L"force4k")) {
        if (count == 1) switches.bForce4K = true;
    }
    return switches;
}
