// The skin images built into Tapforge.exe, read the way the program reads them (resource type = set name,
// GDI+ decoding from a resource stream), and the shipped Tapforge.ini read through the system's own INI
// functions and through ReadLanguageText.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "tests/ui/UiGlobalsGuard.h"
#include "ui/toolkit/Language.h"
#include "ui/main/SkinImageTable.h"
#include "ui/toolkit/win32/SkinImages.h"

namespace {

// Tapforge.exe mapped as a data file: its resources without running any of its code.
class TapforgeResources {
public:
    TapforgeResources()
        : m_module(::LoadLibraryExW(testing_support::ProgramBesideTests(L"Tapforge").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE)) {}
    ~TapforgeResources() {
        if (m_module) ::FreeLibrary(m_module);
    }
    TapforgeResources(const TapforgeResources&) = delete;
    TapforgeResources& operator=(const TapforgeResources&) = delete;
    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module;
};

// Width and height from the PNG header of a resource; 0 x 0 when it is missing or not a PNG.
std::pair<int, int> ResourcePngSize(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC resource = ::FindResourceW(module, name, type);
    if (!resource) return {0, 0};
    DWORD size = ::SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    const auto* bytes = static_cast<const unsigned char*>(loaded ? ::LockResource(loaded) : nullptr);
    if (!bytes || size < 24 || bytes[0] != 0x89 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return {0, 0};
    auto word = [&](int at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    return {word(16), word(20)};
}

TEST(SkinResources, EveryImageInBothSetsAtItsSize) {
    TapforgeResources program;
    ASSERT_NE(program.Get(), nullptr) << ::GetLastError();
    for (const auto& [type, rate] : {std::pair{L"1920_1080", 1.0f}, std::pair{L"4K", 2.5f}}) {
        for (const SkinImageSize& image : kSkinImages) {
            auto size = ResourcePngSize(program.Get(), image.name, type);
            EXPECT_EQ(size.first, SkinImagePixels(image.width, rate)) << type << " " << image.name;
            EXPECT_EQ(size.second, SkinImagePixels(image.height, rate)) << type << " " << image.name;
        }
    }
}

class SkinImageLoadTest : public ::testing::Test {
protected:
    CGdiplusSession m_gdiplus;
    TapforgeResources m_program;
};

TEST_F(SkinImageLoadTest, DecodesFromTheResourceStreamWithTheSetNameInAnyCase) {
    ASSERT_TRUE(m_gdiplus.IsRunning());
    std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImage(m_program.Get(), L"MAIN_BG", L"4k");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 2750u);
    EXPECT_EQ(image->GetHeight(), 1548u);
    // The picture is drawn: its centre is opaque.
    Gdiplus::Color centre;
    ASSERT_EQ(image->GetPixel(1375, 774, &centre), Gdiplus::Ok);
    EXPECT_EQ(centre.GetA(), 255);

    EXPECT_FALSE(LoadSkinImage(m_program.Get(), L"NO_SUCH_IMAGE", L"1920_1080"));
    EXPECT_FALSE(LoadSkinImage(m_program.Get(), L"MAIN_BG", L"1280_720"));
}

TEST_F(SkinImageLoadTest, ScalesIntoAMemoryDCByTheDpiRate) {
    struct Case {
        const wchar_t* name;
        float rate;
        int width, height;
    };
    const Case cases[] = {
        {L"CLOSE_NORMAL", 1.0f, 25, 25},
        {L"CLOSE_NORMAL", 1.25f, 31, 31},  // 31.25 rounded
        {L"BTN_NORMAL", 1.5f, 270, 75},
        {L"MOVE_LINE", 1.25f, 569, 3},  // 568.75 and 2.5 rounded half up
    };
    for (const Case& c : cases) {
        CBitmapDC picture;
        ASSERT_TRUE(LoadSkinImageToDC(m_program.Get(), c.name, L"1920_1080", c.rate, picture)) << c.name;
        EXPECT_EQ(picture.Width(), c.width) << c.name << " " << c.rate;
        EXPECT_EQ(picture.Height(), c.height) << c.name << " " << c.rate;
        BITMAP bitmap{};
        ASSERT_TRUE(::GetObjectW(::GetCurrentObject(picture.Dc(), OBJ_BITMAP), sizeof(bitmap), &bitmap));
        EXPECT_EQ(bitmap.bmWidth, c.width);
        EXPECT_EQ(bitmap.bmHeight, c.height);
        EXPECT_EQ(bitmap.bmBitsPixel, 32);
    }

    // A failed load leaves the owner empty, with the picture it held before given back.
    CBitmapDC picture;
    ASSERT_TRUE(LoadSkinImageToDC(m_program.Get(), L"CLOSE_NORMAL", L"1920_1080", 1.0f, picture));
    EXPECT_FALSE(LoadSkinImageToDC(m_program.Get(), L"NO_SUCH_IMAGE", L"1920_1080", 1.0f, picture));
    EXPECT_FALSE(picture);
    EXPECT_EQ(picture.Width(), 0);
}

TEST_F(SkinImageLoadTest, ScaleImageCoversTheWholeTarget) {
    std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImage(m_program.Get(), L"MAIN_BG", L"1920_1080");
    ASSERT_TRUE(image);
    std::unique_ptr<Gdiplus::Bitmap> same = ScaleImage(image.get(), 1100, 619);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->GetWidth(), 1100u);

    std::unique_ptr<Gdiplus::Bitmap> larger = ScaleImage(image.get(), 1375, 774);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->GetWidth(), 1375u);
    EXPECT_EQ(larger->GetHeight(), 774u);
    // The opaque background reaches the right and bottom edges of the copy: the source is drawn one pixel
    // larger than the target.
    Gdiplus::Color right, bottom;
    ASSERT_EQ(larger->GetPixel(1374, 387, &right), Gdiplus::Ok);
    ASSERT_EQ(larger->GetPixel(687, 773, &bottom), Gdiplus::Ok);
    EXPECT_GT(right.GetA(), 250);
    EXPECT_GT(bottom.GetA(), 250);
    EXPECT_FALSE(ScaleImage(image.get(), 0, 10));
}

// The shipped INI beside Tapforge.exe, read by the system's INI functions and by ReadLanguageText.
TEST(ProgramIni, SystemAndEngineReadTheShippedTexts) {
    std::wstring iniPath = ProgramIniPathFor(testing_support::ProgramBesideTests(L"Tapforge"));
    wchar_t section[32] = {};
    ::GetPrivateProfileStringW(L"Language", L"0x411", L"", section, 32, iniPath.c_str());
    EXPECT_STREQ(section, L"Japanese");

    UiGlobalsGuard guard;
    g_tszINIPath = iniPath;
    for (const wchar_t* langId : {L"0x409", L"0x411", L"0x401", L"0x419", L"0xC04"}) {
        g_tszLangID = langId;
        for (const wchar_t* key : {L"IDS_YES", L"IDS_TUTOR_1", L"IDS_WEB_DESC"}) {
            std::wstring ours;
            ASSERT_TRUE(ReadLanguageText(key, &ours, kLanguageTextUnits)) << langId << " " << key;
            wchar_t name[32] = {};
            wchar_t theirs[1024] = {};
            ::GetPrivateProfileStringW(L"Language", langId, L"", name, 32, iniPath.c_str());
            ::GetPrivateProfileStringW(name, key, L"", theirs, 1024, iniPath.c_str());
            EXPECT_EQ(ours, theirs) << langId << " " << key;
        }
    }
}

}  // namespace
