/*
 * Holds the three value box kinds in a fixed table looked up by kind number, reads the leading
 * number of typed text, clamps the fixed delay and shortens texts for display; ShownTextForKind
 * trims an application path to its last part, then applies the same cut as CutToTextBuffer.
 */
#include "ui/toolkit/EditBoxRules.h"

#include <climits>

namespace {

const EditBoxKind kEditBoxKinds[] = {
    {93, 28, L"FIX_TXTBOX", 20, 2, 52, 18, 54, 4, -16, true},
    {392, 28, L"APP_TXTBOX", 13, 2, 363, 18, 55, 3, -15, false},
    {533, 34, L"WEB_TXTBOX", 20, 5, 492, 18, 56, 3, -15, false},
};

constexpr size_t kTextUnits = 259;

}  // namespace

const EditBoxKind* EditBoxKindOf(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kEditBoxKinds))) return nullptr;
    return &kEditBoxKinds[kind];
}

int LeadingNumber(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Capping at INT_MAX + 1 stops overflow and lets a negative text reach INT_MIN exactly:
        // "-99999999999" gives -2147483648, while "99999999999" is held at 2147483647 below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

int ClampFixedDelay(int value) {
    if (value <= kFixedDelayMin) return kFixedDelayMin;
    if (value >= kFixedDelayMax) return kFixedDelayMax;
    return value;
}

std::wstring CutToTextBuffer(std::wstring_view text) {
    if (text.size() <= kTextUnits) return std::wstring(text);
    size_t length = kTextUnits;
    // A high surrogate as the last unit kept would lose its partner.
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    return std::wstring(text.substr(0, length));
}

std::wstring ShownTextForKind(int kind, std::wstring_view text) {
    if (kind == kEditKindApplication) {
        // Only backslashes split the text: "C:\Apps\tool.exe" shows "tool.exe", and a text ending
        // in a backslash shows nothing.
        const size_t slash = text.rfind(L'\\');
        if (slash != std::wstring_view::npos) text = text.substr(slash + 1);
    }
    return CutToTextBuffer(text);
}
