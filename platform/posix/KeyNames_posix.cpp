// Key names of the US layout, as the Windows system gives them, by scan code.
#include <iterator>

#include "platform/KeyNames.h"

namespace platform {

namespace {

// A row pairs a scan code with its two names; a null name means the key has no name in that form,
// as with 0x5B, which has only an extended name.
struct ScanCodeName {
    // The code as bits 16 to 23 of lParam carry it.
    uint8_t scanCode;
    const wchar_t* name;          // without the extended-key flag
    const wchar_t* extendedName;  // with it; null when the name is the same
};

// Rows are kept in rising scan code order and each code appears once, so the first match
// KeyNameText finds is the only one; codes not listed, such as 0x55, give an empty name.
constexpr ScanCodeName kNames[] = {
    {0x01, L"Esc", nullptr},
    {0x02, L"1", nullptr},
    {0x03, L"2", nullptr},
    {0x04, L"3", nullptr},
    {0x05, L"4", nullptr},
    {0x06, L"5", nullptr},
    {0x07, L"6", nullptr},
    {0x08, L"7", nullptr},
    {0x09, L"8", nullptr},
    {0x0A, L"9", nullptr},
    {0x0B, L"0", nullptr},
    {0x0C, L"-", nullptr},
    {0x0D, L"=", nullptr},
    {0x0E, L"Backspace", nullptr},
    {0x0F, L"Tab", nullptr},
    {0x10, L"Q", nullptr},
    {0x11, L"W", nullptr},
    {0x12, L"E", nullptr},
    {0x13, L"R", nullptr},
    {0x14, L"T", nullptr},
    {0x15, L"Y", nullptr},
    {0x16, L"U", nullptr},
    {0x17, L"I", nullptr},
    {0x18, L"O", nullptr},
    {0x19, L"P", nullptr},
    {0x1A, L"[", nullptr},
    {0x1B, L"]", nullptr},
    {0x1C, L"Enter", L"Num Enter"},
    {0x1D, L"Ctrl", L"Right Ctrl"},
    {0x1E, L"A", nullptr},
    {0x1F, L"S", nullptr},
    {0x20, L"D", nullptr},
    {0x21, L"F", nullptr},
    {0x22, L"G", nullptr},
    {0x23, L"H", nullptr},
    {0x24, L"J", nullptr},
    {0x25, L"K", nullptr},
    {0x26, L"L", nullptr},
    {0x27, L";", nullptr},
    {0x28, L"'", nullptr},
    {0x29, L"`", nullptr},
    {0x2A, L"Shift", nullptr},
    {0x2B, L"\\", nullptr},
    {0x2C, L"Z", nullptr},
    {0x2D, L"X", nullptr},
    {0x2E, L"C", nullptr},
    {0x2F, L"V", nullptr},
    {0x30, L"B", nullptr},
    {0x31, L"N", nullptr},
    {0x32, L"M", nullptr},
    {0x33, L",", nullptr},
    {0x34, L".", nullptr},
    {0x35, L"/", L"Num /"},
    {0x36, L"Right Shift", nullptr},
    {0x37, L"Num *", L"Prnt Scrn"},
    {0x38, L"Alt", L"Right Alt"},
    {0x39, L"Space", nullptr},
    {0x3A, L"Caps Lock", nullptr},
    {0x3B, L"F1", nullptr},
    {0x3C, L"F2", nullptr},
    {0x3D, L"F3", nullptr},
    {0x3E, L"F4", nullptr},
    {0x3F, L"F5", nullptr},
    {0x40, L"F6", nullptr},
    {0x41, L"F7", nullptr},
    {0x42, L"F8", nullptr},
    {0x43, L"F9", nullptr},
    {0x44, L"F10", nullptr},
    {0x45, L"Pause", L"Num Lock"},
    {0x46, L"Scroll Lock", L"Break"},
    {0x47, L"Num 7", L"Home"},
    {0x48, L"Num 8", L"Up"},
    {0x49, L"Num 9", L"Page Up"},
    {0x4A, L"Num -", nullptr},
    {0x4B, L"Num 4", L"Left"},
    {0x4C, L"Num 5", nullptr},
    {0x4D, L"Num 6", L"Right"},
    {0x4E, L"Num +", nullptr},
    {0x4F, L"Num 1", L"End"},
    {0x50, L"Num 2", L"Down"},
    {0x51, L"Num 3", L"Page Down"},
    {0x52, L"Num 0", L"Insert"},
    {0x53, L"Num Del", L"Delete"},
    {0x54, L"Sys Req", nullptr},
    {0x57, L"F11", nullptr},
    {0x58, L"F12", nullptr},
    {0x5B, nullptr, L"Left Windows"},
    {0x5C, nullptr, L"Right Windows"},
    {0x5D, nullptr, L"Application"},
    {0x64, L"F13", nullptr},
    {0x65, L"F14", nullptr},
    {0x66, L"F15", nullptr},
    {0x67, L"F16", nullptr},
    {0x68, L"F17", nullptr},
    {0x69, L"F18", nullptr},
    {0x6A, L"F19", nullptr},
    {0x6B, L"F20", nullptr},
    {0x6C, L"F21", nullptr},
    {0x6D, L"F22", nullptr},
    {0x6E, L"F23", nullptr},
    {0x76, L"F24", nullptr},
};

}  // namespace

// Takes the scan code from bits 16 to 23 and the extended flag from bit 24 of lParam, then
// searches the table row by row. Example: 0x011C0001 gives scan code 0x1C with the flag set, so
// "Num Enter"; 0x001C0001 gives "Enter".
std::wstring KeyNameText(int32_t lParam) {
    const uint8_t scanCode = static_cast<uint8_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFF);
    // The low word and bits 25 and up play no part in the name.
    const bool extended = (static_cast<uint32_t>(lParam) >> 24) & 1;
    for (const ScanCodeName& entry : kNames) {
        if (entry.scanCode != scanCode) continue;
        // An extended key whose row has no extended name falls back to the plain name, so an
        // extended 0x2A still yields "Shift".
        const wchar_t* name = extended && entry.extendedName ? entry.extendedName : entry.name;
        // A null plain name gives an empty string, so 0x5D without the extended flag has no name.
        return name ? std::wstring(name) : std::wstring();
    }
    // Scan codes absent from the table, 0 among them, give an empty string.
    return std::wstring();
}

}  // namespace platform
