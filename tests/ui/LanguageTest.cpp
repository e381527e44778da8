/*
 * Checks how a program INI beside the executable supplies interface texts by language. Numeric ids
 * map to a language index, a typeface and a reading direction, and GetLanguageIndex caches its
 * index in g_nLanguageIndex. ReadLanguageText looks the id in g_tszLangID up in the [Language]
 * section to find the section holding the texts. It falls back to the section of id 0x409 and then
 * to the English section, and cuts each text to the caller's buffer. The fixture writes a UTF-16
 * INI and points g_tszINIPath at it before any read.
 */
#include <gtest/gtest.h>

#include "text/WideText.h"
#include "tests/TestSupport.h"
#include "tests/ui/UiGlobalsGuard.h"
#include "ui/toolkit/Language.h"

namespace {

using testing_support::LogCapture;
using testing_support::ScratchFolder;

// Ids absent from the table map to index 1, including unlisted variants such as 0x1004 and 0x0801.
TEST(Language, IndexTable) {
    struct Case {
        uint16_t id;
        int index;
    };
    const Case cases[] = {
        {0x0400, 1}, {0x0409, 1}, {0x0809, 1},  {0x0413, 1},  {0x0000, 1},  {0xFFFF, 1},  {0x0404, 2}, {0x0C04, 2},
        {0x0804, 3}, {0x1004, 1}, {0x0401, 4},  {0x0801, 1},  {0x0407, 5},  {0x0C07, 5},  {0x0807, 5}, {0x1007, 1},
        {0x040A, 6}, {0x080A, 6}, {0x0C0A, 6},  {0x040C, 7},  {0x080C, 7},  {0x0C0C, 7},  {0x100C, 1}, {0x0410, 8},
        {0x0810, 8}, {0x0411, 9}, {0x0412, 10}, {0x0416, 11}, {0x0816, 11}, {0x0419, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageIndexForId(c.id), c.index) << std::hex << c.id;
}

// A non-zero override wins, keeping only its low 16 bits. The text form is 0x with upper-case hex
// digits and no leading zeros.
TEST(Language, IdOverrideTextAndTypeface) {
    EXPECT_EQ(EffectiveLanguageId(0x411, 0x409), 0x411);    // /langid 411 is hexadecimal
    EXPECT_EQ(EffectiveLanguageId(0x10419, 0x409), 0x419);  // only the low 16 bits
    EXPECT_EQ(EffectiveLanguageId(0, 0x0C04), 0x0C04);      // no switch: the user's language
    EXPECT_EQ(FormatLanguageId(0x409), L"0x409");
    EXPECT_EQ(FormatLanguageId(0x0C04), L"0xC04");
    EXPECT_EQ(FormatLanguageId(0x0401), L"0x401");

    EXPECT_STREQ(TypefaceForLanguageIndex(9), L"Meiryo");
    for (int index : {1, 2, 3, 4, 10, 12}) EXPECT_STREQ(TypefaceForLanguageIndex(index), L"Segoe UI") << index;
    EXPECT_TRUE(IsRightToLeftLanguageIndex(4));
    EXPECT_FALSE(IsRightToLeftLanguageIndex(1));
}

// The index is computed only when the cached value is 0 or out of range, as 13 is, so a later
// different override is ignored while the cache holds.
TEST(Language, IndexIsComputedOnceFromTheOverride) {
    UiGlobalsGuard guard;
    g_nLanguageIndex = 0;
    EXPECT_EQ(GetLanguageIndex(0x411), 9);
    EXPECT_EQ(g_nLanguageIndex, 9);
    EXPECT_EQ(GetLanguageIndex(0x419), 9);  // kept once computed
    g_nLanguageIndex = 13;                  // out of range: computed again
    EXPECT_EQ(GetLanguageIndex(0x419), 12);
}

// The extension is replaced by .ini, and a name without one gets .ini appended.
TEST(Language, ProgramIniBesideTheExecutable) {
    EXPECT_EQ(ProgramIniPathFor(L"C:\\Program Files\\Tapforge\\Tapforge.exe"),
              L"C:\\Program Files\\Tapforge\\Tapforge.ini");
    EXPECT_EQ(ProgramIniPathFor(L"/opt/tapforge/Tapforge"), L"/opt/tapforge/Tapforge.ini");
}

// A program INI with a Japanese section that lacks one key, and an English fallback.
class LanguageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring ini =
            L"\xFEFF[Language]\r\n0x409=English\r\n0x411=Japanese\r\n0x419=\r\n"
            L"[Japanese]\r\nIDS_YES=\x306F\x3044\r\nIDS_EMPTY=\r\n"
            L"[English]\r\nIDS_YES=Yes\r\nIDS_NO=No\r\nIDS_LONG=" +
            std::wstring(1500, L'x') + L"\r\n";
        testing_support::WriteBytes(m_folder / L"Tapforge.ini", text::EncodeUtf16LE(ini));
        g_tszINIPath = m_folder / L"Tapforge.ini";
    }
    // The text starts as "unchanged" so each case can tell whether the read wrote to it.
    std::wstring Read(const wchar_t* langId, const wchar_t* key, bool* found, size_t units = kLabelUnits) {
        g_tszLangID = langId;
        std::wstring text = L"unchanged";
        *found = ReadLanguageText(key, &text, units);
        return text;
    }

    UiGlobalsGuard m_guard;
    ScratchFolder m_folder;
};

// An unlisted id, or one listed with an empty section name, uses the section of 0x409. A key that
// is empty in the chosen section and absent in English counts as not found and leaves the text
// untouched.
TEST_F(LanguageTextTest, FallsBackToTheEnglishIdThenToTheEnglishSection) {
    struct Case {
        const wchar_t* langId;
        const wchar_t* key;
        bool found;
        std::wstring text;
    };
    const Case cases[] = {
        {L"0x411", L"IDS_YES", true, L"\x306F\x3044"},
        {L"0x411", L"ids_yes", true, L"\x306F\x3044"},  // keys compare without regard to case
        {L"0x411", L"IDS_NO", true, L"No"},             // missing in Japanese: English
        {L"0x411", L"IDS_EMPTY", false, L"unchanged"},  // empty in Japanese, absent in English
        {L"0x804", L"IDS_YES", true, L"Yes"},           // id not listed: the section of 0x409
        {L"0x419", L"IDS_YES", true, L"Yes"},           // listed with an empty section name: 0x409
        {L"0x409", L"IDS_MISSING", false, L"unchanged"},
    };
    for (const Case& c : cases) {
        bool found = false;
        std::wstring text = Read(c.langId, c.key, &found);
        EXPECT_EQ(found, c.found) << c.langId << " " << c.key;
        EXPECT_EQ(text, c.text) << c.langId << " " << c.key;
    }
}

// A text is at most units - 1 and at most 1023 units long. So 2000 still gives 1023, the default
// kLabelUnits gives 259, and 2 keeps a single letter.
TEST_F(LanguageTextTest, TextsAreCutToTheirBuffers) {
    bool found = false;
    EXPECT_EQ(Read(L"0x409", L"IDS_LONG", &found, 2000), std::wstring(1023, L'x'));
    EXPECT_TRUE(found);
    EXPECT_EQ(Read(L"0x409", L"IDS_LONG", &found), std::wstring(259, L'x'));
    EXPECT_EQ(Read(L"0x409", L"IDS_YES", &found, 2), L"Y");
}

// A given fallback replaces a missing or empty text without logging. Only with neither text nor
// fallback is the key logged under the caller's place.
TEST_F(LanguageTextTest, TextOrFallbackWithTheMissingOneLoggedUnderTheCallersPlace) {
    g_tszLangID = L"0x411";
    LogCapture log;
    EXPECT_EQ(LanguageText(L"IDS_YES", L"fallback", L"CMacroWnd"), L"\x306F\x3044");
    EXPECT_EQ(LanguageText(L"IDS_LONG"), std::wstring(1023, L'x'));  // the longer of the two buffers
    EXPECT_EQ(LanguageText(L"IDS_EMPTY", L"Profiles"), L"Profiles");
    EXPECT_FALSE(log.Contains(L"no text for"));

    EXPECT_EQ(LanguageText(L"IDS_MISSING", {}, L"CMacroWnd"), L"");
    EXPECT_TRUE(log.Contains(L"[Tapforge]CMacroWnd -> no text for IDS_MISSING"));
}

// A null destination, an empty or missing INI path, and a file without a [Language] section each
// give false and leave the text as it was.
TEST_F(LanguageTextTest, NothingWithoutDestinationPathFileOrLanguageSection) {
    g_tszLangID = L"0x409";
    EXPECT_FALSE(ReadLanguageText(L"IDS_YES", nullptr));

    std::wstring text = L"unchanged";
    g_tszINIPath.clear();
    EXPECT_FALSE(ReadLanguageText(L"IDS_YES", &text));
    g_tszINIPath = m_folder / L"Missing.ini";
    EXPECT_FALSE(ReadLanguageText(L"IDS_YES", &text));
    testing_support::WriteBytes(m_folder / L"NoLanguage.ini", "[English]\r\nIDS_YES=Yes\r\n");
    g_tszINIPath = m_folder / L"NoLanguage.ini";
    EXPECT_FALSE(ReadLanguageText(L"IDS_YES", &text));
    EXPECT_EQ(text, L"unchanged");
}

}  // namespace
