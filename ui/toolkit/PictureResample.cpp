#include "ui/toolkit/PictureResample.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// v / 255 rounded to nearest, for v up to 255 x 255 + 255.
inline uint32_t Div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// The first source index of each target index's block when shrinking sourceSize to targetSize, and one more
// entry holding sourceSize.
std::vector<int> BlockStarts(int sourceSize, int targetSize) {
    std::vector<int> starts(static_cast<size_t>(targetSize) + 1);
    for (int i = 0; i <= targetSize; ++i) {
        starts[i] = static_cast<int>(static_cast<int64_t>(i) * sourceSize / targetSize);
    }
    return starts;
}

// Where target index i samples the source when enlarging sourceSize to targetSize: the two neighbouring
// source indices and the weight of the second in 1/256.
struct Sample {
    int first, second;
    uint32_t weight;
};

std::vector<Sample> BilinearSamples(int sourceSize, int targetSize) {
    std::vector<Sample> samples(static_cast<size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        // Position of the target pixel's centre in source pixels, times 256, minus half a source pixel.
        const int64_t at =
            (static_cast<int64_t>(2 * i + 1) * sourceSize * 256) / (2 * static_cast<int64_t>(targetSize)) - 128;
        Sample& s = samples[i];
        if (at <= 0) {
            s = {0, 0, 0};
        } else if (at >= static_cast<int64_t>(sourceSize - 1) * 256) {
            s = {sourceSize - 1, sourceSize - 1, 0};
        } else {
            s.first = static_cast<int>(at >> 8);
            s.second = s.first + 1;
            s.weight = static_cast<uint32_t>(at & 255);
        }
    }
    return samples;
}

// The same for 16-bit values up to 255 x 255.
inline uint16_t Div255u16(uint16_t v) {
    v = static_cast<uint16_t>(v + 128);
    return static_cast<uint16_t>((v + (v >> 8)) >> 8);
}

}  // namespace

bool IsUsablePlane(const ConstPixelPlane& plane) {
    return plane.pixels && plane.width > 0 && plane.height > 0 &&
           std::abs(plane.stride) >= static_cast<ptrdiff_t>(plane.width) * 4;
}

PixelPlane PlanePart(const PixelPlane& plane, int x, int y, int width, int height) {
    if (!IsUsablePlane(plane) || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > plane.width ||
        y + height > plane.height) {
        return PixelPlane{};
    }
    return PixelPlane{plane.Row(y) + static_cast<ptrdiff_t>(x) * 4, width, height, plane.stride};
}

ConstPixelPlane PlanePart(const ConstPixelPlane& plane, int x, int y, int width, int height) {
    const PixelPlane part = PlanePart(
        PixelPlane{const_cast<uint8_t*>(plane.pixels), plane.width, plane.height, plane.stride}, x, y, width, height);
    return ConstPixelPlane(part);
}

bool ShrinkByAreaMean(const ConstPixelPlane& source, const PixelPlane& target) {
    if (!IsUsablePlane(source) || !IsUsablePlane(target)) return false;
    if (target.width > source.width || target.height > source.height) return false;
    const std::vector<int> columns = BlockStarts(source.width, target.width);
    const std::vector<int> rows = BlockStarts(source.height, target.height);
    const size_t rowBytes = static_cast<size_t>(source.width) * 4;
    std::vector<uint32_t> sums(rowBytes);
    for (int y = 0; y < target.height; ++y) {
        // The block's rows added column by column, every byte (the fourth ones are never read).
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = rows[y]; row < rows[y + 1]; ++row) {
            const uint8_t* in = source.Row(row);
            for (size_t i = 0; i < rowBytes; ++i) sums[i] += in[i];
        }
        const uint32_t blockRows = static_cast<uint32_t>(rows[y + 1] - rows[y]);
        // Division by the block's pixel count as a multiplication: with inverse = 2^24 / count + 1 the
        // quotient of any sum below 2^13 comes out exact.
        uint8_t* out = target.Row(y);
        for (int x = 0; x < target.width; ++x, out += 4) {
            uint32_t blue = 0, green = 0, red = 0;
            for (int column = columns[x]; column < columns[x + 1]; ++column) {
                blue += sums[column * 4];
                green += sums[column * 4 + 1];
                red += sums[column * 4 + 2];
            }
            const uint32_t count = blockRows * static_cast<uint32_t>(columns[x + 1] - columns[x]);
            if (count > 32) {  // blocks this large (shrinking below a sixth) keep the plain division
                out[0] = static_cast<uint8_t>((blue + count / 2) / count);
                out[1] = static_cast<uint8_t>((green + count / 2) / count);
                out[2] = static_cast<uint8_t>((red + count / 2) / count);
            } else {
                const uint64_t inverse = (uint64_t{1} << 24) / count + 1;
                out[0] = static_cast<uint8_t>(((blue + count / 2) * inverse) >> 24);
                out[1] = static_cast<uint8_t>(((green + count / 2) * inverse) >> 24);
                out[2] = static_cast<uint8_t>(((red + count / 2) * inverse) >> 24);
            }
            out[3] = 255;
        }
    }
    return true;
}

bool EnlargeBilinear(const ConstPixelPlane& source, const PixelPlane& target) {
    if (!IsUsablePlane(source) || !IsUsablePlane(target)) return false;
    if (target.width < source.width || target.height < source.height) return false;
    const std::vector<Sample> columns = BilinearSamples(source.width, target.width);
    const std::vector<Sample> rows = BilinearSamples(source.height, target.height);
    const size_t rowBytes = static_cast<size_t>(target.width) * 4;
    // Source rows widened to the target's width (the horizontal half of the interpolation), two at a time:
    // the target rows walk down the source, so each source row is widened once.
    std::vector<uint8_t> widened[2] = {std::vector<uint8_t>(rowBytes), std::vector<uint8_t>(rowBytes)};
    int widenedRow[2] = {-1, -1};
    auto widen = [&](int row, int keepSlot) -> const uint8_t* {
        for (int slot = 0; slot < 2; ++slot) {
            if (widenedRow[slot] == row) return widened[slot].data();
        }
        const int slot = keepSlot == 0 ? 1 : 0;
        const uint8_t* in = source.Row(row);
        uint8_t* out = widened[slot].data();
        for (int x = 0; x < target.width; ++x, out += 4) {
            const Sample& c = columns[x];
            const uint8_t* left = in + static_cast<size_t>(c.first) * 4;
            const uint8_t* right = in + static_cast<size_t>(c.second) * 4;
            const uint32_t stay = 256 - c.weight;
            for (int channel = 0; channel < 3; ++channel) {
                out[channel] = static_cast<uint8_t>((left[channel] * stay + right[channel] * c.weight + 128) >> 8);
            }
            out[3] = 255;
        }
        widenedRow[slot] = row;
        return widened[slot].data();
    };
    for (int y = 0; y < target.height; ++y) {
        const Sample& r = rows[y];
        const uint8_t* upper = widen(r.first, -1);
        const int upperSlot = widenedRow[0] == r.first ? 0 : 1;
        uint8_t* out = target.Row(y);
        if (r.weight == 0) {
            std::copy_n(upper, rowBytes, out);
            continue;
        }
        const uint8_t* lower = widen(r.second, upperSlot);
        // The vertical half in 16-bit steps (at most 255 x 256 + 128), which the compiler vectorises.
        const uint16_t keep = static_cast<uint16_t>(256 - r.weight);
        const uint16_t weight = static_cast<uint16_t>(r.weight);
        for (size_t i = 0; i < rowBytes; ++i) {
            out[i] = static_cast<uint8_t>(static_cast<uint16_t>(upper[i] * keep + lower[i] * weight + 128) >> 8);
        }
    }
    return true;
}

bool BlendPictureOver(const ConstPixelPlane& picture, uint8_t opacity, const PixelPlane& target) {
    if (!IsUsablePlane(picture) || !IsUsablePlane(target)) return false;
    const size_t rowBytes = static_cast<size_t>(target.width) * 4;
    const bool stretched = picture.width != target.width;
    // The picture's column (in bytes) each target column takes, when it is of another width.
    std::vector<size_t> columns(stretched ? static_cast<size_t>(target.width) : 0);
    for (size_t x = 0; x < columns.size(); ++x) {
        columns[x] = static_cast<size_t>(static_cast<int64_t>(x) * picture.width / target.width) * 4;
    }
    std::vector<uint8_t> sampled(stretched ? rowBytes : 0);
    std::vector<uint8_t> rest(rowBytes);  // per byte: 255 - the scaled alpha of its pixel
    const uint16_t scale = opacity;
    for (int y = 0; y < target.height; ++y) {
        const uint8_t* over = picture.Row(static_cast<int>(static_cast<int64_t>(y) * picture.height / target.height));
        if (stretched) {
            for (int x = 0; x < target.width; ++x) std::copy_n(over + columns[x], 4, &sampled[x * 4]);
            over = sampled.data();
        }
        for (size_t i = 0; i < rowBytes; i += 4) {
            const uint8_t left = static_cast<uint8_t>(255 - Div255(over[i + 3] * static_cast<uint32_t>(opacity)));
            rest[i] = rest[i + 1] = rest[i + 2] = rest[i + 3] = left;
        }
        // Byte by byte in 16-bit steps (each product at most 255 x 255), which the compiler vectorises.
        uint8_t* out = target.Row(y);
        for (size_t i = 0; i < rowBytes; ++i) {
            const uint16_t added = Div255u16(static_cast<uint16_t>(over[i] * scale));
            const uint16_t kept = Div255u16(static_cast<uint16_t>(out[i] * rest[i]));
            const uint16_t sum = static_cast<uint16_t>(added + kept);
            out[i] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
        }
    }
    return true;
}

bool MixPictures(const ConstPixelPlane& from, const ConstPixelPlane& to, uint8_t amount, const PixelPlane& target) {
    if (!IsUsablePlane(from) || !IsUsablePlane(to) || !IsUsablePlane(target)) return false;
    if (from.width < target.width || from.height < target.height || to.width < target.width ||
        to.height < target.height) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(target.width) * 4;
    const uint16_t toWeight = amount;
    const uint16_t fromWeight = static_cast<uint16_t>(255 - amount);
    for (int y = 0; y < target.height; ++y) {
        const uint8_t* a = from.Row(y);
        const uint8_t* b = to.Row(y);
        uint8_t* out = target.Row(y);
        // 16-bit steps (the two products add up to at most 255 x 255), which the compiler vectorises.
        for (size_t i = 0; i < rowBytes; ++i) {
            out[i] = static_cast<uint8_t>(Div255u16(static_cast<uint16_t>(a[i] * fromWeight + b[i] * toWeight)));
        }
    }
    return true;
}
