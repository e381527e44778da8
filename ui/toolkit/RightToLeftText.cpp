#include "ui/toolkit/RightToLeftText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Arabic letters U+0621 to U+064A: the isolated presentation form and how many forms follow it (1: the
// letter joins nothing; 2: isolated and final, it joins the letter before it only; 4: isolated, final,
// initial and medial, it joins on both sides). 0: no forms.
struct ArabicForms {
    uint16_t isolated;
    uint8_t count;
};
constexpr wchar_t kFirstArabicLetter = 0x0621;
constexpr ArabicForms kArabicForms[] = {
    {0xFE80, 1}, {0xFE81, 2}, {0xFE83, 2}, {0xFE85, 2}, {0xFE87, 2}, {0xFE89, 4}, {0xFE8D, 2},  // 0621-0627
    {0xFE8F, 4}, {0xFE93, 2}, {0xFE95, 4}, {0xFE99, 4}, {0xFE9D, 4}, {0xFEA1, 4}, {0xFEA5, 4},  // 0628-062E
    {0xFEA9, 2}, {0xFEAB, 2}, {0xFEAD, 2}, {0xFEAF, 2}, {0xFEB1, 4}, {0xFEB5, 4}, {0xFEB9, 4},  // 062F-0635
    {0xFEBD, 4}, {0xFEC1, 4}, {0xFEC5, 4}, {0xFEC9, 4}, {0xFECD, 4}, {0, 0},      {0, 0},       // 0636-063C
    {0, 0},      {0, 0},      {0, 0},      {0, 0},      {0xFED1, 4}, {0xFED5, 4}, {0xFED9, 4},  // 063D-0643
    {0xFEDD, 4}, {0xFEE1, 4}, {0xFEE5, 4}, {0xFEE9, 4}, {0xFEED, 2}, {0xFEEF, 2}, {0xFEF1, 4},  // 0644-064A
};
constexpr wchar_t kTatweel = 0x0640;  // the joining stroke: joins on both sides, has no forms
constexpr wchar_t kLam = 0x0644;

ArabicForms FormsOf(wchar_t c) {
    const size_t index = static_cast<size_t>(c) - kFirstArabicLetter;
    if (c < kFirstArabicLetter || index >= sizeof(kArabicForms) / sizeof(kArabicForms[0])) return {0, 0};
    return kArabicForms[index];
}

bool JoinsNext(wchar_t c) { return c == kTatweel || FormsOf(c).count == 4; }
bool JoinsPrevious(wchar_t c) { return c == kTatweel || FormsOf(c).count >= 2; }

// Lam followed by one of these alefs is drawn as one ligature: isolated form, final form after it.
wchar_t LamAlefLigature(wchar_t alef) {
    switch (alef) {
        case 0x0622: return 0xFEF5;
        case 0x0623: return 0xFEF7;
        case 0x0625: return 0xFEF9;
        case 0x0627: return 0xFEFB;
        default: return 0;
    }
}

// Combining marks (Arabic vowels and signs, Hebrew points): drawn over the letter before them, transparent
// to joining.
bool IsMark(wchar_t c) {
    return (c >= 0x0591 && c <= 0x05C7 && c != 0x05BE && c != 0x05C0 && c != 0x05C3 && c != 0x05C6) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED);
}

bool IsDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

bool IsRightToLeftLetter(wchar_t c) {
    if (IsMark(c) || IsDigit(c)) return false;
    if (c == 0x060C || c == 0x066B || c == 0x066C) return false;  // Arabic comma and number separators
    return (c >= 0x05D0 && c <= 0x05F4) || (c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFC);
}

bool IsLeftToRightLetter(wchar_t c) {
    if (IsRightToLeftLetter(c) || IsMark(c)) return false;
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0370 && c <= 0x058F) ||
           (c >= 0x0900 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Characters that belong to a number beside it: terminators before or after it, separators between digits.
bool IsNumberTerminator(wchar_t c) { return c == L'%' || c == L'$' || c == L'#' || c == 0x00B0 || c == 0x066A; }
bool IsNumberSeparator(wchar_t c) {
    return c == L'.' || c == L',' || c == L':' || c == L'/' || c == L'+' || c == L'-' || c == 0x060C || c == 0x066B ||
           c == 0x066C;
}

wchar_t Mirrored(wchar_t c) {
    switch (c) {
        case L'(': return L')';
        case L')': return L'(';
        case L'[': return L']';
        case L']': return L'[';
        case L'{': return L'}';
        case L'}': return L'{';
        case L'<': return L'>';
        case L'>': return L'<';
        case 0x00AB: return 0x00BB;
        case 0x00BB: return 0x00AB;
        default: return c;
    }
}

// Arabic letters in their presentation forms, in logical order.
std::wstring Shape(const std::wstring& text) {
    std::wstring shaped;
    shaped.reserve(text.size());
    const size_t n = text.size();
    // The nearest letter before i and after i, marks skipped (npos when none).
    auto previousLetter = [&](size_t i) {
        while (i > 0) {
            if (!IsMark(text[--i])) return i;
        }
        return std::wstring::npos;
    };
    auto nextLetter = [&](size_t i) {
        while (++i < n) {
            if (!IsMark(text[i])) return i;
        }
        return std::wstring::npos;
    };
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        const ArabicForms forms = FormsOf(c);
        if (forms.count == 0) {
            shaped += c;
            continue;
        }
        const size_t before = previousLetter(i);
        const bool joinsBefore = before != std::wstring::npos && JoinsNext(text[before]) && JoinsPrevious(c);
        if (c == kLam && i + 1 < n && LamAlefLigature(text[i + 1]) != 0) {
            shaped += static_cast<wchar_t>(LamAlefLigature(text[i + 1]) + (joinsBefore ? 1 : 0));
            ++i;
            continue;
        }
        const size_t after = nextLetter(i);
        const bool joinsAfter = after != std::wstring::npos && JoinsNext(c) && JoinsPrevious(text[after]);
        int form = 0;
        if (forms.count == 4) form = joinsBefore && joinsAfter ? 3 : joinsAfter ? 2 : joinsBefore ? 1 : 0;
        if (forms.count == 2) form = joinsBefore ? 1 : 0;
        shaped += static_cast<wchar_t>(forms.isolated + form);
    }
    return shaped;
}

enum class Direction { Neutral, LeftToRight, RightToLeft, Number };

}  // namespace

bool HasRightToLeftLetters(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), IsRightToLeftLetter);
}

std::wstring ShapedVisualLine(const std::wstring& logical) {
    const std::wstring shaped = Shape(logical);
    // A cluster: a character with the marks after it, kept together and in their order.
    struct Cluster {
        size_t first, length;
        Direction direction;
        bool leftToRight;  // placed left to right (a Latin word, a number, a neutral between two of them)
    };
    std::vector<Cluster> clusters;
    for (size_t i = 0; i < shaped.size(); ++i) {
        const wchar_t c = shaped[i];
        if (IsMark(c) && !clusters.empty()) {
            ++clusters.back().length;
            continue;
        }
        const Direction direction = IsRightToLeftLetter(c)   ? Direction::RightToLeft
                                    : IsLeftToRightLetter(c) ? Direction::LeftToRight
                                    : IsDigit(c)             ? Direction::Number
                                                             : Direction::Neutral;
        clusters.push_back({i, 1, direction, false});
    }
    const size_t count = clusters.size();
    auto charOf = [&](size_t k) { return shaped[clusters[k].first]; };
    // Separators between two digits and terminators beside a number belong to it.
    for (size_t k = 1; k + 1 < count; ++k) {
        if (clusters[k].direction == Direction::Neutral && IsNumberSeparator(charOf(k)) &&
            clusters[k - 1].direction == Direction::Number && clusters[k + 1].direction == Direction::Number) {
            clusters[k].direction = Direction::Number;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        if (clusters[k].direction != Direction::Number) continue;
        for (size_t j = k; j > 0 && IsNumberTerminator(charOf(j - 1)); --j)
            clusters[j - 1].direction = Direction::Number;
        for (size_t j = k + 1; j < count && IsNumberTerminator(charOf(j)); ++j)
            clusters[j].direction = Direction::Number;
    }
    // A number after a Latin word reads as part of it; elsewhere it counts as right to left for the
    // neutrals around it, though its digits stay in their order.
    Direction lastStrong = Direction::RightToLeft;
    std::vector<Direction> strong(count);
    for (size_t k = 0; k < count; ++k) {
        Direction direction = clusters[k].direction;
        if (direction == Direction::Number && lastStrong == Direction::LeftToRight) direction = Direction::LeftToRight;
        if (direction == Direction::LeftToRight || direction == Direction::RightToLeft) lastStrong = direction;
        strong[k] = direction;
        clusters[k].leftToRight = direction == Direction::LeftToRight || direction == Direction::Number;
    }
    // Neutrals between two left-to-right neighbours go with them; all others read right to left.
    for (size_t k = 0; k < count;) {
        if (strong[k] != Direction::Neutral) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end < count && strong[end] == Direction::Neutral) ++end;
        const bool leftBefore = k > 0 && strong[k - 1] == Direction::LeftToRight;
        const bool leftAfter = end < count && strong[end] == Direction::LeftToRight;
        for (size_t j = k; j < end; ++j) clusters[j].leftToRight = leftBefore && leftAfter;
        k = end;
    }
    // Left-to-right runs keep their order inside the reversed line.
    for (size_t k = 0; k < count;) {
        if (!clusters[k].leftToRight) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end < count && clusters[end].leftToRight) ++end;
        std::reverse(clusters.begin() + static_cast<std::ptrdiff_t>(k),
                     clusters.begin() + static_cast<std::ptrdiff_t>(end));
        k = end;
    }
    std::reverse(clusters.begin(), clusters.end());
    std::wstring visual;
    visual.reserve(shaped.size());
    for (const Cluster& cluster : clusters) {
        std::wstring part = shaped.substr(cluster.first, cluster.length);
        if (!cluster.leftToRight) {
            // A mark of a right-to-left letter goes before it: drawn where the letter starts, it sits over it.
            part[0] = Mirrored(part[0]);
            std::reverse(part.begin(), part.end());
        }
        visual += part;
    }
    return visual;
}
