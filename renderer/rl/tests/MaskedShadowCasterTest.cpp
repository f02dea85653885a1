// Shadow casters whose material has a mask texture cast only where the mask covers: a 1 x 1 quad
// half a unit above a white ground, its mask hiding the half of lower u, lies between the ground
// and the sun (the sun's global map and its cascades) or a spot light; the ground behind the
// covered half goes dark and the ground behind the hidden half stays lit. A plain board beside it
// casts in the same maps, so every draw type of a map lands in it. With bindless textures and
// with texture arrays; validation layer on.

#include "SceneWorldTest.h"

#include "rl/lighting/DeferredLights.h"
#include "rl/shadows/LocalShadowMapGenerator.h"
#include "rl/shadows/SunShadows.h"
#include "rl/shadows/SunShadowsBase.h"

#include "rhi/RenderTargetManager.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/SpotLight.h"
#include "world/models/ModelLoaderRaw.h"

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace maskedshadowtest {

constexpr glm::uvec2 Size{32, 32};
constexpr glm::vec3 Up(0.0f, 0.0f, 1.0f);

// The pixel over a ground point (the points below are pixel centres).
uint32_t pixelOf(const glm::vec2& ground)
{
    return groundPixel(ground, Size);
}

// Ground points seen past both casters, each in the shadow of the covered half, of the hidden
// half or of the board, or in the open.
struct GroundPoints {
    glm::vec2 behindCovered;
    glm::vec2 behindHidden;
    glm::vec2 behindBoard;
    glm::vec2 open;
};

// The parameter: whether bindless textures are allowed (else texture arrays).
class MaskedShadowCasterTest : public SceneWorldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(GetParam())) {
            return;
        }
        buildWorld();
        makeRenderInstance(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }
    void TearDown() override
    {
        sunShadows.reset();
        spots.reset();
        SceneWorldTest::TearDown();
    }

    // The 4 x 4 ground at z = 0; the masked quad over [-0.5, 0.5]^2 at z = 0.5, whose mask hides
    // x < 0; the board over [-0.5, 0.5] x [0.8, 1.2] at z = 0.5. All white.
    void buildWorld()
    {
        const std::filesystem::path maskFile = writeHalfMaskImage();
        // Fully rough: the sun's reflection adds next to nothing to the light the shadows are judged by.
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        white.roughness = 1.0f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("MaskGround"), white, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("MaskBoard"), white, {});
        theWorld->addMaterial(
            world::Material::GenerateMaterialId("MaskLeaf"), white,
            {world::MaterialTextureParameter(world::TextureSlot::Mask, maskFile, glm::mat3(1.0f), false, 1.0f, 0)});
        addModel(71, quadRawAt(glm::vec2(-2.0f), glm::vec2(2.0f), 0.0f, "MaskGround"));
        addModel(72, quadRawAt(glm::vec2(-0.5f), glm::vec2(0.5f), 0.5f, "MaskLeaf"));
        addModel(73, quadRawAt(glm::vec2(-0.5f, 0.8f), glm::vec2(0.5f, 1.2f), 0.5f, "MaskBoard"));
        switchWorldAndLoadTextures();
        ASSERT_FALSE(HasFatalFailure());
    }

    // One frame lit by the sun from (1, 0, 1), with its cascades or its global map alone.
    std::vector<glm::vec4> sunLit(bool cascades)
    {
        const glm::vec3 sunVector = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
        sunShadows = std::make_unique<SunShadows>(executor(), *scene, context->registry, m_allocator);
        const Aabb sceneBox(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 0.5f));
        return sunLitFrame(*sunShadows, sunVector, sceneBox, cascades, Size);
    }

    // The ground lit by a spot light at (1.5, 0, 1.5) shining along (-1, 0, -1), its shadow map
    // drawn; also answers the light.
    std::pair<std::vector<glm::vec4>, std::shared_ptr<world::SpotLight>> spotLit()
    {
        spots = std::make_unique<world::LightDataManager>(m_allocator, context->registry, executor(),
                                                          world::LightType::Spot);
        const auto spot = addShadowedSpot(*spots, glm::vec3(1.5f, 0.0f, 1.5f),
                                          glm::normalize(glm::vec3(-1.0f, 0.0f, -1.0f)), 6.0f, 1, 256);

        GBuffer gBuffer = instance->fillGBuffer();
        instance->fillDepthNormalCache(gBuffer);
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_16F;
        rhi::RenderTargetParameters parameters("MaskedShadowSpot", texture, rhi::ResolutionType::RelativeToShading,
                                               glm::vec2(1.0f));
        parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(parameters);
        executor().clearRenderTargets(target);
        const world::LightDataManager* culled[] = {spots.get()};
        lighting::cullLightVolumes(executor(), culled, gBuffer, instance->getCameraBuffer());
        lighting::deferredLightsShading(executor(), target, *spots, context->registry, gBuffer,
                                        instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL),
                                        instance->getCameraBuffer());
        return {readColours(target), spot};
    }

    // The ground is lit at the open point and behind the hidden half (as much as the light
    // gives there unshadowed), dark behind the covered half and behind the board.
    static void expectShadowsOfCoveredTexelsOnly(const std::vector<glm::vec4>& image, const GroundPoints& points,
                                                 float litHidden, float litOpen)
    {
        ASSERT_EQ(image.size(), size_t(Size.x * Size.y));
        EXPECT_GT(litOpen, 0.1f);
        EXPECT_NEAR(image[pixelOf(points.open)].r, litOpen, 0.05f * litOpen) << "open ground";
        EXPECT_NEAR(image[pixelOf(points.behindHidden)].r, litHidden, 0.05f * litHidden)
            << "behind the texels the mask hides";
        EXPECT_LT(image[pixelOf(points.behindCovered)].r, 0.1f * litOpen) << "behind the texels the mask covers";
        EXPECT_LT(image[pixelOf(points.behindBoard)].r, 0.1f * litOpen) << "behind the plain board";
    }

    std::unique_ptr<SunShadows> sunShadows;
    std::unique_ptr<world::LightDataManager> spots;
};

// The sun from (1, 0, 1) moves each shadow half a unit towards -x.
const GroundPoints SunPoints{{-0.1875f, 0.0625f}, {-0.8125f, 0.0625f}, {-0.8125f, 1.0625f}, {1.5625f, 0.0625f}};

TEST_P(MaskedShadowCasterTest, TheSunsGlobalMapShadowsOnlyWhereTheMaskCovers)
{
    const float lit = std::sqrt(0.5f); // white ground times the sun's cosine
    expectShadowsOfCoveredTexelsOnly(sunLit(false), SunPoints, lit, lit);
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(MaskedShadowCasterTest, TheSunsCascadesShadowOnlyWhereTheMaskCovers)
{
    const float lit = std::sqrt(0.5f);
    expectShadowsOfCoveredTexelsOnly(sunLit(true), SunPoints, lit, lit);
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(MaskedShadowCasterTest, ASpotLightsMapShadowsOnlyWhereTheMaskCovers)
{
    // From the light at (1.5, 0, 1.5) a caster point at x, height 0.5, falls at 1.5 x - 0.75 (and
    // y grows by half): the covered half's shadow spans x in [-0.75, 0], the hidden half's
    // [-1.5, -0.75], the board's y in [1.2, 1.8].
    const GroundPoints points{{-0.1875f, 0.0625f}, {-1.0625f, 0.0625f}, {-0.4375f, 1.6875f}, {1.3125f, 0.0625f}};
    const auto [image, spot] = spotLit();
    const auto expected = [&](const glm::vec2& point) {
        return spot->shadePoint(spot->getPosition() - glm::vec3(point, 0.0f), Up).r;
    };
    expectShadowsOfCoveredTexelsOnly(image, points, expected(points.behindHidden), expected(points.open));
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(TextureKinds, MaskedShadowCasterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Bindless" : "Arrays");
                         });

} // namespace maskedshadowtest
} // namespace vistrel::renderer::rl::testing
