// The in-memory frame of a fading, zooming picture: background copy, nearest-sample scaling, clipping and
// premultiplied blending; and the window's own picture copied scaled, as the start-up zoom shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ui/toolkit/ZoomFrame.h"

namespace {

// Top-down access to bottom-up rows.
uint32_t At(const std::vector<uint32_t>& pixels, int width, int height, int x, int y) {
    return pixels[static_cast<size_t>(height - 1 - y) * width + x];
}

TEST(ZoomFrameTest, BlendsScaledPictureOverTheBackground) {
    const int size = 4;
    std::vector<uint32_t> background(size * size, 0xFF000080);  // opaque dark blue
    // A 2 x 2 picture, top-down: red green / white transparent (bottom-up in memory).
    std::vector<uint32_t> picture = {0xFFFFFFFF, 0x00000000, 0xFFFF0000, 0xFF00FF00};
    std::vector<uint32_t> frame(size * size, 0);
    const PixelRows target{frame.data(), size, size};
    const PixelRows back{background.data(), size, size};
    const PixelRows pic{picture.data(), 2, 2};

    ComposeZoomFrame(target, back, pic, AnimationRect{0, 0, 4, 4}, 255);  // doubled
    EXPECT_EQ(At(frame, size, size, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(frame, size, size, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(At(frame, size, size, 3, 0), 0xFF00FF00u);
    EXPECT_EQ(At(frame, size, size, 0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, size, size, 3, 3), 0xFF000080u);  // transparent: the background shows

    ComposeZoomFrame(target, back, pic, AnimationRect{3, 3, 2, 2}, 255);  // clipped to one pixel
    EXPECT_EQ(At(frame, size, size, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(At(frame, size, size, 2, 2), 0xFF000080u);

    ComposeZoomFrame(target, back, pic, AnimationRect{0, 0, 2, 2}, 0);  // alpha 0: background only
    EXPECT_EQ(At(frame, size, size, 0, 0), 0xFF000080u);
}

TEST(ZoomFrameTest, ConstantAlphaMixesPremultipliedPixels) {
    EXPECT_EQ(BlendPremultiplied(0xFFFF0000, 0xFF0000FF, 255), 0xFFFF0000u);
    EXPECT_EQ(BlendPremultiplied(0xFFFF0000, 0xFF0000FF, 0), 0xFF0000FFu);
    EXPECT_EQ(BlendPremultiplied(0xFFFF0000, 0xFF0000FF, 128), 0xFF80007Fu);
    EXPECT_EQ(BlendPremultiplied(0x00000000, 0xFF123456, 200), 0xFF123456u);
}

// Rows are blended several pixels at a time; every pixel must come out as the one-pixel blend gives it,
// whatever its place in the row, for translucent and opaque pixels and any alpha.
TEST(ZoomFrameTest, EveryPixelOfARowBlendsLikeOnePixel) {
    const int width = 23;
    const int height = 3;
    std::mt19937 random(7);
    const auto premultiplied = [&random] {
        const uint32_t alpha = random() % 4 == 0 ? 255 : random() % 256;
        uint32_t pixel = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) pixel |= (alpha ? random() % (alpha + 1) : 0) << shift;
        return pixel;
    };
    std::vector<uint32_t> background(width * height);
    for (auto& pixel : background) pixel = premultiplied();
    const int pictureWidth = 18;  // not a multiple of four, placed at odd columns
    std::vector<uint32_t> picture(pictureWidth * height);
    for (auto& pixel : picture) pixel = premultiplied();

    for (const int left : {0, 1, 3, 5}) {
        for (const uint32_t alpha : {1u, 77u, 128u, 254u, 255u}) {
            std::vector<uint32_t> frame(width * height, 0);
            ComposeZoomFrame(PixelRows{frame.data(), width, height}, PixelRows{background.data(), width, height},
                             PixelRows{picture.data(), pictureWidth, height},
                             AnimationRect{left, 0, pictureWidth, height}, static_cast<uint8_t>(alpha));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint32_t under = At(background, width, height, x, y);
                    const uint32_t expected =
                        x >= left && x < left + pictureWidth
                            ? BlendPremultiplied(At(picture, pictureWidth, height, x - left, y), under, alpha)
                            : under;
                    ASSERT_EQ(At(frame, width, height, x, y), expected)
                        << "x " << x << " y " << y << " left " << left << " alpha " << alpha;
                }
            }
        }
    }
}

// A strip of rows laid over a background, unscaled: every pixel as the one-pixel blend gives it, whether it
// falls in a group of four that is transparent, opaque or mixed; the under pixels where the source has none
// (past its bottom or its sides), and nothing outside the rectangle touched.
TEST(ZoomFrameTest, RectangleOverBackgroundBlendsEveryPixelLikeOnePixel) {
    const int width = 21, height = 6;
    std::mt19937 random(11);
    std::vector<uint32_t> background(width * height);
    for (auto& pixel : background) pixel = 0xFF000000u | (random() & 0xFFFFFFu);
    // The source: runs of transparent, opaque and translucent pixels of varying length.
    const int sourceWidth = 19, sourceHeight = 8;
    std::vector<uint32_t> source(sourceWidth * sourceHeight);
    for (size_t k = 0; k < source.size(); ++k) {
        const int kind = static_cast<int>(k / 5) % 3;
        const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        uint32_t pixel = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) pixel |= (alpha ? random() % (alpha + 1) : 0) << shift;
        source[k] = pixel;
    }
    struct Case {
        int x, y, w, h, sx, sy;
    };
    const Case cases[] = {
        {1, 0, 18, 6, 0, 0},    // whole rows
        {0, 0, 21, 6, 0, 5},    // the source ends after three rows: the background below
        {3, 1, 15, 4, 2, 1},    // inside, odd columns
        {-2, -1, 30, 9, 0, 0},  // clipped to the target, wider than the source
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> frame(width * height, 0x12345678u);
        BlendRectOver(PixelRows{frame.data(), width, height}, PixelRows{background.data(), width, height}, c.x, c.y,
                      c.w, c.h, PixelRows{source.data(), sourceWidth, sourceHeight}, c.sx, c.sy);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const int sx = c.sx + x - c.x, sy = c.sy + y - c.y;
                const uint32_t under = At(background, width, height, x, y);
                uint32_t expected = 0x12345678u;
                if (inside) {
                    expected = sx >= 0 && sx < sourceWidth && sy >= 0 && sy < sourceHeight
                                   ? BlendPremultiplied(At(source, sourceWidth, sourceHeight, sx, sy), under, 255)
                                   : under;
                }
                ASSERT_EQ(At(frame, width, height, x, y), expected) << "x " << x << " y " << y << " case " << c.x;
            }
        }
    }
    // In place: the target is its own background.
    std::vector<uint32_t> frame = background;
    BlendRectOver(PixelRows{frame.data(), width, height}, PixelRows{frame.data(), width, height}, 0, 0, width, height,
                  PixelRows{source.data(), sourceWidth, sourceHeight}, 0, 0);
    EXPECT_EQ(At(frame, width, height, 20, 0), At(background, width, height, 20, 0));
    EXPECT_EQ(At(frame, width, height, 7, 2), BlendPremultiplied(At(source, sourceWidth, sourceHeight, 7, 2),
                                                                 At(background, width, height, 7, 2), 255));
}

// The picture copied scaled into a rectangle, as the window's zoom shows it: every pixel of the rectangle
// (clipped to the target) is the picture's pixel the straightforward nearest sample names, alpha and all;
// nothing outside it is touched; rows copied in two parts (as two threads would) give the same frame. At the
// picture's own size the frame is the picture.
TEST(ZoomFrameTest, ScaledCopySamplesLikeTheStraightforwardCopy) {
    struct Case {
        int width, height;  // target and picture
        double scale;
        int dx, dy;  // the rectangle moved off the centre
    };
    const Case cases[] = {
        {64, 36, 0.8, 0, 0},    {64, 36, 0.9, 0, 0},    {64, 36, 1.0, 0, 0},   {61, 37, 0.83, 0, 0},
        {61, 37, 0.97, 0, 0},   {61, 37, 1.0, 0, 0},    {7, 5, 0.8, 0, 0},     {3, 3, 0.5, 0, 0},
        {1, 1, 1.0, 0, 0},      {50, 20, 1.3, 0, 0},    {61, 37, 0.9, -20, 5}, {61, 37, 0.9, 25, -12},
        {275, 155, 0.81, 0, 0}, {275, 155, 0.99, 0, 0}, {275, 155, 0.5, 0, 0}, {33, 9, 0.97, 0, 0},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        std::vector<uint32_t> picture(static_cast<size_t>(c.width) * c.height);
        for (auto& pixel : picture) pixel = static_cast<uint32_t>(random());  // translucent ones too: copied as is
        const int w = static_cast<int>(c.width * c.scale + 0.5), h = static_cast<int>(c.height * c.scale + 0.5);
        const AnimationRect rect{(c.width - w) / 2 + c.dx, (c.height - h) / 2 + c.dy, w, h};
        const uint32_t untouched = 0x12345678u;
        std::vector<uint32_t> expected(picture.size(), untouched);
        for (int y = std::max(0, rect.y); y < std::min(c.height, rect.y + h); ++y) {
            for (int x = std::max(0, rect.x); x < std::min(c.width, rect.x + w); ++x) {
                expected[static_cast<size_t>(c.height - 1 - y) * c.width + x] =
                    At(picture, c.width, c.height, (x - rect.x) * c.width / w, (y - rect.y) * c.height / h);
            }
        }
        const PixelRows pic{picture.data(), c.width, c.height};
        CScaledPictureCopy copy;
        std::vector<uint32_t> whole(picture.size(), untouched);
        copy.Prepare(PixelRows{whole.data(), c.width, c.height}, pic, rect);
        copy.CopyRows(copy.Top(), copy.Bottom());
        EXPECT_EQ(whole, expected) << c.width << " x " << c.height << " at " << c.scale << " moved " << c.dx;
        std::vector<uint32_t> halves(picture.size(), untouched);
        copy.Prepare(PixelRows{halves.data(), c.width, c.height}, pic, rect);
        const int middle = (copy.Top() + copy.Bottom()) / 2;
        copy.CopyRows(middle, copy.Bottom());
        copy.CopyRows(-5, middle);  // clipped to the rectangle's rows
        EXPECT_EQ(halves, expected) << c.width << " x " << c.height << " at " << c.scale << " in two parts";
        if (c.scale == 1.0 && c.dx == 0 && c.dy == 0) {
            EXPECT_EQ(whole, picture) << c.width << " x " << c.height;
        }
    }
}

// Nothing is drawn for an empty rectangle, one wholly outside the target, or a missing picture.
TEST(ZoomFrameTest, ScaledCopyOfNothingLeavesTheTarget) {
    std::vector<uint32_t> picture(16, 0xFF00FF00u), frame(16, 0x12345678u);
    const PixelRows target{frame.data(), 4, 4}, pic{picture.data(), 4, 4};
    CScaledPictureCopy copy;
    for (const AnimationRect& rect :
         {AnimationRect{0, 0, 0, 4}, AnimationRect{4, 0, 4, 4}, AnimationRect{-9, -9, 4, 4}}) {
        copy.Prepare(target, pic, rect);
        EXPECT_EQ(copy.Top(), copy.Bottom());
        copy.CopyRows(0, 4);
    }
    copy.Prepare(target, PixelRows{}, AnimationRect{0, 0, 4, 4});
    copy.CopyRows(0, 4);
    EXPECT_EQ(frame, std::vector<uint32_t>(16, 0x12345678u));
}

}  // namespace
