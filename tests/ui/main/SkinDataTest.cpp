// The shipped skin and language data: the committed image sets against the program's table of images,
// and Tapforge.ini against the language table and the text keys the program reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "tests/TestSupport.h"
#include "ui/toolkit/Language.h"
#include "ui/main/SkinImageTable.h"

namespace {

// Both image sets are read from the source tree, one subfolder per set under this path.
const std::wstring kSkinFolder = std::wstring(TF_SOURCE_ROOT) + L"/resources/skin/";

// Width and height from a PNG's header chunk; 0 x 0 when the bytes are not a PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
    // A PNG opens with its eight-byte signature and then the IHDR chunk, whose length sits at 8
    // and type at 12, so the width and height are the big-endian words at 16 and 20. Fewer than 24
    // bytes cannot hold them.
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    // Each byte goes through uint8_t before shifting, so a byte of 0x80 or more does not
    // sign-extend into the higher bits.
    auto word = [&](size_t at) {
        return static_cast<int>((static_cast<uint8_t>(bytes[at]) << 24) | (static_cast<uint8_t>(bytes[at + 1]) << 16) |
                                (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

TEST(SkinData, EveryImageOfTheTableInBothSetsAtItsSize) {
    // Each set's expected sizes are the table's sizes scaled by that set's rate through
    // SkinImagePixels.
    for (const auto& [set, rate] : {std::pair{L"1920_1080", 1.0f}, std::pair{L"4K", 2.5f}}) {
        std::set<std::wstring> files;
        platform::DirectoryListing listing;
        ASSERT_TRUE(listing.Start(kSkinFolder + set + L"/*.png")) << set;
        platform::DirectoryEntry entry;
        while (listing.Next(entry)) files.insert(entry.name);
        // An equal count, together with the check below that each table name is present, leaves no
        // room for stray files when the table's names differ.
        EXPECT_EQ(files.size(), kSkinImageCount) << set;

        for (const SkinImageSize& image : kSkinImages) {
            std::wstring file = std::wstring(image.name) + L".png";
            EXPECT_EQ(files.count(file), 1u) << set << " " << file;
            auto size = PngSize(testing_support::ReadBytes(kSkinFolder + set + L"/" + file));
            EXPECT_EQ(size.first, SkinImagePixels(image.width, rate)) << set << " " << file;
            EXPECT_EQ(size.second, SkinImagePixels(image.height, rate)) << set << " " << file;
        }
    }
}

TEST(SkinData, ProgramIniHasEveryLanguageAndEveryText) {
    CIniFile ini;
    ASSERT_TRUE(ini.Load(std::wstring(TF_SOURCE_ROOT) + L"/resources/Tapforge.ini"));
    // The file must load as UTF-16LE; a file read in another encoding fails here even if its
    // entries are right.
    EXPECT_EQ(ini.LoadedEncoding(), CIniFile::Encoding::Utf16LE);

    const uint16_t ids[] = {0x0400, 0x0409, 0x0404, 0x0C04, 0x0804, 0x0401, 0x0407, 0x0C07, 0x0807, 0x040A, 0x080A,
                            0x0C0A, 0x040C, 0x080C, 0x0C0C, 0x0410, 0x0810, 0x0411, 0x0412, 0x0416, 0x0816, 0x0419};
    // Indexed by LanguageIndexForId. Only indices 1 to 12 are checked, and each must collect
    // exactly one section, so ids that share an index must also share their section.
    std::set<std::wstring> sectionOfIndex[13];
    for (uint16_t id : ids) {
        std::wstring section = ini.GetString(kLanguageSection, FormatLanguageId(id));
        EXPECT_TRUE(ini.HasSection(section)) << std::hex << id;
        EXPECT_LE(text::Utf16Length(section), kLanguageSectionUnits - 1);
        sectionOfIndex[LanguageIndexForId(id)].insert(section);
    }
    // One section per language index, twelve in all.
    std::set<std::wstring> sections;
    for (int index = 1; index <= 12; ++index) {
        EXPECT_EQ(sectionOfIndex[index].size(), 1u) << index;
        sections.insert(sectionOfIndex[index].begin(), sectionOfIndex[index].end());
    }
    // Twelve distinct names across the twelve indices means no two indices share a section.
    EXPECT_EQ(sections.size(), 12u);
    // The 0x409 entry must name the fallback section itself, the one the translated texts are
    // compared against below.
    EXPECT_EQ(ini.GetString(kLanguageSection, L"0x409"), kFallbackTextSection);

    const wchar_t* keys[] = {
        L"IDS_MACRO", L"IDS_APP", L"IDS_WEB", L"IDS_APPLY", L"IDS_SAVE", L"IDS_RESTORE", L"IDS_PROMPT_1",
        L"IDS_PROMPT_2", L"IDS_PROMPT_3", L"IDS_PROMPT_4", L"IDS_YES", L"IDS_NO", L"IDS_OK", L"IDS_PROGRESS",
        L"IDS_PORFILE", L"IDS_REC", L"IDS_STOP", L"IDS_DEL", L"IDS_INST", L"IDS_DELAY", L"IDS_FIXDELAY", L"IDS_TUTOR_1",
        L"IDS_TUTOR_2", L"IDS_TUTOR_3", L"IDS_TUTOR_4", L"IDS_WEB_DESC",
        // The failures the editor tells in its message box.
        L"IDS_APPLY_FAIL_1", L"IDS_APPLY_FAIL_2", L"IDS_APPLY_FAIL_3", L"IDS_APPLY_FAIL_4", L"IDS_SAVE_FAIL",
        L"IDS_SAVE_LIST_FAIL", L"IDS_RECORD_FAIL", L"IDS_IMPORT_FAIL", L"IDS_IMPORT_REFUSED_1", L"IDS_IMPORT_REFUSED_2",
        L"IDS_IMPORT_REFUSED_3", L"IDS_IMPORT_REFUSED_4", L"IDS_EXPORT_FAIL"};
    for (const std::wstring& section : sections) {
        // The key count must equal the list's length, so with every listed key present a section
        // holds no extra keys.
        EXPECT_EQ(ini.KeyNames(section).size(), std::size(keys)) << section;
        for (const wchar_t* key : keys) {
            std::wstring value = ini.GetString(section, key, L"", kLanguageTextUnits);
            EXPECT_FALSE(value.empty()) << section << " " << key;
            const std::wstring name(key);
            // Outside the fallback section, IDS_SAVE and every failure and refusal text must
            // differ from the fallback's, while other texts may match it.
            if (section != kFallbackTextSection && (name == L"IDS_SAVE" || name.find(L"_FAIL") != std::wstring::npos ||
                                                    name.find(L"_REFUSED_") != std::wstring::npos)) {
                EXPECT_NE(value, ini.GetString(kFallbackTextSection, key)) << section << " is not translated";
            }
        }
    }
}

}  // namespace
