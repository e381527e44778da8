#include "ui/toolkit/BitmapEx.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

size_t BmpStride(int width, int bitCount) { return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4; }

// Widens a 5-bit channel to 8 bits so that 31 becomes 255.
uint8_t Widen5(unsigned value) { return static_cast<uint8_t>((value << 3) | (value >> 2)); }

}  // namespace

void CBitmapEx::FillHeaders(int width, int height, int bitCount) {
    m_nBytesPerPixel = bitCount / 8;
    m_nStride = BmpStride(width, bitCount);
    m_nPixelSize = m_nStride * static_cast<size_t>(height);
    m_bmfHeader = BmpFileHeader{};
    m_bmfHeader.bfType = 0x4D42;  // "BM"
    m_bmfHeader.bfSize = static_cast<uint32_t>(m_nPixelSize + kBmpHeadersSize);
    m_bmfHeader.bfOffBits = kBmpHeadersSize;
    m_bmiHeader = BmpInfoHeader{};
    m_bmiHeader.biSize = sizeof(BmpInfoHeader);
    m_bmiHeader.biWidth = width;
    m_bmiHeader.biHeight = height;
    m_bmiHeader.biPlanes = 1;
    m_bmiHeader.biBitCount = static_cast<uint16_t>(bitCount);
    m_bmiHeader.biSizeImage = static_cast<uint32_t>(m_nPixelSize);
}

bool CBitmapEx::Assign(int width, int height, int bitCount, const uint8_t* bits, size_t sourceStride,
                       const BmpColour* colourTable, int colourCount) {
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
    if (width <= 0 || height <= 0 || !bits) return false;
    // The headers hold the file size in 32 bits, also once the pixels are widened to 32 bits.
    const uint64_t widest = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u + kBmpHeadersSize;
    if (widest > std::numeric_limits<uint32_t>::max()) return false;
    const size_t rowBytes = (static_cast<size_t>(width) * bitCount + 7) / 8;
    if (sourceStride < rowBytes) return false;

    FillHeaders(width, height, bitCount);
    m_pPixels.assign(m_nPixelSize, 0);
    for (int row = 0; row < height; ++row) {
        std::memcpy(&m_pPixels[row * m_nStride], bits + row * sourceStride, rowBytes);
    }
    std::fill(std::begin(m_rgbColourTable), std::end(m_rgbColourTable), BmpColour{});
    if (colourTable && colourCount > 0) {
        std::copy_n(colourTable, std::min(colourCount, 256), m_rgbColourTable);
    }
    return true;
}

bool CBitmapEx::ConvertTo32Bpp() {
    if (m_pPixels.empty()) return false;
    const int width = Width();
    const int height = Height();
    const int bitCount = BitCount();
    if (bitCount == 32) return true;

    std::vector<uint8_t> converted(static_cast<size_t>(width) * height * 4, 0);
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = &m_pPixels[row * m_nStride];
        uint8_t* out = &converted[static_cast<size_t>(row) * width * 4];
        for (int x = 0; x < width; ++x, out += 4) {
            switch (bitCount) {
                case 8: {
                    const BmpColour& colour = m_rgbColourTable[in[x]];
                    out[0] = colour.blue;
                    out[1] = colour.green;
                    out[2] = colour.red;
                    break;
                }
                case 16: {
                    unsigned value = in[x * 2] | (in[x * 2 + 1] << 8);
                    out[0] = Widen5(value & 0x1F);
                    out[1] = Widen5((value >> 5) & 0x1F);
                    out[2] = Widen5((value >> 10) & 0x1F);
                    break;
                }
                default:  // 24
                    out[0] = in[x * 3];
                    out[1] = in[x * 3 + 1];
                    out[2] = in[x * 3 + 2];
                    break;
            }
        }
    }
    FillHeaders(width, height, 32);
    m_pPixels.swap(converted);
    return true;
}

void CBitmapEx::FlipVertical() {
    const int height = Height();
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(m_pPixels.begin() + top * m_nStride, m_pPixels.begin() + (top + 1) * m_nStride,
                         m_pPixels.begin() + bottom * m_nStride);
    }
}

// The nine-pixel sum is built in two steps: for each column the sum of the three rows (clamped), then for
// each pixel the sum of three neighbouring column sums (clamped). That is the same sum as adding the nine
// pixels one by one, with three additions a channel instead of eight. The loops run over every byte of a
// row, the fourth bytes included (their sums are never used), so that the compiler can vectorise them.
bool CBitmapEx::BoxBlur() {
    if (BitCount() != 32 || m_pPixels.empty()) return false;
    const int width = Width();
    const int height = Height();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    m_blurOutput.resize(m_nPixelSize);
    m_columnSums.resize(rowBytes + 8);
    uint16_t* sums = m_columnSums.data() + 4;  // one pixel of room on each side for the clamped edges

    for (int row = 0; row < height; ++row) {
        const uint8_t* above = &m_pPixels[std::max(row - 1, 0) * m_nStride];
        const uint8_t* middle = &m_pPixels[row * m_nStride];
        const uint8_t* below = &m_pPixels[std::min(row + 1, height - 1) * m_nStride];
        for (size_t i = 0; i < rowBytes; ++i) {
            sums[i] = static_cast<uint16_t>(above[i] + middle[i] + below[i]);
        }
        // The edge columns repeat: the pixel left of the first is the first, right of the last the last.
        for (int channel = 0; channel < 4; ++channel) {
            sums[channel - 4] = sums[channel];
            sums[rowBytes + channel] = sums[rowBytes - 4 + channel];
        }
        uint8_t* out = &m_blurOutput[row * m_nStride];
        for (size_t i = 0; i < rowBytes; ++i) {
            out[i] = static_cast<uint8_t>((sums[i - 4] + sums[i] + sums[i + 4]) / 9u);
        }
        for (size_t i = 3; i < rowBytes; i += 4) out[i] = 0;
    }
    m_pPixels.swap(m_blurOutput);
    return true;
}
