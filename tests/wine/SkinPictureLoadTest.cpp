// The skin pictures of Tapforge.exe as the windows get them: the program's own PNG decoder gives every
// shipped picture pixel for pixel as GDI+ decodes it (as a DC, premultiplied as AlphaBlend wants, and as a
// GDI+ image), and the start-up
// preload hands each caller its own copy, fails a missing picture as a plain load does, and ends its worker.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "WineTestSupport.h"
#include "ui/toolkit/PngDecode.h"
#include "ui/toolkit/win32/SkinImages.h"

namespace {

class SkinPictureLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_skin = wine_support::LoadProgramResources();
        ASSERT_TRUE(m_skin) << "Tapforge.exe is built beside the tests";
    }
    void TearDown() override {
        EndSkinPreload();
        if (m_skin) ::FreeLibrary(m_skin);
    }

    std::vector<std::wstring> Names(const wchar_t* set) const {
        std::vector<std::wstring> names;
        ::EnumResourceNamesW(
            m_skin, set,
            [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR parameter) -> BOOL {
                if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::wstring>*>(parameter)->push_back(name);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&names));
        return names;
    }

    // GDI+'s own decoding of the picture's resource.
    std::unique_ptr<Gdiplus::Bitmap> GdiplusDecode(const wchar_t* name, const wchar_t* set) const {
        HRSRC resource = ::FindResourceW(m_skin, name, set);
        HGLOBAL loaded = resource ? ::LoadResource(m_skin, resource) : nullptr;
        const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
        const DWORD size = resource ? ::SizeofResource(m_skin, resource) : 0;
        IStream* stream = nullptr;
        if (!bytes || FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return nullptr;
        ULONG written = 0;
        std::unique_ptr<Gdiplus::Bitmap> image;
        if (SUCCEEDED(stream->Write(bytes, size, &written)) && written == size) {
            image.reset(Gdiplus::Bitmap::FromStream(stream));
        }
        stream->Release();
        if (image && image->GetLastStatus() != Gdiplus::Ok) image.reset();
        return image;
    }

    // A GDI+ image's pixels, premultiplied (as they are when the image holds them so), bottom row first.
    static std::vector<uint32_t> GdiplusPixels(Gdiplus::Bitmap& image) {
        const int width = static_cast<int>(image.GetWidth()), height = static_cast<int>(image.GetHeight());
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        Gdiplus::Rect all(0, 0, width, height);
        Gdiplus::BitmapData data{};
        const bool premultiplied = image.GetPixelFormat() == PixelFormat32bppPARGB;
        if (image.LockBits(&all, Gdiplus::ImageLockModeRead,
                           premultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
            return {};
        }
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(height - 1 - y) * width + x] =
                    premultiplied ? row[x] : png::Premultiplied(row[x]);
        }
        image.UnlockBits(&data);
        return pixels;
    }

    static std::vector<uint32_t> DcPixels(const CBitmapDC& dc) {
        const auto* bits = static_cast<const uint32_t*>(dc.Bits());
        return bits ? std::vector<uint32_t>(bits, bits + static_cast<size_t>(dc.Width()) * dc.Height())
                    : std::vector<uint32_t>();
    }

    CGdiplusSession m_gdiplus;
    HMODULE m_skin = nullptr;
};

TEST_F(SkinPictureLoadTest, EveryShippedPictureLoadsAsGdiplusDecodesIt) {
    int compared = 0;
    for (const wchar_t* set : {L"1920_1080", L"4k"}) {
        for (const std::wstring& name : Names(set)) {
            SCOPED_TRACE(testing::Message() << "set " << testing::PrintToString(std::wstring(set)) << " picture "
                                            << testing::PrintToString(name));
            std::unique_ptr<Gdiplus::Bitmap> reference = GdiplusDecode(name.c_str(), set);
            ASSERT_TRUE(reference);
            const std::vector<uint32_t> expected = GdiplusPixels(*reference);
            CBitmapDC loaded;
            ASSERT_TRUE(LoadSkinImageToDC(m_skin, name.c_str(), set, 1.0f, loaded));
            ASSERT_EQ(static_cast<int>(reference->GetWidth()), loaded.Width());
            ASSERT_EQ(static_cast<int>(reference->GetHeight()), loaded.Height());
            EXPECT_TRUE(expected == DcPixels(loaded));
            std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImage(m_skin, name.c_str(), set);
            ASSERT_TRUE(image);
            EXPECT_TRUE(expected == GdiplusPixels(*image));
            ++compared;
        }
    }
    EXPECT_GT(compared, 250);
}

TEST_F(SkinPictureLoadTest, PreloadGivesEachCallerItsOwnCopyThenDecodesAgain) {
    const wchar_t* set = L"1920_1080";
    CBitmapDC direct;
    ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"BLACK_MASK", set, 1.0f, direct));
    StartSkinPreload(m_skin, set, 1.0f,
                     {{L"BLACK_MASK", false, 2}, {L"WEB_LISTVIEW_BG", true, 1}, {L"NO_SUCH_PICTURE", false, 1}});
    CBitmapDC first, second, third;
    ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"BLACK_MASK", set, 1.0f, first));
    ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"BLACK_MASK", set, 1.0f, second));
    ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"BLACK_MASK", set, 1.0f, third));  // beyond the copies: decoded
    EXPECT_NE(first.Bits(), second.Bits());
    EXPECT_NE(second.Bits(), third.Bits());
    EXPECT_TRUE(DcPixels(direct) == DcPixels(first));
    EXPECT_TRUE(DcPixels(direct) == DcPixels(second));
    EXPECT_TRUE(DcPixels(direct) == DcPixels(third));
    // A picture the program lacks fails as a plain load does.
    CBitmapDC missing;
    EXPECT_FALSE(LoadSkinImageToDC(m_skin, L"NO_SUCH_PICTURE", set, 1.0f, missing));
    EXPECT_FALSE(missing);
    // The GDI+ image goes to its first caller; the next one decodes its own.
    std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImage(m_skin, L"WEB_LISTVIEW_BG", set);
    std::unique_ptr<Gdiplus::Bitmap> again = LoadSkinImage(m_skin, L"WEB_LISTVIEW_BG", set);
    ASSERT_TRUE(image && again);
    EXPECT_NE(image.get(), again.get());
    EXPECT_EQ(image->GetWidth(), again->GetWidth());
    EndSkinPreload();
    EndSkinPreload();  // once is enough; a second end does nothing
    CBitmapDC after;
    ASSERT_TRUE(LoadSkinImageToDC(m_skin, L"BLACK_MASK", set, 1.0f, after));
    EXPECT_TRUE(DcPixels(direct) == DcPixels(after));
}

// A preload ended before its worker reached its pictures: nothing is lost, every picture still loads.
TEST_F(SkinPictureLoadTest, PreloadEndedEarlyLeavesEveryPictureLoadable) {
    const wchar_t* set = L"4k";
    StartSkinPreload(m_skin, set, 1.0f,
                     {{L"MAIN_BG", false, 1}, {L"BLACK_MASK", false, 3}, {L"PROFILE_MANAGEMENT_BG", false, 1}});
    EndSkinPreload();
    CBitmapDC picture;
    EXPECT_TRUE(LoadSkinImageToDC(m_skin, L"PROFILE_MANAGEMENT_BG", set, 1.0f, picture));
    // Another thread never takes the preload's pictures.
    StartSkinPreload(m_skin, set, 1.0f, {{L"MSGBOX_BG", false, 1}});
    bool loaded = false;
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            std::unique_ptr<std::pair<HMODULE, bool*>> test(static_cast<std::pair<HMODULE, bool*>*>(parameter));
            CBitmapDC box;
            *test->second = LoadSkinImageToDC(test->first, L"MSGBOX_BG", L"4k", 1.0f, box);
            return 0;
        },
        new std::pair<HMODULE, bool*>(m_skin, &loaded), 0, nullptr);
    ASSERT_TRUE(thread);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 10000));
    ::CloseHandle(thread);
    EXPECT_TRUE(loaded);
    CBitmapDC mine;
    EXPECT_TRUE(LoadSkinImageToDC(m_skin, L"MSGBOX_BG", set, 1.0f, mine));
}

}  // namespace
