#include "app/StartupSwitches.h"

#include <cwctype>

#include "core/text/WideText.h"

namespace {

int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'z') return c - L'a' + 10;
    if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
    return 99;
}

bool IsSwitch(const std::wstring& argument, const wchar_t* name) {
    if (argument.empty() || (argument[0] != L'/' && argument[0] != L'-')) return false;
    return text::EqualsIgnoreCase(std::wstring_view(argument).substr(1), name);
}

}  // namespace

uint32_t ParseCLong32(const std::wstring& textValue, int base) {
    size_t i = 0;
    while (i < textValue.size() && std::iswspace(static_cast<wint_t>(textValue[i]))) ++i;
    bool negative = false;
    if (i < textValue.size() && (textValue[i] == L'+' || textValue[i] == L'-')) negative = textValue[i++] == L'-';
    if (base == 16 && i + 1 < textValue.size() && textValue[i] == L'0' &&
        (textValue[i + 1] == L'x' || textValue[i + 1] == L'X') && i + 2 < textValue.size() &&
        DigitValue(textValue[i + 2]) < 16) {
        i += 2;
    }
    int64_t value = 0;
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < textValue.size() && DigitValue(textValue[i]) < base; ++i) {
        value = value * base + DigitValue(textValue[i]);
        if (value > limit) value = limit;  // wcstol saturates on overflow
    }
    return static_cast<uint32_t>(static_cast<int32_t>(negative ? -value : value));
}

StartupSwitches ParseStartupSwitches(const std::vector<std::wstring>& arguments) {
    StartupSwitches switches;
    if (arguments.size() < 2) return switches;
    const std::wstring& first = arguments[1];
    const size_t count = arguments.size() - 1;  // the switch and its values

    if (IsSwitch(first, L"init")) {
        if (count == 1) switches.bInit = true;
    } else if (IsSwitch(first, L"uninit")) {
        if (count == 1) switches.bUninit = true;
    } else if (IsSwitch(first, L"apply")) {
        if (count == 2) {
            switches.bApply = true;
            switches.dwApplyIndex = ParseCLong32(arguments[2], 10);
        }
    } else if (IsSwitch(first, L"langid")) {
        if (count == 2) switches.dwAssignLangID = ParseCLong32(arguments[2], 16);
    } else if (IsSwitch(first, L"dpirate")) {
        if (count == 2) switches.dwDpiRate = ParseCLong32(arguments[2], 10);
    } else if (IsSwitch(first, L"force4k")) {
        if (count == 1) switches.bForce4K = true;
    }
    return switches;
}
