// Resampling and veiling of 32-bit pictures held in memory, for the blurred backdrop behind the overlays:
// the window's picture is shrunk by area averaging, box-blurred (CBitmapEx::BoxBlur), enlarged back by
// bilinear interpolation and darkened with the veil; the message box fades it in over the dialog. Plain code
// on pixel memory: the system's halftone stretch and AlphaBlend do the same far more slowly (under Wine a
// halftone enlargement to the 4k window size takes about 175 ms, EnlargeBilinear under 10).
//
// Pixels are 4 bytes (blue, green, red, fourth byte). A plane's rows are stride bytes apart, top row first
// (a negative stride walks a bottom-up bitmap from its top row).
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelPlane {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;  // bytes from one row to the next; at least width x 4 either way

    uint8_t* Row(int y) const { return pixels + y * stride; }
};

struct ConstPixelPlane {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;

    ConstPixelPlane() = default;
    ConstPixelPlane(const uint8_t* p, int w, int h, ptrdiff_t s) : pixels(p), width(w), height(h), stride(s) {}
    ConstPixelPlane(const PixelPlane& plane)  // NOLINT: a writable plane is readable
        : pixels(plane.pixels), width(plane.width), height(plane.height), stride(plane.stride) {}

    const uint8_t* Row(int y) const { return pixels + y * stride; }
};

// True when the plane has pixels, a positive size and room for a row in its stride.
bool IsUsablePlane(const ConstPixelPlane& plane);
// The part of plane at (x, y) of width x height; an empty plane (no pixels) unless it lies inside.
PixelPlane PlanePart(const PixelPlane& plane, int x, int y, int width, int height);
ConstPixelPlane PlanePart(const ConstPixelPlane& plane, int x, int y, int width, int height);

// Shrinks source into target (not larger than source in either direction): target pixel (x, y) is the
// mean of the source block of columns x * sw / tw .. (x + 1) * sw / tw - 1 and the rows found the same way,
// rounded to nearest, for each of the three colours; the fourth byte becomes 255. False, nothing written,
// when a plane is unusable or target is larger than source.
bool ShrinkByAreaMean(const ConstPixelPlane& source, const PixelPlane& target);

// Enlarges source into target (not smaller than source in either direction) by bilinear interpolation
// with the pixel centres aligned: target pixel (x, y) samples source at ((x + 0.5) sw / tw - 0.5, ...),
// clamped to the edge pixels, with weights in steps of 1/256. The fourth byte becomes 255. False, nothing
// written, when a plane is unusable or target is smaller than source.
bool EnlargeBilinear(const ConstPixelPlane& source, const PixelPlane& target);

// Blends picture (premultiplied alpha) over target with a constant opacity, as AlphaBlend with per-pixel
// alpha does: each picture byte is first scaled by opacity / 255, then each of the four target bytes
// becomes picture + target x (255 - picture alpha) / 255, rounded. A picture of another size is stretched
// over the whole target (nearest pixel). The veil over the backdrop, and the backdrop fading in over what
// the message box covers. False, nothing written, when a plane is unusable.
bool BlendPictureOver(const ConstPixelPlane& picture, uint8_t opacity, const PixelPlane& target);

// Mixes two pictures into target (all three of target's size; from and to may be larger, their top-left
// parts are read): each byte becomes (from x (255 - amount) + to x amount) / 255, rounded. The message box
// fading its backdrop in over the dialog. False, nothing written, when a plane is unusable or too small.
bool MixPictures(const ConstPixelPlane& from, const ConstPixelPlane& to, uint8_t amount, const PixelPlane& target);
