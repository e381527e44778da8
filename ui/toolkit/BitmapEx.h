// A bitmap held in memory the way a .bmp file holds it (file header, info header, colour table, rows of
// pixels), with the pixel operations the blurred backgrounds need: conversion of 8-, 16- (5-5-5), 24- and
// 32-bit pixels to 32 bits, a vertical flip, and one pass of a 3 x 3 box blur. Plain code: the Windows
// side (BlurBitmap in win32/OffscreenDraw.h) fills it from a GDI bitmap and makes a bitmap of the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct BmpFileHeader {
    uint16_t bfType = 0;  // "BM"
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;
};
struct BmpInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
struct BmpColour {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14 && sizeof(BmpInfoHeader) == 40 && sizeof(BmpColour) == 4);

inline constexpr uint32_t kBmpHeadersSize = 54;  // file header + info header

class CBitmapEx {
public:
    CBitmapEx() = default;
    virtual ~CBitmapEx() = default;
    CBitmapEx(const CBitmapEx&) = delete;
    CBitmapEx& operator=(const CBitmapEx&) = delete;

    // Takes a copy of width x height pixels of bitCount (8, 16, 24 or 32) bits, whose rows start every
    // sourceStride bytes, and fills the headers. Rows are kept in the order given and stored at the .bmp
    // stride (rounded up to four bytes). The colour table is used by 8-bit pixels (missing entries are
    // black). False, keeping nothing, for another bit count, a size that is not positive or too large, or a
    // source stride shorter than a row.
    bool Assign(int width, int height, int bitCount, const uint8_t* bits, size_t sourceStride,
                const BmpColour* colourTable = nullptr, int colourCount = 0);

    // Converts the pixels to 32 bits (blue, green, red, fourth byte); 32-bit pixels are kept as they are,
    // converted pixels get 0 as fourth byte, 5-bit channels are widened to the full 0..255 range. The
    // stride becomes width x 4 and the headers follow. False when there are no pixels.
    bool ConvertTo32Bpp();
    // Swaps the rows top to bottom.
    void FlipVertical();
    // One pass of the 3 x 3 mean filter on 32-bit pixels: each colour channel becomes the sum of the nine
    // neighbours (rows and columns clamped at the edges) divided by 9, truncated; the fourth byte becomes 0.
    // False, changing nothing, unless the pixels are 32 bits.
    bool BoxBlur();

    int Width() const { return m_bmiHeader.biWidth; }
    int Height() const { return m_bmiHeader.biHeight; }
    int BitCount() const { return m_bmiHeader.biBitCount; }
    size_t Stride() const { return m_nStride; }
    int BytesPerPixel() const { return m_nBytesPerPixel; }
    size_t PixelSize() const { return m_nPixelSize; }
    const uint8_t* Pixels() const { return m_pPixels.data(); }
    uint8_t* Pixels() { return m_pPixels.data(); }
    const BmpFileHeader& FileHeader() const { return m_bmfHeader; }
    const BmpInfoHeader& InfoHeader() const { return m_bmiHeader; }

private:
    void FillHeaders(int width, int height, int bitCount);

    BmpFileHeader m_bmfHeader;
    BmpInfoHeader m_bmiHeader;
    BmpColour m_rgbColourTable[256] = {};
    size_t m_nStride = 0;
    int m_nBytesPerPixel = 0;
    size_t m_nPixelSize = 0;
    std::vector<uint8_t> m_pPixels;
    // Helper buffers kept between passes: the output picture and the column sums of one row (with a pixel
    // of room on each side).
    std::vector<uint8_t> m_blurOutput;
    std::vector<uint16_t> m_columnSums;
};
