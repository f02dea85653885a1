// The checker of the main job's pictures, on small pictures painted for it: a right pair passes,
// and each fault (nothing drawn, no house, no sky, no shadow, a door that stays, a colour that
// stays, black shade, a dim sky, a dark band above the horizon, white land below it, windows walled
// up, opaque glass)
// fails with a message naming what is missing.

#include "PictureChecker.h"
#include "SyntheticHouse.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vistrel::mainjob {
namespace {

using testing::Painting;
using testing::paintSampleHouse;

constexpr int Width = 240, Height = 180;

std::string joined(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(PictureChecker, APairOfRightPicturesPasses)
{
    SampleHouseScene const scene = SampleHouseScene::sample();
    Picture const before = paintSampleHouse(scene, Width, Height, {});
    Picture const after = paintSampleHouse(scene, Width, Height, Painting{.afterEdit = true});
    std::vector<std::string> const failures = PictureChecker(scene).check(before, after);
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

struct Fault {
    char const* name;
    Painting before;
    Painting after;
    std::vector<char const*> messages; // each failure, in order, starts with one of these
};

void PrintTo(Fault const& fault, std::ostream* os)
{
    *os << fault.name;
}

class PictureFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(PictureFaults, FailWithAMessageNamingWhatIsMissing)
{
    Fault const& fault = GetParam();
    SampleHouseScene const scene = SampleHouseScene::sample();
    Painting after = fault.after;
    after.afterEdit = true;
    std::vector<std::string> const failures = PictureChecker(scene).check(
        paintSampleHouse(scene, Width, Height, fault.before), paintSampleHouse(scene, Width, Height, after));
    ASSERT_EQ(failures.size(), fault.messages.size()) << joined(failures);
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i].rfind(fault.messages[i], 0), 0u) << failures[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, PictureFaults,
    ::testing::Values(
        Fault{"OnlyTheClearColour",
              {.nothing = true},
              {.nothing = true},
              {"before the edit: the picture is one colour (26,26,31) in 100% of its pixels, the renderer's clear "
               "colour: nothing of the scene was drawn",
               "before the edit: the house is missing", "before the edit: the sky is missing",
               "before the edit: the house's shadow is missing", "after the edit: the picture is one colour (26,26,31)",
               "after the edit: the house is missing", "after the edit: the sky is missing",
               "after the edit: the house's shadow is missing", "the door did not move"}},
        Fault{"NoHouse",
              {.noHouse = true},
              {},
              {"before the edit: the house is missing", "before the edit: the house's shadow is missing",
               "the door did not move"}},
        Fault{"NoSky",
              {.noSky = true},
              {.noSky = true},
              {"before the edit: the sky is missing", "after the edit: the sky is missing"}},
        Fault{"NoShadow", {}, {.noShadow = true}, {"after the edit: the house's shadow is missing"}},
        Fault{"TheDoorStays", {}, {.doorStays = true}, {"the door did not move"}},
        Fault{
            "TheColourStays", {}, {.sameColour = true}, {"after the edit: the wall material's colour did not change"}},
        Fault{"BlackShade", {.blackShade = true}, {}, {"before the edit: faces are black"}},
        Fault{"DimSky", {.dimSky = true}, {}, {"before the edit: the sky is darker than daylight"}},
        Fault{"SkyBand", {.skyBand = true}, {}, {"before the edit: the sky has a dark band"}},
        Fault{"WhiteLand", {.whiteLand = true}, {}, {"before the edit: the land beyond the ground is brighter"}},
        Fault{"NoWindows", {.noWindows = true}, {}, {"before the edit: the windows are walled up: 3 of 3"}},
        Fault{"OpaqueGlass",
              {},
              {.opaqueGlass = true},
              {"after the edit: the room does not show through the glass: through the pane at x 30-120, y 0-0"}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(PictureChecker, AMissingPictureIsNamed)
{
    SampleHouseScene const scene = SampleHouseScene::sample();
    std::vector<std::string> const failures =
        PictureChecker(scene).check(Picture(), paintSampleHouse(scene, Width, Height, {.afterEdit = true}));
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front(), "before the edit: there is no picture");
}

// The job's window (800 x 600) and a wide one see enough of each thing to check it.
TEST(SampleHouseScene, TheCameraSeesWallsDoorsWindowsSkyAndGroundInSunAndShadow)
{
    for (auto const& [width, height] : {std::pair{800, 600}, std::pair{1280, 720}}) {
        SampleSets const sets = SampleHouseScene::sample().samples(width, height);
        EXPECT_GE(sets.wall.size(), 40u) << width;
        EXPECT_GE(sets.doorBefore.size(), 10u) << width;
        EXPECT_GE(sets.doorAfter.size(), 10u) << width;
        // The front window and both of the west wall's; through the front one the floor and the
        // back wall's inner side.
        ASSERT_EQ(sets.windows.size(), 3u) << width;
        for (WindowSamples const& window : sets.windows) {
            EXPECT_GE(window.pane.size(), 40u) << width;
            EXPECT_GE(window.around.size(), 40u) << width;
        }
        EXPECT_GE(sets.windows.front().floor.size(), 10u) << width;
        EXPECT_GE(sets.windows.front().room.size(), 40u) << width;
        EXPECT_GE(sets.sky.size(), 40u) << width;
        EXPECT_GE(sets.shadowedGround.size(), 20u) << width;
        EXPECT_GE(sets.sunnyGround.size(), 100u) << width;
        EXPECT_GT(sets.horizonRow, 0.05 * height);
        EXPECT_LT(sets.houseHigh.y, height) << "the house stands inside the picture";
        EXPECT_GT(sets.houseLow.x, 0);
        EXPECT_LT(sets.houseHigh.x, width);
    }
}

} // namespace
} // namespace vistrel::mainjob
