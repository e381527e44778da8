// The drawing helpers on the real GDI and GDI+: styled text reaches the pixels in the right colour and
// place (and not at all for styles that draw nothing), every script draws real glyphs in every weight, the
// font family falls back to the generic sans-serif one, memory DCs, the box-blurred copy of bitmaps of each depth keeps
// its orientation, window captures, pictures loaded from files, and hit testing with regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "text/WideText.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/TextStyles.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/MouseEventCtrl.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/OverlayFrame.h"
#include "ui/toolkit/win32/PictureZoomAnimation.h"
#include "ui/toolkit/win32/Wnd.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

class DrawingHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.IsRunning());
        m_savedLangId = g_wLangID;
        m_savedIndex = g_nLanguageIndex;
        g_wLangID = 0x409;
        g_nLanguageIndex = 1;
    }
    void TearDown() override {
        g_wLangID = m_savedLangId;
        g_nLanguageIndex = m_savedIndex;
    }
    CGdiplusSession m_gdiplus;
    uint16_t m_savedLangId = 0;
    int m_savedIndex = 0;
};

// Pixels of a 32-bit DIB DC (bottom-up rows) as 0xRRGGBB values, top row first.
std::vector<uint32_t> TopDownPixels(const CBitmapDC& dc) {
    ::GdiFlush();
    std::vector<uint32_t> pixels(static_cast<size_t>(dc.Width()) * dc.Height());
    const auto* bits = static_cast<const uint32_t*>(dc.Bits());
    for (int y = 0; y < dc.Height(); ++y) {
        for (int x = 0; x < dc.Width(); ++x) {
            pixels[y * dc.Width() + x] = bits[(dc.Height() - 1 - y) * dc.Width() + x] & 0xFFFFFF;
        }
    }
    return pixels;
}

struct Ink {
    int count = 0;
    int left = 1 << 30, right = -1;
};

// How many pixels differ from the background, and from which column to which.
Ink InkOf(const std::vector<uint32_t>& pixels, int width, uint32_t background) {
    Ink ink;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] == background) continue;
        ++ink.count;
        const int x = static_cast<int>(i % width);
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
    }
    return ink;
}

TEST_F(DrawingHelpersTest, StyledTextDrawsOnlyTheStylesThatExistInTheirColourAndPlace) {
    constexpr int kWidth = 300, kHeight = 60;
    struct Case {
        const char* name;
        int style;
        int align;
        std::optional<Gdiplus::ARGB> colour;
        bool draws;
        uint32_t channelMask;  // the colour channels the ink may have
        int side;              // where the ink must be: -1 near the left edge, 1 near the right edge, 0 anywhere
    };
    const Case cases[] = {
        {"white bold, left", 33, 3, std::nullopt, true, 0xFFFFFF, -1},
        {"crimson, right", 32, 5, std::nullopt, true, 0xFFFFFF, 1},
        {"caller colour on style 50", 50, 4, 0xFF00FF00u, true, 0x00FF00, 0},
        {"caller colour on style 33", 33, 4, 0xFF00FF00u, false, 0, 0},
        {"style 53 is not in the table", 53, 4, std::nullopt, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapDC target;
        ASSERT_TRUE(CreateMemoryDC(kWidth, kHeight, target, TRUE));
        std::fill_n(static_cast<uint32_t*>(target.Bits()), kWidth * kHeight, 0u);
        Gdiplus::RectF measured;
        {
            Gdiplus::Graphics graphics(target.Dc());
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            graphics.SetTextContrast(0);
            DrawStyledText(graphics, L"Apply", Gdiplus::Rect(0, 0, kWidth, kHeight), c.align, c.style, &measured,
                           c.colour);
        }
        std::vector<uint32_t> pixels = TopDownPixels(target);
        Ink ink = InkOf(pixels, kWidth, 0);
        if (!c.draws) {
            EXPECT_EQ(ink.count, 0);
            continue;
        }
        EXPECT_GT(ink.count, 20);
        for (uint32_t pixel : pixels) ASSERT_EQ(pixel & ~c.channelMask, 0u) << std::hex << pixel;
        EXPECT_GT(measured.Width, 10.0f);
        EXPECT_LE(measured.GetRight(), kWidth + 0.5f);
        if (c.side < 0) {
            EXPECT_LT(ink.left, 20);
            EXPECT_LT(ink.right, kWidth / 2);
        } else if (c.side > 0) {
            EXPECT_GT(ink.right, kWidth - 20);
            EXPECT_GT(ink.left, kWidth / 2);
        }
    }
}

// Wine's GDI+ keeps the near side on the left for right-to-left text, so the flags are checked on the format.
TEST_F(DrawingHelpersTest, TextFormatCarriesTrimmingAlignmentDirectionAndLineLimit) {
    struct Case {
        int style, align, languageIndex;
        Gdiplus::StringAlignment horizontal, vertical;
        bool rightToLeft, lineLimit;
    };
    using SA = Gdiplus::StringAlignment;
    const Case cases[] = {
        {33, 5, 1, SA::StringAlignmentFar, SA::StringAlignmentCenter, false, false},
        {33, 9, 4, SA::StringAlignmentCenter, SA::StringAlignmentNear, true, false},  // Arabic
        {47, 7, 9, SA::StringAlignmentCenter, SA::StringAlignmentFar, false, true},   // Japanese
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style * 100 + c.align);
        g_nLanguageIndex = c.languageIndex;
        std::optional<TextLook> look = CurrentTextLook(c.style, c.align, std::nullopt);
        ASSERT_TRUE(look);
        Gdiplus::StringFormat format;
        SetUpTextFormat(format, *look);
        EXPECT_EQ(format.GetTrimming(), Gdiplus::StringTrimmingEllipsisCharacter);
        EXPECT_EQ(format.GetAlignment(), c.horizontal);
        EXPECT_EQ(format.GetLineAlignment(), c.vertical);
        EXPECT_EQ((format.GetFormatFlags() & Gdiplus::StringFormatFlagsDirectionRightToLeft) != 0, c.rightToLeft);
        EXPECT_EQ((format.GetFormatFlags() & Gdiplus::StringFormatFlagsLineLimit) != 0, c.lineLimit);
    }
}

TEST_F(DrawingHelpersTest, TextThatDoesNotFitEndsInAnEllipsis) {
    CBitmapDC target;
    ASSERT_TRUE(CreateMemoryDC(80, 30, target, TRUE));
    Gdiplus::Graphics graphics(target.Dc());
    Gdiplus::RectF measured;
    const wchar_t* text = L"A profile name far too long for its tab";
    DrawStyledText(graphics, text, Gdiplus::RectF(0, 0, 80, 30), 0, 33, &measured);
    EXPECT_LE(measured.Width, 80.5f) << "the measured text keeps to the layout rectangle";
    EXPECT_GT(measured.Width, 0.0f);
}

TEST_F(DrawingHelpersTest, UnknownTypefaceFallsBackToTheGenericSansSerifFamily) {
    std::unique_ptr<Gdiplus::FontFamily> fallback = CreateTextFontFamily(L"No Such Typeface Anywhere");
    ASSERT_TRUE(fallback);
    Gdiplus::GpFontFamily* generic = nullptr;
    ASSERT_EQ(Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(&generic), Gdiplus::Ok);
    WCHAR expected[LF_FACESIZE] = {}, got[LF_FACESIZE] = {};
    Gdiplus::DllExports::GdipGetFamilyName(generic, expected, LANG_NEUTRAL);
    Gdiplus::DllExports::GdipDeleteFontFamily(generic);
    fallback->GetFamilyName(got);
    EXPECT_STREQ(got, expected);
    // The two typefaces the editor names exist in the test prefix (mapped onto installed fonts).
    for (const wchar_t* typeface : {L"Segoe UI", L"Meiryo"}) {
        Gdiplus::FontFamily family(typeface);
        EXPECT_TRUE(family.IsAvailable() && family.GetLastStatus() == Gdiplus::Ok) << "missing typeface";
    }
}

// One character drawn alone, centred, in a style of the current language, white on black: on the
// DIB's pixels wrapped as a GDI+ bitmap with anti-aliased text, as the skinned controls draw their texts,
// or through the DC.
std::vector<uint32_t> DrawnAlone(wchar_t character, int style, bool throughDc) {
    constexpr int kSize = 64;
    CBitmapDC target;
    if (!CreateMemoryDC(kSize, kSize, target, TRUE)) return {};
    std::fill_n(static_cast<uint32_t*>(target.Bits()), kSize * kSize, 0xFF000000u);
    const wchar_t text[2] = {character, 0};
    if (throughDc) {
        Gdiplus::Graphics graphics(target.Dc());
        DrawStyledText(graphics, text, Gdiplus::RectF(0, 0, kSize, kSize), 4, style);
    } else {
        std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(target);
        if (!pixels) return {};
        Gdiplus::Graphics graphics(pixels.get());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        DrawStyledText(graphics, text, Gdiplus::RectF(0, 0, kSize, kSize), 4, style);
    }
    return TopDownPixels(target);
}

// Every text of the editor draws real glyphs, not the empty boxes of a font without them, in each script
// and in each weight the styles use (bold, regular, italic), in the typeface each language is drawn in. A
// character is a box when it looks exactly like a character no font has.
TEST_F(DrawingHelpersTest, EveryStyleDrawsRealGlyphsInEachScript) {
    struct Case {
        uint16_t langId;
        int languageIndex;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0x804, 3, L"\u5B8F\u5E94\u7528\u7F51\u7AD9"},                                // simplified Chinese
        {0x404, 2, L"\u5DE8\u96C6\u61C9\u7528\u7DB2\u7AD9"},                          // traditional Chinese
        {0x411, 9, L"\u30DE\u30AF\u30ED\u30A2\u30D7\u30EAApply%"},                    // Japanese, with Latin
        {0x412, 10, L"\uB9E4\uD06C\uB85C\uC571\uC6F9"},                               // Korean
        {0x401, 4, L"\u0645\u0627\u0643\u0631\u0648\u062A\u0637\u0628\u064A\u0642"},  // Arabic
        {0x419, 12, L"\u041C\u0430\u043A\u0440\u043E\u0441"},                         // Russian
    };
    const int styles[] = {33, 44, 45};  // bold, regular and italic, all white
    for (const Case& c : cases) {
        g_wLangID = c.langId;
        g_nLanguageIndex = c.languageIndex;
        for (int style : styles) {
            for (bool throughDc : {false, true}) {
                const std::vector<uint32_t> box = DrawnAlone(L'\uFFFF', style, throughDc);
                ASSERT_FALSE(box.empty());
                for (const wchar_t* p = c.text; *p; ++p) {
                    const std::vector<uint32_t> drawn = DrawnAlone(*p, style, throughDc);
                    EXPECT_GT(InkOf(drawn, 64, 0).count, 0)
                        << "nothing drawn for U+" << std::hex << static_cast<int>(*p) << " in style " << std::dec
                        << style;
                    EXPECT_NE(drawn, box) << "a box for U+" << std::hex << static_cast<int>(*p) << " in style "
                                          << std::dec << style << ", language 0x" << std::hex << c.langId;
                }
            }
        }
    }
}

TEST_F(DrawingHelpersTest, MemoryDCsOfBothKinds) {
    CBitmapDC dib, compatible, none;
    ASSERT_TRUE(CreateMemoryDC(30, 20, dib, TRUE));
    ASSERT_TRUE(CreateMemoryDC(30, 20, compatible, FALSE));
    EXPECT_TRUE(dib.Bits());
    EXPECT_FALSE(compatible.Bits());
    BITMAP info{};
    ASSERT_TRUE(::GetObjectW(dib.Bitmap(), sizeof(info), &info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, 30);
    EXPECT_EQ(::GetCurrentObject(dib.Dc(), OBJ_BITMAP), dib.Bitmap());
    EXPECT_FALSE(CreateMemoryDC(0, 20, none, TRUE));
    EXPECT_FALSE(none);
    for (HDC dc : {dib.Dc(), compatible.Dc()}) {
        const SIZE size = PictureSize(dc);
        EXPECT_EQ(size.cx, 30);
        EXPECT_EQ(size.cy, 20);
    }
    EXPECT_EQ(PictureSize(nullptr).cx, 0);
    // A DIB section is made on a worker thread too (the skin preload makes its pictures so).
    CBitmapDC fromWorker;
    std::thread([&] { CreateMemoryDC(8, 4, fromWorker, TRUE); }).join();
    EXPECT_TRUE(fromWorker.Bits());
    EXPECT_EQ(PictureSize(fromWorker.Dc()).cx, 8);
}

// A DIB section of the given depth, width x height, rows given top-down.
// A top-down DIB description of the given size and depth.
BITMAPINFO TopDownInfo(int width, int height, int bitCount) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

CBitmapHandle MakeDib(int width, int height, int bitCount, const std::vector<uint8_t>& topDownRows) {
    BITMAPINFO info = TopDownInfo(width, height, bitCount);
    void* bits = nullptr;
    CBitmapHandle bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap) std::copy(topDownRows.begin(), topDownRows.end(), static_cast<uint8_t*>(bits));
    return bitmap;
}

std::vector<uint8_t> ReadTopDown32(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info = TopDownInfo(width, height, 32);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const int rows = ::GetDIBits(CScreenDC().Get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    EXPECT_EQ(rows, height);
    return pixels;
}

// The bright pixels of a white-on-black picture (rows top-down, 4 bytes a pixel), cut to the box around them.
struct BrightInk {
    int width = 0, height = 0;
    std::vector<bool> on;
};
BrightInk BrightInkOf(const std::vector<uint8_t>& pixels, int width, int height) {
    int left = width, right = -1, top = height, bottom = -1;
    auto bright = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 1] > 128; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!bright(x, y)) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    BrightInk ink;
    if (right < 0) return ink;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) ink.on.push_back(bright(x, y));
    }
    return ink;
}
// The bright pixels two pictures share, laid over each other by their top left corners, of those either has.
double SharedInk(const BrightInk& a, const BrightInk& b) {
    int shared = 0, either = 0;
    for (int y = 0; y < std::max(a.height, b.height); ++y) {
        for (int x = 0; x < std::max(a.width, b.width); ++x) {
            const bool inA = x < a.width && y < a.height && a.on[static_cast<size_t>(y) * a.width + x];
            const bool inB = x < b.width && y < b.height && b.on[static_cast<size_t>(y) * b.width + x];
            shared += inA && inB;
            either += inA || inB;
        }
    }
    return either == 0 ? 0.0 : static_cast<double>(shared) / either;
}

// Arabic on a 32-bit picture, where every skinned control draws its texts, reads as GDI draws it on a
// device bitmap: letters joined, the first letter rightmost. (GDI+ under Wine lays a picture's text out
// glyph by glyph in written order, the letters apart, unless it is handed over as seen.) The text drawn
// through a device bitmap's DC stays right as well.
TEST_F(DrawingHelpersTest, ArabicOnPicturesIsJoinedAndReadsFromTheRightAsGdiDrawsIt) {
    g_wLangID = 0x401;
    g_nLanguageIndex = 4;
    constexpr int kWidth = 260, kHeight = 48, kStyle = 33;
    const std::optional<TextLook> look = CurrentTextLook(kStyle, 4, std::nullopt);
    ASSERT_TRUE(look);
    const wchar_t* words[] = {L"\u062A\u0637\u0628\u064A\u0642",                      // apply
                              L"\u062D\u0630\u0641 \u0627\u0644\u0643\u0644",         // delete all
                              L"\u062A\u0639\u0630\u0651\u0631 \u062D\u0641\u0638"};  // a mark
    const Gdiplus::RectF box(0, 0, kWidth, kHeight);
    for (const wchar_t* word : words) {
        SCOPED_TRACE(text::EncodeUtf8(word));
        // As GDI draws it: the written text through GDI+ on a device bitmap with an opaque brush.
        CBitmapDC device;
        ASSERT_TRUE(CreateMemoryDC(kWidth, kHeight, device, FALSE));
        ::PatBlt(device.Dc(), 0, 0, kWidth, kHeight, BLACKNESS);
        {
            Gdiplus::Graphics graphics(device.Dc());
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(look->typeface);
            ASSERT_TRUE(family);
            const Gdiplus::Font font(family.get(), look->pixelSize, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
            Gdiplus::StringFormat format;
            SetUpTextFormat(format, *look);
            const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
            graphics.DrawString(word, -1, &font, box, &format, &white);
        }
        const BrightInk expected = BrightInkOf(ReadTopDown32(device.Bitmap(), kWidth, kHeight), kWidth, kHeight);
        ASSERT_GT(expected.width, 20);

        // As the controls draw it: on the picture's own pixels.
        CBitmapDC picture;
        ASSERT_TRUE(CreateMemoryDC(kWidth, kHeight, picture, TRUE));
        std::fill_n(static_cast<uint32_t*>(picture.Bits()), kWidth * kHeight, 0xFF000000u);
        {
            std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(picture);
            ASSERT_TRUE(pixels);
            Gdiplus::Graphics graphics(pixels.get());
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            DrawStyledText(graphics, word, box, 4, kStyle);
        }
        ::GdiFlush();
        const BrightInk onPicture = BrightInkOf(ReadTopDown32(picture.Bitmap(), kWidth, kHeight), kWidth, kHeight);
        // And through the device bitmap's DC.
        ::PatBlt(device.Dc(), 0, 0, kWidth, kHeight, BLACKNESS);
        {
            Gdiplus::Graphics graphics(device.Dc());
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            DrawStyledText(graphics, word, box, 4, kStyle);
        }
        const BrightInk throughDc = BrightInkOf(ReadTopDown32(device.Bitmap(), kWidth, kHeight), kWidth, kHeight);
        for (const BrightInk* drawn : {&onPicture, &throughDc}) {
            const char* where = drawn == &onPicture ? "on the picture" : "through the DC";
            EXPECT_NEAR(drawn->width, expected.width, 3) << where;
            EXPECT_NEAR(drawn->height, expected.height, 2) << where;
            EXPECT_GT(SharedInk(*drawn, expected), 0.6) << where;
        }
    }
}

TEST_F(DrawingHelpersTest, BlurBitmapKeepsOrientationAndTakesEveryDepthAboveEightBits) {
    // One column of three pixels, blue 0, 9 and 90 from the top: one pass gives 3, 33, 63 from the top.
    CBitmapHandle column = MakeDib(1, 3, 32, {0, 0, 0, 0, 9, 0, 0, 0, 90, 0, 0, 0});
    CBitmapHandle blurred = BlurBitmap(column.Get(), 1);
    ASSERT_TRUE(blurred);
    std::vector<uint8_t> pixels = ReadTopDown32(blurred.Get(), 1, 3);
    EXPECT_EQ(pixels[0], 3);
    EXPECT_EQ(pixels[4], 33);
    EXPECT_EQ(pixels[8], 63);

    // 16-bit 5-5-5 full red and 24-bit: the colour survives the conversion and ten passes.
    CBitmapHandle red16 = MakeDib(2, 2, 16, {0x00, 0x7C, 0x00, 0x7C, 0x00, 0x7C, 0x00, 0x7C});
    CBitmapHandle green24 = MakeDib(1, 1, 24, {0, 200, 0, 0});
    for (HBITMAP source : {red16.Get(), green24.Get()}) {
        CBitmapHandle result = BlurBitmap(source, 10);
        ASSERT_TRUE(result);
        BITMAP info{};
        ::GetObjectW(result.Get(), sizeof(info), &info);
        BITMAP original{};
        ::GetObjectW(source, sizeof(original), &original);
        EXPECT_EQ(info.bmWidth, original.bmWidth);
        EXPECT_EQ(info.bmHeight, original.bmHeight);
        std::vector<uint8_t> out = ReadTopDown32(result.Get(), info.bmWidth, info.bmHeight);
        if (source == red16.Get()) {
            EXPECT_EQ(out[2], 255);
            EXPECT_EQ(out[0], 0);
        } else {
            EXPECT_EQ(out[1], 200);
        }
    }

    CBitmapHandle indexed = MakeDib(4, 1, 8, {0, 1, 2, 3});
    EXPECT_FALSE(BlurBitmap(indexed.Get(), 10)) << "8-bit pictures are not blurred";
}

TEST_F(DrawingHelpersTest, MemoryDCCopiesPartOfAnotherDC) {
    CBitmapDC source;
    ASSERT_TRUE(CreateMemoryDC(20, 10, source, TRUE));
    auto* bits = static_cast<uint32_t*>(source.Bits());
    for (int i = 0; i < 200; ++i) bits[i] = 0xFF000000u | static_cast<uint32_t>(i);  // opaque
    CMemoryDC copy;
    ASSERT_TRUE(copy.CopyFrom(source.Dc(), RECT{5, 2, 15, 6}));
    EXPECT_TRUE(copy.m_bValid);
    EXPECT_EQ(copy.m_rect.left, 0);
    EXPECT_EQ(copy.m_rect.right, 10);
    EXPECT_EQ(copy.m_rect.bottom, 4);
    // Top-left of the copy is source (5, 2); the source's rows are bottom-up, 10 rows high.
    EXPECT_EQ(::GetPixel(copy.GetSafeHdc(), 0, 0) & 0xFFFFFF, ::GetPixel(source.Dc(), 5, 2) & 0xFFFFFF);
    EXPECT_EQ(::GetPixel(copy.GetSafeHdc(), 9, 3) & 0xFFFFFF, ::GetPixel(source.Dc(), 14, 5) & 0xFFFFFF);
    EXPECT_FALSE(copy.CopyFrom(source.Dc(), RECT{5, 5, 5, 9}));
    EXPECT_FALSE(copy.m_bValid);
}

// The copy is a 32-bit DIB section whatever the source: translucent pixels keep their alpha, and frames
// can be drawn straight into its pixels. A blank picture is transparent black.
TEST_F(DrawingHelpersTest, MemoryDCPicturesAre32BitWithAlpha) {
    const auto pixelsOf = [](HDC dc) -> const uint32_t* { return DibRowsOf(dc).bits; };
    CBitmapDC source;
    ASSERT_TRUE(CreateMemoryDC(4, 1, source, TRUE));
    auto* bits = static_cast<uint32_t*>(source.Bits());
    bits[0] = 0x80402010u;  // half transparent, premultiplied
    bits[1] = 0xFF112233u;
    CMemoryDC copy;
    ASSERT_TRUE(copy.CopyFrom(source.Dc(), RECT{0, 0, 4, 1}));
    ::GdiFlush();
    const uint32_t* copied = pixelsOf(copy.GetSafeHdc());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied[0], 0x80402010u);
    EXPECT_EQ(copied[1], 0xFF112233u);
    EXPECT_EQ(copied[2], 0u);

    CBitmapDC screenLike;  // a bitmap compatible with the screen, not a DIB section
    ASSERT_TRUE(CreateMemoryDC(8, 8, screenLike, FALSE));
    CMemoryDC screenLikeCopy;
    EXPECT_TRUE(screenLikeCopy.CopyFrom(screenLike.Dc(), RECT{0, 0, 8, 8}));
    EXPECT_NE(pixelsOf(screenLikeCopy.GetSafeHdc()), nullptr) << "a copy of a screen bitmap is a DIB section too";

    CMemoryDC blank;
    ASSERT_TRUE(blank.CreateBlank(3, 2));
    EXPECT_TRUE(blank.m_bValid);
    EXPECT_EQ(blank.m_rect.right, 3);
    EXPECT_EQ(blank.m_rect.bottom, 2);
    const uint32_t* cleared = pixelsOf(blank.GetSafeHdc());
    ASSERT_NE(cleared, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cleared[i], 0u);
    EXPECT_FALSE(blank.CreateBlank(0, 2));
    EXPECT_FALSE(blank.m_bValid);
}

TEST_F(DrawingHelpersTest, PlainOverlayFrameIsThePictureOverWhatLiesUnderItMadeOpaque) {
    CBitmapDC picture;  // one half transparent red pixel, premultiplied, stretched over the frame
    ASSERT_TRUE(CreateMemoryDC(1, 1, picture, TRUE));
    static_cast<uint32_t*>(picture.Bits())[0] = 0x80800000u;
    CBitmapDC under;
    ASSERT_TRUE(CreateMemoryDC(2, 1, under, TRUE));
    static_cast<uint32_t*>(under.Bits())[0] = 0x000000FEu;  // blue, its alpha left 0 as a screen copy has it
    static_cast<uint32_t*>(under.Bits())[1] = 0x0000FE00u;  // green
    CBitmapDC frame;
    ASSERT_TRUE(CreateMemoryDC(2, 1, frame, TRUE));

    struct Case {
        const CBitmapDC* under;
        BYTE alpha;
        uint32_t left, right;  // 0xAARRGGBB
    };
    const CBitmapDC none;
    const Case cases[] = {
        {&under, 255, 0xFF80007Fu, 0xFF807F00u},  // red over half of what lies under
        {&none, 255, 0xFF800000u, 0xFF800000u},   // nothing under: black
        {&under, 0, 0xFF0000FEu, 0xFF00FE00u},    // the fade's first frame shows what lies under
    };
    for (const Case& c : cases) {
        ComposeOverUnder(frame, *c.under, picture.Dc(), 1, 1, c.alpha);
        ::GdiFlush();
        const auto* bits = static_cast<const uint32_t*>(frame.Bits());
        for (int i = 0; i < 2; ++i) {
            const uint32_t expected = i == 0 ? c.left : c.right;
            const uint32_t got = bits[i];
            EXPECT_EQ(got >> 24, 0xFFu) << "opaque " << i;
            for (int shift : {0, 8, 16}) {  // AlphaBlend may round a channel either way
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 1)
                    << std::hex << got << " " << expected << " alpha " << static_cast<int>(c.alpha);
            }
        }
    }
}

TEST_F(DrawingHelpersTest, FrameTimerTicksUntilStoppedAndOutlivesItsWindow) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    constexpr UINT_PTR kId = 7;
    CFrameTimer timer(kId, 10, L"FrameTimerTest");
    EXPECT_FALSE(timer.Start(nullptr));
    EXPECT_FALSE(timer.Running());
    ASSERT_TRUE(timer.Start(window));
    EXPECT_TRUE(timer.Running());
    EXPECT_TRUE(timer.IsTick(kId));
    EXPECT_FALSE(timer.IsTick(kId + 1));

    // A tick arrives (bounded wait); once stopped, the timer's messages are gone from the queue.
    const DWORD until = ::GetTickCount() + 5000;
    bool ticked = false;
    MSG message;
    while (!ticked && static_cast<int>(until - ::GetTickCount()) > 0) {
        if (::PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            ticked = message.wParam == kId;
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER);
        }
    }
    EXPECT_TRUE(ticked);
    timer.Stop();
    EXPECT_FALSE(timer.Running());
    EXPECT_FALSE(::KillTimer(window, kId)) << "the timer was already killed";

    ASSERT_TRUE(timer.Start(window));
    ::DestroyWindow(window);
    timer.Stop();  // the window took its timer with it: nothing left to kill, nothing fails
    EXPECT_FALSE(timer.Running());
}

TEST_F(DrawingHelpersTest, DoubleBufferKeepsTheTargetsCoordinates) {
    CBitmapDC target;
    ASSERT_TRUE(CreateMemoryDC(40, 30, target, TRUE));
    std::fill_n(static_cast<uint32_t*>(target.Bits()), 40 * 30, 0u);
    const RECT area{10, 5, 30, 25};
    {
        CMemDC2 buffer(target.Dc(), &area);
        ASSERT_NE(buffer.GetSafeHdc(), target.Dc()) << "drawing must go to the memory DC";
        CBrushHandle red(::CreateSolidBrush(RGB(255, 0, 0)));
        const RECT square{12, 7, 16, 11};  // in the target's coordinates
        ::FillRect(buffer, &square, red.Get());
        EXPECT_EQ(::GetPixel(target.Dc(), 12, 7) & 0xFFFFFF, 0u) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(::GetPixel(target.Dc(), 12, 7) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(target.Dc(), 15, 10) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(target.Dc(), 16, 11) & 0xFFFFFF, 0u);
    EXPECT_EQ(::GetPixel(target.Dc(), 5, 5) & 0xFFFFFF, 0u) << "outside the rectangle the target is untouched";
}

TEST_F(DrawingHelpersTest, CaptureScreenBehindCopiesTheWindowsRectangle) {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    CBrushHandle green(::CreateSolidBrush(RGB(0, 200, 0)));
    windowClass.hbrBackground = green.Get();
    windowClass.lpszClassName = L"CaptureScreenBehindTest";
    ASSERT_TRUE(RegisterWindowClass(windowClass, L"CaptureScreenBehindTest"));
    HWND window = ::CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 50, 60, 64,
                                    48, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(window);
    ::UpdateWindow(window);
    CBitmapDC copy;
    ASSERT_TRUE(CreateMemoryDC(64, 48, copy, TRUE));
    const bool captured = wine_support::WaitUntil(
        [&] {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
            return CaptureScreenBehind(copy.Dc(), window) &&
                   (::GetPixel(copy.Dc(), 32, 24) & 0xFFFFFF) == RGB(0, 200, 0) &&
                   (::GetPixel(copy.Dc(), 63, 47) & 0xFFFFFF) == RGB(0, 200, 0);
        },
        5000);
    EXPECT_TRUE(captured) << "the window's colour never showed in the capture";
    ::DestroyWindow(window);
    ::UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

TEST_F(DrawingHelpersTest, LoadImageFileDecodesWithoutHoldingOrCreatingTheFile) {
    testing_support::ScratchFolder folder;
    const std::wstring path = folder / L"icon.png";
    {
        Gdiplus::Bitmap picture(3, 2, PixelFormat32bppARGB);
        picture.SetPixel(2, 1, Gdiplus::Color(255, 10, 20, 30));
        const CLSID pngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        ASSERT_EQ(picture.Save(path.c_str(), &pngEncoder, nullptr), Gdiplus::Ok);
    }
    std::unique_ptr<Gdiplus::Bitmap> loaded = LoadImageFile(path.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetWidth(), 3u);
    EXPECT_EQ(loaded->GetHeight(), 2u);
    EXPECT_TRUE(::DeleteFileW(path.c_str())) << "the file is still held open";
    Gdiplus::Color colour;
    loaded->GetPixel(2, 1, &colour);
    EXPECT_EQ(colour.GetValue(), Gdiplus::Color(255, 10, 20, 30).GetValue());

    const std::wstring missing = folder / L"missing.png";
    EXPECT_FALSE(LoadImageFile(missing.c_str()));
    EXPECT_EQ(::GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES) << "no file may be created";
    testing_support::WriteBytes(folder / L"text.png", "not a picture");
    EXPECT_FALSE(LoadImageFile((folder / L"text.png").c_str()));
}

TEST_F(DrawingHelpersTest, MouseEventCtrlFindsRegionsInsideTheirArea) {
    CMouseEventCtrl control;
    control.m_nWidth = 200;
    control.m_nHeight = 50;
    const HitAreaF areas[] = {{0, 0, 100, 50}, {100, 0, 100, 50}};
    control.SetAreas(areas, 2);
    CGdiObject<HRGN> circle(::CreateEllipticRgn(0, 0, 50, 50));
    CGdiObject<HRGN> rest(::CreateRectRgn(50, 0, 100, 50));
    const HRGN regions[] = {circle.Get(), rest.Get()};
    control.SetRegions(regions, 2, 1);

    struct Case {
        int x, y, area, region;
    };
    const Case cases[] = {{125, 25, 1, 0}, {160, 25, 1, 1}, {101, 1, 1, -1}, {10, 10, 0, -1}, {200, 50, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(control.HitTest(c.x, c.y), c.area) << c.x << "," << c.y;
        EXPECT_EQ(control.m_nRegionHit, c.region) << c.x << "," << c.y;
    }

    // A press with nothing hovered hit-tests first; leaving resets hover and region.
    HWND window = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    control.m_hWnd = window;
    EXPECT_EQ(control.OnButtonDown(MAKELPARAM(150, 10)), 1);
    EXPECT_EQ(control.m_nPressIndex, 1);
    EXPECT_EQ(control.m_nHoverIndex, 1);
    control.OnMouseLeave();
    EXPECT_EQ(control.m_nHoverIndex, -1);
    EXPECT_EQ(control.m_nRegionHit, -1);
    EXPECT_FALSE(control.m_bTracking);
    ::DestroyWindow(window);
}

}  // namespace
