// The backdrop's resampling: area-mean shrinking, bilinear enlarging and the veil blended over a picture.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ui/toolkit/PictureResample.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture of one grey value a pixel (blue = green = red = value, fourth byte 0), rows width x 4 apart.
Bytes Greys(const std::vector<int>& values) {
    Bytes bytes;
    for (int v : values) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 0});
    return bytes;
}

std::vector<int> BluesOf(const Bytes& bytes) {
    std::vector<int> blues;
    for (size_t i = 0; i < bytes.size(); i += 4) blues.push_back(bytes[i]);
    return blues;
}

PixelPlane Plane(Bytes& bytes, int width, int height) { return {bytes.data(), width, height, ptrdiff_t(width) * 4}; }

TEST(ShrinkByAreaMean, EachTargetPixelIsTheRoundedMeanOfItsBlock) {
    struct Case {
        const char* name;
        int width, height, targetWidth, targetHeight;
        std::vector<int> in, out;
    };
    const Case cases[] = {
        {"two by two blocks", 4, 2, 2, 1, {0, 10, 100, 200, 20, 30, 0, 0}, {15, 75}},
        // 5 columns into 2: blocks 0..1 and 2..4; 3 rows into 1.
        {"uneven blocks", 5, 1, 2, 1, {10, 20, 30, 40, 51}, {15, 40}},
        {"rounded to nearest", 3, 1, 1, 1, {0, 1, 1}, {1}},
        {"rows too", 1, 3, 1, 2, {9, 3, 6}, {9, 5}},
        {"same size copies", 2, 2, 2, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes in = Greys(c.in);
        Bytes out(size_t(c.targetWidth) * c.targetHeight * 4, 7);
        ASSERT_TRUE(ShrinkByAreaMean(Plane(in, c.width, c.height), Plane(out, c.targetWidth, c.targetHeight)));
        EXPECT_EQ(BluesOf(out), c.out);
        for (size_t i = 0; i < out.size(); i += 4) {
            EXPECT_EQ(out[i + 1], out[i]);
            EXPECT_EQ(out[i + 2], out[i]);
            EXPECT_EQ(out[i + 3], 255) << "opaque";
        }
    }
}

TEST(ShrinkByAreaMean, KeepsTheColoursApartAndHonoursTheStride) {
    // Two pixels a row, rows 12 bytes apart (4 bytes of padding that must not be read into the mean).
    Bytes in = {10, 20, 30, 0, 30, 40, 50, 0, 99, 99, 99, 99, 50, 60, 70, 0, 70, 80, 90, 0, 99, 99, 99, 99};
    Bytes out(4);
    ASSERT_TRUE(ShrinkByAreaMean(ConstPixelPlane(in.data(), 2, 2, 12), PixelPlane{out.data(), 1, 1, 4}));
    EXPECT_EQ(out, (Bytes{40, 50, 60, 255}));
}

TEST(ShrinkByAreaMean, RefusesLargerTargetsAndUnusablePlanes) {
    Bytes in = Greys({1, 2, 3, 4});
    Bytes out(16 * 4, 7);
    const Bytes untouched = out;
    EXPECT_FALSE(ShrinkByAreaMean(Plane(in, 2, 2), Plane(out, 3, 2)));
    EXPECT_FALSE(ShrinkByAreaMean(Plane(in, 2, 2), PixelPlane{out.data(), 1, 1, 2}));
    EXPECT_FALSE(ShrinkByAreaMean(ConstPixelPlane(nullptr, 2, 2, 8), Plane(out, 1, 1)));
    EXPECT_FALSE(ShrinkByAreaMean(Plane(in, 2, 2), PixelPlane{out.data(), 0, 1, 4}));
    EXPECT_EQ(out, untouched);
}

TEST(EnlargeBilinear, InterpolatesBetweenAlignedCentresAndClampsAtTheEdges) {
    struct Case {
        const char* name;
        int width, height, targetWidth, targetHeight;
        std::vector<int> in, out;
    };
    const Case cases[] = {
        // Target centres at source -0.25 (the edge), 0.25, 0.75 and 1.25 (the edge).
        {"doubled row", 2, 1, 4, 1, {0, 200}, {0, 50, 150, 200}},
        {"doubled column", 1, 2, 1, 4, {0, 200}, {0, 50, 150, 200}},
        {"one pixel everywhere", 1, 1, 3, 2, {77}, {77, 77, 77, 77, 77, 77}},
        {"same size copies", 2, 2, 2, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
        // Both directions: the corners keep their values, the middle mixes all four.
        {"two by two to four by four",
         2,
         2,
         4,
         4,
         {0, 0, 0, 160},
         {0, 0, 0, 0, 0, 10, 30, 40, 0, 30, 90, 120, 0, 40, 120, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes in = Greys(c.in);
        Bytes out(size_t(c.targetWidth) * c.targetHeight * 4, 7);
        ASSERT_TRUE(EnlargeBilinear(Plane(in, c.width, c.height), Plane(out, c.targetWidth, c.targetHeight)));
        EXPECT_EQ(BluesOf(out), c.out);
        for (size_t i = 3; i < out.size(); i += 4) EXPECT_EQ(out[i], 255) << "opaque";
    }
}

TEST(EnlargeBilinear, ReadsABottomUpPictureFromItsTopRow) {
    // Stored bottom row first: 0 is the bottom, 200 the top; a negative stride walks it top-down.
    Bytes in = Greys({0, 200});
    Bytes out(4 * 4);
    ASSERT_TRUE(EnlargeBilinear(ConstPixelPlane(in.data() + 4, 1, 2, -4), Plane(out, 1, 4)));
    EXPECT_EQ(BluesOf(out), (std::vector<int>{200, 150, 50, 0}));
}

TEST(EnlargeBilinear, RefusesSmallerTargets) {
    Bytes in = Greys({1, 2, 3, 4});
    Bytes out(4, 7);
    EXPECT_FALSE(EnlargeBilinear(Plane(in, 2, 2), Plane(out, 1, 1)));
    EXPECT_EQ(out, Bytes(4, 7));
}

TEST(ShrinkAndEnlarge, AUniformPictureComesBackUniformAtTheBackdropsSizes) {
    // The 4k window at 0.3 of its size and back: a flat colour stays exactly that colour.
    const int width = 275, height = 155, smallWidth = 82, smallHeight = 46;
    Bytes picture(size_t(width) * height * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        picture[i] = 40;
        picture[i + 1] = 90;
        picture[i + 2] = 160;
    }
    Bytes small(size_t(smallWidth) * smallHeight * 4);
    ASSERT_TRUE(ShrinkByAreaMean(Plane(picture, width, height), Plane(small, smallWidth, smallHeight)));
    Bytes back(picture.size());
    ASSERT_TRUE(EnlargeBilinear(Plane(small, smallWidth, smallHeight), Plane(back, width, height)));
    for (size_t i = 0; i < back.size(); i += 4) {
        ASSERT_EQ((Bytes{back[i], back[i + 1], back[i + 2], back[i + 3]}), (Bytes{40, 90, 160, 255})) << i / 4;
    }
}

TEST(BlendPictureOver, ScalesTheVeilByTheOpacityAndKeepsWhatItLetsThrough) {
    struct Case {
        const char* name;
        Bytes veil;  // one premultiplied pixel
        uint8_t opacity;
        Bytes target, out;
    };
    const Case cases[] = {
        {"transparent veil", {0, 0, 0, 0}, 200, {40, 90, 160, 255}, {40, 90, 160, 255}},
        {"opaque black at full opacity", {0, 0, 0, 255}, 255, {40, 90, 160, 255}, {0, 0, 0, 255}},
        // Black at alpha 255 and opacity 200: 55 / 255 of the target stays (160 x 55 / 255 = 34.5 -> 35).
        {"opaque black at 200", {0, 0, 0, 255}, 200, {40, 90, 160, 255}, {9, 19, 35, 255}},
        // Premultiplied half-white at opacity 200: 100 of colour added, alpha 100, 155 / 255 of the target.
        {"half white at 200", {128, 128, 128, 128}, 200, {100, 0, 255, 255}, {161, 100, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes veil = c.veil;
        Bytes target = c.target;
        ASSERT_TRUE(BlendPictureOver(Plane(veil, 1, 1), c.opacity, Plane(target, 1, 1)));
        EXPECT_EQ(target, c.out);
    }
}

TEST(BlendPictureOver, StretchesAVeilOfAnotherSizeOverTheWholeTarget) {
    // A veil of 2 x 1, left opaque black, right transparent, over a 4 x 2 target: the left half goes black.
    Bytes veil = {0, 0, 0, 255, 0, 0, 0, 0};
    Bytes target = Greys({50, 50, 50, 50, 50, 50, 50, 50});
    ASSERT_TRUE(BlendPictureOver(Plane(veil, 2, 1), 255, Plane(target, 4, 2)));
    EXPECT_EQ(BluesOf(target), (std::vector<int>{0, 0, 50, 50, 0, 0, 50, 50}));
}

TEST(MixPictures, WeighsTheTwoPicturesByTheAmount) {
    struct Case {
        uint8_t amount;
        std::vector<int> out;
    };
    // From 0 and 255 (first pixel) and from 100 and 40 (second): 0 is all "from", 255 all "to".
    const Case cases[] = {{0, {0, 100}}, {255, {255, 40}}, {51, {51, 88}}, {128, {128, 70}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.amount));
        Bytes from = Greys({0, 100});
        Bytes to = Greys({255, 40});
        Bytes out(8, 7);
        ASSERT_TRUE(MixPictures(Plane(from, 2, 1), Plane(to, 2, 1), c.amount, Plane(out, 2, 1)));
        EXPECT_EQ(BluesOf(out), c.out);
    }
}

TEST(MixPictures, ReadsTheTopLeftOfLargerPicturesAndRefusesSmallerOnes) {
    Bytes from = Greys({10, 20, 30, 40});  // 2 x 2
    Bytes to = Greys({110, 120, 130, 140});
    Bytes out(4, 7);
    ASSERT_TRUE(MixPictures(Plane(from, 2, 2), Plane(to, 2, 2), 255, Plane(out, 1, 1)));
    EXPECT_EQ(BluesOf(out), (std::vector<int>{110}));
    Bytes big(16 * 4);
    EXPECT_FALSE(MixPictures(Plane(from, 2, 2), Plane(to, 2, 2), 255, Plane(big, 4, 4)));
}

TEST(PlanePart, ViewsARectangleInsideAndNothingOutside) {
    Bytes picture = Greys({1, 2, 3, 4, 5, 6});  // 3 x 2
    const PixelPlane whole = Plane(picture, 3, 2);
    const PixelPlane part = PlanePart(whole, 1, 1, 2, 1);
    ASSERT_TRUE(IsUsablePlane(part));
    EXPECT_EQ(part.Row(0)[0], 5);
    EXPECT_EQ(part.Row(0)[4], 6);
    EXPECT_FALSE(IsUsablePlane(PlanePart(whole, 2, 0, 2, 1)));
    EXPECT_FALSE(IsUsablePlane(PlanePart(whole, -1, 0, 1, 1)));
    EXPECT_FALSE(IsUsablePlane(PlanePart(whole, 0, 0, 0, 1)));
}

}  // namespace
