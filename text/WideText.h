// Wide-text helpers shared by the core: UTF-16 unit counting and cutting (wchar_t is UTF-16 on Windows and
// UTF-32 on Linux, while every length limit of the system counts UTF-16 units), encodings of file bytes,
// case-insensitive comparison, and printf-style formatting into a std::wstring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Number of UTF-16 code units the text takes.
size_t Utf16Length(std::wstring_view text);

// The longest prefix of text that takes at most maxUnits UTF-16 units, never splitting a surrogate pair.
std::wstring CutToUtf16Units(std::wstring_view text, size_t maxUnits);

// UTF-16LE bytes of the text, without a byte-order mark.
std::string EncodeUtf16LE(std::wstring_view text);
// Decodes UTF-16LE bytes (an odd last byte is ignored; unpaired surrogates are kept as they are on Windows
// and replaced by U+FFFD on Linux).
std::wstring DecodeUtf16LE(std::string_view bytes);

std::string EncodeUtf8(std::wstring_view text);
// True when bytes are valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);
std::wstring DecodeUtf8(std::string_view bytes);
std::wstring DecodeWindows1252(std::string_view bytes);

// Case-insensitive comparison for names (sections, keys, switches, file names): simple per-character case
// folding of the Basic Latin, Latin-1 and Latin Extended-A letters, like the system's ordinal ignore-case
// comparison does for the texts this system stores.
wchar_t FoldCase(wchar_t c);
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);

// Windows wildcard matching of a file name: '*' any run, '?' one character, no regard to case; a pattern
// ending in ".*" also matches names the pattern without that ending matches ("*.*" matches everything).
bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern);

// Reads a number the way the C library's wcstol does with a 32-bit long: leading blanks, an optional sign,
// for base 16 an optional "0x", then digits; 0 when there are none; clamped to the 32-bit range. The
// result is the long's bit pattern as an unsigned value.
uint32_t ParseCLong32(std::wstring_view textValue, int base);
// The same for wcstoul with a 32-bit unsigned long: no digits give 0, values above 4294967295 give
// 4294967295, and a minus sign negates the value modulo 2^32.
uint32_t ParseCULong32(std::wstring_view textValue, int base);
// An unsigned decimal number of up to 64 bits: leading blanks, then digits; no digits (or a sign) give 0,
// values above the 64-bit range give the largest value.
uint64_t ParseDecimal64(std::wstring_view textValue);

// printf-style formatting; use %ls for wide strings (portable between Windows and Linux).
std::wstring Format(const wchar_t* format, ...);

}  // namespace text
