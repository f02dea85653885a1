// Whole pictures held against stored ones: the scaling down that keeps the stored copies small,
// and the comparison within the tolerance, with the picture of the difference it writes.

#include "FrameComparison.h"

#include <gtest/gtest.h>

namespace vistrel::mainjob {
namespace {

constexpr Rgb Beyond{255, 0, 255};

TEST(FrameComparison, ScalingDownTakesTheMeanOfEachSquareAndLeavesOutWhatMakesNoWholeSquare)
{
    Picture picture(5, 3, Rgb{9, 9, 9});
    // The first square: 0, 10, 20 and 31 in red, whose mean 15.25 rounds to 15.
    picture.set(0, 0, Rgb{0, 100, 200});
    picture.set(1, 0, Rgb{10, 100, 200});
    picture.set(0, 1, Rgb{20, 100, 200});
    picture.set(1, 1, Rgb{31, 102, 200});
    Picture const small = FrameComparison::scaledDown(picture, 2);
    ASSERT_EQ(small.width(), 2);
    ASSERT_EQ(small.height(), 1);
    EXPECT_EQ(small.at(0, 0), (Rgb{15, 101, 200})) << "101 from 100.5";
    EXPECT_EQ(small.at(1, 0), (Rgb{9, 9, 9}));
    EXPECT_TRUE(FrameComparison::scaledDown(Picture(3, 8), 4).empty()) << "narrower than one square";
}

// A 20 x 20 picture, of whose 400 pixels 2 may differ by more than the tolerance.
struct Case {
    char const* name;
    int pixels; // how many pixels, from the first, get `change` added to their red
    int change;
    bool matches;
};

class FrameComparisonCase : public ::testing::TestWithParam<Case> {};

TEST_P(FrameComparisonCase, APictureMatchesWithinTheRenderersNoise)
{
    static_assert(FrameComparison::Tolerance == 6 && FrameComparison::OutlierLimit == 24);
    Picture const stored(20, 20, Rgb{100, 120, 140});
    Picture fresh = stored;
    for (int i = 0; i < GetParam().pixels; ++i) {
        fresh.set(i % 20, i / 20, Rgb{std::uint8_t(100 + GetParam().change), 120, 140});
    }
    FrameComparison const comparison(stored, fresh);
    EXPECT_EQ(comparison.matches(), GetParam().matches) << comparison.summary();
    EXPECT_EQ(comparison.largestDifference(), GetParam().pixels > 0 ? GetParam().change : 0);
    EXPECT_EQ(comparison.differingPixels(), GetParam().change > 6 ? GetParam().pixels : 0);

    // The stored picture, the new one and the difference, 4 pixels apart: grey as four times the
    // difference within the tolerance, magenta beyond it, black where nothing changed.
    Picture const& difference = comparison.differencePicture();
    ASSERT_EQ(difference.width(), 3 * 20 + 2 * 4);
    ASSERT_EQ(difference.height(), 20);
    EXPECT_EQ(difference.at(19, 19), stored.at(19, 19));
    EXPECT_EQ(difference.at(24, 0), fresh.at(0, 0));
    if (GetParam().pixels > 0) {
        auto const grey = std::uint8_t(4 * GetParam().change);
        EXPECT_EQ(difference.at(48, 0), GetParam().change > 6 ? Beyond : (Rgb{grey, grey, grey}));
    }
    if (GetParam().pixels < 400) {
        EXPECT_EQ(difference.at(48 + 19, 19), (Rgb{0, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FrameComparisonCase,
                         ::testing::Values(Case{"None", 0, 0, true}, Case{"AllWithinTheTolerance", 400, 6, true},
                                           Case{"TwoNoisyPixels", 2, 24, true}, Case{"ThreeNoisyPixels", 3, 7, false},
                                           Case{"OnePixelFarOff", 1, 25, false},
                                           Case{"AllShiftedJustBeyond", 400, 7, false}),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

TEST(FrameComparison, PicturesOfAnotherSizeDifferAndTheSummarySaysBoth)
{
    FrameComparison const comparison(Picture(4, 3), Picture(5, 3));
    EXPECT_FALSE(comparison.sameSize());
    EXPECT_FALSE(comparison.matches());
    EXPECT_EQ(comparison.summary(), "the picture is 5x3 scaled down, the stored one 4x3");
    EXPECT_EQ(comparison.differencePicture().width(), 2 * 5 + 4) << "the two side by side";
}

TEST(FrameComparison, TheSummaryCountsThePixelsBeyondTheTolerance)
{
    Picture fresh(10, 10, Rgb{50, 50, 50});
    fresh.set(0, 0, Rgb{50, 80, 50});
    fresh.set(9, 9, Rgb{50, 50, 20});
    EXPECT_EQ(FrameComparison(Picture(10, 10, Rgb{50, 50, 50}), fresh).summary(),
              "2 of 100 pixels differ by more than 6 (0 may), the largest difference of a channel is 30 (at most 24)");
}

} // namespace
} // namespace vistrel::mainjob
