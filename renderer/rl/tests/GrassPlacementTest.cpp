// Where grass grows: the draw distance follows the field of view between its narrow and wide
// values, cameras that cannot show grass are refused, and the raster around the camera covers
// the distance-limited view in whole cells of the settings' size, never more than 8192 per side.

#include "TestEnvironment.h"

#include "rl/grass/GrassPlacement.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "models/ModelLoaderGLTF.h"

#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vistrel::renderer::rl::testing {
namespace {

// Builds cameras with known views and checks the grass placement functions against them, then
// checks the built blade's files. Each camera goes through the same chain the placement uses: its
// field of view gives a draw distance, the distance decides whether the camera is accepted, and
// updateGrassViewport turns camera, settings and bounds into a raster. The perspective helper's
// viewport is square, so its horizontal and vertical angles agree. The asset test at the end
// shares nothing with these and needs the build's output on disk.
world::Camera perspective(float horizontalFovDegrees, glm::vec2 clipPlanes = {0.1f, 1000.0f})
{
    world::Camera camera(glm::radians(horizontalFovDegrees), CameraParams::HORIZONTAL, glm::uvec2(64, 64), clipPlanes);
    camera.setupViewMatrix(glm::vec3(3.0f, 1.7f, -2.0f), glm::vec3(0.0f, -0.2f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return camera;
}

// The window is a square of the given width, seen straight down from a height of 20. Up is -z
// because +y would be parallel to the view direction and leave the view matrix without a sideways
// axis.
world::Camera orthographic(float width)
{
    world::Camera camera(glm::vec4(-width / 2, width / 2, -width / 2, width / 2), glm::vec2(0.1f, 100.0f));
    camera.setupViewMatrix(glm::vec3(0.0f, 20.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    return camera;
}

TEST(GrassPlacement, TheDrawDistanceFollowsTheFieldOfView)
{
    // The 80 and 40 expected below come from these defaults, so changing the defaults changes the
    // expectations too.
    const settings::GrassRenderSettings defaults;
    struct Case {
        float fov;
        float distance;
    };
    // Tests both ends of the blend, 18 and 90 degrees, and an angle beyond each, where the
    // distance must stay constant.
    const Case cases[] = {{10.0f, 80.0f}, {18.0f, 80.0f}, {90.0f, 40.0f}, {120.0f, 40.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(grass::calcGrassDrawDistance(defaults, perspective(c.fov)), c.distance) << c.fov;
    }
    // Between the two: smoothstep, floored to a whole number.
    const float t = (glm::radians(54.0f) - 0.31415927f) / 1.2566371f;
    // 54 degrees is halfway between 18 and 90, so t = 36 / 72 = 0.5, s = 0.5 and the mix of 40 and
    // 80 is about 60. That lies on a step of the floor, where a tiny rounding difference could
    // give 59, so the expectation follows the same formula rather than a literal.
    const float s = t * t * (3.0f - 2.0f * t);
    const float between = grass::calcGrassDrawDistance(defaults, perspective(54.0f));
    EXPECT_EQ(between, std::floor(s * 40.0f + (1.0f - s) * 80.0f));
    EXPECT_EQ(between, std::floor(between));
    EXPECT_EQ(grass::calcGrassDrawDistance(defaults, orthographic(20.0f)), 80.0f) << "orthographic: narrow distance";
}

TEST(GrassPlacement, CamerasThatCannotShowGrassAreRefused)
{
    EXPECT_TRUE(grass::detail::isCameraValidForGrassRendering(perspective(60.0f), 40.0f));
    EXPECT_FALSE(grass::detail::isCameraValidForGrassRendering(perspective(60.0f, {50.0f, 1000.0f}), 40.0f))
        << "near plane beyond the draw distance";
    // The limit itself is excluded: a window 999 wide passes and one of exactly 1000 is refused.
    EXPECT_TRUE(grass::detail::isCameraValidForGrassRendering(orthographic(999.0f), 80.0f));
    EXPECT_FALSE(grass::detail::isCameraValidForGrassRendering(orthographic(1000.0f), 80.0f)) << "window too wide";
}

TEST(GrassPlacement, GrassIsActiveOnlyWhenShownAndNotInTheLightOrSingleEntityViews)
{
    CVarRegistry registry;
    EXPECT_TRUE(grass::isGrassActive(registry));
    registry.r_lightView.value = true;
    EXPECT_FALSE(grass::isGrassActive(registry));
    // Has to be switched back first, or the next check would be false whatever r_drawModelEntity
    // did.
    registry.r_lightView.value = false;
    registry.r_drawModelEntity.value = 3;
    EXPECT_FALSE(grass::isGrassActive(registry));
    registry.r_drawModelEntity.value = -1;
    registry.r_grass.value = false;
    EXPECT_FALSE(grass::isGrassActive(registry));
}

TEST(GrassPlacement, TheRasterCoversTheViewInWholeCellsUpToTheCap)
{
    const Aabb bounds(glm::vec3(-100.0f, -1.0f, -100.0f), glm::vec3(100.0f, 4.0f, 100.0f));
    // Equal narrow and wide distances take the field of view out of the calculation, so the
    // camera's 60 degrees do not matter for the reach.
    settings::GrassRenderSettings near;
    near.narrowFovDrawDistance = 10.0f;
    near.wideFovDrawDistance = 10.0f;
    const world::Camera camera = perspective(60.0f);
    const grass::GrassRaster raster = grass::updateGrassViewport(camera, near, bounds, 17000.0f, false);
    EXPECT_EQ(raster.size.x, raster.size.y);
    // The reach of 10 on both sides at 45 cells per metre is 900 cells, a lower bound for the side
    // of the square raster.
    EXPECT_GT(raster.size.x, 2u * 10u * 45u) << "at least the view's reach across";
    EXPECT_LT(raster.size.x, grass::MaxRasterCells);
    EXPECT_FLOAT_EQ(raster.cellsPerMeter, 45.0f);
    // The rectangle is an offset in x and y and a size in z and w; it must be non-empty and end
    // inside the raster.
    EXPECT_GT(raster.rect.z, 0u);
    EXPECT_GT(raster.rect.w, 0u);
    EXPECT_LE(raster.rect.x + raster.rect.z, raster.size.x);
    EXPECT_LE(raster.rect.y + raster.rect.w, raster.size.y);
    // The camera's own ground position lies inside the raster.
    const glm::vec4 eye = raster.viewProjection * glm::vec4(3.0f, 0.0f, -2.0f, 1.0f);
    // After the division by w the raster spans -1 to 1 on both axes, so an absolute value below 1
    // means inside.
    EXPECT_LT(std::abs(eye.x / eye.w), 1.0f);
    EXPECT_LT(std::abs(eye.y / eye.w), 1.0f);

    settings::GrassRenderSettings far = near;
    far.narrowFovDrawDistance = 300.0f;
    far.wideFovDrawDistance = 300.0f;
    const grass::GrassRaster capped = grass::updateGrassViewport(camera, far, bounds, 17000.0f, false);
    // A reach of 300 each way would need 2 * 300 * 45 = 27000 cells, and even the 200 metres of
    // the bounds would need 9000, so both sides stop at the cap.
    EXPECT_EQ(capped.size, glm::uvec2(grass::MaxRasterCells));
    EXPECT_LT(capped.cellsPerMeter, 45.0f) << "larger cells instead of more";

    settings::GrassRenderSettings coarse = near;
    // With the reach unchanged, 35 cells per metre instead of 45 lowers the 900 cells to 700, so
    // the raster must shrink.
    coarse.unitsPerMeter = 35;
    EXPECT_LT(grass::updateGrassViewport(camera, coarse, bounds, 17000.0f, false).size.x, raster.size.x);
}

} // namespace
} // namespace vistrel::renderer::rl::testing

namespace vistrel::renderer::rl::testing {
namespace {

// The build writes the grass blade model and images; the blade loads as a one-unit-high mesh of
// five triangles standing on the ground.
TEST(GrassAssets, TheBuiltBladeLoadsAsAStandingMesh)
{
    const std::filesystem::path models = vistrel::testing::binaryDir() / "lib" / "SystemData" / "Models";
    const std::filesystem::path textures =
        vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel" / "Common";
    for (const char* image : {"grass.png", "carpet.png", "GrassNormal.png"}) {
        EXPECT_TRUE(std::filesystem::exists(textures / image)) << image;
    }
    const std::filesystem::path blade = models / "Vistrel" / "GrassMesh" / "GrassMesh.gltf";
    std::ifstream in(blade);
    ASSERT_TRUE(in) << blade;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const FilesystemBase filesystem{vistrel::testing::runRoot() / "ro", vistrel::testing::runRoot() / "rw", 1};
    const models::GltfModelData model = models::ModelLoaderGLTF::CreateFromGLTFText(filesystem, text, blade);
    ASSERT_TRUE(model.valid) << model.error;
    // Five triangles of three indices make 15. Seven vertices are what a strip of five needs (5 +
    // 2), so neighbouring triangles share theirs.
    EXPECT_EQ(model.mesh.indices.size(), 15u);
    ASSERT_EQ(model.mesh.positions.size(), 7u);
    EXPECT_EQ(model.mesh.normals.size(), 7u);
    EXPECT_EQ(model.mesh.uvs.size(), 7u);
    // Each start value is the opposite of the expected result, so a mesh without vertices fails.
    // The checks hold only if some vertex lies exactly at 0, another exactly at 1, and none
    // beyond.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (const glm::vec3& position : model.mesh.positions) {
        lowest = std::min(lowest, position.y);
        highest = std::max(highest, position.y);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}

} // namespace
} // namespace vistrel::renderer::rl::testing
