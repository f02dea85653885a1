// The height fog of a view on this machine's device: a far surface is fogged more than a near
// one, the opacity follows the density and the height falloff the console variables give, the
// sun lights the fog through the clouds' sun occlusion, the sky takes fog unless a sky box or the
// white background hides the far plane, and the parameter blocks carry what the passes need. The
// validation layer stays silent throughout.

#include "FrameTestSupport.h"
#include "../../rhi/tests/RhiTestSupport.h"
#include "TestEnvironment.h"

#include "rl/fog/Fog.h"
#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/MultipleScattering.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/sky/SkyRadiance.h"
#include "rl/targets/GBuffer.h"

#include "control/environment/HorizonPlate.h"
#include "cvars/CVarRegistry.h"
#include "world/textures/TextureDataManager.h"

#include "rhi/RenderTargetManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace vistrel::renderer::rl::testing {
namespace fogtest {

constexpr glm::uvec2 Size{32, 32};

uint32_t pixel(uint32_t column, uint32_t row)
{
    return row * Size.x + column;
}

class FogTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A near quad on the left half of the view, 2 units away, and a far wall 60 units away.
        const glm::mat4 near =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, 0.0f, 0.0f)), glm::vec3(2.0f, 4.0f, 1.0f));
        const glm::mat4 far =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -58.0f)), glm::vec3(200.0f, 200.0f, 1.0f));
        scene = std::make_unique<QuadScene>(
            executor(), m_allocator, std::vector<QuadScene::Quad>{{near, glm::vec3(1.0f)}, {far, glm::vec3(1.0f)}});
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        atmosphere = std::make_unique<AtmosphereRenderer>(executor(), m_renderTargets);
        fog = std::make_unique<Fog>(executor(), m_renderTargets, *atmosphere, context->registry);
    }
    void TearDown() override
    {
        fog.reset();
        atmosphere.reset();
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    // The fog of the front camera over the scene's G-buffer (the ground at y = 0).
    // With `sunOcclusion`, the sun's light reaches the fog through the clouds by its texel.
    // With `sunShadows`, the air in their shadow is out of the sun.
    std::vector<glm::vec4> drawFog(bool skyboxUsed = false, const world::Camera& camera = frontCamera(Size),
                                   const std::shared_ptr<rhi::Texture2D>& sunOcclusion = nullptr,
                                   const ShadowGeneratorDirectional* sunShadows = nullptr)
    {
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
        GBuffer gBuffer = instance->fillGBuffer();
        const Aabb bounds(glm::vec3(-100.0f, 0.0f, -60.0f), glm::vec3(100.0f, 100.0f, 0.0f));
        const FogResult result = fog->drawFog(gBuffer[GBufferTarget::DEPTH], instance->getCameraBuffer(), sunShadows,
                                              sunOcclusion, 3, bounds, skyboxUsed);
        EXPECT_TRUE(result.hasFog());
        EXPECT_EQ(result.groundHeight, 0.0f);
        EXPECT_EQ(result.fogHeight, context->registry.r_fogHeight.value);
        return result.hasFog() ? readColours(result.target) : std::vector<glm::vec4>();
    }

    // Dense fog (r_fog 1) lit by a sun of intensity 3000 in this direction.
    AtmosphereRenderer::Parameters lightBySun(const glm::vec3& towardsSun)
    {
        context->registry.r_fog.value = 1.0f;
        AtmosphereRenderer::Parameters sun;
        sun.sunDirection = towardsSun;
        sun.sunIntensity = 3000.0f;
        fog->setAtmosphereParameters(sun);
        return sun;
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    std::unique_ptr<AtmosphereRenderer> atmosphere;
    std::unique_ptr<Fog> fog;
};

TEST_F(FogTest, AFarSurfaceIsFoggedMoreThanANearOneAsTheDensityGives)
{
    context->registry.r_fog.value = 1.0f;
    context->registry.r_fogHeight.value = 70.0f;
    const std::vector<glm::vec4> fogged = drawFog();
    ASSERT_EQ(fogged.size(), size_t(Size.x * Size.y));
    // The camera stands at the ground's height: along a level ray the density is 0.02 per unit
    // (r_fog 1), so the opacity is 1 - exp(-0.02 x distance).
    const glm::vec4 near = fogged[pixel(8, 16)];
    const glm::vec4 far = fogged[pixel(24, 16)];
    EXPECT_NEAR(near.a, 1.0f - std::exp(-0.02f * 2.0f), 0.01f) << "near quad, 2 units away";
    EXPECT_NEAR(far.a, 1.0f - std::exp(-0.02f * 60.0f), 0.03f) << "far wall, 60 units away";
    EXPECT_GT(far.a, near.a + 0.5f);
    EXPECT_GT(far.b, 0.0f) << "the fog is lit by the sky";
    EXPECT_EQ(validationErrors(), "");
}

// Far land fades into the fog as into the horizon's haze: the fog's light is the sky's, in the
// sky's units, so that it neither darkens the far ground below the horizon into a band nor outshines
// the sky. The level ray of the far wall looks away from the sun.
TEST_F(FogTest, TheFogIsLitAsBrightAsTheSkysHorizonAndFollowsTheSunsIntensity)
{
    AtmosphereRenderer::Parameters sun = lightBySun(glm::vec3(0.0f, 1.0f, 1.0f));
    const glm::vec4 far = drawFog()[pixel(24, 16)];
    const glm::vec3 horizon =
        sky::SkyRadiance(sun.sunDirection, sky::MultipleScattering::forAlbedo(sun.groundAlbedo), sun.groundAlbedo)
            .radiance(glm::vec3(0.0f, 0.0f, -1.0f))
        * sun.sunIntensity;
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(far[c], 0.4f * horizon[c]) << "channel " << c;
        EXPECT_LT(far[c], 2.5f * horizon[c]) << "channel " << c;
    }
    sun.sunIntensity = 6000.0f;
    fog->setAtmosphereParameters(sun);
    const glm::vec4 brighter = drawFog()[pixel(24, 16)];
    EXPECT_NEAR(brighter.g / far.g, 2.0f, 0.05f);
    EXPECT_NEAR(brighter.a, far.a, 1e-3f) << "the light does not change the opacity";
    EXPECT_EQ(validationErrors(), "");
}

// Seen through fog thick enough to hide what lies behind it, land meets the sky's horizon without
// a band at any angle to the sun: the fog scatters the light that reaches it as the sky's own air
// does near the ground, so its light is the horizon's radiance in the same direction. Suns in
// front of the view, beside it, behind it and high overhead.
TEST_F(FogTest, ThickFogShinesAsTheHorizonInTheSameDirectionAtEveryAngleToTheSun)
{
    // Two of the far wall's pixels, to the right of the view's middle, one just above the level
    // and one just below it: their mean is the fog's light in the level direction between them.
    const glm::vec3 view = glm::normalize(glm::vec3(2.0f * 24.5f / 32.0f - 1.0f, 0.0f, -1.0f));
    for (const glm::vec3 towardsSun : {glm::vec3(0.3f, 0.3f, -1.0f), glm::vec3(1.0f, 0.8f, 0.5f),
                                       glm::vec3(-0.2f, 0.5f, 1.0f), glm::vec3(0.1f, 1.0f, 0.2f)}) {
        const AtmosphereRenderer::Parameters sun = lightBySun(towardsSun);
        const std::vector<glm::vec4> fogged = drawFog();
        ASSERT_EQ(fogged.size(), size_t(Size.x * Size.y));
        const glm::vec4 far = 0.5f * (fogged[pixel(24, 15)] + fogged[pixel(24, 16)]);
        const glm::vec3 horizon =
            sky::SkyRadiance(sun.sunDirection, sky::MultipleScattering::forAlbedo(sun.groundAlbedo), sun.groundAlbedo)
                .radiance(view)
            * sun.sunIntensity;
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(far[c], horizon[c], 0.08f * horizon[c])
                << "sun towards (" << towardsSun.x << ", " << towardsSun.y << ", " << towardsSun.z << "), channel "
                << c;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The clouds' sun occlusion texel scales the sunlit share of the fog's light and leaves the even
// light of the sky and the opacity as they are; without a texel the sun is unoccluded. The far
// wall's level ray looks towards the sun, where the forward scattering is strong.
TEST_F(FogTest, TheSunsShareOfTheFogsLightFollowsTheSunOcclusionTexel)
{
    lightBySun(glm::vec3(0.0f, 0.5f, -1.0f));
    const auto farWall = [&](float through) {
        rhi::RenderTarget texel = clearedColourTarget(glm::uvec2(1), glm::vec4(through, through, through, 1.0f));
        return drawFog(false, frontCamera(Size),
                       std::dynamic_pointer_cast<rhi::Texture2D>(texel.getTexture()))[pixel(24, 16)];
    };
    const glm::vec4 unoccluded = drawFog()[pixel(24, 16)];
    const glm::vec4 clear = farWall(1.0f);
    const glm::vec4 half = farWall(0.5f);
    const glm::vec4 covered = farWall(0.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(clear[c], unoccluded[c], 1e-3f * unoccluded[c]) << "channel " << c;
        EXPECT_GT(clear[c], 1.5f * covered[c]) << "the sun's share is most of the light, channel " << c;
        EXPECT_GT(covered[c], 0.0f) << "the sky's light remains, channel " << c;
        EXPECT_NEAR(half[c], 0.5f * (clear[c] + covered[c]), 0.01f * clear[c]) << "channel " << c;
    }
    EXPECT_EQ(covered.a, clear.a) << "the light does not change the opacity";
    EXPECT_EQ(validationErrors(), "");
}

// The air in a shadow is out of the sun: under a roof 3 units up that covers a third of the far
// wall's level ray (from 10 to 30 units ahead of the camera's 60) the sun lights about two thirds
// of the fog along it, the sky's even light all of it. The roof stands in the sun's shadow map
// alone, above the view of that ray; the sun is overhead.
TEST_F(FogTest, TheAirInAShadowScattersOnlyTheSkysLight)
{
    lightBySun(glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 roof = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 3.0f, -18.0f))
                           * glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f))
                           * glm::scale(glm::mat4(1.0f), glm::vec3(200.0f, 20.0f, 1.0f));
    QuadScene roofScene(executor(), m_allocator, {{roof, glm::vec3(1.0f)}});
    const Aabb roofBounds(glm::vec3(-100.0f, 2.5f, -28.0f), glm::vec3(100.0f, 3.5f, -8.0f));
    ShadowGeneratorDirectional shadows(executor(), roofScene, m_allocator);
    shadows.initialize(glm::uvec2(64));
    ASSERT_TRUE(shadows.setLightSource(roofBounds, glm::vec3(0.0f, -1.0f, 0.0f), roofBounds.getCenter(),
                                       glm::vec3(0.0f, 0.0f, -1.0f), true));
    shadows.drawShadowmap(ShadowBias{0.0f, 0.002f, 0.0f});

    const auto farWall = [&](float through, const ShadowGeneratorDirectional* sunShadows) {
        rhi::RenderTarget texel = clearedColourTarget(glm::uvec2(1), glm::vec4(through, through, through, 1.0f));
        return drawFog(false, frontCamera(Size), std::dynamic_pointer_cast<rhi::Texture2D>(texel.getTexture()),
                       sunShadows)[pixel(24, 16)];
    };
    const glm::vec4 sunlit = farWall(1.0f, nullptr);
    const glm::vec4 skyOnly = farWall(0.0f, nullptr);
    const glm::vec4 underRoof = farWall(1.0f, &shadows);
    for (int c = 0; c < 3; ++c) {
        const float litShare = (underRoof[c] - skyOnly[c]) / (sunlit[c] - skyOnly[c]);
        EXPECT_NEAR(litShare, 2.0f / 3.0f, 0.1f) << "channel " << c;
    }
    EXPECT_EQ(underRoof.a, sunlit.a) << "the shadow does not change the opacity";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(FogTest, ThinnerFogAndAHigherLayerLetMoreThrough)
{
    context->registry.r_fog.value = 0.25f;
    const float thin = drawFog()[pixel(24, 16)].a;
    EXPECT_NEAR(thin, 1.0f - std::exp(-0.02f * std::pow(0.25f, 1.5f) * 60.0f), 0.03f);
    // The wall's upper rows stand higher above the ground, where the fog thins out.
    context->registry.r_fog.value = 1.0f;
    context->registry.r_fogHeight.value = 5.0f;
    const std::vector<glm::vec4> shallow = drawFog();
    EXPECT_LT(shallow[pixel(24, 30)].a, shallow[pixel(24, 16)].a * 0.5f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(FogTest, TheFarPlaneIsFoggedUnlessASkyBoxOrTheWhiteBackgroundShowsThere)
{
    // Looking up along the quads' planes: the centre of the view sees no geometry.
    context->registry.r_fog.value = 1.0f;
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const auto skyOpacity = [&](bool skybox) {
        const std::vector<glm::vec4> colours = drawFog(skybox, camera);
        return colours.empty() ? -1.0f : colours[pixel(16, 16)].a;
    };
    EXPECT_GT(skyOpacity(false), 0.1f) << "far plane fogged (thinly, straight up)";
    EXPECT_EQ(skyOpacity(true), 0.0f) << "sky box";
    context->registry.r_whiteBackground.value = true;
    EXPECT_EQ(skyOpacity(false), 0.0f) << "white background";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(FogTest, NoCameraBufferGivesNoFog)
{
    world::Camera camera = frontCamera(Size);
    world::CameraUbo::CameraBuffer empty(camera);
    instance->setCamera(camera, nullptr, 1.0f, 1.0f);
    GBuffer gBuffer = instance->fillGBuffer();
    EXPECT_FALSE(fog->drawFog(gBuffer[GBufferTarget::DEPTH], empty, nullptr, nullptr, 0, Aabb(), false).hasFog());
    EXPECT_FALSE(FogResult().hasFog());
}

TEST_F(FogTest, TheParameterBlocksFollowTheConsoleVariables)
{
    context->registry.r_fog.value = 1.0f;
    context->registry.r_fogHeight.value = 70.0f;
    context->registry.g_sunPower.value = 1.5f;
    const world::Camera camera = frontCamera(Size);
    const Aabb bounds(glm::vec3(-1.0f, -3.0f, -1.0f), glm::vec3(1.0f, 2.0f, 1.0f));
    const Fog::FogUpsampleParams upsample = fog->makeUpsampleParams(camera, (uint64_t(1) << 32) + 7, bounds);
    EXPECT_FLOAT_EQ(upsample.density, 0.02f);
    EXPECT_FLOAT_EQ(upsample.heightFalloff, 6.0f / 70.0f);
    EXPECT_EQ(upsample.groundHeight, -3.0f);
    EXPECT_EQ(upsample.sampleIndex, 7u) << "low 32 bits";
    EXPECT_EQ(upsample.sunPower, 1.5f);
    EXPECT_EQ(upsample.cameraPosition, camera.getRenderPosition());
    const Fog::FogParams params = fog->makeFogParams(camera, nullptr, 1, bounds);
    EXPECT_FLOAT_EQ(params.jitter, 0.5f) << "Halton(1, 2)";
    EXPECT_EQ(params.fogHeight, 70.0f);

    EXPECT_FALSE(rhi_test::definesMacro(fog->getUpsampleUberParams(false), "SKIP_FAR_PLANE"));
    EXPECT_TRUE(rhi_test::definesMacro(fog->getUpsampleUberParams(true), "SKIP_FAR_PLANE"));
    EXPECT_FALSE(rhi_test::definesMacro(fog->getUpsampleUberParams(true), "HORIZONPLATE"));
    context->registry.r_whiteBackground.value = true;
    EXPECT_TRUE(rhi_test::definesMacro(fog->getUpsampleUberParams(false), "SKIP_FAR_PLANE"));
}

// A 2 x 2 uncompressed true-colour TGA of one grey with the given alpha.
std::filesystem::path writePlate(const char* name, unsigned char alpha)
{
    const std::filesystem::path plate = ::vistrel::testing::runRoot() / "fogplate" / name;
    std::filesystem::create_directories(plate.parent_path());
    std::ofstream file(plate, std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    file.write(reinterpret_cast<const char*>(header), sizeof(header));
    const unsigned char texel[4] = {128, 128, 128, alpha};
    for (int i = 0; i < 4; ++i) {
        file.write(reinterpret_cast<const char*>(texel), sizeof(texel));
    }
    return plate;
}

// Looking down at 45 degrees from 10 units above the ground, away from the quads: the centre of
// the view sees no geometry. The ray would run on below the ground to the far plane, through
// ever denser fog; where the horizon plate's image covers it, it ends on the ground, 14.1 units
// away, and the fog is the height fog along that stretch; a plate that covers part of the view
// takes that share of the pixel. The air over the plate is lit as over the model's ground: the
// plate is land below it, not sky hidden from it.
TEST_F(FogTest, TheHorizonPlateEndsTheFogWhereItsImageCoversTheViewAndLightsItAsGround)
{
    lightBySun(glm::normalize(glm::vec3(0.3f, 0.8f, 0.2f)));
    context->registry.r_fogHeight.value = 70.0f;
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, 10.0f, 2.0f), glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f)),
                           glm::normalize(glm::vec3(0.0f, 1.0f, 1.0f)));
    const float falloff = 6.0f / 70.0f;
    const float length = 10.0f * std::sqrt(2.0f);
    const float rise = -falloff * 10.0f;
    const float toGround = 0.02f * length * std::exp(-falloff * 10.0f) * (1.0f - std::exp(-rise)) / rise;

    world::TextureDataManager textures(context->filesystem, context->registry, m_allocator, executor(), nullptr,
                                       rhi::GpuMode::APPLE);
    struct Case {
        const char* name;
        int alpha; // -1: no plate
        float opacity;
    };
    glm::vec3 withoutPlate(0.0f);
    const float onGround = 1.0f - std::exp(-toGround);
    for (const Case& c : {Case{"no plate", -1, 1.0f}, Case{"opaque plate", 255, onGround}, Case{"clear plate", 0, 1.0f},
                          Case{"half-covering plate", 128, 128.0f / 255.0f * onGround + 127.0f / 255.0f}}) {
        if (c.alpha >= 0) {
            const std::string name = std::string("plate") + std::to_string(c.alpha) + ".tga";
            context->registry.r_horizonPlateTexture.set(
                writePlate(name.c_str(), static_cast<unsigned char>(c.alpha)).string(), SignalingMode::Emit);
            atmosphere->setHorizonPlate(std::make_unique<world::HorizonPlate>(context->registry, textures));
        } else {
            atmosphere->setHorizonPlate(nullptr);
        }
        EXPECT_EQ(fog->isHorizonPlateLoaded(), c.alpha >= 0) << c.name;
        EXPECT_EQ(rhi_test::definesMacro(fog->getUpsampleUberParams(false), "HORIZONPLATE"), c.alpha >= 0) << c.name;
        const std::vector<glm::vec4> colours = drawFog(false, camera);
        ASSERT_FALSE(colours.empty());
        const glm::vec4 fogged = colours[pixel(16, 16)];
        EXPECT_NEAR(fogged.a, c.opacity, 0.02f) << c.name;
        if (c.alpha < 0) {
            withoutPlate = glm::vec3(fogged);
            ASSERT_GT(withoutPlate.g, 0.0f);
        }
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(fogged[channel], withoutPlate[channel], 0.02f * withoutPlate[channel])
                << c.name << ", channel " << channel;
        }
    }
    // Behind a sky box the far plane takes no fog and the full-resolution pass leaves the plate.
    EXPECT_FALSE(rhi_test::definesMacro(fog->getUpsampleUberParams(true), "HORIZONPLATE"));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace fogtest
} // namespace vistrel::renderer::rl::testing
