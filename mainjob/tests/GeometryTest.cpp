// The checker's geometry: the sun's place for known moments, and the camera's picture of points.

#include "PinholeCamera.h"
#include "SunPosition.h"

#include <gtest/gtest.h>

namespace vistrel::mainjob {
namespace {

struct KnownSun {
    char const* name;
    std::int64_t utcSeconds;
    double latitude, longitude;
    double azimuth, elevation; // degrees; azimuth is not checked when the sun stands at the zenith
};

class SunPositions : public ::testing::TestWithParam<KnownSun> {};

TEST_P(SunPositions, MatchTheKnownPlaceWithinADegree)
{
    KnownSun const& known = GetParam();
    SunPosition const sun = SunPosition::at(known.utcSeconds, known.latitude, known.longitude);
    EXPECT_NEAR(sun.elevation(), known.elevation, 1.0);
    if (known.elevation < 85) {
        EXPECT_NEAR(sun.azimuth(), known.azimuth, 1.5);
    }
}

// 20 June 2020 (declination +23.4 degrees): at local solar noon in Vienna the sun stands due south
// at 90 - 48.2 + 23.4 degrees; at midnight it is below the horizon due north. On 20 March 2021
// at solar noon on the equator and the prime meridian it stands almost at the zenith.
INSTANTIATE_TEST_SUITE_P(Known, SunPositions,
                         ::testing::Values(KnownSun{"ViennaSolarNoon", 1592650590, 48.2, 16.37, 180.0, 65.2},
                                           KnownSun{"ViennaMidnight", 1592650590 + 43200, 48.2, 16.37, 0.0, -18.4},
                                           KnownSun{"EquinoxZenith", 1616242200, 0.0, 0.0, 0.0, 89.6}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(SunPosition, DirectionPointsToTheAzimuthAndElevation)
{
    SunPosition const south = SunPosition::at(1592650590, 48.2, 16.37);
    Vec3 const d = south.direction();
    EXPECT_NEAR(d.x, 0.0, 0.03) << "due south has no east component";
    EXPECT_LT(d.y, 0.0) << "south is -y";
    EXPECT_NEAR(d.length(), 1.0, 1e-9);
    Vec3 const west = south.turned(90, 0).direction();
    EXPECT_LT(west.x, -0.3);
}

TEST(PinholeCamera, TheTargetLandsInTheMiddleAndHeightGoesUp)
{
    PinholeCamera const camera({0, -1000, 100}, {0, 0, 100}, {0, 0, 1}, 60.0);
    auto const middle = camera.project({0, 0, 100}, 200, 100);
    ASSERT_TRUE(middle);
    EXPECT_NEAR(middle->x, 100, 1e-6);
    EXPECT_NEAR(middle->y, 50, 1e-6);
    auto const higher = camera.project({0, 0, 200}, 200, 100);
    ASSERT_TRUE(higher);
    EXPECT_LT(higher->y, 50);
    auto const right = camera.project({100, 0, 100}, 200, 100);
    ASSERT_TRUE(right);
    EXPECT_GT(right->x, 100);
    EXPECT_FALSE(camera.project({0, -2000, 100}, 200, 100)) << "behind the camera";
    // tan(30 degrees) * 1000 above the target is the picture's top edge.
    auto const top = camera.project({0, 0, 100 + 577.35}, 200, 100);
    EXPECT_NEAR(top->y, 0, 0.1);
    EXPECT_NEAR(camera.horizonRow(200, 100), 50, 1e-6);
    Vec3 const ray = camera.rayThrough(99.5, 49.5, 200, 100);
    EXPECT_NEAR(ray.y, 1.0, 1e-9);
}

} // namespace
} // namespace vistrel::mainjob
