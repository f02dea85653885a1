#include "foundation/math/DistinctColors.h"
#include "foundation/math/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

namespace {

constexpr float kMathTestPi = 3.14159265358979f;

struct MipCase {
    glm::uvec2 size;
    unsigned level;
    glm::uvec2 expected;
};

class MipLevelTest : public ::testing::TestWithParam<MipCase> {};

TEST_P(MipLevelTest, HalvesPerLevelWithAMinimumOfOne)
{
    EXPECT_EQ(util::math::GetMipLevelResolution(GetParam().size, GetParam().level), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MipLevelTest,
                         ::testing::Values(MipCase{{1920, 1080}, 0, {1920, 1080}}, MipCase{{1920, 1080}, 1, {960, 540}},
                                           MipCase{{1920, 1080}, 4, {120, 67}}, MipCase{{1920, 1080}, 11, {1, 1}},
                                           MipCase{{7, 300}, 3, {1, 37}}, MipCase{{0, 0}, 0, {0, 0}},
                                           MipCase{{64, 64}, 40, {1, 1}}));

TEST(RandomTest, FollowsTheMinimalStandardSequence)
{
    util::math::SeedRandom(1);
    // The first values of minstd (48271) from seed 1.
    const double x1 = 48271.0;
    const double x2 = 182605794.0;
    EXPECT_FLOAT_EQ(util::math::Random<float>(0.0f, 1.0f), static_cast<float>((x1 - 1.0) / 2147483648.0));
    EXPECT_FLOAT_EQ(util::math::Random<float>(10.0f, 20.0f),
                    static_cast<float>(10.0 + (x2 - 1.0) / 2147483648.0 * 10.0));
}

TEST(RandomTest, IntegersStayInTheClosedRange)
{
    util::math::SeedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = util::math::Random<int>(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(util::math::Random<int>(5, 5), 5);
}

TEST(RandomTest, ConcurrentCallersAdvanceTheOneSequenceOncePerCall)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    util::math::SeedRandom(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kPerThread; ++i) {
                util::math::Random<float>(0.0f, 1.0f);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const float afterConcurrent = util::math::Random<float>(0.0f, 1.0f);

    util::math::SeedRandom(1);
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        util::math::Random<float>(0.0f, 1.0f);
    }
    // No call was lost or doubled.
    EXPECT_EQ(util::math::Random<float>(0.0f, 1.0f), afterConcurrent);
}

TEST(ProjectionTest, ReversedDepthPerspectiveAndOrtho)
{
    const glm::mat4 p = util::math::PerspectiveProjection(kMathTestPi / 2.0f, 200.0f, 100.0f, glm::vec2(1.0f, 11.0f));
    EXPECT_NEAR(p[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(p[1][1], 1.0f, 1e-6f);
    EXPECT_EQ(p[2][3], -1.0f);
    const auto depth = [&p](float distance) {
        const glm::vec4 c = p * glm::vec4(0.0f, 0.0f, -distance, 1.0f);
        return c.z / c.w;
    };
    EXPECT_NEAR(depth(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(depth(11.0f), 0.0f, 1e-6f);

    const glm::mat4 o = util::math::OrthoProjection(-2.0f, 2.0f, -1.0f, 3.0f, glm::vec2(1.0f, 5.0f));
    EXPECT_FLOAT_EQ(o[0][0], 0.5f);
    EXPECT_FLOAT_EQ(o[3][1], -0.5f);
    EXPECT_FLOAT_EQ(o[2][2], 0.25f);
    EXPECT_FLOAT_EQ(o[3][2], 1.25f);
    EXPECT_FLOAT_EQ((o * glm::vec4(0, 0, -1, 1)).z, 1.0f);
    EXPECT_FLOAT_EQ((o * glm::vec4(0, 0, -5, 1)).z, 0.0f);
}

TEST(AngleTest, YawPitchAndRoll)
{
    EXPECT_FLOAT_EQ(util::math::GetYaw(glm::vec3(0, 0, -1), util::math::UP), 0.0f);
    EXPECT_FLOAT_EQ(util::math::GetYaw(glm::vec3(-1, 0, 0), util::math::UP), kMathTestPi / 2.0f);
    // Straight up with the world up gives 0, straight down -pi.
    EXPECT_FLOAT_EQ(util::math::GetYaw(glm::vec3(0, 1, 0), util::math::UP), 0.0f);
    EXPECT_FLOAT_EQ(util::math::GetYaw(glm::vec3(0, -1, 0), util::math::UP), -kMathTestPi);
    EXPECT_FLOAT_EQ(util::math::GetPitch(glm::vec3(0, 1, 0)), kMathTestPi / 2.0f);
    EXPECT_NEAR(util::math::GetRoll(glm::vec3(0, 0, -1), util::math::UP), 0.0f, 1e-6f);
    EXPECT_NEAR(util::math::GetRoll(glm::vec3(0, 0, -1), glm::vec3(1, 0, 0)), kMathTestPi / 2.0f, 1e-6f);
    EXPECT_NEAR(util::math::GetMinimalSignedAngularDelta(0.1f, 2.0f * kMathTestPi - 0.1f), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(util::math::DSmoothstepDT(0.5f), 1.5f);
}

TEST(AngleTest, EulerAnglesRoundTripAndLookAt)
{
    const glm::vec3 angles(0.3f, -1.1f, 0.2f);
    const glm::vec3 back = util::math::EulerFromQuat(util::math::QuatFromEuler(angles));
    EXPECT_NEAR(glm::length(back - angles), 0.0f, 1e-5f);
    EXPECT_EQ(util::math::QuatFromEuler(glm::vec3(0.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    const glm::vec3 direction = glm::normalize(glm::vec3(1.0f, -0.5f, -2.0f));
    const glm::quat q = util::math::QuatFromLookAtUp(direction, util::math::UP);
    EXPECT_NEAR(glm::length(q * glm::vec3(0, 0, -1) - direction), 0.0f, 1e-5f);
    EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f);
    // Parallel view and up still give a valid orientation along the view.
    const glm::quat down = util::math::QuatFromLookAtUp(glm::vec3(0, -1, 0), util::math::UP);
    EXPECT_NEAR(glm::length(down * glm::vec3(0, 0, -1) - glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
    EXPECT_FALSE(std::isnan(down.w));
}

TEST(MathHelpersTest, PerpendicularFovAndFit)
{
    for (const glm::vec3 v : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0.3f, -2, 5)}) {
        const glm::vec3 p = util::math::GetPerpendicular(v);
        EXPECT_NEAR(glm::dot(p, v), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(p), 1.0f, 1e-5f);
    }
    const float vertical = util::math::GetVerticalFov(kMathTestPi / 2.0f, 2.0f);
    EXPECT_NEAR(util::math::GetHorizontalFov(vertical, 2.0f), kMathTestPi / 2.0f, 1e-5f);
    EXPECT_NEAR(util::math::GetVerticalFovFromProjection(
                    util::math::PerspectiveProjection(1.0f, 4.0f, 3.0f, glm::vec2(0.1f, 10.0f))),
                1.0f, 1e-5f);
    EXPECT_EQ(util::math::FitPreservingAspectRatio(glm::vec2(1600, 800), glm::vec2(800, 800)), glm::uvec2(800, 400));
    EXPECT_EQ(util::math::FitPreservingAspectRatio(glm::vec2(1, 1000), glm::vec2(100, 100)), glm::uvec2(1, 100));
    EXPECT_TRUE(util::math::AreEqualRel(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(util::math::AreEqualRel(100.0f, 101.0f, 0.01f));
    EXPECT_FALSE(util::math::AreEqualRel(100.0f, 102.0f, 0.01f));
    EXPECT_FLOAT_EQ(util::math::calculateTriangleSurfaceArea(glm::vec3(0), glm::vec3(2, 0, 0), glm::vec3(0, 3, 0)),
                    3.0f);
    std::set<std::tuple<float, float, float>> distinct;
    for (const auto& c : util::getDistinctColors()) {
        distinct.emplace(c.x, c.y, c.z);
    }
    EXPECT_EQ(distinct.size(), 22u);
}

} // namespace
