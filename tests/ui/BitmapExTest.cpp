// The in-memory bitmap: conversion to 32 bits, the vertical flip and the 3 x 3 box blur with clamped edges.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/toolkit/BitmapEx.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 32-bit picture whose pixels are given as {blue, green, red, fourth} quadruples, rows in order.
void Assign32(CBitmapEx& bitmap, int width, int height, const Bytes& pixels) {
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height * 4));
    ASSERT_TRUE(bitmap.Assign(width, height, 32, pixels.data(), width * 4));
}

Bytes PixelsOf(const CBitmapEx& bitmap) { return Bytes(bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelSize()); }

// The blur as its definition reads: nine clamped neighbours added one by one.
Bytes ReferenceBlur(const Bytes& in, int width, int height) {
    Bytes out(in.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int sy = std::clamp(y + dy, 0, height - 1);
                        int sx = std::clamp(x + dx, 0, width - 1);
                        sum += in[(sy * width + sx) * 4 + c];
                    }
                }
                out[(y * width + x) * 4 + c] = static_cast<uint8_t>(sum / 9);
            }
            out[(y * width + x) * 4 + 3] = 0;
        }
    }
    return out;
}

TEST(BoxBlur, SmallPicturesWithClampedEdgesAndTruncation) {
    struct Case {
        const char* name;
        int width, height;
        Bytes in, out;
    };
    const Case cases[] = {
        // One pixel is its own eight neighbours: the colour stays, the fourth byte becomes 0.
        {"single pixel", 1, 1, {10, 200, 255, 77}, {10, 200, 255, 0}},
        // One row: the row is repeated above and below, and the end pixels repeat sideways
        // (the last pixel counts 90 twice: (9 + 90 + 90) x 3 / 9 = 63).
        {"one row", 3, 1, {0, 0, 0, 9, 9, 0, 0, 9, 90, 0, 0, 9}, {3, 0, 0, 0, 33, 0, 0, 0, 63, 0, 0, 0}},
        // One column of 1 and 2: 12 / 9 and 15 / 9 are both truncated to 1.
        {"truncation", 1, 2, {1, 1, 1, 1, 2, 2, 2, 2}, {1, 1, 1, 0, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapEx bitmap;
        Assign32(bitmap, c.width, c.height, c.in);
        ASSERT_TRUE(bitmap.BoxBlur());
        EXPECT_EQ(PixelsOf(bitmap), c.out);
    }

    // A bright centre in 3 x 3 reaches every pixel once: 90 / 9 = 10 everywhere.
    Bytes centre(36, 0);
    centre[16] = centre[17] = centre[18] = 90;
    CBitmapEx bitmap;
    Assign32(bitmap, 3, 3, centre);
    ASSERT_TRUE(bitmap.BoxBlur());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(bitmap.Pixels()[i * 4], 10) << i;
        EXPECT_EQ(bitmap.Pixels()[i * 4 + 2], 10) << i;
    }
}

TEST(BoxBlur, RepeatedPassesMatchTheNineNeighbourDefinition) {
    struct Size {
        int width, height;
    };
    std::mt19937 random(7);
    for (const Size& size : {Size{7, 5}, Size{2, 3}, Size{1, 4}, Size{5, 1}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Bytes pixels(size.width * size.height * 4);
        for (uint8_t& b : pixels) b = static_cast<uint8_t>(random());
        CBitmapEx bitmap;
        Assign32(bitmap, size.width, size.height, pixels);
        for (int pass = 0; pass < 3; ++pass) {
            pixels = ReferenceBlur(pixels, size.width, size.height);
            ASSERT_TRUE(bitmap.BoxBlur());
            EXPECT_EQ(PixelsOf(bitmap), pixels) << "pass " << pass;
        }
    }
}

TEST(BoxBlur, OnlyThirtyTwoBitPixels) {
    CBitmapEx bitmap;
    EXPECT_FALSE(bitmap.BoxBlur());  // empty
    const Bytes rgb = {1, 2, 3, 0};
    ASSERT_TRUE(bitmap.Assign(1, 1, 24, rgb.data(), 4));
    EXPECT_FALSE(bitmap.BoxBlur());
    EXPECT_EQ(PixelsOf(bitmap), rgb);
}

TEST(CBitmapEx, ConvertTo32BppFromEveryDepth) {
    BmpColour table[3] = {};
    table[2] = {11, 22, 33, 44};
    struct Case {
        const char* name;
        int bitCount;
        int width;
        Bytes rows;  // one row, at its source stride
        Bytes out;
    };
    const Case cases[] = {
        {"8-bit through the colour table", 8, 2, {2, 0, 0, 0}, {11, 22, 33, 0, 0, 0, 0, 0}},
        // 5-5-5: 0x7C00 is full red, 0x001F full blue, 0x0421 is 1 in each channel.
        {"16-bit 5-5-5", 16, 3, {0x00, 0x7C, 0x1F, 0x00, 0x21, 0x04, 0, 0}, {0, 0, 255, 0, 255, 0, 0, 0, 8, 8, 8, 0}},
        // Three 24-bit pixels take 9 bytes, padded to 12 in the source.
        {"24-bit", 24, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}},
        {"32-bit kept", 32, 1, {1, 2, 3, 200}, {1, 2, 3, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapEx bitmap;
        ASSERT_TRUE(bitmap.Assign(c.width, 1, c.bitCount, c.rows.data(), c.rows.size(), table, 3));
        ASSERT_TRUE(bitmap.ConvertTo32Bpp());
        EXPECT_EQ(PixelsOf(bitmap), c.out);
        EXPECT_EQ(bitmap.Stride(), static_cast<size_t>(c.width * 4));
        EXPECT_EQ(bitmap.BytesPerPixel(), 4);
        EXPECT_EQ(bitmap.BitCount(), 32);
        const BmpFileHeader header = bitmap.FileHeader();  // a copy: the packed fields are not aligned
        EXPECT_EQ(uint32_t{header.bfType}, 0x4D42u);
        EXPECT_EQ(uint32_t{header.bfSize}, c.width * 4u + 54u);
        EXPECT_EQ(uint32_t{header.bfOffBits}, 54u);
    }
}

TEST(CBitmapEx, FlipVerticalSwapsPaddedRows) {
    // 24-bit, one pixel wide: each row is 3 bytes padded to 4; the middle of three rows stays.
    const Bytes rows = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};
    CBitmapEx bitmap;
    ASSERT_TRUE(bitmap.Assign(1, 3, 24, rows.data(), 4));
    bitmap.FlipVertical();
    EXPECT_EQ(PixelsOf(bitmap), (Bytes{3, 3, 3, 0, 2, 2, 2, 0, 1, 1, 1, 0}));
    bitmap.FlipVertical();
    EXPECT_EQ(PixelsOf(bitmap), rows);
}

TEST(CBitmapEx, AssignRefusesWhatItCannotHold) {
    const Bytes bytes(64, 0);
    CBitmapEx bitmap;
    EXPECT_FALSE(bitmap.Assign(2, 2, 4, bytes.data(), 4));                // 4-bit pixels
    EXPECT_FALSE(bitmap.Assign(0, 2, 32, bytes.data(), 8));               // no width
    EXPECT_FALSE(bitmap.Assign(2, -1, 32, bytes.data(), 8));              // no height
    EXPECT_FALSE(bitmap.Assign(3, 2, 32, bytes.data(), 8));               // stride shorter than a row
    EXPECT_FALSE(bitmap.Assign(40000, 40000, 32, bytes.data(), 160000));  // beyond the 32-bit file size
    EXPECT_FALSE(bitmap.ConvertTo32Bpp());
}

}  // namespace
