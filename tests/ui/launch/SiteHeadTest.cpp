// Character-set names, title clean-up, image types and address rules of the website fetcher and editor.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ui/launch/SiteHead.h"

using namespace launch;

namespace {

TEST(CharsetLookup, NamesAndPrefixes) {
    // Names match ignoring case, and both spellings of Shift_JIS are known. In these cases a
    // windows-, cp, dos- or IBM prefix followed by digits gives those digits as the code page. A
    // bare prefix, windows-9999999, a trailing space or an unknown name such as latin1 gives 0.
    struct Case {
        const wchar_t* name;
        uint32_t codePage;
    } cases[] = {
        {L"utf-8", 65001},
        {L"UTF-8", 65001},
        {L"utf-7", 65000},
        {L"utf-16", 1200},
        {L"utf-32", 12000},
        {L"Big5", 950},
        {L"shift-jis", 932},
        {L"Shift_JIS", 932},
        {L"EUC-JP", 20932},
        {L"gb2312", 936},
        {L"GBK", 936},
        {L"gb18030", 54936},
        {L"koi8-r", 20866},
        {L"KOI8-U", 21866},
        {L"iso-2022-jp", 50220},
        {L"ISO-8859-1", 28591},
        {L"iso-8859-15", 28605},
        {L"windows-1251", 1251},
        {L"Windows-1252", 1252},
        {L"cp866", 866},
        {L"dos-862", 862},
        {L"asmo-708", 708},
        {L"IBM437", 437},
        {L"latin1", 0},
        {L"windows-", 0},
        {L"cp", 0},
        {L"", 0},
        {L"windows-9999999", 0},
        {L"utf-8 ", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LookupCharset(c.name), c.codePage) << c.name;
}

TEST(CharsetLookup, GivesTheSameAnswersFromManyThreadsAtOnce) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Eight threads each make 2000 lookups at once, of windows-1250 to windows-1258 and gbk.
        // Any answer that differs from the expected code page is counted.
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::wstring name = L"windows-" + std::to_wstring(1250 + (i + t) % 9);
                if (LookupCharset(name) != static_cast<uint32_t>(1250 + (i + t) % 9)) ++wrong;
                if (LookupCharset(L"gbk") != 936) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(CharsetLookup, ContentTypeNamesItsCharacterSet) {
    // The charset parameter is found ignoring its case, its quotes are dropped and it ends at the
    // next ";". Without one the call returns false and the name stays empty.
    struct Case {
        const wchar_t* type;
        bool has;
        const wchar_t* charset;
    } cases[] = {
        {L"text/html; charset=UTF-8", true, L"UTF-8"},
        {L"text/html;Charset=\"windows-1251\"", true, L"windows-1251"},
        {L"text/html; charset=gbk; format=flowed", true, L"gbk"},
        {L"text/html", false, L""},
    };
    for (const Case& c : cases) {
        std::wstring charset;
        EXPECT_EQ(CharsetOfContentType(c.type, charset), c.has) << c.type;
        EXPECT_EQ(charset, c.charset) << c.type;
    }
}

TEST(TitleText, ReferencesAndCleanUp) {
    // Invalid decimal references stay as written and the scan goes on: zero, a surrogate, one past
    // U+10FFFF and one too long, so "&#66;" after them still becomes B. "&amp;lt;" ends as "<", so
    // the text a reference produces is read again. Control characters are removed rather than
    // turned into spaces, runs of spaces become one and both ends are trimmed, including spaces
    // made from "&#32;".
    struct Case {
        const wchar_t* raw;
        const wchar_t* shown;
    } cases[] = {
        {L"  One &amp; two  ", L"One & two"},
        {L"A&#65;&#x42;&#67;", L"AA&#x42;&#67;"},  // the scan stops at a reference that is not decimal
        {L"&#0;&#55296;&#1114112;&#99999999999;x&#66;", L"&#0;&#55296;&#1114112;&#99999999999;xB"},
        {L"&lt;b&gt; &quot;q&quot; &apos;s&apos;", L"<b> \"q\" 's'"},
        {L"&amp;lt;", L"<"},
        {L"tab\there\r\nnew  \x01 line", L"tabherenew line"},
        {L"&#32;&#32;x", L"x"},
        {L"&#", L"&#"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanUpTitle(ReplaceTitleEntities(c.raw)), c.shown) << c.raw;
    const std::wstring emoji = ReplaceTitleEntities(L"&#128512;");
    // 128512 is U+1F600, written as a surrogate pair where wchar_t has two bytes.
    const std::wstring expected =
        sizeof(wchar_t) == 2 ? std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)} : std::wstring(1, wchar_t(0x1F600));
    EXPECT_EQ(emoji, expected);
}

TEST(ImageType, FromTheFirstBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        const wchar_t* extension;
    } cases[] = {
        {{0x00, 0x00, 0x01, 0x00, 0x01, 0x00}, L".ico"},
        {{0x42, 0x4D, 0x36}, L".bmp"},
        {{0x47, 0x49, 0x46, 0x38, 0x39, 0x61}, L".gif"},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, L".png"},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A}, L""},  // cut short
        {{0xFF, 0xD8, 0xFF, 0xE0}, L".jpg"},
        {{0xFF, 0xD8, 0xFF, 0xDB}, L".jpg"},
        {{'<', 'h', 't', 'm', 'l', '>'}, L""},
        {{}, L""},
    };
    // A PNG signature one byte short gives no extension, as do text and an empty buffer.
    for (const Case& c : cases) EXPECT_EQ(ImageExtension(c.bytes.data(), c.bytes.size()), c.extension);
}

TEST(Addresses, TheUrlBoxCompletesWhatWasTyped) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* kept;
    } cases[] = {
        {L"example.test", L"http://example.test"},
        {L"http://a.test", L"http://a.test"},
        {L"HTTPS://A.test", L"HTTPS://A.test"},
        {L"HTTP://a.test", L"http://HTTP://a.test"},
        {L"http://", L"http://"},
        {L"ftp://a.test", L"http://ftp://a.test"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(CompleteTypedAddress(c.typed), c.kept) << c.typed;
}

TEST(Addresses, OnlyHttpAndHttpsAreFetched) {
    struct Case {
        const wchar_t* address;
        bool web;
    } cases[] = {
        {L"http://a.test/x.ico", true}, {L"HTTPS://a.test", true},          {L"http://", false},
        {L"file:///c:/x.ico", false},   {L"data:image/png;base64,", false}, {L"javascript:alert(1)", false},
        {L"ftp://a.test/x.ico", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

}  // namespace
