/*
 * Converts, measures and compares wide text whichever width wchar_t has: with a 2-byte wchar_t
 * each element is already a UTF-16 unit, with a 4-byte one each element is a whole code point, and
 * kWideIsUtf16 picks the path at compile time. The UTF-16 counters, the UTF-16LE and UTF-8 codecs
 * and the Windows-1252 decoder share the surrogate tests and code-point helpers below. FoldCase
 * underlies both the ignore-case comparison and the wildcard matcher, and the two 32-bit parsers
 * share ParseDigits. No function keeps state, so they can be called in any order.
 */
#include "text/WideText.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace text {

namespace {

constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// On UTF-32 a value above 0xFFFF costs two units. On UTF-16 every element costs one, so a
// surrogate pair already counts as two.
size_t UnitsOf(wchar_t c) {
    if constexpr (kWideIsUtf16) {
        return 1;
    } else {
        return (static_cast<uint32_t>(c) >> 16) != 0 ? 2 : 1;  // beyond the BMP: a surrogate pair in UTF-16
    }
}

// On UTF-16 a supplementary code point is split into a pair. For example, U+1F600 less 0x10000 is
// 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(std::wstring& out, uint32_t cp) {
    if (kWideIsUtf16 && cp > 0xFFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

// Calls f(codePoint) for each code point; on Windows a lone surrogate is passed through as itself.
template <typename F>
void ForEachCodePoint(std::wstring_view text, F f) {
    // On UTF-32 each element goes to f as it is, surrogate-range values included.
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        if (kWideIsUtf16 && IsHighSurrogate(c) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<uint32_t>(text[i + 1]))) {
            // The reverse of AppendCodePoint: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        f(c);
    }
}

}  // namespace

// For example, L"a" followed by U+1F600 gives 1 + 2 = 3 on either platform.
size_t Utf16Length(std::wstring_view textView) {
    size_t units = 0;
    for (wchar_t c : textView) units += UnitsOf(c);
    return units;
}

std::wstring CutToUtf16Units(std::wstring_view textView, size_t maxUnits) {
    size_t units = 0;
    size_t i = 0;
    for (; i < textView.size(); ++i) {
        size_t need = UnitsOf(textView[i]);
        // On UTF-16, UnitsOf reports 1 for each half, so a pair must be checked here as a whole.
        // Otherwise a limit could fall between the halves.
        if (kWideIsUtf16 && IsHighSurrogate(static_cast<uint32_t>(textView[i])) && i + 1 < textView.size() &&
            IsLowSurrogate(static_cast<uint32_t>(textView[i + 1]))) {
            // With maxUnits 2, "a" followed by a pair stops after "a": 1 + 2 is more than 2, so
            // the pair is dropped whole.
            if (units + 2 > maxUnits) break;
            units += 2;
            ++i;
            continue;
        }
        if (units + need > maxUnits) break;
        units += need;
    }
    return std::wstring(textView.substr(0, i));
}

std::string EncodeUtf16LE(std::wstring_view textView) {
    std::string out;
    out.reserve(textView.size() * 2);
    auto put = [&out](uint32_t unit) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wchar_t wc : textView) {
        uint32_t c = static_cast<uint32_t>(wc);
        // Only reachable with a 4-byte wchar_t. On UTF-16, surrogates, lone ones included, are
        // written unchanged as single units.
        if (c > 0xFFFF) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::wstring DecodeUtf16LE(std::string_view bytes) {
    std::wstring out;
    if constexpr (kWideIsUtf16) {  // little-endian everywhere this builds: the units are the bytes
        out.resize(bytes.size() / 2);
        // Any odd last byte is dropped by the division by two, and lone surrogates pass through
        // untouched.
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    out.resize(bytes.size() / 2);
    size_t length = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        if (unit < 0xD800 || unit > 0xDFFF) {
            out[length++] = static_cast<wchar_t>(unit);
            continue;
        }
        // A high surrogate needs four bytes in hand, its own two and a low surrogate's two, to
        // form a pair.
        if (IsHighSurrogate(unit) && i + 3 < bytes.size()) {
            uint32_t low = static_cast<uint8_t>(bytes[i + 2]) | (static_cast<uint8_t>(bytes[i + 3]) << 8);
            if (IsLowSurrogate(low)) {
                out[length++] = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone low surrogate, or a high one without a following low one, becomes U+FFFD, and
        // only its own two bytes are consumed.
        out[length++] = L'\xFFFD';
    }
    out.resize(length);
    return out;
}

std::string EncodeUtf8(std::wstring_view textView) {
    std::string out;
    out.reserve(textView.size());
    ForEachCodePoint(textView, [&out](uint32_t c) {
        // UTF-8 cannot carry surrogates, so lone ones from either platform become U+FFFD.
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // For example, U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    });
    return out;
}

namespace {

// Decodes one UTF-8 sequence at bytes[i]; returns its length, or 0 when it is not valid UTF-8.
size_t DecodeUtf8Sequence(std::string_view bytes, size_t i, uint32_t& cp) {
    // The lead byte fixes the length and its payload bits. min rejects overlong forms: C0 80
    // decodes to 0, which is below 0x80. Continuation bytes or bytes 0xF8 and above as a lead fail
    // at once.
    uint8_t b0 = static_cast<uint8_t>(bytes[i]);
    size_t len;
    uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid.
    if (i + len > bytes.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        uint8_t b = static_cast<uint8_t>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Code points beyond U+10FFFF and encoded surrogates are rejected, even when well formed.
    if (cp < min || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp)) return 0;
    return len;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    uint32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        size_t len = DecodeUtf8Sequence(bytes, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::wstring DecodeUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    uint32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        size_t len = DecodeUtf8Sequence(bytes, i, cp);
        if (len == 0) {
            // Only the bad lead byte is skipped, so a cut E2 82 yields two U+FFFD: one for E2,
            // then one for 82, which cannot lead.
            cp = 0xFFFD;
            len = 1;
        }
        AppendCodePoint(out, cp);
        i += len;
    }
    return out;
}

std::wstring DecodeWindows1252(std::string_view bytes) {
    // 0x80..0x9F; the five unassigned bytes map to the same C1 control code, as the system's table does.
    static constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        uint8_t b = static_cast<uint8_t>(ch);
        // Bytes below 0x80 and from 0xA0 up take their own value as the code point.
        out.push_back(static_cast<wchar_t>(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b));
    }
    return out;
}

// Folds to upper case. ASCII a..z and Latin-1 0xE0..0xFE (except 0xF7) drop 32, and 0xFF maps to
// 0x178. Anything outside these ranges is returned unchanged.
wchar_t FoldCase(wchar_t c) {
    uint32_t u = static_cast<uint32_t>(c);
    if (u >= 'a' && u <= 'z') return static_cast<wchar_t>(u - 32);
    if (u < 0x80) return c;
    if ((u >= 0xE0 && u <= 0xFE && u != 0xF7)) return static_cast<wchar_t>(u - 32);
    if (u == 0xFF) return static_cast<wchar_t>(0x178);
    if (u >= 0x100 && u <= 0x17F) {
        // Latin Extended-A pairs upper/lower at even/odd positions, except in 0x138..0x148 and 0x179..0x17E
        // where the pairs start at odd positions.
        bool oddPairs = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        // These code points have no partner in this simple scheme and stay as they are.
        if (u == 0x130 || u == 0x131 || u == 0x138 || u == 0x149 || u == 0x17F) return c;
        bool isLower = oddPairs ? (u % 2 == 0) : (u % 2 == 1);
        // For example, 0x101 (odd in an even-pair range) gives 0x100, 0x13A (even in an odd-pair
        // range) gives 0x139, and 0x100 stays.
        return isLower ? static_cast<wchar_t>(u - 1) : c;
    }
    return c;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
    // Lengths are compared in elements, and folding is one element for one, so no character ever
    // matches two.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

namespace {

bool MatchPlain(std::wstring_view name, std::wstring_view pattern) {
    // Iterative matcher with back-tracking to the last '*'.
    size_t n = 0, p = 0, starP = std::wstring_view::npos, starN = 0;
    // '?' matches any one element. On a mismatch after a '*', that star absorbs one more name
    // element and matching resumes just after it. For example, "ab.txt" against "*.txt" retries at
    // 'a' and 'b' until '.' lines up.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // Trailing stars match the empty rest. So an empty name matches only an empty or all-star
    // pattern.
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern) {
    if (MatchPlain(name, pattern)) return true;
    // For example, "readme" matches "readme.*" on this retry, and "*.*" becomes "*", which matches
    // every name.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*") {
        return MatchPlain(name, pattern.substr(0, pattern.size() - 2));
    }
    return false;
}

namespace {

int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'z') return c - L'a' + 10;
    if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
    // 99 fails every "< base" test, so any non-digit ends the number.
    return 99;
}

// The digits of a C-library number: the magnitude (saturated at limit) and whether a minus sign came first.
struct ParsedDigits {
    uint64_t magnitude = 0;
    bool negative = false;
};

ParsedDigits ParseDigits(std::wstring_view textValue, int base, uint64_t limit) {
    ParsedDigits parsed;
    size_t i = 0;
    while (i < textValue.size() && std::iswspace(static_cast<wint_t>(textValue[i]))) ++i;
    if (i < textValue.size() && (textValue[i] == L'+' || textValue[i] == L'-'))
        parsed.negative = textValue[i++] == L'-';
    // "0x" is skipped only when a hex digit follows. So "0xg" reads the 0 and stops at 'x', giving
    // 0.
    if (base == 16 && i + 2 < textValue.size() && textValue[i] == L'0' &&
        (textValue[i + 1] == L'x' || textValue[i + 1] == L'X') && DigitValue(textValue[i + 2]) < 16) {
        i += 2;
    }
    for (; i < textValue.size() && DigitValue(textValue[i]) < base; ++i) {
        parsed.magnitude =
            parsed.magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(textValue[i]));
        // Saturating keeps the magnitude small: a limit of at most 2^32, times base 36, plus 35,
        // stays far inside 64 bits.
        if (parsed.magnitude > limit) parsed.magnitude = limit;  // the C library saturates on overflow
    }
    return parsed;
}

}  // namespace

uint32_t ParseCLong32(std::wstring_view textValue, int base) {
    // The limit 2^31 lets "-2147483648" come out exact. "-99999999999" saturates to the same
    // value, giving 0x80000000.
    ParsedDigits probe = ParseDigits(textValue, base, 2147483648ULL);
    int64_t value = static_cast<int64_t>(probe.magnitude);
    // Positive values are clamped one lower: "3000000000" gives 0x7FFFFFFF.
    if (!probe.negative && value > 2147483647LL) value = 2147483647LL;
    return static_cast<uint32_t>(static_cast<int32_t>(probe.negative ? -value : value));
}

uint32_t ParseCULong32(std::wstring_view textValue, int base) {
    constexpr uint64_t kMax = 0xFFFFFFFFull;
    // A limit one past the maximum makes overflow detectable. It wins over the sign, so
    // "-5000000000" gives 4294967295, while "-5" gives 4294967291.
    ParsedDigits parsed = ParseDigits(textValue, base, kMax + 1);
    if (parsed.magnitude > kMax) return static_cast<uint32_t>(kMax);
    uint32_t value = static_cast<uint32_t>(parsed.magnitude);
    return parsed.negative ? 0u - value : value;
}

uint64_t ParseDecimal64(std::wstring_view textValue) {
    size_t i = 0;
    while (i < textValue.size() && std::iswspace(static_cast<wint_t>(textValue[i]))) ++i;
    uint64_t value = 0;
    for (; i < textValue.size() && textValue[i] >= L'0' && textValue[i] <= L'9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(textValue[i] - L'0');
        // This equals value * 10 + digit > UINT64_MAX without overflowing. For example,
        // 1844674407370955161 accepts a final 5 (exactly UINT64_MAX) but not a 6.
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

std::wstring Format(const wchar_t* format, ...) {
    std::wstring out(256, L'\0');
    for (;;) {
        va_list args;
        // The argument list is consumed by each attempt, so it is restarted every pass.
        va_start(args, format);
        int written = std::vswprintf(out.data(), out.size(), format, args);
        va_end(args);
        // vswprintf returns a negative value when the output does not fit, unlike vsnprintf, so
        // the true size is unknown and the buffer is grown instead.
        if (written >= 0 && static_cast<size_t>(written) < out.size()) {
            out.resize(static_cast<size_t>(written));
            return out;
        }
        if (out.size() >= (1u << 20)) {  // a broken format string; never grow without end
            out.clear();
            return out;
        }
        // Sizes 256, 1024, ... up to 1048576 elements are tried; after that last one, the result
        // is empty.
        out.resize(out.size() * 4);
    }
}

}  // namespace text
