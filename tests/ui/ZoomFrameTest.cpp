// The in-memory frame of a fading, zooming picture: background copy, nearest-sample scaling, clipping and
// premultiplied blending.
#include <gtest/gtest.h>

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

}  // namespace
