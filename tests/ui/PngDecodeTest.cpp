// The skin's PNG decoder: the shipped pictures, a hand-made picture with a stored block and every filter, and
// damaged data (truncated, corrupted, of another size), which must be refused without reading or writing out of
// bounds (the native tests run with the address sanitizer).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/toolkit/PngDecode.h"

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::filesystem::path SkinFolder(const wchar_t* set) {
    return std::filesystem::path(TF_SOURCE_ROOT) / "resources" / "skin" / set;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    PutBig32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, 0);  // the CRC is not checked
}

// A PNG of the filtered rows given, compressed as one stored deflate block.
std::vector<uint8_t> StoredPng(uint32_t width, uint32_t height, uint8_t colourType, const std::vector<uint8_t>& rows,
                               const std::vector<uint8_t>& palette = {}, const std::vector<uint8_t>& alphas = {}) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    if (!palette.empty()) PutChunk(png, "PLTE", palette);
    if (!alphas.empty()) PutChunk(png, "tRNS", alphas);
    std::vector<uint8_t> zlib = {0x78, 0x01, 0x01};  // deflate, then the last block, stored
    const auto length = static_cast<uint16_t>(rows.size());
    zlib.insert(zlib.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)});
    zlib.insert(zlib.end(), rows.begin(), rows.end());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(zlib, (b << 16) | a);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

bool Decode(const std::vector<uint8_t>& png, std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!png::ReadSize(png.data(), png.size(), width, height)) return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return png::DecodePremultiplied(png.data(), png.size(), pixels.data(), width, height);
}

TEST(PngDecodeTest, EveryShippedPictureDecodesToItsSize) {
    int decoded = 0;
    for (const wchar_t* set : {L"1920_1080", L"4K"}) {
        for (const auto& entry : std::filesystem::directory_iterator(SkinFolder(set))) {
            if (entry.path().extension() != ".png") continue;
            const std::vector<uint8_t> file = ReadFile(entry.path());
            std::vector<uint32_t> pixels;
            int width = 0, height = 0;
            EXPECT_TRUE(Decode(file, pixels, width, height)) << entry.path();
            ++decoded;
        }
    }
    EXPECT_GT(decoded, 250);
}

TEST(PngDecodeTest, StoredBlockWithEveryFilterGivesPremultipliedRowsBottomFirst) {
    // 2 x 5 RGBA; the rows use filters 0 (none), 1 (sub), 2 (up), 3 (average) and 4 (Paeth), each filtered so
    // that it decodes to the same two pixels: opaque red, and white at alpha 0x80.
    const uint8_t red[4] = {0xFF, 0x00, 0x00, 0xFF}, white[4] = {0xFF, 0xFF, 0xFF, 0x80};
    std::vector<uint8_t> rows;
    std::vector<uint8_t> previous(8, 0);
    for (int filter = 0; filter < 5; ++filter) {
        std::vector<uint8_t> row(red, red + 4);
        row.insert(row.end(), white, white + 4);
        rows.push_back(static_cast<uint8_t>(filter));
        for (size_t i = 0; i < 8; ++i) {
            const int left = i >= 4 ? row[i - 4] : 0, up = previous[i], upLeft = i >= 4 ? previous[i - 4] : 0;
            int predictor = 0;
            if (filter == 1) predictor = left;
            if (filter == 2) predictor = up;
            if (filter == 3) predictor = (left + up) / 2;
            if (filter == 4) {
                const int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up),
                          pc = std::abs(p - upLeft);
                predictor = pa <= pb && pa <= pc ? left : (pb <= pc ? up : upLeft);
            }
            rows.push_back(static_cast<uint8_t>(row[i] - predictor));
        }
        previous = row;
    }
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Decode(StoredPng(2, 5, 6, rows), pixels, width, height));
    ASSERT_EQ(2, width);
    ASSERT_EQ(5, height);
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(0xFFFF0000u, pixels[y * 2]) << "row " << y;
        EXPECT_EQ(0x80808080u, pixels[y * 2 + 1]) << "row " << y;  // (255 x 128 + 127) / 255 = 128
    }
}

TEST(PngDecodeTest, PaletteTransparencyAndRowOrder) {
    // 1 x 2, palette of two: the top pixel blue at alpha 0x40, the bottom one green without a tRNS entry.
    const std::vector<uint8_t> palette = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Decode(StoredPng(1, 2, 3, {0, 0, 0, 1}, palette, {0x40}), pixels, width, height));
    EXPECT_EQ(0xFF00FF00u, pixels[0]);  // bottom row first
    EXPECT_EQ(0x40000040u, pixels[1]);
    // An index beyond the palette is refused.
    EXPECT_FALSE(Decode(StoredPng(1, 2, 3, {0, 0, 0, 2}, palette), pixels, width, height));
}

TEST(PngDecodeTest, DamagedOrUnexpectedDataIsRefused) {
    const std::vector<uint8_t> file = ReadFile(SkinFolder(L"4K") / "TAB_NORMAL.png");
    int width = 0, height = 0;
    ASSERT_TRUE(png::ReadSize(file.data(), file.size(), width, height));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // Every truncation.
    for (size_t size = 0; size < file.size(); size += 7) {
        EXPECT_FALSE(png::DecodePremultiplied(file.data(), size, pixels.data(), width, height)) << size;
    }
    // Another size than the caller's.
    EXPECT_FALSE(png::DecodePremultiplied(file.data(), file.size(), pixels.data(), width - 1, height));
    // Any byte of the compressed data changed: refused, or at worst other pixels, never out of bounds.
    for (size_t at = 40; at < file.size() - 12; at += 13) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x5A;
        png::DecodePremultiplied(damaged.data(), damaged.size(), pixels.data(), width, height);
    }
    // Interlaced pictures and 16-bit samples are left to the system's decoder.
    std::vector<uint8_t> interlaced = StoredPng(1, 1, 6, {0, 1, 2, 3, 4});
    interlaced[8 + 8 + 12] = 1;
    EXPECT_FALSE(png::DecodePremultiplied(interlaced.data(), interlaced.size(), pixels.data(), 1, 1));
    std::vector<uint8_t> deep = StoredPng(1, 1, 6, {0, 1, 2, 3, 4});
    deep[8 + 8 + 8] = 16;
    EXPECT_FALSE(png::DecodePremultiplied(deep.data(), deep.size(), pixels.data(), 1, 1));
    EXPECT_FALSE(png::ReadSize(file.data(), 20, width, height));
}

}  // namespace
