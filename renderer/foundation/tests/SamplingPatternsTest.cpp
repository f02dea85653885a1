#include "foundation/sampling/SamplingPatterns.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct HaltonCase {
    std::uint64_t index;
    std::uint64_t base;
    float value;
};

class HaltonTest : public ::testing::TestWithParam<HaltonCase> {};

TEST_P(HaltonTest, KnownValues)
{
    EXPECT_FLOAT_EQ(SamplingPatterns::Halton(GetParam().index, GetParam().base), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, HaltonTest,
                         ::testing::Values(HaltonCase{0, 2, 0.0f}, HaltonCase{1, 2, 0.5f}, HaltonCase{2, 2, 0.25f},
                                           HaltonCase{3, 2, 0.75f}, HaltonCase{4, 2, 0.125f}, HaltonCase{5, 2, 0.625f},
                                           HaltonCase{1, 3, 1.0f / 3.0f}, HaltonCase{2, 3, 2.0f / 3.0f},
                                           HaltonCase{3, 3, 1.0f / 9.0f}, HaltonCase{4, 3, 4.0f / 9.0f},
                                           HaltonCase{7, 3, 5.0f / 9.0f},
                                           // The sequence restarts every 1023 indices.
                                           HaltonCase{1023, 2, 0.0f}, HaltonCase{1024, 2, 0.5f},
                                           HaltonCase{2046, 3, 0.0f}, HaltonCase{3, 1, 0.0f}));

TEST(HaltonTest, Halton23PairsBasesTwoAndThree)
{
    EXPECT_EQ(SamplingPatterns::Halton23(5), glm::vec2(SamplingPatterns::Halton(5, 2), SamplingPatterns::Halton(5, 3)));
    std::set<float> distinct;
    for (std::uint64_t i = 0; i < 1023; ++i) {
        const glm::vec2 p = SamplingPatterns::Halton23(i);
        ASSERT_GE(p.x, 0.0f);
        ASSERT_LT(p.x, 1.0f);
        ASSERT_GE(p.y, 0.0f);
        ASSERT_LT(p.y, 1.0f);
        distinct.insert(p.x);
    }
    EXPECT_EQ(distinct.size(), 1023u);
}

TEST(HammersleyTest, FirstCoordinateIsTheFractionSecondTheBaseTwoInverse)
{
    EXPECT_EQ(SamplingPatterns::Hammersley(3, 8), glm::vec2(3.0f / 8.0f, 0.75f));
    EXPECT_EQ(SamplingPatterns::Hammersley(11, 8), glm::vec2(3.0f / 8.0f, 0.75f));
    EXPECT_EQ(SamplingPatterns::Hammersley(5, 0), glm::vec2(0.0f));
}

} // namespace
