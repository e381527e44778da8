// A decoder for the PNG pictures the skin is made of, without the system's imaging stack: non-interlaced
// pictures with 8-bit samples (grey, grey with alpha, RGB, RGB with alpha) or with a palette of 1, 2, 4 or 8
// bits per pixel (its transparency from a tRNS chunk). Under Wine the system's decoder costs a full-window 4k
// picture a few hundred milliseconds and even the smallest picture a millisecond or more; this takes some ten
// and some microseconds. Anything else (interlaced, 16-bit samples, damaged data) is refused, and the caller
// decodes it the system's way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png {

// A straight-alpha 0xAARRGGBB pixel premultiplied by its alpha, rounded to the nearest value.
inline uint32_t Premultiplied(uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 255) return argb;
    if (alpha == 0) return 0;
    const auto channel = [alpha](uint32_t value) { return (value * alpha + 127) / 255; };
    return (alpha << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}

// The picture's width and height from its header; false when the bytes are not a PNG file.
bool ReadSize(const uint8_t* data, size_t size, int& width, int& height);

// Decodes the PNG file's bytes into target, width x height premultiplied 0xAARRGGBB pixels (the picture's size
// from ReadSize), bottom row first as a DIB section holds them, or top row first when topDown. False when the
// picture is of a kind this decoder refuses or its data is damaged; target may then hold part of the picture.
bool DecodePremultiplied(const uint8_t* data, size_t size, uint32_t* target, int width, int height,
                         bool topDown = false);

}  // namespace png
