// Tiled shading of artificial lights: the tile grid's size, and per pixel the same light as every
// light shaded over the screen at once (which sums in full precision, where the deferred path
// adds each volume into the half-float light buffer) for lights of each kind, with shadow maps, at tile sizes that do and do not
// divide the view, for a light that reaches only some tiles, and for more lights than a tile's
// list holds (the overflow pass). Validation layer on.

#include "LightPassTestFixture.h"

#include "rl/lighting/TiledLightShading.h"

#include "rhi/TypedBuffers.h"

#include <string>

namespace vistrel::renderer::rl::testing {
namespace lighttest {

using lighting::TiledLightShading;

TEST(TiledLightShadingGridTest, TheGridCoversTheViewInWholeTiles)
{
    struct Case {
        glm::uvec2 resolution;
        uint32_t tileSize;
        glm::uvec2 grid;
    };
    for (const Case& c :
         {Case{{1920, 1080}, 64, {30, 17}}, Case{{1920, 1088}, 64, {30, 17}}, Case{{100, 100}, 512, {1, 1}},
          Case{{32, 32}, 8, {4, 4}}, Case{{33, 31}, 8, {5, 4}}, Case{{1, 1}, 1, {1, 1}}, Case{{0, 0}, 0, {1, 1}}}) {
        EXPECT_EQ(TiledLightShading::TileGrid(c.resolution, c.tileSize), c.grid)
            << c.resolution.x << " x " << c.resolution.y << " by " << c.tileSize;
    }
    // Tiles too small for the view are raised until one light type's tile lists fit 128 MiB.
    struct SizeCase {
        glm::uvec2 resolution;
        int requested;
        uint32_t used;
    };
    for (const SizeCase& c :
         {SizeCase{{1920, 1080}, 64, 64}, SizeCase{{32, 32}, 1, 1}, SizeCase{{1920, 1080}, 1, 4},
          SizeCase{{3840, 2160}, 1, 8}, SizeCase{{3840, 2160}, 0, 8}, SizeCase{{100, 100}, -5, 1}}) {
        const uint32_t used = TiledLightShading::TileSizeFor(c.resolution, c.requested);
        EXPECT_EQ(used, c.used) << c.resolution.x << " x " << c.resolution.y << " asking " << c.requested;
        const glm::uvec2 grid = TiledLightShading::TileGrid(c.resolution, used);
        EXPECT_LE(uint64_t(4) * TiledLightShading::MaxLightsPerTile * grid.x * grid.y,
                  TiledLightShading::MaxTileListBytes);
    }
    EXPECT_EQ(TiledLightShading::ShadingPassCount(256, true), 1);
    EXPECT_EQ(TiledLightShading::ShadingPassCount(257, true), 2);
    EXPECT_EQ(TiledLightShading::ShadingPassCount(257, false), 1);
}

class TiledLightShadingTest : public DeferredLightsTest {
protected:
    void expectSameAsScreenAtOnce(const std::string& what, bool withoutShadows = false)
    {
        const std::vector<glm::vec4> deferred = shade(withoutShadows, Path::Screen);
        const std::vector<glm::vec4> tiledLight = shade(withoutShadows, Path::Tiled);
        ASSERT_EQ(deferred.size(), tiledLight.size());
        int lit = 0;
        for (size_t i = 0; i < deferred.size(); ++i) {
            const float expected = deferred[i].r;
            EXPECT_NEAR(tiledLight[i].r, expected, 0.002f * expected + 1e-4f)
                << what << ": pixel " << i % Size.x << ", " << i / Size.x;
            lit += expected > 0.01f ? 1 : 0;
        }
        EXPECT_GT(lit, 10) << what << ": the lights reach the ground";
    }

    std::vector<uint32_t> tileCounts(world::LightType type)
    {
        const lighting::TiledShadingData& data = tiled->getTileData(type);
        const glm::uvec2 grid = tiled->getTileGrid();
        std::vector<uint32_t> counts(grid.x * grid.y);
        executor().downloadBufferContents(*data.lightCounts, counts.data(), MemoryAmount(4 * counts.size()),
                                          MemoryOffset(0));
        return counts;
    }
};

TEST_F(TiledLightShadingTest, EveryPixelMatchesTheScreenAtOnceForEachKindOfLight)
{
    addLight(glm::vec3(0.3f, 0.0f, 0.5f), 1.5f, 40.0f);
    addLight<world::PointLight>(glm::vec3(-1.0f, 1.0f, 0.4f), 1.2f, 20.0f)
        ->setEmitShape(world::LightShape::Rect, glm::vec2(0.6f, 1.2f));
    auto spot = addLight<world::SpotLight>(glm::vec3(-0.6f, -0.8f, 0.7f), 2.0f, 30.0f,
                                           glm::normalize(glm::vec3(0.6f, 0.3f, -1.0f)));
    spot->setAngle(2.0f * std::acos(0.8f));
    addLight<world::HemisphericalLight>(glm::vec3(1.0f, -1.2f, 0.6f), 1.5f, 25.0f)
        ->setEmitShape(world::LightShape::Disc, glm::vec2(0.48f));
    for (const int tileSize : {8, 5, 64, 1}) {
        context->registry.r_tiledShadingTileSize.value = tileSize;
        expectSameAsScreenAtOnce("tile size " + std::to_string(tileSize));
        EXPECT_EQ(tiled->getTileSize(), uint32_t(tileSize));
        EXPECT_EQ(tiled->getTileGrid(), TiledLightShading::TileGrid(Size, uint32_t(tileSize)));
        for (const world::LightType type :
             {world::LightType::Point, world::LightType::Spot, world::LightType::Hemispherical}) {
            EXPECT_EQ(tiled->getShadingPassesRun(type), 1) << world::toString(type);
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// A frame shaded at half the resolution (the automatic subsampling of a moving view) fills the
// lower left quarter of the light buffer: each of its pixels is lit as the screen pass lights it,
// at the ground point that pixel sees, for tile sizes that do and do not divide it.
TEST_F(TiledLightShadingTest, AtHalfTheShadingResolutionEveryShadedPixelMatchesTheScreenAtOnce)
{
    instance->setCamera(frontCamera(Size), nullptr, 0.5f, 1.0f);
    addLight(glm::vec3(-1.2f, -0.9f, 0.5f), 1.5f, 40.0f);
    addLight<world::SpotLight>(glm::vec3(0.8f, 0.6f, 0.7f), 2.0f, 30.0f, glm::normalize(glm::vec3(0.3f, 0.2f, -1.0f)))
        ->setAngle(2.0f * std::acos(0.8f));
    const glm::uvec2 shaded = Size / 2u;
    for (const int tileSize : {8, 5}) {
        context->registry.r_tiledShadingTileSize.value = tileSize;
        const std::vector<glm::vec4> screen = shade(false, Path::Screen);
        const std::vector<glm::vec4> tiledLight = shade(false, Path::Tiled);
        ASSERT_EQ(screen.size(), tiledLight.size());
        EXPECT_EQ(tiled->getTileGrid(), TiledLightShading::TileGrid(shaded, uint32_t(tileSize)));
        int lit = 0;
        for (uint32_t row = 0; row < shaded.y; ++row) {
            for (uint32_t column = 0; column < shaded.x; ++column) {
                const float expected = screen[row * Size.x + column].r;
                EXPECT_NEAR(tiledLight[row * Size.x + column].r, expected, 0.002f * expected + 1e-4f)
                    << "tile size " << tileSize << ": pixel " << column << ", " << row;
                lit += expected > 0.01f ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 10) << "the lights reach the ground";
        EXPECT_LT(lit, int(shaded.x * shaded.y)) << "and leave some of it dark";
    }
    EXPECT_EQ(validationErrors(), "");
}

// A small light in one corner is binned only into the tiles its sphere reaches; a type without
// lights keeps its tile data as they were.
TEST_F(TiledLightShadingTest, ASmallLightReachesOnlyItsTiles)
{
    context->registry.r_tiledShadingTileSize.value = 8;
    addLight(glm::vec3(-1.5f, -1.5f, 0.2f), 0.6f, 10.0f);
    expectSameAsScreenAtOnce("corner light");
    const std::vector<uint32_t> counts = tileCounts(world::LightType::Point);
    ASSERT_EQ(counts.size(), 16u);
    EXPECT_EQ(counts[0], 1u) << "the tile under the light";
    int reached = 0;
    for (const uint32_t count : counts) {
        reached += count > 0 ? 1 : 0;
    }
    EXPECT_LT(reached, 6) << "the far tiles do not see it";
    EXPECT_EQ(counts[15], 0u);
    EXPECT_FALSE(tiled->getTileData(world::LightType::Spot).lightCounts) << "no spot lights, no spot tile data";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TiledLightShadingTest, LightsBeyondATilesListAreShadedByTheOverflowPass)
{
    context->registry.r_tiledShadingTileSize.value = 16;
    // 300 weak lights over the middle of the ground, every one reaching every tile.
    std::vector<std::shared_ptr<world::PointLight>> lights;
    for (int i = 0; i < 300; ++i) {
        const float angle = float(i) * 0.37f;
        lights.push_back(
            addLight(glm::vec3(0.3f * std::cos(angle), 0.3f * std::sin(angle), 0.8f + 0.001f * float(i)), 4.0f, 0.2f));
    }
    expectSameAsScreenAtOnce("300 lights");
    EXPECT_EQ(tiled->getShadingPassesRun(world::LightType::Point), 2);
    EXPECT_EQ(tileCounts(world::LightType::Point)[0], 300u);
    const size_t visibility = tiled->getTileData(world::LightType::Point).visibilityBytes;

    context->registry.r_tiledOverflowpass.value = false;
    const std::vector<glm::vec4> listed = shade(false, Path::Tiled);
    const std::vector<glm::vec4> all = shade(false, Path::Screen);
    EXPECT_EQ(tiled->getShadingPassesRun(world::LightType::Point), 1);
    const size_t middle = 16 * Size.x + 16;
    float first256 = 0.0f;
    float every = 0.0f;
    for (size_t i = 0; i < lights.size(); ++i) {
        const float light = expectedAt(*lights[i], groundPoint(16, 16));
        every += light;
        first256 += i < TiledLightShading::MaxLightsPerTile ? light : 0.0f;
    }
    EXPECT_NEAR(listed[middle].r / all[middle].r, first256 / every, 0.005f) << "only the listed lights";

    // Fewer lights keep the visibility words; the light stays right.
    for (int i = 0; i < 250; ++i) {
        points().removeLight(lights[static_cast<size_t>(i)]);
    }
    context->registry.r_tiledOverflowpass.value = true;
    expectSameAsScreenAtOnce("50 lights");
    EXPECT_EQ(tiled->getTileData(world::LightType::Point).visibilityBytes, visibility);
    EXPECT_EQ(validationErrors(), "");
}

// The shadow map of a spot light darkens the same pixels on both paths.
TEST_F(TiledLightShadingTest, ShadowMapsShadowLikeTheDeferredPath)
{
    auto spot = addLight<world::SpotLight>(glm::vec3(2.6f, 0.0f, 1.0f), 5.0f, 60.0f, glm::vec3(-2.0f, 0.0f, -1.0f));
    spot->setAngle(world::SpotLight::MAX_ANGLE);
    spots().allocateShadowmapCount(1, 128, true);
    spots().updateSortedLights(glm::vec3(0.0f, 0.0f, 2.0f));
    shade(); // uploads the light's records before its map is assigned
    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    spots().updateShadowMapAssignment(4, false, generator, nullptr);
    spots().updateShadowMapIndicesAndMatrices();
    ASSERT_TRUE(generator.renderShadowMapsForEnqueuedLights(spots().getShadowmapTexture(), nullptr, nullptr, true));
    context->registry.r_tiledShadingTileSize.value = 8;
    expectSameAsScreenAtOnce("shadowed");
    const std::vector<glm::vec4> lit = shade(false, Path::Tiled);
    const glm::uvec2 behind = pixelOf(glm::vec2(1.0f, 0.0f));
    EXPECT_LT(lit[behind.y * Size.x + behind.x].r, 0.05f * expectedAt(*spot, groundPoint(behind.x, behind.y)));
    expectSameAsScreenAtOnce("without shadows", true);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace lighttest
} // namespace vistrel::renderer::rl::testing
