// Artificial lights over the G-buffer of a ground quad: each lit pixel receives what the world's
// own light model gives for that point (inverse square, smooth fade to the radius, the cone of
// spot and hemispherical lights, the diffuse factor of point, line, rectangle and disc emitters),
// lights add up, points beyond the radius stay dark, and the shadow map of a spot or point light
// darkens the ground behind a caster. Validation layer on.

#include "LightPassTestFixture.h"

#include "rl/shadows/LocalShadowMapGenerator.h"

#include <cmath>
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
        light->setIntensity(30.0f);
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

} // namespace lighttest
} // namespace vistrel::renderer::rl::testing
