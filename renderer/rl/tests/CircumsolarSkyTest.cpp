// The sky's light from around the sun goes with the sun's where the casters hide it: under an
// even sky and a sun too faint to light anything itself, a plate high above a wide ground shades
// the ground far from it from the sun, through the view's cascades and through the global map
// alone. A plate that covers the cone over that ground hides the sky's light from the cone with
// the sun; a small one hides only its share of it through the cascades (beyond them the sun's
// shadow stands for the cone's); the ground as far out on the sun's side and the open ground keep
// all of it, and both ways light the open ground alike; a view shaded at half its size, as a
// moving view may be, finds the same light beside a box. The plate stands far enough above the
// ground that the ambient occlusion does not see it from either patch; beside the box, which the
// occlusion sees hide the rest of the sky too, it is left out. The sky's radiances around
// the sun read once for the frame give the sky light and the sunlight passes the same light as the
// passes' own reads of the sky box, on surfaces turned every way under suns high, low and along
// the axis the cone's ring is built around. The validation layer stays silent throughout.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/shadows/SunShadows.h"
#include "rl/shadows/SunlightFromGlobalShadowMap.h"
#include "rl/sky/CircumsolarSamples.h"
#include "rl/sky/SkyboxLighting.h"

#include "foundation/math/Aabb.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TransferOperation.h"
#include "rhi/TypedBuffers.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace circumsolartest {

constexpr glm::uvec2 Size{32, 32};
constexpr float Height = 12.0f;
constexpr float CameraDistance = 40.0f;

// Column c of the middle row shows the ground from x = c - 16 to c - 15.
uint32_t pixel(uint32_t column, uint32_t row = 16)
{
    return row * Size.x + column;
}

class CircumsolarSkyTest : public SkyLitQuadsTest {
protected:
    // A 200 x 200 ground facing the camera (+z is up here) and a plate of `side` 12 units above it,
    // its middle at `x`.
    void startScene(float side, float x)
    {
        const glm::mat4 plate =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, Height)), glm::vec3(side));
        startSceneOf({{plate, glm::vec3(1.0f)}});
    }
    // The ground and `casters` over it.
    void startSceneOf(std::vector<QuadScene::Quad> casters)
    {
        const glm::mat4 ground = glm::scale(glm::mat4(1.0f), glm::vec3(200.0f));
        casters.insert(casters.begin(), {ground, glm::vec3(1.0f)});
        startSkyLit(casters, Size, 1.0f);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        sunShadows = std::make_unique<SunShadows>(executor(), *scene, context->registry, m_allocator);
        // 32 units of ground across the view.
        viewCamera = std::make_unique<world::Camera>(2.0f * std::atan(16.0f / CameraDistance), CameraParams::HORIZONTAL,
                                                     Size, glm::vec2(0.05f, 1000.0f));
        viewCamera->setupViewMatrix(glm::vec3(0.0f, 0.0f, CameraDistance), glm::vec3(0.0f, 0.0f, -1.0f),
                                    glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // The box beside the ground hides part of the rest of the sky from it too, which the ambient
    // occlusion darkens: the detail level without it (with a headset) leaves the cone's share alone.
    void withoutAmbientOcclusion()
    {
        context->registry.vr_hmd.value = true;
        context->registry.sys_spec.value = 0;
    }
    void TearDown() override
    {
        sunShadows.reset();
        viewCamera.reset();
        SkyLitQuadsTest::TearDown();
    }

    // One frame under a black sun from the upper right, through the cascades or the global map,
    // shaded at `subsample` of the view's size (over the top left part of the targets).
    std::vector<glm::vec4> renderLit(bool cascades, float subsample = 1.0f)
    {
        mode->interrupt(RenderingMode::InterruptionRequest::SCENE_CHANGE);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        const glm::vec3 sun = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
        const Aabb sceneBox(glm::vec3(-100.0f, -100.0f, 0.0f), glm::vec3(100.0f, 100.0f, Height + 0.5f));
        sunShadows->setSun(sun, Color(0.0f));
        sunShadows->setShadowmapResolution(settings::QualityState::DEFAULT);
        sunShadows->updateGlobalShadowMap(viewCamera->getPosition(), sceneBox, false,
                                          RenderingMode::FrameAccumulationState::RESTARTED, false, false);
        instance->setSunDirection(sun);
        instance->setSunShadowGenerator(&sunShadows->getGlobalShadowMapConst(), Color(0.0f));
        instance->setSunShadows(cascades ? sunShadows.get() : nullptr);
        instance->setCamera(*viewCamera, nullptr, subsample, 1.0f);
        instance->startPipeline();
        return readColours(instance->getLightBuffer());
    }

    std::unique_ptr<SunShadows> sunShadows;
    std::unique_ptr<world::Camera> viewCamera;
};

// An even sky's cone of 25 degrees about a sun 45 degrees from the normal brings
// (2 pi (1 - cos 25)) / pi * cos 45 of its light, about 0.13 (less the reflection's share).
constexpr float ConeShareLeast = 0.08f;
constexpr float ConeShareMost = 0.18f;

TEST_F(CircumsolarSkyTest, GroundInTheShadowOfAPlateThatCoversTheConeLosesTheSkyAroundTheSun)
{
    // 14 x 14 with its middle 4 units towards the sun: it covers the cone over the ground 12 units
    // from it on the other side (x = -7.5, column 8), its shadow's middle, and leaves the ground
    // between open to the camera.
    startScene(14.0f, 4.0f);
    float openGround[2] = {0.0f, 0.0f};
    for (const bool cascades : {true, false}) {
        SCOPED_TRACE(cascades ? "cascades" : "global map");
        const std::vector<glm::vec4> light = renderLit(cascades);
        ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
        const float shadowed = light[pixel(8)].r;
        const float open = light[pixel(28)].r;
        openGround[cascades ? 0 : 1] = open;
        ASSERT_GT(open, 0.5f) << "the sky lights the open ground";
        EXPECT_LT(shadowed, (1.0f - ConeShareLeast) * open) << "the shaded ground loses the sky around the sun";
        EXPECT_GT(shadowed, (1.0f - ConeShareMost) * open) << "but keeps the rest of the sky";
    }
    EXPECT_NEAR(openGround[0], openGround[1], 0.01f * openGround[0]);
    EXPECT_EQ(validationErrors(), "");
}

// A box of 8 units standing on the ground, from x = 4 to 12: its shadow reaches 8 units towards -x
// (columns 12 to 19). The ground just behind it sees none of the cone over it; the far end of the
// shadow sees over its top edge about half the cone, as much as the sunlit ground just beyond
// keeps (a ray followed through the box: 0.57 and 0.67 of it open).
std::vector<QuadScene::Quad> boxOnTheGround()
{
    std::vector<QuadScene::Quad> box{
        {glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(8.0f, 0.0f, 8.0f)), glm::vec3(8.0f)), glm::vec3(1.0f)}};
    for (int k = 0; k < 4; ++k) {
        const float angle = glm::radians(90.0f * float(k));
        const glm::mat4 side =
            glm::translate(glm::mat4(1.0f), glm::vec3(8.0f + 4.0f * std::cos(angle), 4.0f * std::sin(angle), 4.0f));
        const glm::mat4 turned = glm::rotate(glm::rotate(side, angle, glm::vec3(0.0f, 0.0f, 1.0f)), glm::radians(90.0f),
                                             glm::vec3(0.0f, 1.0f, 0.0f));
        box.push_back({glm::scale(turned, glm::vec3(8.0f)), glm::vec3(1.0f)});
    }
    return box;
}

TEST_F(CircumsolarSkyTest, GroundBehindABoxOnTheGroundLosesTheSkyAroundTheSunAndTheShadowsFarEndKeepsSome)
{
    startSceneOf(boxOnTheGround());
    withoutAmbientOcclusion();
    const std::vector<glm::vec4> light = renderLit(true);
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
    const float open = light[pixel(4)].r;
    const float behind = light[pixel(18)].r;
    const float farEnd = light[pixel(12)].r;
    ASSERT_GT(open, 0.5f) << "the sky lights the open ground";
    EXPECT_LT(behind, (1.0f - ConeShareLeast) * open) << "the ground behind the box loses the sky around the sun";
    EXPECT_GT(behind, (1.0f - ConeShareMost) * open) << "but keeps the rest of the sky";
    EXPECT_GT(farEnd - behind, 0.3f * ConeShareLeast * open) << "the shadow's far end sees over the box";
    EXPECT_LT(farEnd, open) << "but not all the cone";
    EXPECT_NEAR(light[pixel(11)].r, farEnd, 0.3f * ConeShareMost * open) << "as the sunlit ground beyond it";
    EXPECT_EQ(validationErrors(), "");
}

// While the view moves it may be shaded subsampled, over the top left part of its targets: at
// half its size the ground beside, behind and far behind the box keeps the light it has at full
// size (each pixel of the half-size view against the four of the full view it covers).
TEST_F(CircumsolarSkyTest, AViewShadedAtHalfItsSizeFindsTheSameSkyAroundTheSunBesideABox)
{
    startSceneOf(boxOnTheGround());
    withoutAmbientOcclusion();
    const std::vector<glm::vec4> full = renderLit(true);
    m_renderTargets->resizeRelativeFramebufferTextures(Size, 0.5f, 1.0f, nullptr);
    viewCamera->setSubsampleOrUpscaleFactor(0.5f, 1.0f);
    const std::vector<glm::vec4> half = renderLit(true, 0.5f);
    ASSERT_EQ(half.size(), size_t(Size.x * Size.y));
    const float open = full[pixel(4)].r;
    ASSERT_GT(open, 0.5f) << "the sky lights the open ground";
    for (const uint32_t column : {4u, 12u, 18u}) {
        const float covered = 0.25f
                              * (full[pixel(column)].r + full[pixel(column + 1)].r + full[pixel(column, 17)].r
                                 + full[pixel(column + 1, 17)].r);
        EXPECT_NEAR(half[pixel(column / 2, 8)].r, covered, 0.3f * ConeShareMost * open) << "column " << column;
    }
    EXPECT_EQ(validationErrors(), "");
}

// A plate of 3 x 3 12 units up hides the sun from the ground of its shadow, but of the cone
// around the sun only the share of its footprint there that it covers (a disc of 12 tan 25 = 5.6
// units: 9 of 98 square units, about 1 % of the light): through the cascades that ground keeps
// the sky around the sun. Beyond the cascades, through the global map alone, the sun's own
// shadow stands for the cone's.
TEST_F(CircumsolarSkyTest, GroundInTheShadowOfASmallPlateHighAboveKeepsMostOfTheSkyAroundTheSun)
{
    startScene(3.0f, 0.0f);
    for (const bool cascades : {true, false}) {
        SCOPED_TRACE(cascades ? "cascades" : "global map");
        const std::vector<glm::vec4> light = renderLit(cascades);
        ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
        // The plate's shadow falls 12 units towards -x: x from -13.5 to -10.5 (columns 3 and 4).
        const float shadowed = light[pixel(3)].r;
        const float open = light[pixel(16, 1)].r;
        ASSERT_GT(open, 0.5f) << "the sky lights the open ground";
        if (cascades) {
            EXPECT_GT(shadowed, 0.97f * open) << "the shaded ground keeps the sky the plate does not hide";
        } else {
            EXPECT_LT(shadowed, (1.0f - ConeShareLeast) * open) << "the sun's shadow stands for the cone's";
            EXPECT_GT(shadowed, (1.0f - ConeShareMost) * open) << "but the rest of the sky stays";
        }
        EXPECT_NEAR(light[pixel(4)].r, shadowed, 0.02f * open);
        EXPECT_NEAR(light[pixel(28)].r, open, 0.01f * open) << "the ground on the sun's side keeps it";
    }
    EXPECT_EQ(validationErrors(), "");
}

// The front camera's view of nine quads, each turned its own way about an axis in its plane,
// drawn once into the G-buffer and the depth and normals the sunlight passes read.
class CircumsolarSamplesTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        std::vector<QuadScene::Quad> quads;
        for (int k = 0; k < 9; ++k) {
            const glm::vec3 centre(float(k % 3 - 1) * 1.2f, float(k / 3 - 1) * 1.2f, 0.0f);
            const float angle = glm::radians(15.0f + 8.0f * float(k));
            const glm::vec3 axis =
                glm::normalize(glm::vec3(std::cos(1.3f * float(k)), std::sin(1.3f * float(k)), 0.0f));
            quads.push_back({glm::rotate(glm::translate(glm::mat4(1.0f), centre), angle, axis), glm::vec3(0.8f)});
        }
        scene = std::make_unique<QuadScene>(executor(), m_allocator, std::move(quads));
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        gBuffer = std::make_unique<GBuffer>(instance->fillGBuffer());
        instance->fillDepthNormalCache(*gBuffer);
    }
    void TearDown() override
    {
        gBuffer.reset();
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    // A sky box of 64 texels a side whose every level shades each face by its texel's place and
    // the face: the cone's seven points each see their own radiance.
    std::shared_ptr<rhi::Cubemap> patternedSky()
    {
        const std::shared_ptr<rhi::Cubemap> sky = m_allocator->allocateCubemap(
            "CircumsolarSamplesTest", "patterned sky", rhi::TextureFormat::RGBA_16F, 64,
            rhi::SamplerSpecification(0x3c00000000f8a485ull), rhi::InitialClearState::NONE, allUsages(),
            rhi::MipMapLevels(7), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, false);
        for (uint32_t level = 0; level < 7; ++level) {
            const uint32_t side = 64u >> level;
            std::vector<uint16_t> halves;
            for (uint32_t face = 0; face < 6; ++face) {
                for (uint32_t y = 0; y < side; ++y) {
                    for (uint32_t x = 0; x < side; ++x) {
                        const float u = (float(x) + 0.5f) / float(side);
                        const float v = (float(y) + 0.5f) / float(side);
                        for (const float c : {0.2f + 2.0f * u * v, 0.3f + v, 0.1f + 0.3f * float(face), 1.0f}) {
                            halves.push_back(glm::packHalf1x16(c));
                        }
                    }
                }
            }
            rhi::TransferOperation upload(halves.data(), sky, MemoryAmount(halves.size() * sizeof(uint16_t)),
                                          rhi::TextureFormat::RGBA_16F, level, rhi::TransferLayerRange(0, 5));
            executor().executeTransferOperation(upload);
        }
        return sky;
    }

    // A light buffer in full floats, so that the passes' sums compare to the last bit.
    rhi::RenderTarget blackTarget() { return clearedColourTarget(Size, glm::vec4(0.0f), rhi::TextureFormat::RGBA_32F); }

    std::vector<glm::vec4> skyLight(const std::shared_ptr<rhi::Cubemap>& sky, std::optional<glm::vec3> sun,
                                    const std::shared_ptr<rhi::UniformBuffer>& samples)
    {
        const rhi::RenderTarget light = blackTarget();
        skyboxLighting(context->registry, light, sky, instance->getCameraBuffer().buffer, *gBuffer, nullptr, nullptr,
                       executor(), false, false, sun, samples);
        return readColours(light);
    }

    // The sunlight from the global shadow map under a black sun: the sky's light around it alone.
    std::vector<glm::vec4> sunlight(const ShadowGeneratorDirectional& generator, const glm::vec3& sun,
                                    const shadow::CircumsolarSky& circumsolar)
    {
        const rhi::RenderTarget light = blackTarget();
        EXPECT_TRUE(shadow::drawSunlightFromGlobalShadowMap(
            executor(), light, *gBuffer, instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL),
            instance->getCameraBuffer(), sun, Color(0.0f), nullptr, generator, {}, circumsolar));
        return readColours(light);
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    std::unique_ptr<GBuffer> gBuffer;
};

// Pixels that differ at all, and the largest change of any channel between two pictures.
struct Difference {
    size_t pixels = 0;
    float largest = 0.0f;
};

Difference difference(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b)
{
    Difference d;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const glm::vec4 change = glm::abs(a[i] - b[i]);
        d.pixels += a[i] != b[i] ? 1u : 0u;
        d.largest = std::max({d.largest, change.r, change.g, change.b});
    }
    return d;
}

TEST_F(CircumsolarSamplesTest, TheSamplesGiveTheLightThePassesReadFromTheSkyBox)
{
    const std::shared_ptr<rhi::Cubemap> sky = patternedSky();
    ShadowGeneratorDirectional generator(executor(), *scene, m_allocator);
    generator.initialize(glm::uvec2(256));
    sky::CircumsolarSamples samples(executor(), m_renderTargets, m_allocator);
    const float amount = makeSkyboxLightingParams(context->registry).iblAmount;
    const Aabb casters(glm::vec3(-2.0f, -2.0f, -1.0f), glm::vec3(2.0f, 2.0f, 1.0f));
    // The world's direction to the sun, as the host gives it: the frame reads the samples and
    // leaves the cone out of the sky light towards its unit vector, as the sunlight pass finds it.
    struct Case {
        const char* name;
        glm::vec3 sunDirection;
    };
    // The last lies on the axis the ring's basis turns away from.
    const Case cases[] = {
        {"HighBehindTheCamera", glm::vec3(0.2f, 0.3f, 1.0f)},
        {"Low", glm::vec3(1.0f, 0.1f, 0.25f)},
        {"GrazingFromBelowLeft", glm::vec3(-1.0f, -0.5f, 0.05f)},
        {"AlongTheRingsUpAxis", glm::vec3(0.0f, 1.0f, 0.0f)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const glm::vec3 sun = glm::normalize(test.sunDirection);
        const glm::vec3 up = std::abs(sun.z) < 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        ASSERT_TRUE(generator.setLightSource(casters, -sun, casters.getCenter(), up, true));
        generator.drawShadowmap(ShadowBias{0.0f, 0.002f, 0.0f});
        const std::shared_ptr<rhi::UniformBuffer> measured = samples.measure(sky, sun);
        ASSERT_TRUE(measured);

        const std::vector<glm::vec4> whole = skyLight(sky, std::nullopt, nullptr);
        const std::vector<glm::vec4> fromSky = skyLight(sky, sun, nullptr);
        const std::vector<glm::vec4> fromSamples = skyLight(sky, sun, measured);
        ASSERT_EQ(fromSky.size(), size_t(Size.x * Size.y));
        EXPECT_GT(difference(whole, fromSky).largest, 1e-3f) << "the sky light leaves the cone's light out";
        const Difference skyLightChange = difference(fromSky, fromSamples);
        EXPECT_EQ(skyLightChange.pixels, 0u) << "sky light: up to " << skyLightChange.largest;

        const std::vector<glm::vec4> sunFromSky = sunlight(generator, test.sunDirection, {sky, amount, nullptr});
        const std::vector<glm::vec4> sunFromSamples = sunlight(generator, test.sunDirection, {sky, amount, measured});
        EXPECT_GT(difference(sunFromSky, std::vector<glm::vec4>(sunFromSky.size(), glm::vec4(0.0f))).largest, 1e-3f)
            << "the sunlight brings the cone's light";
        const Difference sunlightChange = difference(sunFromSky, sunFromSamples);
        EXPECT_EQ(sunlightChange.pixels, 0u) << "sunlight: up to " << sunlightChange.largest;
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace circumsolartest
} // namespace vistrel::renderer::rl::testing
