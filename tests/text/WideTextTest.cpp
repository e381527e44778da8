/*
 * Checks the wide-string helpers against fixed expectations: UTF-16 counting, cutting and encoding
 * that keep surrogate pairs whole, telling UTF-8 from Windows-1252, case-insensitive names and
 * wildcards, C-library number parsing pinned to 32 bits, and formatting with %ls. FromCodePoints
 * builds the inputs, so each test runs unchanged whether wchar_t holds two or four bytes.
 */
#include <gtest/gtest.h>

#include "text/WideText.h"

namespace {

std::wstring FromCodePoints(std::initializer_list<uint32_t> points) {
    std::wstring out;
    for (uint32_t cp : points) {
        // With a two-byte wchar_t, a code point above 0xFFFF becomes a surrogate pair. For
        // 0x1F600, 0x1F600 - 0x10000 = 0xF600; its top ten bits 0x3D give 0xD83D and its low ten
        // bits 0x200 give 0xDE00.
        if (sizeof(wchar_t) == 2 && cp > 0xFFFF) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            // Otherwise each code point is one element, so the same inputs also serve a four-byte
            // wchar_t.
            out.push_back(static_cast<wchar_t>(cp));
        }
    }
    return out;
}

TEST(WideText, CountsAndCutsUtf16UnitsWithoutSplittingSurrogatePairs) {
    std::wstring mixed = FromCodePoints({'a', 0x1F600, 'b'});  // a, an emoji (two units), b
    // The count is four whatever the size of wchar_t: one unit each for 'a' and 'b', and two for
    // the emoji.
    EXPECT_EQ(text::Utf16Length(mixed), 4u);
    EXPECT_EQ(text::CutToUtf16Units(mixed, 2), L"a");  // the pair does not fit in two units after 'a'
    EXPECT_EQ(text::CutToUtf16Units(mixed, 3), FromCodePoints({'a', 0x1F600}));
    EXPECT_EQ(text::CutToUtf16Units(mixed, 100), mixed);
}

TEST(WideText, Utf16LERoundTripKeepsSupplementaryCharacters) {
    std::wstring sample = FromCodePoints({'P', 0xE9, 0x65E5, 0x1F600});
    std::string bytes = text::EncodeUtf16LE(sample);
    // Ten bytes: two each for P, é and the ideograph, and four for the emoji's pair.
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("P\0", 2));
    // The pair is 0xD83D 0xDE00, with each unit written low byte first.
    EXPECT_EQ(bytes.substr(6), std::string("\x3D\xD8\x00\xDE", 4));
    EXPECT_EQ(text::DecodeUtf16LE(bytes), sample);
}

TEST(WideText, EightBitDecodingTellsUtf8FromWindows1252) {
    EXPECT_TRUE(text::IsValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(text::IsValidUtf8("caf\xE9"));       // a lone Latin-1 byte
    EXPECT_FALSE(text::IsValidUtf8("\xC0\xAF"));      // an overlong form
    EXPECT_FALSE(text::IsValidUtf8("\xED\xA0\x80"));  // an encoded surrogate
    EXPECT_EQ(text::DecodeUtf8("caf\xC3\xA9"), L"caf\u00E9");
    // 0x80 and 0x9F fall where Windows-1252 differs from Latin-1, so they decode to the euro sign
    // and Y with diaeresis; 0xE9 stays é.
    EXPECT_EQ(text::DecodeWindows1252("\x80\xE9\x9F"), L"\u20AC\u00E9\u0178");
}

TEST(WideText, CaseInsensitiveNamesAndWildcards) {
    EXPECT_TRUE(text::EqualsIgnoreCase(L"Profile.INI", L"profile.ini"));
    EXPECT_TRUE(text::EqualsIgnoreCase(L"\u00C9t\u00E9", L"\u00E9T\u00C9"));
    EXPECT_FALSE(text::EqualsIgnoreCase(L"apply", L"apply2"));

    struct Case {
        const wchar_t* name;
        const wchar_t* pattern;
        bool matches;
    };
    // A '*' also matches an empty run, and '*.*' matches names with no dot, such as README and
    // profile. Matching ignores case, as FAVICON1.ico shows.
    const Case cases[] = {
        {L"Profile-20240101.ini", L"profile*.*", true},
        {L"profile", L"profile*.*", true},
        {L"favicon.ini", L"profile*.*", false},
        {L"README", L"*.*", true},
        {L".", L"*.*", true},
        {L"a.b.c", L"*.c", true},
        {L"ab", L"a?", true},
        {L"abc", L"a?", false},
        {L"FAVICON1.ico", L"favicon*.*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::MatchesWildcard(c.name, c.pattern), c.matches)
            << text::EncodeUtf8(c.name) << " vs " << text::EncodeUtf8(c.pattern);
    }
}

TEST(WideText, NumbersAreReadLikeTheCLibrary) {
    struct Case {
        const wchar_t* text;
        int base;
        uint32_t asLong;   // wcstol with a 32-bit long, as its bit pattern
        uint32_t asULong;  // wcstoul with a 32-bit unsigned long
    };
    // Reading stops at the first character that is not a digit of the base, so '0x1F' in base 10
    // reads 0 and '0xz' in base 16 reads only the 0. Overflow gives the type's limit. wcstoul
    // negates after reading, so '-1' gives 4294967295 and '-2147483649' gives 4294967296 -
    // 2147483649 = 2147483647.
    const Case cases[] = {
        {L"  42", 10, 42, 42},
        {L"+42", 10, 42, 42},
        {L"0x1F", 10, 0, 0},
        {L"0x1F", 16, 0x1F, 0x1F},
        {L"1fz", 16, 0x1F, 0x1F},
        {L"0xz", 16, 0, 0},
        {L"", 10, 0, 0},
        {L"abc", 10, 0, 0},
        {L"-2147483649", 10, 0x80000000u, 2147483647u},
        {L"ffffffffff", 16, 0x7FFFFFFFu, 0xFFFFFFFFu},
        {L"3000000000", 10, 2147483647u, 3000000000u},  // a tick count after 35 days
        {L"4294967295", 10, 2147483647u, 4294967295u},
        {L"4294967296", 10, 2147483647u, 4294967295u},
        {L"-1", 10, 0xFFFFFFFFu, 4294967295u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::ParseCLong32(c.text, c.base), c.asLong) << text::EncodeUtf8(c.text);
        EXPECT_EQ(text::ParseCULong32(c.text, c.base), c.asULong) << text::EncodeUtf8(c.text);
    }
}

TEST(WideText, FormatUsesWideStringsOnEveryPlatform) {
    // %ls takes a wide string on every platform, and %.8X pads to eight hex digits, so 0xABC
    // becomes 00000ABC.
    EXPECT_EQ(text::Format(L"(%ls%ls) %d 0x%.8X", L"C:\\a.exe", L" /apply 2", -5, 0xABCu),
              L"(C:\\a.exe /apply 2) -5 0x00000ABC");
    std::wstring longText(5000, L'x');
    // 5000 characters plus the '!' give 5001, so a long result comes back whole.
    EXPECT_EQ(text::Format(L"%ls!", longText.c_str()).size(), 5001u);
}

}  // namespace
