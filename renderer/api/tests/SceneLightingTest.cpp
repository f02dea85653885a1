// Scenes loaded from glTF files through the exported interface and seen in screenshots, as the
// application shows a generated house: glass of a blending material without a texture lets the
// wall behind it show through, and so does a pane whose base colour texture's alpha is low; a
// point light added inside a house (and switched into the world with the next world update)
// lights the ground in front of its open door at night, and, by day, in its own warm colour, the
// floor seen through that door; the land beyond a textured ground goes on in the texture's colour
// once it has loaded.

#include "SceneSupport.h"

namespace vistrel::api_testing {
namespace {

class SceneLighting : public SceneScreenshotEngine {
protected:
    void SetUp() override
    {
        ScreenshotEngine::SetUp();
        command(L"r_captureResolution 64 48");
    }
    std::pair<Image, Image> houseWithoutAndWithLamp(const std::string& name, const wchar_t* hour, Vertex eye,
                                                    Vertex target, const LightParams& lamp);
};

// A red wall seen through a pane of pale blue glass of opacity 0.3 over its left half, a blending
// material whose opacity is its factor's alpha (no texture) or, with the parameter, its base colour
// texture's even alpha: the left half still shows the wall's red, paler, neither the pane's
// colour as if it were opaque nor the bare wall as if the pane were gone.
class GlassPane : public SceneLighting, public ::testing::WithParamInterface<bool> {};

TEST_P(GlassPane, OfABlendingMaterialShowsTheWallBehindIt)
{
    const std::filesystem::path folder = ownTestFolder("lighting");
    const bool textured = GetParam();
    const std::string name = textured ? "tinted" : "glass";
    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < 16 * 16; ++i) {
        pixels.insert(pixels.end(), {255, 255, 255, 77});
    }
    writePng(folder / "tint.png", pixels, 16, 4);
    const SceneMaterial pane = textured ? SceneMaterial{{0.6f, 0.7f, 0.8f, 1.0f}, "BLEND", "tint.png"}
                                        : SceneMaterial{{0.6f, 0.7f, 0.8f, 0.3f}, "BLEND"};
    const std::filesystem::path file = folder / (name + ".gltf");
    writeScene(file,
               {{{{{-4, -3, -1}, {4, -3, -1}, {4, 3, -1}, {-4, 3, -1}}}, 0},
                {{{{-4, -3, 0}, {0, -3, 0}, {0, 3, 0}, {-4, 3, 0}}}, 1}},
               {{{0.6f, 0.02f, 0.02f, 1.0f}, "OPAQUE"}, pane});
    command(L"g_hour 12");
    load(file);
    look({0, 0, 3}, {0, 0, 0});
    // A texture loads after the world's switch.
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 8), OK);
    const Image image = shoot((name + ".png").c_str(), 1);
    ASSERT_EQ(image.width, 64u);
    const auto glazed = pixel(image, 16, 24);
    const auto open = pixel(image, 48, 24);
    EXPECT_GT(open[0], open[1] + 40) << "the wall is red";
    EXPECT_GT(glazed[0], glazed[1] + 20) << "the wall shows red through the glass, not an opaque pane";
    EXPECT_GT(glazed[0], glazed[2] + 20);
    EXPECT_GT(glazed[1], open[1] + 40) << "the pane is there, paler than the open wall";
}

INSTANTIATE_TEST_SUITE_P(OpacityFromTheFactorOrTheTexture, GlassPane, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "EvenTextureAlpha" : "FactorAlpha");
                         });

// A red box seen through a pane of a blending material whose opacity is its base colour
// texture's alpha: nearly clear over the texture's left half, opaque over its right half. Where
// the texture is clear the box's red shows; where it is opaque the pane's pale blue hides it.
TEST_F(SceneLighting, AlphaOfTheBaseColourTextureLetsTheBoxShowThroughAPane)
{
    const std::filesystem::path folder = ownTestFolder("lighting");
    const unsigned side = 16;
    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < side * side; ++i) {
        const unsigned char alpha = i % side < side / 2 ? 20 : 255;
        pixels.insert(pixels.end(), {170, 200, 230, alpha});
    }
    writePng(folder / "pane.png", pixels, side, 4);
    const std::filesystem::path file = folder / "pane.gltf";
    // The box's front face at z = -1, 2 units deep; the pane over the whole view in front of it.
    writeScene(file,
               {{{{{-3, -2, -1}, {3, -2, -1}, {3, 2, -1}, {-3, 2, -1}}}, 0},
                {{{{-3, -2, -3}, {-3, -2, -1}, {-3, 2, -1}, {-3, 2, -3}}}, 0},
                {{{{3, -2, -1}, {3, -2, -3}, {3, 2, -3}, {3, 2, -1}}}, 0},
                {{{{-4, -3, 0}, {4, -3, 0}, {4, 3, 0}, {-4, 3, 0}}}, 1}},
               {{{0.6f, 0.02f, 0.02f, 1.0f}, "OPAQUE"}, {{1.0f, 1.0f, 1.0f, 1.0f}, "BLEND", "pane.png"}});
    command(L"g_hour 12");
    load(file);
    look({0, 0, 3}, {0, 0, 0});
    // The pane's texture loads after the world's switch.
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 8), OK);
    const Image image = shoot("pane.png", 1);
    ASSERT_EQ(image.width, 64u);
    const auto clear = pixel(image, 16, 24);
    const auto opaque = pixel(image, 48, 24);
    EXPECT_GT(clear[0], clear[1] + 40) << "the box's red through the clear part of the pane";
    EXPECT_GT(clear[0], clear[2] + 40);
    EXPECT_GT(opaque[2], opaque[0]) << "the opaque part of the pane hides the box";
}

// A house of four walls and a roof with an open door in its front wall, on a ground that runs
// on inside as its floor. The house spans x and z from -2 to 2 and y from 0 to 2.5; the door is
// the gap between x = -0.5 and 0.5 in the front wall (z = 2), up to y = 2. Grey, double-sided.
std::vector<SceneQuad> houseWithAnOpenDoor()
{
    return {{{{{-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}}}, 0},
            {{{{-2, 0, 2}, {-0.5f, 0, 2}, {-0.5f, 2.5f, 2}, {-2, 2.5f, 2}}}, 1},
            {{{{0.5f, 0, 2}, {2, 0, 2}, {2, 2.5f, 2}, {0.5f, 2.5f, 2}}}, 1},
            {{{{-0.5f, 2, 2}, {0.5f, 2, 2}, {0.5f, 2.5f, 2}, {-0.5f, 2.5f, 2}}}, 1},
            {{{{2, 0, 2}, {2, 0, -2}, {2, 2.5f, -2}, {2, 2.5f, 2}}}, 1},
            {{{{2, 0, -2}, {-2, 0, -2}, {-2, 2.5f, -2}, {2, 2.5f, -2}}}, 1},
            {{{{-2, 0, -2}, {-2, 0, 2}, {-2, 2.5f, 2}, {-2, 2.5f, -2}}}, 1},
            {{{{-2, 2.5f, 2}, {2, 2.5f, 2}, {2, 2.5f, -2}, {-2, 2.5f, -2}}}, 1}};
}

// A point lamp at the centre of that house, 1.5 above the floor, of the given colour.
LightParams lampInTheHouse(float red, float green, float blue, float flux)
{
    LightParams light;
    light.x = 0.0f;
    light.y = 1.5f;
    light.z = 0.0f;
    light.red = red;
    light.green = green;
    light.blue = blue;
    light.alpha = 255.0f;
    light.intensity = flux;
    light.lightDistribution = 1;
    light.lightShape = 1;
    light.rotation = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    return light;
}

// The house at `hour` from `eye` towards `target`, photographed (`name` and "lamp-" `name`)
// without and then with `lamp` added as light 1 and switched into the world.
std::pair<Image, Image> SceneLighting::houseWithoutAndWithLamp(const std::string& name, const wchar_t* hour, Vertex eye,
                                                               Vertex target, const LightParams& lamp)
{
    const std::filesystem::path file = ownTestFolder("lighting") / (name + ".gltf");
    writeScene(file, houseWithAnOpenDoor(),
               {{{0.5f, 0.5f, 0.5f, 1.0f}, "OPAQUE"}, {{0.5f, 0.5f, 0.5f, 1.0f}, "OPAQUE"}});
    command((std::wstring(L"g_hour ") + hour).c_str());
    load(file);
    look(eye, target);
    // The model's first frames may come before it shows.
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 8), OK);
    Image without = shoot((name + ".png").c_str(), 1);
    EXPECT_EQ(api.Vistrel_AddLight(handle, 1, &lamp), OK) << lastError();
    // The world keeps the light pending until its next buffer switch.
    EXPECT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 4), OK);
    Image with = shoot(("lamp-" + name + ".png").c_str(), 2);
    return {std::move(without), std::move(with)};
}

// At night a point light added inside the house lights the ground in front of the door through
// the opening.
TEST_F(SceneLighting, APointLightInsideAHouseLightsTheGroundThroughItsOpenDoor)
{
    const auto [dark, lit] =
        houseWithoutAndWithLamp("night", L"0", {0, 4, 8}, {0, 0, 2}, lampInTheHouse(255.0f, 255.0f, 255.0f, 2000.0f));
    ASSERT_EQ(lit.width, 64u);
    // The ground just in front of the door, in the light that falls out of it.
    const auto before = pixel(dark, 32, 40);
    const auto after = pixel(lit, 32, 40);
    EXPECT_GT(after[1], before[1] + 30) << "the lamp's light through the door on the ground";
}

// By day, the floor inside seen through the open door (from outside, down at the floor a metre
// behind the house's centre): a warm lamp added inside, its colour given from 0 to 255, makes it
// brighter and warmer than the daylight that comes in through the door alone. A lamp that shows
// beside daylight: 400 000 lumens give about 14 000 lux on the floor under it (the flux over 4 pi
// over the squared height), where a household lamp's 2 000 lumens give 70 lux, drowned by the
// daylight on that floor.
TEST_F(SceneLighting, AWarmLampInsideAHouseShowsOnItsFloorThroughTheDoorByDay)
{
    const auto [daylight, lamp] = houseWithoutAndWithLamp("daylight", L"15", {0, 1.5f, 5}, {0, 0.3f, 0},
                                                          lampInTheHouse(255.0f, 170.0f, 90.0f, 400000.0f));
    ASSERT_EQ(lamp.width, 64u);
    for (const unsigned row : {26u, 30u}) {
        const auto before = pixel(daylight, 32, row);
        const auto after = pixel(lamp, 32, row);
        EXPECT_GT(after[0], before[0] + 20) << "the lamp's light on the floor at row " << row;
        EXPECT_GT(after[0] - after[2], before[0] - before[2] + 10)
            << "the lamp's warm colour at row " << row << ": " << before[0] << "," << before[1] << "," << before[2]
            << " -> " << after[0] << "," << after[1] << "," << after[2];
    }
}

// A ground of 20 x 20 metres textured in a red clay colour, seen from five metres up towards the
// horizon by day: the land the sky shows beyond its edge goes on in the texture's colour, neither
// as a near-white band (the colour of the ground's material before its texture loads is white) nor
// as the green land of a scene without a ground.
TEST_F(SceneLighting, TheLandBeyondATexturedGroundTakesTheTexturesColour)
{
    const std::filesystem::path folder = ownTestFolder("lighting");
    // Large enough that it loads after the world has switched to the scene.
    writeSolidPng(folder / "clay.png", {150, 60, 40}, 2048);
    const std::filesystem::path file = folder / "land.gltf";
    writeScene(file, {{{{{-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}}}, 0}},
               {{{1.0f, 1.0f, 1.0f, 1.0f}, "OPAQUE", "clay.png"}});
    command(L"g_hour 12");
    load(file);
    look({0, 5, 9}, {0, 5, -20});
    // The texture loads after the switch; the land follows it within a few frames.
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 8), OK);
    const Image image = shoot("land.png", 1);
    ASSERT_EQ(image.width, 64u);
    // Just below the horizon (row 24), well above the ground's far edge (some 14 rows below it).
    for (const unsigned row : {27u, 30u}) {
        const auto land = pixel(image, 32, row);
        EXPECT_GT(land[0], land[1] + 8) << "the land is the clay's red at row " << row;
        EXPECT_GT(land[0], land[2] + 8) << "the land is the clay's red at row " << row;
        EXPECT_LT(land[1], 170) << "the land is no near-white band at row " << row;
    }
}

} // namespace
} // namespace vistrel::api_testing
