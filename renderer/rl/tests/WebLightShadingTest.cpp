// The web path's lights over the G-buffer of the light passes' ground quad, drawn as light volumes
// through the web light manager: the stencil pass marks each type's pixels, the shading draw lights
// them with the world's own light model (compared pixel by pixel), a light whose volume holds the
// camera is shaded once by the draw of such volumes, and a drawn shadow map darkens the ground
// behind a caster. Validation layer on.

#include "LightPassTestFixture.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/lighting/WebLights.h"
#include "rl/shadows/LocalShadowMapGenerator.h"

#include "world/lights/LightManagerWeb.h"

#include <glm/gtc/epsilon.hpp>

#include <ostream>

namespace vistrel::renderer::rl::testing {
namespace weblight {
namespace {

using lighttest::DeferredLightsTest;
using lighttest::rotationAlong;
using lighttest::Size;
using LightPass = world::LightDataManagerBase::LightPass;

const glm::vec3 Down(0.0f, 0.0f, -1.0f);
const glm::vec3 Slanted = glm::normalize(glm::vec3(0.6f, 0.3f, -1.0f));
// The full opening angle of the spot lights: cos(angle / 2) = 0.8, which the light record keeps
// exactly.
const float SpotAngle = 2.0f * std::acos(0.8f);

class WebLightShadingTest : public DeferredLightsTest {
protected:
    void SetUp() override
    {
        DeferredLightsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        web = std::make_unique<world::LightManagerWeb>(context->registry, context->filesystem);
        ASSERT_TRUE(web->initialize(&executor(), m_allocator));
    }
    void TearDown() override
    {
        web.reset();
        DeferredLightsTest::TearDown();
    }

    template <typename LightKind>
    std::shared_ptr<LightKind> webLight(const glm::vec3& position, float radius, float intensity,
                                        const glm::vec3& direction)
    {
        auto light = std::make_shared<LightKind>();
        light->setId(world::EntityId(world::EntityIDType::Api, ++lastId, 0));
        light->setXForm(XForm(rotationAlong(direction), position));
        light->setRadius(radius);
        light->setIntensity(lampFlux(intensity, light->getLightType()));
        light->setColor(Color(1.0f, 1.0f, 1.0f));
        return light;
    }

    // The frame of the web path: upload, camera, G-buffer, then per type the stencil pass and the
    // shading draws into a cleared light buffer, which is answered.
    std::vector<glm::vec4> shadeWeb(LightPass pass = LightPass::Shading)
    {
        web->updateData(false, false);
        web->updateCamera(frontCamera(Size));
        GBuffer gBuffer = instance->fillGBuffer();
        instance->fillDepthNormalCache(gBuffer);
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_16F;
        rhi::RenderTargetParameters parameters("WebLightTest", texture, rhi::ResolutionType::RelativeToShading,
                                               glm::vec2(1.0f));
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(parameters);
        executor().clearRenderTargets(target);
        lighting::renderWebLights(target, *web, gBuffer,
                                  instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL),
                                  instance->getCameraBuffer(), pass != LightPass::Shading);
        return readColours(target);
    }

    std::unique_ptr<world::LightManagerWeb> web;
    std::uint32_t lastId = 0;
};

struct WebLightCase {
    const char* name;
    world::LightType type;
    glm::vec3 position;
    glm::vec3 direction;
    float radius;
    // Whether the camera stands inside the light's volume.
    bool aroundTheCamera;
};

void PrintTo(const WebLightCase& c, std::ostream* out)
{
    *out << c.name;
}

class WebLightKindsTest : public WebLightShadingTest, public ::testing::WithParamInterface<WebLightCase> {};

// One light of each type, seen from outside its volume and from inside it (the camera stands at
// (0, 0, 2)): each pixel receives the light once, as the world's model gives it.
TEST_P(WebLightKindsTest, EveryPixelMatchesTheWorldsModel)
{
    const WebLightCase& c = GetParam();
    std::shared_ptr<world::Light> light;
    switch (c.type) {
    case world::LightType::Point:
        light = webLight<world::PointLight>(c.position, c.radius, 30.0f, c.direction);
        break;
    case world::LightType::Spot: {
        auto spot = webLight<world::SpotLight>(c.position, c.radius, 30.0f, c.direction);
        spot->setAngle(SpotAngle);
        light = spot;
        break;
    }
    case world::LightType::Hemispherical:
        light = webLight<world::HemisphericalLight>(c.position, c.radius, 30.0f, c.direction);
        break;
    }
    // A far light of the same type, so that the draws cover more than the one volume.
    const auto far = webLight<world::PointLight>(glm::vec3(-30.0f, 0.0f, 0.0f), 1.0f, 5.0f, glm::vec3(0, 0, -1));
    web->updateLights({light, far});
    for (const LightPass pass : {LightPass::Shading, LightPass::ShadingWithoutShadows}) {
        SCOPED_TRACE(pass == LightPass::Shading ? "shading" : "shading without shadows");
        const std::vector<glm::vec4> lit = shadeWeb(pass);
        EXPECT_EQ(web->getLightDataManager(c.type)->getCamIntersectingVolumesCount(), c.aroundTheCamera ? 1u : 0u);
        expectGroundShadedBy(lit, *light);
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WebLightKindsTest,
    ::testing::Values(
        WebLightCase{"Point", world::LightType::Point, glm::vec3(0.2f, -0.1f, 0.6f), Down, 1.2f, false},
        WebLightCase{"PointAroundTheCamera", world::LightType::Point, glm::vec3(0.2f, -0.1f, 1.5f), Down, 1.8f, true},
        WebLightCase{"Spot", world::LightType::Spot, glm::vec3(0.2f, -0.1f, 0.6f), Slanted, 1.8f, false},
        WebLightCase{"SpotAroundTheCamera", world::LightType::Spot, glm::vec3(0.1f, 0.0f, 2.3f), Down, 3.0f, true},
        WebLightCase{"Hemispherical", world::LightType::Hemispherical, glm::vec3(0.2f, -0.1f, 0.6f), Slanted, 1.8f,
                     false},
        WebLightCase{"HemisphericalAroundTheCamera", world::LightType::Hemispherical, glm::vec3(0.2f, -0.1f, 2.3f),
                     Down, 3.0f, true}),
    [](const ::testing::TestParamInfo<WebLightCase>& info) { return std::string(info.param.name); });

// Lights of all three types at once: each type's draw shades only the pixels its own stencil pass
// marked, so the picture is the sum of the three lights.
TEST_F(WebLightShadingTest, TypesAddUpWithoutShadingEachOthersPixels)
{
    const auto point = webLight<world::PointLight>(glm::vec3(-1.0f, -1.0f, 0.5f), 1.2f, 20.0f, Down);
    const auto spot = webLight<world::SpotLight>(glm::vec3(1.0f, -1.0f, 0.6f), 1.2f, 20.0f, Down);
    spot->setAngle(SpotAngle);
    const auto hemi = webLight<world::HemisphericalLight>(glm::vec3(0.0f, 1.0f, 0.5f), 1.2f, 20.0f, Down);
    web->updateLights({point, spot, hemi});
    const std::vector<glm::vec4> lit = shadeWeb();
    for (uint32_t row = 1; row < Size.y; row += 2) {
        for (uint32_t column = 1; column < Size.x; column += 2) {
            const glm::vec3 ground = groundPoint(column, row);
            const float expected = expectedAt(*point, ground) + expectedAt(*spot, ground) + expectedAt(*hemi, ground);
            EXPECT_NEAR(lit[row * Size.x + column].r, expected, 0.015f * expected + 0.002f)
                << "pixel " << column << ", " << row;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The debug draw shows each type's volumes in the type's colour, without the stencil.
TEST_F(WebLightShadingTest, TheDebugDrawShowsEachTypesVolumesInItsColour)
{
    web->updateLights({webLight<world::PointLight>(glm::vec3(-1.0f, -1.0f, 0.5f), 0.5f, 20.0f, Down),
                       webLight<world::SpotLight>(glm::vec3(1.0f, -1.0f, 0.6f), 0.8f, 20.0f, Down),
                       webLight<world::HemisphericalLight>(glm::vec3(0.0f, 1.0f, 0.5f), 0.5f, 20.0f, Down)});
    web->updateData(false, false);
    web->updateCamera(frontCamera(Size));
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(
        rhi::RenderTargetParameters("WebLightDebug", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
    executor().clearRenderTargets(target);
    for (const world::LightType type : world::LightManagerBase::LIGHT_TYPES) {
        const world::LightDataManagerWeb& manager = *web->getLightDataManager(type);
        rhi::shader::UberParams params;
        rhi::DrawCall call = manager.getDrawCall(LightPass::DebugDraw, params);
        call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
        lighting::setScreenPassState(call, rhi::BlendState());
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
        call.uniformBuffer("CameraDataUbo", instance->getCameraBuffer().buffer);
        manager.drawLightVolumes(LightPass::DebugDraw, call, 1.0f, 0.0f);
    }
    const std::vector<glm::vec4> image = readColours(target);
    const auto at = [&](glm::vec2 ground) {
        const glm::uvec2 pixel = pixelOf(ground);
        return glm::vec3(image[pixel.y * Size.x + pixel.x]);
    };
    const float tolerance = 0.002f;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(at({-1.0f, -1.0f}), glm::vec3(1.0f, 0.6f, 0.1f), tolerance)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(at({1.0f, -1.0f}), glm::vec3(0.1f, 0.6f, 1.0f), tolerance)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(at({0.0f, 1.0f}), glm::vec3(0.3f, 1.0f, 0.3f), tolerance)));
    EXPECT_EQ(at({1.5f, 1.5f}), glm::vec3(0.0f)) << "away from every volume";
    EXPECT_EQ(validationErrors(), "");
}

// A light beside the view shines past the hidden caster: once its shadow map is drawn, the ground
// behind the caster goes dark, for a spot light (one map), a point light (six faces) and a
// hemispherical light (five faces of the cube it shares).
class WebLightShadowTest : public WebLightShadingTest, public ::testing::WithParamInterface<world::LightType> {};

TEST_P(WebLightShadowTest, TheLightsShadowMapDarkensTheGroundBehindACaster)
{
    const glm::vec3 lightPosition(2.6f, 0.0f, 1.0f);
    const glm::vec3 direction(-2.0f, 0.0f, -1.0f);
    std::shared_ptr<world::Light> light;
    if (GetParam() == world::LightType::Spot) {
        auto spot = webLight<world::SpotLight>(lightPosition, 5.0f, 60.0f, direction);
        spot->setAngle(world::SpotLight::MAX_ANGLE);
        light = spot;
    } else if (GetParam() == world::LightType::Hemispherical) {
        light = webLight<world::HemisphericalLight>(lightPosition, 5.0f, 60.0f, direction);
    } else {
        light = webLight<world::PointLight>(lightPosition, 5.0f, 60.0f, direction);
    }
    context->registry.r_shadowMapResProj.set(128, SignalingMode::Silent);
    web->updateLights({light});
    web->updateData(false, false);
    web->updateCamera(glm::vec3(0.0f, 0.0f, 2.0f));
    ASSERT_NE(light->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);

    const glm::uvec2 behind = pixelOf(glm::vec2(1.0f, 0.0f));
    const glm::uvec2 open = pixelOf(glm::vec2(0.2f, 0.0f));
    const float expectedBehind = expectedAt(*light, groundPoint(behind.x, behind.y));
    const float expectedOpen = expectedAt(*light, groundPoint(open.x, open.y));
    ASSERT_GT(expectedBehind, 0.1f);
    const auto at = [](const std::vector<glm::vec4>& image, glm::uvec2 pixel) {
        return image[pixel.y * Size.x + pixel.x].r;
    };
    std::vector<glm::vec4> lit = shadeWeb();
    EXPECT_NEAR(at(lit, behind), expectedBehind, 0.02f * expectedBehind) << "no map drawn yet";

    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    web->updateShadowMapAssignment(0, generator, nullptr, true, false);
    const auto maps = [&](world::LightType type) { return web->getShadowmapsTexture(type); };
    EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(maps(world::LightType::Spot), maps(world::LightType::Point),
                                                            maps(world::LightType::Hemispherical), true));
    lit = shadeWeb();
    EXPECT_LT(at(lit, behind), 0.05f * expectedBehind) << "in the caster's shadow";
    EXPECT_NEAR(at(lit, open), expectedOpen, 0.03f * expectedOpen) << "before the shadow";
    lit = shadeWeb(LightPass::ShadingWithoutShadows);
    EXPECT_NEAR(at(lit, behind), expectedBehind, 0.02f * expectedBehind) << "the shadowless draw ignores the map";
    EXPECT_EQ(validationErrors(), "");
}

// Two hemispherical lights pointing down share one cube of six layers: each one's caster shadow
// falls through a side face the two split, and the ground between gets the light of both.
TEST_F(WebLightShadingTest, APairOfHemisphericalLightsSharesOneCube)
{
    const auto first = webLight<world::HemisphericalLight>(glm::vec3(2.6f, 0.0f, 1.0f), 5.0f, 60.0f, Down);
    const auto second = webLight<world::HemisphericalLight>(glm::vec3(1.8f, 1.4f, 1.0f), 5.0f, 60.0f, Down);
    context->registry.r_shadowMapResProj.set(128, SignalingMode::Silent);
    web->updateLights({first, second});
    web->updateData(false, false);
    web->updateCamera(glm::vec3(0.0f, 0.0f, 2.0f));
    ASSERT_NE(first->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    ASSERT_NE(second->getShadowMapIndex(), world::Light::NO_SHADOW_MAP);
    ASSERT_EQ(first->getShadowMapIndex() / 2, second->getShadowMapIndex() / 2) << "one cube";

    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    web->updateShadowMapAssignment(0, generator, nullptr, true, false);
    EXPECT_EQ(generator.getQueuedLightCount(), 2u);
    EXPECT_TRUE(generator.renderShadowMapsForEnqueuedLights(
        nullptr, nullptr, web->getShadowmapsTexture(world::LightType::Hemispherical), true));
    const std::vector<glm::vec4> lit = shadeWeb();
    const auto at = [&](const glm::vec2& ground) {
        const glm::uvec2 pixel = pixelOf(ground);
        return lit[pixel.y * Size.x + pixel.x].r;
    };
    const auto expected = [](const world::Light& light, const glm::vec2& ground) {
        const glm::uvec2 pixel = pixelOf(ground);
        return expectedAt(light, groundPoint(pixel.x, pixel.y));
    };
    const glm::vec2 shadowOfFirst(1.0f, 0.0f);
    const glm::vec2 shadowOfSecond(1.7f, -1.4f);
    const glm::vec2 open(0.2f, 0.0f);
    const float onlySecond = expected(*second, shadowOfFirst);
    EXPECT_NEAR(at(shadowOfFirst), onlySecond, 0.05f * onlySecond) << "only the second light";
    const float onlyFirst = expected(*first, shadowOfSecond);
    EXPECT_NEAR(at(shadowOfSecond), onlyFirst, 0.05f * onlyFirst) << "only the first light";
    const float both = expected(*first, open) + expected(*second, open);
    EXPECT_NEAR(at(open), both, 0.03f * both) << "both lights";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Types, WebLightShadowTest,
                         ::testing::Values(world::LightType::Spot, world::LightType::Point,
                                           world::LightType::Hemispherical),
                         [](const ::testing::TestParamInfo<world::LightType>& info) {
                             return world::toString(info.param);
                         });

} // namespace
} // namespace weblight
} // namespace vistrel::renderer::rl::testing
