#include "ui/toolkit/ZoomFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Each of the two 8-bit channels held in the low bytes of 16-bit lanes, times factor / 255 (rounded).
inline uint32_t ScaleLanes(uint32_t lanes, uint32_t factor) {
    uint32_t product = lanes * factor + 0x00800080u;
    return ((product + ((product >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t ScalePixel(uint32_t pixel, uint32_t factor) {
    return ScaleLanes(pixel & 0x00FF00FFu, factor) | (ScaleLanes((pixel >> 8) & 0x00FF00FFu, factor) << 8);
}

}  // namespace

uint32_t BlendPremultiplied(uint32_t source, uint32_t destination, uint32_t alpha) {
    const uint32_t scaled = alpha >= 255 ? source : ScalePixel(source, alpha);
    const uint32_t uncovered = 255 - (scaled >> 24);
    return scaled + (uncovered ? ScalePixel(destination, uncovered) : 0);
}

void ComposeZoomFrame(const PixelRows& target, const PixelRows& background, const PixelRows& picture,
                      const AnimationRect& rect, uint8_t alpha) {
    if (!target.bits || target.width <= 0 || target.height <= 0) return;
    const bool hasBackground =
        background.bits && background.width == target.width && background.height == target.height;
    const bool drawsPicture = picture.bits && alpha != 0 && rect.width > 0 && rect.height > 0 && picture.width > 0 &&
                              picture.height > 0;
    const int left = drawsPicture ? std::max(0, rect.x) : 0;
    const int right = drawsPicture ? std::min(target.width, rect.x + rect.width) : 0;
    const int top = drawsPicture ? std::max(0, rect.y) : 0;
    const int bottom = drawsPicture ? std::min(target.height, rect.y + rect.height) : 0;
    const bool covers = left < right && top < bottom;
    // Which picture column each target column samples, computed once per frame.
    std::vector<int> columns(covers ? static_cast<size_t>(right - left) : 0);
    for (int x = left; x < right && covers; ++x) {
        columns[static_cast<size_t>(x - left)] =
            static_cast<int>(static_cast<int64_t>(x - rect.x) * picture.width / rect.width);
    }
    // One pass per row: the background where the picture is not, the blend of both where it is.
    const size_t rowBytes = static_cast<size_t>(target.width) * 4;
    for (int y = 0; y < target.height; ++y) {
        uint32_t* destination = target.bits + static_cast<size_t>(target.height - 1 - y) * target.width;
        const uint32_t* under =
            hasBackground ? background.bits + static_cast<size_t>(target.height - 1 - y) * target.width : destination;
        if (!covers || y < top || y >= bottom) {
            if (hasBackground) std::memcpy(destination, under, rowBytes);
            continue;
        }
        if (hasBackground) {
            std::memcpy(destination, under, static_cast<size_t>(left) * 4);
            std::memcpy(destination + right, under + right, static_cast<size_t>(target.width - right) * 4);
        }
        const int sourceRow = static_cast<int>(static_cast<int64_t>(y - rect.y) * picture.height / rect.height);
        const uint32_t* source = picture.bits + static_cast<size_t>(picture.height - 1 - sourceRow) * picture.width;
        const int* column = columns.data() - left;
        for (int x = left; x < right; ++x) {
            const uint32_t pixel = source[column[x]];
            destination[x] =
                (alpha == 255 && (pixel >> 24) == 255) ? pixel : BlendPremultiplied(pixel, under[x], alpha);
        }
    }
}
