// Artificial lights over the G-buffer of a ground quad: each lit pixel receives what the world's
// own light model gives for that point (inverse square, smooth fade to the radius, the cone of
// spot and hemispherical lights, the diffuse factor of point, line, rectangle and disc emitters),
// lights add up, points beyond the radius stay dark, and the shadow map of a spot, point or
// hemispherical light darkens the ground behind a caster (hemispherical lights also on the tiled
// path, by pairs sharing a cube); an IES profile shapes a point light's light, not a spot
// light's; an orthographic view is lit on every path as the perspective one. Validation layer
// on.

#include "LightPassTestFixture.h"

#include "rhi/ManagedTexture2DArray.h"
#include "rl/renderer/Renderer.h"
#include "rl/shadows/LocalShadowMapGenerator.h"
#include "world/time/TimeOfDay.h"

#include <glm/gtc/packing.hpp>

#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>

namespace vistrel::renderer::rl::testing {
namespace lighttest {

TEST_F(DeferredLightsTest, EachPixelReceivesTheWorldsPointLightModel)
{
    const auto light = addLight(glm::vec3(0.3f, 0.0f, 0.5f), 1.5f, 40.0f);
    const std::vector<glm::vec4> lit = shade();
    ASSERT_EQ(lit.size(), size_t(Size.x * Size.y));
    // Along the middle row (x only: the rows' order does not matter there), from under the
    // light to beyond its radius.
    const uint32_t row = 16;
    for (uint32_t column : {17u, 19u, 22u, 25u, 28u, 31u, 2u}) {
        const float expected = expectedAt(*light, groundPoint(column, row));
        const float actual = lit[row * Size.x + column].r;
        EXPECT_NEAR(actual, expected, 0.01f * std::max(expected, 1.0f)) << "column " << column;
    }
    EXPECT_EQ(lit[row * Size.x + 2].r, 0.0f) << "beyond the radius";
    EXPECT_GT(lit[row * Size.x + 18].r, lit[row * Size.x + 22].r) << "falls off with distance";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DeferredLightsTest, LightsAddUpAndAnEmptyManagerDrawsNothing)
{
    EXPECT_EQ(shade()[16 * Size.x + 16], glm::vec4(0.0f)) << "no lights";
    const auto left = addLight(glm::vec3(-0.5f, 0.0f, 0.5f), 2.0f, 20.0f);
    const auto right = addLight(glm::vec3(0.5f, 0.0f, 0.5f), 2.0f, 20.0f);
    const std::vector<glm::vec4> lit = shade();
    const glm::vec3 point = groundPoint(16, 16);
    const float expected = expectedAt(*left, point) + expectedAt(*right, point);
    EXPECT_NEAR(lit[16 * Size.x + 16].r, expected, 0.01f * expected);
    points().removeLight(left);
    points().removeLight(right);
    EXPECT_EQ(shade()[16 * Size.x + 16], glm::vec4(0.0f)) << "removed lights leave no light";
    EXPECT_EQ(validationErrors(), "");
}

// One light of each kind and emitting shape, compared pixel by pixel with the world's model.
struct LightCase {
    const char* name;
    world::LightType type;
    world::LightShape shape;
    // Multiples of 3/255 m, which the light record keeps exactly.
    glm::vec2 dimensions;
    glm::vec3 direction;
    // The full opening angle of a spot light: cos(angle / 2) = 0.8 is kept exactly.
    float angle;
};

void PrintTo(const LightCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeferredLightKindsTest : public DeferredLightsTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(DeferredLightKindsTest, EveryPixelMatchesTheWorldsModel)
{
    const LightCase& c = GetParam();
    const glm::vec3 position(0.2f, -0.1f, 0.6f);
    std::shared_ptr<world::Light> light;
    switch (c.type) {
    case world::LightType::Point:
        light = addLight<world::PointLight>(position, 1.8f, 30.0f, c.direction);
        break;
    case world::LightType::Spot: {
        auto spot = std::make_shared<world::SpotLight>();
        spot->setAngle(c.angle);
        spot->setXForm(XForm(rotationAlong(c.direction), position));
        light = spot;
        break;
    }
    case world::LightType::Hemispherical:
        light = std::make_shared<world::HemisphericalLight>();
        light->setXForm(XForm(rotationAlong(c.direction), position));
        break;
    }
    if (c.type != world::LightType::Point) {
        light->setRadius(1.8f);
        light->setIntensity(lampFlux(30.0f, c.type));
        light->setColor(Color(1.0f, 1.0f, 1.0f));
        managers[c.type]->addLight(light);
    }
    light->setEmitShape(c.shape, c.dimensions);
    const std::vector<glm::vec4> lit = shade();
    expectGroundShadedBy(lit, *light);
    EXPECT_EQ(validationErrors(), "");
}

const float SpotAngle = 2.0f * std::acos(0.8f);
const glm::vec3 Down(0.0f, 0.0f, -1.0f);
const glm::vec3 Slanted = glm::normalize(glm::vec3(0.6f, 0.3f, -1.0f));

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeferredLightKindsTest,
    ::testing::Values(
        LightCase{"SpotPoint", world::LightType::Spot, world::LightShape::Point, glm::vec2(0.0f), Slanted, SpotAngle},
        LightCase{"SpotRect", world::LightType::Spot, world::LightShape::Rect, glm::vec2(0.6f, 0.36f), Down, SpotAngle},
        LightCase{"HemisphericalPoint", world::LightType::Hemispherical, world::LightShape::Point, glm::vec2(0.0f),
                  Slanted, 0.0f},
        LightCase{"HemisphericalDisc", world::LightType::Hemispherical, world::LightShape::Disc, glm::vec2(0.6f), Down,
                  0.0f},
        LightCase{"PointLine", world::LightType::Point, world::LightShape::Line, glm::vec2(1.2f, 0.0f), Slanted, 0.0f},
        LightCase{"PointRect", world::LightType::Point, world::LightShape::Rect, glm::vec2(0.6f, 1.2f), Down, 0.0f},
        LightCase{"PointDisc", world::LightType::Point, world::LightShape::Disc, glm::vec2(0.48f), Slanted, 0.0f}),
    [](const ::testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

// A light beside the view shines past the hidden caster onto the ground: the caster's shadow
// (x from 0.6 to 1.4, y from -0.4 to 0.4) goes dark once the light's shadow map is drawn, for a
// spot light (one map) and a point light (a cube of six).
class LightShadowTest : public DeferredLightsTest, public ::testing::WithParamInterface<world::LightType> {};

TEST_P(LightShadowTest, TheLightsShadowMapDarkensTheGroundBehindACaster)
{
    const glm::vec3 lightPosition(2.6f, 0.0f, 1.0f);
    const glm::vec3 direction(-2.0f, 0.0f, -1.0f);
    std::shared_ptr<world::Light> light;
    if (GetParam() == world::LightType::Spot) {
        auto spot = addLight<world::SpotLight>(lightPosition, 5.0f, 60.0f, direction);
        spot->setAngle(world::SpotLight::MAX_ANGLE);
        light = spot;
    } else {
        light = addLight<world::PointLight>(lightPosition, 5.0f, 60.0f, direction);
    }
    world::LightDataManager& manager = *managers[GetParam()];
    manager.allocateShadowmapCount(1, 128, true);
    manager.updateSortedLights(glm::vec3(0.0f, 0.0f, 2.0f));
    ASSERT_NE(light->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);

    const glm::uvec2 behind = pixelOf(glm::vec2(1.0f, 0.0f));
    const glm::uvec2 open = pixelOf(glm::vec2(0.2f, 0.0f));
    const glm::uvec2 beyond = pixelOf(glm::vec2(1.7f, 0.0f));
    const float expectedBehind = expectedAt(*light, groundPoint(behind.x, behind.y));
    const float expectedOpen = expectedAt(*light, groundPoint(open.x, open.y));
    const float expectedBeyond = expectedAt(*light, groundPoint(beyond.x, beyond.y));
    ASSERT_GT(expectedBehind, 0.1f);
    ASSERT_GT(expectedOpen, 0.1f);
    const auto at = [](const std::vector<glm::vec4>& image, glm::uvec2 pixel) {
        return image[pixel.y * Size.x + pixel.x].r;
    };

    // Before its map is drawn the light is unshadowed.
    std::vector<glm::vec4> lit = shade();
    EXPECT_NEAR(at(lit, behind), expectedBehind, 0.02f * expectedBehind);

    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    EXPECT_EQ(manager.updateShadowMapAssignment(4, false, generator, nullptr), 3) << "one map to draw";
    EXPECT_EQ(generator.getQueuedLightCount(), 1u);
    manager.updateShadowMapIndicesAndMatrices();
    const auto maps = [&](world::LightType type) { return managers[type]->getShadowmapTexture(); };
    EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(maps(world::LightType::Spot), maps(world::LightType::Point),
                                                            maps(world::LightType::Hemispherical), true));
    EXPECT_EQ(generator.getQueuedLightCount(), 0u);

    lit = shade();
    EXPECT_LT(at(lit, behind), 0.05f * expectedBehind) << "in the caster's shadow";
    EXPECT_NEAR(at(lit, open), expectedOpen, 0.03f * expectedOpen) << "before the shadow";
    EXPECT_NEAR(at(lit, beyond), expectedBeyond, 0.03f * expectedBeyond) << "beyond the shadow";

    lit = shade(true);
    EXPECT_NEAR(at(lit, behind), expectedBehind, 0.02f * expectedBehind) << "the shadowless pass ignores the map";
    EXPECT_FALSE(generator.renderShadowMapsForEnqueuedLights(
        maps(world::LightType::Spot), maps(world::LightType::Point), maps(world::LightType::Hemispherical), true))
        << "an empty queue";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Types, LightShadowTest, ::testing::Values(world::LightType::Spot, world::LightType::Point),
                         [](const ::testing::TestParamInfo<world::LightType>& info) {
                             return world::toString(info.param);
                         });

// A caster a few centimetres below a spot light still casts: nothing between the light and its
// near clip distance is left out of the map.
TEST_F(DeferredLightsTest, ACasterCloserThanTheNearClipDistanceStillCasts)
{
    const auto spot =
        addLight<world::SpotLight>(glm::vec3(1.8f, 0.0f, 0.56f), 3.0f, 60.0f, glm::vec3(0.0f, 0.0f, -1.0f));
    spot->setAngle(world::SpotLight::MAX_ANGLE);
    ASSERT_LT(0.56f - 0.5f, spot->getNearClipDistance());
    world::LightDataManager& manager = *managers[world::LightType::Spot];
    manager.allocateShadowmapCount(1, 128, true);
    manager.updateSortedLights(glm::vec3(0.0f, 0.0f, 2.0f));
    ASSERT_NE(spot->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    const glm::uvec2 under = pixelOf(glm::vec2(1.7f, 0.0f));
    const float expectedUnder = expectedAt(*spot, groundPoint(under.x, under.y));
    ASSERT_GT(expectedUnder, 0.1f);
    EXPECT_NEAR(shade()[under.y * Size.x + under.x].r, expectedUnder, 0.02f * expectedUnder) << "no map drawn yet";

    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    manager.updateShadowMapAssignment(4, false, generator, nullptr);
    manager.updateShadowMapIndicesAndMatrices();
    EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(manager.getShadowmapTexture(), nullptr, nullptr, true));
    const std::vector<glm::vec4> lit = shade();
    EXPECT_LT(lit[under.y * Size.x + under.x].r, 0.05f * expectedUnder) << "under the caster";
    EXPECT_EQ(validationErrors(), "");
}

// Hemispherical lights, on the deferred and on the tiled path (the parameter). Two of them share
// one cube of six faces; each draws its own half of the faces they share.
class HemisphericalShadowTest : public DeferredLightsTest, public ::testing::WithParamInterface<bool> {
protected:
    world::LightDataManager& hemis() { return *managers[world::LightType::Hemispherical]; }
    std::vector<glm::vec4> shadeOnPath(bool withoutShadows = false)
    {
        return shade(withoutShadows, GetParam() ? Path::Tiled : Path::Deferred);
    }
    static float at(const std::vector<glm::vec4>& image, const glm::vec2& ground)
    {
        const glm::uvec2 pixel = pixelOf(ground);
        return image[pixel.y * Size.x + pixel.x].r;
    }
    static float expected(const world::Light& light, const glm::vec2& ground)
    {
        const glm::uvec2 pixel = pixelOf(ground);
        return expectedAt(light, groundPoint(pixel.x, pixel.y));
    }
};

// A light beside the view, its half-sphere turned up towards -x, shines past the hidden caster:
// once its map is drawn the caster's shadow goes dark and the ground before it stays lit; the
// ground behind the light's base plane (x above 1.6) receives nothing, with or without the map;
// the pass without shadows ignores the map.
TEST_P(HemisphericalShadowTest, TheMapDarkensTheGroundBehindACasterAndNothingLightsBehindTheBase)
{
    const auto light =
        addLight<world::HemisphericalLight>(glm::vec3(2.6f, 0.0f, 1.0f), 5.0f, 60.0f, glm::vec3(-1.0f, 0.0f, 1.0f));
    hemis().allocateShadowmapCount(1, 128, true);
    hemis().updateSortedLights(glm::vec3(0.0f, 0.0f, 2.0f));
    ASSERT_EQ(light->getShadowMapIndex(), 0u);

    const glm::vec2 behind(1.0f, 0.0f);
    const glm::vec2 open(0.2f, 0.0f);
    const glm::vec2 backside(1.85f, -1.0f);
    ASSERT_GT(expected(*light, behind), 0.05f);
    ASSERT_GT(expected(*light, open), 0.05f);
    ASSERT_EQ(expected(*light, backside), 0.0f);

    std::vector<glm::vec4> lit = shadeOnPath();
    EXPECT_NEAR(at(lit, behind), expected(*light, behind), 0.02f * expected(*light, behind)) << "no map drawn yet";

    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    EXPECT_EQ(hemis().updateShadowMapAssignment(4, false, generator, nullptr), 3) << "one map to draw";
    hemis().updateShadowMapIndicesAndMatrices();
    const int before = scene->zFillPasses;
    EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(nullptr, nullptr, hemis().getShadowmapTexture(), true));
    EXPECT_EQ(scene->zFillPasses - before, 5) << "five faces of the cube";
    generator.enqueueLightForShadowmapRendering(light);
    generator.enqueueLightForShadowmapRendering(light);
    EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(nullptr, nullptr, hemis().getShadowmapTexture(), true));
    EXPECT_EQ(scene->zFillPasses - before, 15) << "a light queued twice is drawn twice";

    lit = shadeOnPath();
    EXPECT_LT(at(lit, behind), 0.05f * expected(*light, behind)) << "in the caster's shadow";
    EXPECT_NEAR(at(lit, open), expected(*light, open), 0.03f * expected(*light, open)) << "before the shadow";
    EXPECT_EQ(at(lit, backside), 0.0f) << "behind the base";
    expectGroundShadedBy(shadeOnPath(true), *light);
    lit = shadeOnPath(true);
    EXPECT_NEAR(at(lit, behind), expected(*light, behind), 0.02f * expected(*light, behind))
        << "the shadowless pass ignores the map";
    EXPECT_EQ(at(lit, backside), 0.0f) << "behind the base";
    EXPECT_EQ(validationErrors(), "");
}

// Two lights pointing down share the cube: each light's caster shadow falls through a side face,
// whichever of the two is drawn last, and the ground both lights reach gets the light of both.
TEST_P(HemisphericalShadowTest, APairSharesOneCubeWithoutDisturbingTheOthersHalves)
{
    const glm::vec3 down(0.0f, 0.0f, -1.0f);
    const auto first = addLight<world::HemisphericalLight>(glm::vec3(2.6f, 0.0f, 1.0f), 5.0f, 60.0f, down);
    const auto second = addLight<world::HemisphericalLight>(glm::vec3(1.8f, 1.4f, 1.0f), 5.0f, 60.0f, down);
    hemis().allocateShadowmapCount(2, 128, true);
    hemis().updateSortedLights(glm::vec3(0.0f, 0.0f, 2.0f));
    ASSERT_NE(first->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    ASSERT_NE(second->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    ASSERT_EQ(first->getShadowMapIndex() / 2, second->getShadowMapIndex() / 2) << "one cube";
    ASSERT_NE(first->getShadowMapIndex(), second->getShadowMapIndex());
    // As in a frame: the records (and the lights' cameras) are uploaded before the maps are
    // assigned; the assignment marks both maps drawn in the index table the shaders read.
    hemis().updateLightGpuData();
    shadow::LocalShadowMapGenerator queue(*scene, context->registry, executor());
    EXPECT_EQ(hemis().updateShadowMapAssignment(4, false, queue, nullptr), 2);
    hemis().updateShadowMapIndicesAndMatrices();

    // The first light's caster shadow, the second light's, and the ground between.
    const glm::vec2 shadowOfFirst(1.0f, 0.0f);
    const glm::vec2 shadowOfSecond(1.7f, -1.4f);
    const glm::vec2 open(0.2f, 0.0f);
    ASSERT_GT(expected(*first, shadowOfFirst), 0.05f);
    ASSERT_GT(expected(*second, shadowOfSecond), 0.05f);
    ASSERT_GT(expected(*second, shadowOfFirst), 0.02f);
    ASSERT_GT(expected(*first, shadowOfSecond), 0.02f);

    const ShadowBias bias{context->registry.r_shadowOffsetFactor.value, context->registry.r_shadowOffsetUnits.value,
                          0.0f};
    for (const bool firstDrawnLast : {true, false}) {
        SCOPED_TRACE(firstDrawnLast ? "first drawn last" : "second drawn last");
        shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
        const auto maps = hemis().getShadowmapTexture();
        generator.renderShadowMap(firstDrawnLast ? second : first, nullptr, nullptr, maps, bias);
        generator.renderShadowMap(firstDrawnLast ? first : second, nullptr, nullptr, maps, bias);
        const std::vector<glm::vec4> lit = shadeOnPath();
        const float onlySecond = expected(*second, shadowOfFirst);
        EXPECT_NEAR(at(lit, shadowOfFirst), onlySecond, 0.05f * onlySecond) << "only the second light";
        const float onlyFirst = expected(*first, shadowOfSecond);
        EXPECT_NEAR(at(lit, shadowOfSecond), onlyFirst, 0.05f * onlyFirst) << "only the first light";
        const float both = expected(*first, open) + expected(*second, open);
        EXPECT_NEAR(at(lit, open), both, 0.03f * both) << "both lights";
    }
    EXPECT_EQ(validationErrors(), "");
}

// A caster 0.2 below a light shadows the ground under it for a point emitter (casters within 0.1
// are left out), and is left out as part of the fixture for a 0.6 m square emitter (within 0.3).
TEST_P(HemisphericalShadowTest, CastersAroundTheEmitterAreLeftOut)
{
    for (const bool square : {false, true}) {
        SCOPED_TRACE(square ? "0.6 m square emitter" : "point emitter");
        managers[world::LightType::Hemispherical] = std::make_unique<world::LightDataManager>(
            m_allocator, context->registry, executor(), world::LightType::Hemispherical);
        auto light = std::make_shared<world::HemisphericalLight>();
        light->setXForm(XForm(rotationAlong(glm::vec3(0.0f, 0.0f, -1.0f)), glm::vec3(1.8f, 0.0f, 0.7f)));
        light->setRadius(3.0f);
        light->setIntensity(lampFlux(20.0f, world::LightType::Hemispherical));
        light->setColor(Color(1.0f, 1.0f, 1.0f));
        if (square) {
            light->setEmitShape(world::LightShape::Rect, glm::vec2(0.6f));
        }
        hemis().addLight(light);
        hemis().allocateShadowmapCount(1, 128, true);
        hemis().updateSortedLights(glm::vec3(0.0f, 0.0f, 2.0f));
        hemis().updateLightGpuData();
        shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
        hemis().updateShadowMapAssignment(4, false, generator, nullptr);
        hemis().updateShadowMapIndicesAndMatrices();
        generator.renderShadowMapsForEnqueuedLights(nullptr, nullptr, hemis().getShadowmapTexture(), true);
        const glm::vec2 under(1.8f, 0.0f);
        ASSERT_GT(expected(*light, under), 0.05f);
        const float value = at(shadeOnPath(), under);
        if (square) {
            EXPECT_NEAR(value, expected(*light, under), 0.03f * expected(*light, under)) << "lit";
        } else {
            EXPECT_LT(value, 0.05f * expected(*light, under)) << "shadowed";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The culling debug view draws the casters kept for the chosen light, once, into the given
// target, and nothing while no light is chosen.
TEST_F(DeferredLightsTest, TheCullingDebugViewDrawsOnlyForAChosenLight)
{
    spots().allocateShadowmapCount(1, 64, true);
    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    ASSERT_TRUE(generator.setupRenderTarget(spots().getShadowmapTexture(), 0));
    const rhi::RenderTarget layer = generator.getCurrentRenderTarget();
    const int before = scene->zFillPasses;
    generator.debugDrawCulledShadowmapGeometry(frontCamera(Size), layer);
    EXPECT_EQ(scene->zFillPasses, before) << "no light chosen";
    generator.setDebugCullingLight(addLight<world::HemisphericalLight>(glm::vec3(0.0f, 0.0f, 1.0f), 3.0f, 10.0f));
    generator.debugDrawCulledShadowmapGeometry(frontCamera(Size), layer);
    EXPECT_EQ(scene->zFillPasses, before + 1);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, HemisphericalShadowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tiled" : "Deferred");
                         });

// Seen straight down through an orthographic window of the same [-2, 2] square, each path puts a
// pixel on the ground where the perspective view does: over the volumes, by tiles and over the
// whole screen, the ground receives the world's model of the light.
class OrthographicLightsTest : public DeferredLightsTest, public ::testing::WithParamInterface<int> {};

TEST_P(OrthographicLightsTest, EachPixelMatchesTheWorldsModel)
{
    world::Camera flat(-2.0f, 2.0f, -2.0f, 2.0f, {0.05f, 100.0f});
    flat.setResolution(Size);
    flat.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    instance->setCamera(flat, nullptr, 1.0f, 1.0f);
    const auto light = addLight(glm::vec3(0.3f, -0.2f, 0.5f), 1.5f, 40.0f);
    const Path paths[] = {Path::Deferred, Path::Tiled, Path::Screen};
    expectGroundShadedBy(shade(false, paths[GetParam()]), *light);
    EXPECT_EQ(validationErrors(), "");
}

std::string orthographicPathName(const ::testing::TestParamInfo<int>& info)
{
    const char* const names[] = {"Deferred", "Tiled", "Screen"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Paths, OrthographicLightsTest, ::testing::Values(0, 1, 2), orthographicPathName);

// A generator given no arrays, or a light without a map, draws nothing and still empties its queue.
TEST_F(DeferredLightsTest, LightsWithoutMapsOrArraysAreSkipped)
{
    const auto spot = addLight<world::SpotLight>(glm::vec3(0.0f, 0.0f, 1.0f), 3.0f, 10.0f);
    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    generator.enqueueLightForShadowmapRendering(spot);
    generator.enqueueLightForShadowmapRendering(nullptr);
    const int before = scene->zFillPasses;
    EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(nullptr, nullptr, nullptr, false));
    EXPECT_EQ(generator.getQueuedLightCount(), 0u);
    spots().allocateShadowmapCount(1, 64, true);
    generator.enqueueLightForShadowmapRendering(spot); // no shadow map index yet
    generator.renderShadowMapsForEnqueuedLights(spots().getShadowmapTexture(), nullptr, nullptr, false);
    EXPECT_EQ(scene->zFillPasses, before) << "nothing drawn";
    EXPECT_FALSE(generator.setupRenderTarget(spots().getShadowmapTexture(), 1)) << "a layer beyond the array";
    EXPECT_TRUE(generator.setupRenderTarget(spots().getShadowmapTexture(), 0));
    EXPECT_EQ(validationErrors(), "");
}

// The light manager's IES table with one layer: relative intensity 1 up to `coneDegrees` from the
// light's direction, 0 beyond (rows 0 to 180 degrees, columns around the axis).
std::shared_ptr<rhi::TextureBase> iesTable(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                                           float coneDegrees)
{
    const glm::uvec2 size(512, 256);
    std::vector<uint8_t> halves(size_t(size.x) * size.y * 2);
    for (uint32_t row = 0; row < size.y; ++row) {
        const uint16_t half = glm::packHalf1x16(float(row) / float(size.y) * 180.0f < coneDegrees ? 1.0f : 0.0f);
        for (uint32_t column = 0; column < size.x; ++column) {
            std::memcpy(halves.data() + 2 * (size_t(row) * size.x + column), &half, 2);
        }
    }
    rhi::ManagedTexture2DArray table(1, size, rhi::TextureFormat::R_16F, "IESProfiles");
    table.addLayer(halves, rhi::TextureFormat::R_16F);
    const rhi::SamplerSpecification sampler(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                            rhi::TextureWrapMode::CLAMP_TO_EDGE);
    std::shared_ptr<rhi::Texture2DArray> texture = allocator->allocate2DArray(
        "DeferredLightsTest", "IesLookup", rhi::TextureFormat::R_16F, size, 1, sampler, rhi::InitialClearState::NONE,
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::TRANSFER_DEST,
        static_cast<rhi::MipMapLevels>(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
        rhi::Multisample::SAMPLES_1, false);
    table.setTexture(texture);
    table.updateGpuTexture(executor);
    return texture;
}

// The parameter: the tiled path, else the deferred one.
class IesProfileTest : public DeferredLightsTest, public ::testing::WithParamInterface<bool> {
protected:
    Path path() const { return GetParam() ? Path::Tiled : Path::Deferred; }
};

// A light 0.8 m above the ground shining straight down, its profile lit within 20 degrees of its
// direction: a point light lights the ground under it as without a profile and leaves the ground
// beyond 25 degrees dark; a spot light's record may name the layer too, but its cone alone shapes it.
TEST_P(IesProfileTest, AProfileShapesAPointLightButNotASpotLight)
{
    iesLookup = iesTable(m_allocator, executor(), 20.0f);
    const glm::vec3 position(0.0f, 0.0f, 0.8f);
    const auto angleAt = [&](uint32_t column, uint32_t row) {
        const glm::vec3 toPoint = groundPoint(column, row) - position;
        return glm::degrees(std::acos(-toPoint.z / glm::length(toPoint)));
    };
    // As the light manager brings in a changed light: out of its data manager and in again.
    const auto withLayer = [&](const std::shared_ptr<world::Light>& light, uint8_t layer) {
        world::LightDataManager& manager = *managers[light->getLightType()];
        manager.removeLight(light);
        world::IesProfileData data;
        data.layer = layer;
        light->setIesData(data);
        manager.addLight(light);
    };
    for (const world::LightType type : {world::LightType::Point, world::LightType::Spot}) {
        SCOPED_TRACE(world::toString(type));
        std::shared_ptr<world::Light> light;
        if (type == world::LightType::Point) {
            light = addLight(position, 3.0f, 40.0f);
        } else {
            // A wide cone: 2 x 60 degrees.
            auto spot = addLight<world::SpotLight>(position, 3.0f, 40.0f);
            spot->setAngle(glm::radians(120.0f));
            light = spot;
        }
        const std::vector<glm::vec4> plain = shade(false, path());
        withLayer(light, 0);
        const std::vector<glm::vec4> profiled = shade(false, path());
        int inside = 0;
        int outside = 0;
        for (uint32_t row = 0; row < Size.y; row += 2) {
            for (uint32_t column = 0; column < Size.x; column += 2) {
                const size_t i = size_t(row) * Size.x + column;
                const float angle = angleAt(column, row);
                if (plain[i].r < 0.01f || (angle > 15.0f && angle < 25.0f)) {
                    continue;
                }
                if (type == world::LightType::Spot || angle <= 15.0f) {
                    EXPECT_NEAR(profiled[i].r, plain[i].r, 0.02f * plain[i].r) << column << ", " << row;
                    ++inside;
                } else {
                    EXPECT_LT(profiled[i].r, 0.02f * plain[i].r) << column << ", " << row;
                    ++outside;
                }
            }
        }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside > 0, type == world::LightType::Point);
        managers[type]->removeLight(light);
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, IesProfileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tiled" : "Deferred");
                         });

// A lamp's light on the floor beside the sun's, in the units of each: the lamp adds to the floor
// under it what its figure gives by photometry (a point sends its luminous flux evenly over the
// sphere, E = F / (4 pi d^2); a small square or disc is a Lambertian emitter, its illuminance
// summed over its surface, lit on both faces with half the flux each, or on its one face with the
// whole as a hemisphere light; a spot facing down is given by its luminous intensity in candela,
// E = I / d^2 on its axis), over what the sun of the registry's illuminance gives the same white
// floor in the sun at 45 degrees, to within 10 % of the physical ratio. On every path.
struct LampCase {
    const char* name;
    world::LightType type;
    world::LightShape shape;
    // Lumens, or candela for the spot.
    float figure;
};

struct LampOnPath {
    LampCase lamp;
    int path;
};

void PrintTo(const LampOnPath& c, std::ostream* out)
{
    *out << c.lamp.name << " " << c.path;
}

class LampBesideTheSunTest : public DeferredLightsTest, public ::testing::WithParamInterface<LampOnPath> {};

// Illuminance at the point a height `d` under the middle of a square Lambertian emitter of side
// `side` facing it, sending `flux` lumens.
double squareIlluminance(double flux, double side, double d)
{
    constexpr int Steps = 64;
    const double radiance = flux / (std::numbers::pi * side * side);
    const double cell = side / Steps;
    double sum = 0.0;
    for (int i = 0; i < Steps; ++i) {
        for (int j = 0; j < Steps; ++j) {
            const double x = (i + 0.5) * cell - side * 0.5;
            const double y = (j + 0.5) * cell - side * 0.5;
            const double r2 = x * x + y * y + d * d;
            sum += d * d / (r2 * r2) * cell * cell;
        }
    }
    return radiance * sum;
}

// What photometry gives on the floor a height `d` under the lamp of `c` facing it, emitting shapes
// of side (or diameter) `side`.
double photometricIlluminance(const LampCase& c, double side, double d)
{
    if (c.type == world::LightType::Spot) {
        return c.figure / (d * d);
    }
    if (c.shape == world::LightShape::Point) {
        return c.figure / (4.0 * std::numbers::pi * d * d);
    }
    const double face = c.type == world::LightType::Hemispherical ? c.figure : 0.5 * c.figure;
    if (c.shape == world::LightShape::Disc) {
        const double radius = side * 0.5;
        return face / (std::numbers::pi * (d * d + radius * radius));
    }
    return squareIlluminance(face, side, d);
}

TEST_P(LampBesideTheSunTest, TheLampAddsToTheSunlitFloorWhatItsFluxGives)
{
    const LampCase& c = GetParam().lamp;
    constexpr float Height = 1.0f;
    constexpr double SunElevation = std::numbers::pi / 4.0;
    // The record keeps the dimensions in steps of 3/255 m.
    const float side = 5.0f * 3.0f / 255.0f;
    const glm::vec3 under = groundPoint(16, 16);
    const glm::vec3 above = under + glm::vec3(0.0f, 0.0f, Height);
    std::shared_ptr<world::Light> light;
    if (c.type == world::LightType::Spot) {
        light = addLight<world::SpotLight>(above, 8.0f, 0.0f);
    } else if (c.type == world::LightType::Hemispherical) {
        light = addLight<world::HemisphericalLight>(above, 8.0f, 0.0f);
    } else {
        light = addLight(above, 8.0f, 0.0f);
    }
    light->setIntensity(c.figure);
    light->setEmitShape(c.shape, glm::vec2(side));
    const Path paths[] = {Path::Deferred, Path::Tiled, Path::Screen};
    const std::vector<glm::vec4> lit = shade(true, paths[GetParam().path]);
    ASSERT_EQ(lit.size(), size_t(Size.x * Size.y));

    const double lampIlluminance = photometricIlluminance(c, side, Height);
    const double sunIlluminance = world::TimeOfDay::GetSunIntensity(context->registry).r;
    const double physical = lampIlluminance / (sunIlluminance * std::sin(SunElevation));
    const double sunlitWhite = Renderer::SunIlluminance(context->registry) * std::sin(SunElevation) / std::numbers::pi;
    const double ours = lit[16 * Size.x + 16].r / sunlitWhite;
    EXPECT_NEAR(ours, physical, 0.1 * physical) << "the lamp's light over the sunlit floor's";
    EXPECT_EQ(validationErrors(), "");
}

std::string lampName(const ::testing::TestParamInfo<LampOnPath>& info)
{
    const char* const paths[] = {"Deferred", "Tiled", "Screen"};
    return std::string(info.param.lamp.name) + paths[info.param.path];
}

const LampCase Lamps[] = {{"Point", world::LightType::Point, world::LightShape::Point, 100000.0f},
                          {"Square", world::LightType::Point, world::LightShape::Rect, 20000.0f},
                          {"Spot", world::LightType::Spot, world::LightShape::Point, 8000.0f},
                          {"Panel", world::LightType::Hemispherical, world::LightShape::Rect, 20000.0f},
                          {"Disc", world::LightType::Hemispherical, world::LightShape::Disc, 20000.0f}};

std::vector<LampOnPath> lampsOnPaths()
{
    std::vector<LampOnPath> cases;
    for (const LampCase& lamp : Lamps) {
        for (int path = 0; path < 3; ++path) {
            cases.push_back({lamp, path});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lamps, LampBesideTheSunTest, ::testing::ValuesIn(lampsOnPaths()), lampName);

} // namespace lighttest
} // namespace vistrel::renderer::rl::testing
