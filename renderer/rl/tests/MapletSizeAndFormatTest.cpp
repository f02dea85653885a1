// Maplet formats and sizes: the array's texture format and storage-image format of each maplet
// format, the image access of each access type; the size level of a target edge, the distance to
// a triangle, the instance's metrics from a camera (its resolution capped, its distance to the
// instance's box or, inside it, to the nearest triangle), and the lightmap calculator's choice of
// the larger of the screen and the world maplet.

#include "rl/gi/maplets/LightmapSizeCalculator.h"
#include "rl/gi/maplets/MapletFormat.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vistrel::renderer::rl::gi::maplets {
namespace mapletsizetest {

using rhi::ImageAccessType;
using rhi::ImageUnitFormat;
using rhi::TextureFormat;

TEST(MapletFormat, EveryFormatHasItsTextureAndImageFormat)
{
    EXPECT_EQ(getTextureFormatForMapletArray(MapletFormat::Rgba8), TextureFormat::RGBA_8);
    EXPECT_EQ(getTextureFormatForMapletArray(MapletFormat::R32Uint), TextureFormat::R_32UI);
    for (int other : {0, 1, 4, 99}) {
        EXPECT_EQ(getTextureFormatForMapletArray(MapletFormat(other)), TextureFormat::RGBA_16F) << other;
    }
    EXPECT_EQ(detail::getImageBindFormat(TextureFormat::R_32UI), ImageUnitFormat::R32UI);
    EXPECT_EQ(detail::getImageBindFormat(TextureFormat::RGBA_16F), ImageUnitFormat::RGBA16F);
    EXPECT_EQ(detail::getImageBindFormat(TextureFormat::RGBA_8), ImageUnitFormat::RGBA8);
    EXPECT_EQ(detail::getImageBindFormat(TextureFormat::RGBA_32F), ImageUnitFormat::RGBA8) << "whatever its format";
    EXPECT_EQ(detail::getAccessType(MapletAccessType::ReadOnly), ImageAccessType::READ);
    EXPECT_EQ(detail::getAccessType(MapletAccessType::WriteOnly), ImageAccessType::WRITE);
    for (int other : {0, 4, 5}) {
        EXPECT_EQ(detail::getAccessType(MapletAccessType(other)), ImageAccessType::READ_WRITE) << other;
    }
}

struct LevelCase {
    float target;
    float bias;
    MapletSizeLevel level;
};

TEST(MapletSizeLevel, TheLevelOfATargetEdgeOnAThousandTexelLayer)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const LevelCase cases[] = {
        {1024.0f, 0.0f, 0}, {4096.0f, 0.0f, 0}, {512.0f, 0.0f, 1}, {100.0f, 0.0f, 3},   {10.0f, 0.0f, 4},
        {512.0f, 0.5f, 1},  {4096.0f, 1.5f, 1}, {0.0f, 0.0f, 4},   {infinity, 0.0f, 0}, {std::nanf(""), 0.0f, 4},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(MapletSizeCalculatorBase::CalculateMapletSizeLevel(c.target, 1024, c.bias), c.level)
            << c.target << " bias " << c.bias;
    }
}

TEST(MapletSizeLevel, TheDistanceToATriangleIsToItsPlaneOverItAndToAnEdgeBeside)
{
    const glm::vec3 a(0.0f, 0.0f, 0.0f);
    const glm::vec3 b(1.0f, 0.0f, 0.0f);
    const glm::vec3 c(0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(detail::distanceToTriangleSquared(a, b, c, glm::vec3(0.2f, 0.2f, 3.0f)), 9.0f);
    EXPECT_FLOAT_EQ(detail::distanceToTriangleSquared(a, b, c, glm::vec3(0.5f, -2.0f, 0.0f)), 4.0f);
    EXPECT_FLOAT_EQ(detail::distanceToTriangleSquared(a, b, c, glm::vec3(-3.0f, -4.0f, 0.0f)), 25.0f);
    EXPECT_FLOAT_EQ(detail::dotSquared(glm::vec3(1.0f, 2.0f, 2.0f)), 9.0f);
}

// A camera at (0, 0, 2) looking down -Z with a 90° horizontal field of view.
world::Camera cameraOf(glm::uvec2 resolution)
{
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, resolution, {0.05f, 100.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return camera;
}

// A 1 x 1 quad at z = 0 around the origin, as two triangles, with the given densities.
struct Quad {
    std::vector<glm::vec3> vertices{{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
                                    {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},  {-0.5f, 0.5f, 0.0f}};
    MapletInstanceGeometry geometry(float maxDensity, float meanDensity) const
    {
        MapletInstanceGeometry g;
        g.boundingBox = BoundingBox(Aabb(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f)), glm::mat4(1.0f));
        g.worldVertices = vertices;
        g.maxMapletUvPerWorldSpace = maxDensity;
        g.averageMapletUvPerWorldSpace = meanDensity;
        return g;
    }
};

TEST(MapletSizeMetrics, TheScreenMetricIsTheWorldMetricTimesTheAreaOfAPixelAtTheDistance)
{
    const Quad quad;
    const world::Camera camera = cameraOf({1920, 1080});
    const auto [screen, world] =
        MapletSizeCalculatorBase::CalculateMapletInstanceMetrics(quad.geometry(0.5f, 0.25f), camera, {2560, 1440});
    EXPECT_EQ(world, glm::vec2(0.5f, 0.25f));
    // Two units away, 1920 pixels across 90°: a pixel spans 2 x 2 / 1920 units.
    const float pixel = 2.0f * 2.0f / 1920.0f;
    EXPECT_NEAR(screen.x, 0.5f * pixel * pixel, 1e-3f * 0.5f * pixel * pixel);
    EXPECT_NEAR(screen.y, 0.25f * pixel * pixel, 1e-3f * 0.25f * pixel * pixel);

    // A 3840-pixel-wide camera is estimated at 2560 pixels: its pixels count as larger.
    const auto [wide, unused] = MapletSizeCalculatorBase::CalculateMapletInstanceMetrics(
        quad.geometry(0.5f, 0.25f), cameraOf({3840, 2160}), {2560, 1440});
    const float widePixel = 2.0f * 2.0f / 2560.0f;
    EXPECT_NEAR(wide.x, 0.5f * widePixel * widePixel, 1e-3f * 0.5f * widePixel * widePixel);
}

TEST(MapletSizeMetrics, ACameraOnTheInstanceSeesNoArea)
{
    const Quad quad;
    MapletInstanceGeometry geometry = quad.geometry(0.5f, 0.25f);
    // A box around the camera: the distance comes from the triangles, on which the camera sits.
    geometry.boundingBox = BoundingBox(Aabb(glm::vec3(-1.0f), glm::vec3(3.0f)), glm::mat4(1.0f));
    std::vector<glm::vec3> touching = quad.vertices;
    touching[0] = glm::vec3(0.0f, 0.0f, 2.0f);
    geometry.worldVertices = touching;
    const auto [screen, world] =
        MapletSizeCalculatorBase::CalculateMapletInstanceMetrics(geometry, cameraOf({640, 480}), {2560, 1440});
    EXPECT_EQ(screen, glm::vec2(0.0f));
}

TEST(LightmapSizeCalculator, TheLargerOfTheScreenAndTheWorldMapletIsTaken)
{
    CVarRegistry registry;
    LightmapSizeCalculator calculator(registry);
    const Quad quad;
    const world::Camera camera = cameraOf({1920, 1080});
    // Density 1 (the quad's square maps onto the maplet): 100 texels a square metre want an edge
    // of 10 texels (level 4 of 1024); 0.1 texel a pixel at 0.0021 units a pixel want ~150 (level 2).
    EXPECT_EQ(calculator.calculateMapletSize(quad.geometry(1.0f, 1.0f), 1024, 0.0f, camera), 2);
    registry.r_giLightmapMapletPixelPerWorldspaceArea.set(1.0e6f, SignalingMode::Emit);
    EXPECT_EQ(calculator.calculateMapletSize(quad.geometry(1.0f, 1.0f), 1024, 0.0f, camera), 0)
        << "the world target asks for the whole layer";
    registry.r_giLightmapMapletPixelPerWorldspaceArea.set(0.0f, SignalingMode::Emit);
    EXPECT_EQ(calculator.calculateMapletSize(quad.geometry(1.0f, 1.0f), 1024, 0.0f, camera), 2)
        << "a world target of 0 leaves the screen to decide";
    EXPECT_EQ(calculator.calculateMapletSize(quad.geometry(0.0f, 0.0f), 1024, 1.5f, camera), 1)
        << "no area: the largest maplet the bias allows";
}

} // namespace mapletsizetest
} // namespace vistrel::renderer::rl::gi::maplets
