// The in-memory frame of a fading, zooming picture: background copy, nearest-sample scaling, clipping and
// premultiplied blending.
#include <gtest/gtest.h>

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

}  // namespace
