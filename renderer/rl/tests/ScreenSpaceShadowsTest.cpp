// Screen-space shadows of the lights and of the sun: a small box stands on a white ground, lit
// from the side by a spot light whose shadow map is too coarse to hold the box's contact shadow
// (its receivers are read a texel and a half off the ground, above the box). The deferred
// light pass of a high-quality frame traces the frame's depth toward the light and darkens the
// ground along the box's foot; a default frame (mode 0) leaves it lit. Open ground and the
// box's top are lit alike in both. The sun's pass traces by its own mode (off at the low detail
// level) and shadows no surface the sun reaches, nor ground whose march passes behind a thin
// plate. Validation layer on.

#include "SceneWorldTest.h"

#include "rl/caches/DepthNormalCache.h"
#include "rl/lighting/DeferredLights.h"
#include "rl/lighting/TiledLightShading.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/SunShadows.h"
#include "rl/targets/GBuffer.h"

#include "rhi/RenderTargetManager.h"
#include "world/lights/LightDataManager.h"
#include "world/models/ModelLoaderRaw.h"

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace screenshadowtest {

constexpr glm::uvec2 Size{64, 64};

// The camera at (0, 0, 2) sees x and y in [-2, 2] of the ground: the pixel over a ground point.
uint32_t pixelOf(const glm::vec2& ground)
{
    const glm::uvec2 pixel((ground + 2.0f) / 4.0f * glm::vec2(Size));
    return pixel.y * Size.x + pixel.x;
}

// The box over [0.5, 0.6] x [-0.05, 0.05] and 0.15 high, smaller than a texel of the light's
// map; the light comes from +x, so that its shadow falls on the ground between the box and the
// point under the camera, where the camera sees the ground up to the box's foot.
constexpr float BoxNear = 0.5f;
constexpr float BoxWidth = 0.1f;
constexpr float BoxHeight = 0.15f;
// Ground a pixel from the box's foot, in its shadow; ground well away from the box; the box's top.
const glm::vec2 AtTheFoot(BoxNear - 0.03f, 0.0f);
const glm::vec2 OpenGround(-1.0f, -1.0f);
const glm::vec2 BoxTop(BoxNear + 0.06f, 0.0f);

class ScreenSpaceShadowsTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(false)) {
            return;
        }
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        white.roughness = 1.0f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("ContactWhite"), white, {});
        world::ModelDataRaw ground;
        ground.mesh.positions = {{-2.0f, -2.0f, 0.0f}, {2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {-2.0f, 2.0f, 0.0f}};
        ground.mesh.normals.assign(4, glm::vec3(0.0f, 0.0f, 1.0f));
        ground.mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        ground.mesh.indices = {0, 1, 2, 0, 2, 3};
        ground.mesh.materialIndexGroups.push_back({0, 6, false, "ContactWhite", LevelOfDetail(0, 2)});
        addModel(81, ground);
        addWhiteBox(82, glm::vec3(BoxNear, -0.5f * BoxWidth, 0.0f), glm::vec3(BoxWidth, BoxWidth, BoxHeight));
        ASSERT_TRUE(switchWorld());
        makeRenderInstance(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }
    // Model `id`: a white box from `corner` along the axes by `size`.
    void addWhiteBox(uint32_t id, const glm::vec3& corner, const glm::vec3& size)
    {
        world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(
            corner, glm::vec3(size.x, 0.0f, 0.0f), glm::vec3(0.0f, size.y, 0.0f), glm::vec3(0.0f, 0.0f, size.z), 1);
        box.mesh.materialIndexGroups.clear();
        box.mesh.materialIndexGroups.push_back(
            {0, uint32_t(box.mesh.indices.size()), false, "ContactWhite", LevelOfDetail(0, 2)});
        addModel(id, box);
    }
    void TearDown() override
    {
        sunShadows.reset();
        SceneWorldTest::TearDown();
    }

    // The scene's spot light at (2, 0, 1.2) shining toward (0.3, 0, 0), its shadow map of
    // `mapResolution` texels a side drawn.
    void addSpot(unsigned mapResolution)
    {
        world::LightDataManager* spots = scene->getLightManager().getLightDataManager(world::LightType::Spot);
        ASSERT_NE(spots, nullptr);
        const glm::vec3 position(2.0f, 0.0f, 1.2f);
        // Two maps: the scene's manager already holds one of its own resolution.
        addShadowedSpot(*spots, position, glm::normalize(glm::vec3(0.3f, 0.0f, 0.0f) - position), 8.0f, 2,
                        mapResolution);
    }

    // The scene's lights through the deferred path, in a frame of high quality or not; or
    // through the tiled path's steps in the mode of that quality, tracing `depthTrace` when given.
    std::vector<glm::vec4> lightsPass(bool highQuality, bool tiled = false,
                                      const rhi::RenderTarget* depthTrace = nullptr)
    {
        GBuffer gBuffer = instance->fillGBuffer();
        instance->fillDepthNormalCache(gBuffer);
        const auto depthNormals = instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL);
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_16F;
        rhi::RenderTargetParameters parameters("ScreenShadowLights", texture, rhi::ResolutionType::RelativeToShading,
                                               glm::vec2(1.0f));
        parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(parameters);
        executor().clearRenderTargets(target);
        if (tiled) {
            const auto lights = lighting::TiledLightShading::ManagersOf(scene->getLightManager());
            lighting::TiledLightShading shading(m_allocator, instance->getCameraBuffer(), context->registry,
                                                executor());
            shading.updateResolution();
            shading.computeMaxDepthPerTile(depthNormals);
            shading.prepareTiledDataStructures(lights);
            shading.cullLightsAndFillTiles(lights);
            shading.tiledShading(*lights[world::LightType::Spot], target, gBuffer, depthNormals, false, textures.get(),
                                 settings::getLightsSsShadowMode(context->registry, highQuality), depthTrace);
            return readColours(target);
        }
        lighting::renderDeferredLights(executor(), target, scene->getLightManager(), context->registry, gBuffer,
                                       depthNormals, instance->getCameraBuffer(), highQuality, false, textures.get());
        return readColours(target);
    }

    // One frame lit by the sun from `sunVector` through its cascades, shaded at `subsample` of
    // its size.
    std::vector<glm::vec4> sunLit(const glm::vec3& sunVector, float subsample = 1.0f,
                                  const world::Camera* view = nullptr, float casterHeight = BoxHeight)
    {
        sunShadows = std::make_unique<SunShadows>(executor(), *scene, context->registry, m_allocator);
        const Aabb sceneBox(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, casterHeight));
        return sunLitFrame(*sunShadows, glm::normalize(sunVector), sceneBox, true, Size, subsample, view);
    }
    // One more frame of the same view that nothing interrupted (its frame sample is the next).
    std::vector<glm::vec4> stillFrame()
    {
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        return readColours(instance->getLightBuffer());
    }

    std::unique_ptr<SunShadows> sunShadows;
};

TEST_F(ScreenSpaceShadowsTest, AHighQualityFrameDarkensTheContactACoarseLightMapMisses)
{
    addSpot(16);
    ASSERT_EQ(settings::getLightsSsShadowMode(context->registry, false), 0) << "the default detail level";
    ASSERT_NE(settings::getLightsSsShadowMode(context->registry, true), 0);
    const std::vector<glm::vec4> plain = lightsPass(false);
    const std::vector<glm::vec4> traced = lightsPass(true);
    ASSERT_EQ(plain.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(traced.size(), plain.size());
    const float open = plain[pixelOf(OpenGround)].r;
    const float foot = plain[pixelOf(AtTheFoot)].r;
    ASSERT_GT(open, 0.05f);
    EXPECT_GT(foot, 0.5f * open) << "the coarse map leaves the box's foot lit";
    EXPECT_LT(traced[pixelOf(AtTheFoot)].r, 0.3f * foot) << "the trace finds the box between foot and light";
    EXPECT_NEAR(traced[pixelOf(OpenGround)].r, open, 0.02f * open) << "open ground does not shadow itself";
    EXPECT_NEAR(traced[pixelOf(BoxTop)].r, plain[pixelOf(BoxTop)].r, 0.02f * plain[pixelOf(BoxTop)].r + 1e-3f)
        << "the box's top sees the light";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenSpaceShadowsTest, TheTiledPassTracesAsTheDeferredOne)
{
    addSpot(16);
    const std::vector<glm::vec4> plain = lightsPass(false, true);
    const std::vector<glm::vec4> traced = lightsPass(true, true);
    const std::vector<glm::vec4> deferred = lightsPass(true);
    ASSERT_EQ(plain.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(traced.size(), plain.size());
    const float foot = plain[pixelOf(AtTheFoot)].r;
    EXPECT_GT(foot, 0.1f);
    EXPECT_LT(traced[pixelOf(AtTheFoot)].r, 0.3f * foot);
    for (const glm::vec2& point : {AtTheFoot, OpenGround, BoxTop}) {
        EXPECT_NEAR(traced[pixelOf(point)].r, deferred[pixelOf(point)].r, 0.02f * foot) << point.x << ", " << point.y;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenSpaceShadowsTest, AFullResolutionDepthIsTracedInPlaceOfTheCachedOne)
{
    // An upsampled frame's full-resolution depth, here cleared: nothing in it blocks the light.
    addSpot(16);
    DepthNormalCache cache(context->registry, executor(), m_renderTargets);
    cache.refreshFullResDepthTarget();
    const rhi::RenderTarget& cleared = cache[DepthNormal::FULL_RES_DEPTH];
    ASSERT_TRUE(cleared.isTexture());
    const float foot = lightsPass(false, true)[pixelOf(AtTheFoot)].r;
    ASSERT_GT(foot, 0.1f);
    EXPECT_LT(lightsPass(true, true)[pixelOf(AtTheFoot)].r, 0.3f * foot) << "the cached depth holds the box";
    EXPECT_NEAR(lightsPass(true, true, &cleared)[pixelOf(AtTheFoot)].r, foot, 0.02f * foot)
        << "the full-resolution depth is traced";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenSpaceShadowsTest, ModesOfTheSettingsShadeAsTheyAreMeant)
{
    // Every mode traces the contact; the reduced one with fewer steps, the normal-map one with
    // the geometric normals (flat here: no more shadow than the standard mode).
    addSpot(16);
    struct Case {
        int spec;
        bool normalMapShadow;
        uint8_t mode;
    };
    const Case cases[] = {{1, true, 1}, {2, false, 2}, {3, true, 3}};
    const float open = lightsPass(false)[pixelOf(OpenGround)].r;
    for (const Case& c : cases) {
        context->registry.sys_spec.value = c.spec;
        context->registry.r_normalMapShadow.value = c.normalMapShadow;
        ASSERT_EQ(settings::getLightsSsShadowMode(context->registry, true), c.mode);
        const std::vector<glm::vec4> traced = lightsPass(true);
        EXPECT_LT(traced[pixelOf(AtTheFoot)].r, 0.3f * open) << "mode " << int(c.mode);
        EXPECT_NEAR(traced[pixelOf(OpenGround)].r, open, 0.02f * open) << "mode " << int(c.mode);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenSpaceShadowsTest, TheSunsTraceAddsNoShadowWhereTheMapsSeeTheSun)
{
    // The sun's pass traces at every detail level but the lowest (with the normal maps' share by
    // default). Its cascades hold the box's shadow here; the trace must keep it and must not
    // shadow open ground or the box's top, the surfaces it starts from.
    const glm::vec3 sun(1.0f, 0.0f, 0.8f);
    context->registry.sys_spec.value = 0;
    ASSERT_EQ(settings::getSunSsShadowMode(context->registry), 0);
    const std::vector<glm::vec4> plain = sunLit(sun);
    context->registry.sys_spec.value = 2;
    ASSERT_EQ(settings::getSunSsShadowMode(context->registry), 3);
    const std::vector<glm::vec4> traced = sunLit(sun);
    ASSERT_EQ(plain.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(traced.size(), plain.size());
    const float open = plain[pixelOf(OpenGround)].r;
    ASSERT_GT(open, 0.1f);
    EXPECT_LT(traced[pixelOf(AtTheFoot)].r, 0.3f * open) << "the foot is shadowed";
    EXPECT_NEAR(traced[pixelOf(OpenGround)].r, open, 0.03f * open) << "open ground";
    EXPECT_NEAR(traced[pixelOf(BoxTop)].r, plain[pixelOf(BoxTop)].r, 0.03f * open) << "the box's top";
    EXPECT_EQ(validationErrors(), "");
}

// The sun's trace starts at another point between its steps on each frame sample (by the
// blue-noise sampler with the filtered shadows, by the frame sample alone without them), so that
// the frames a still view accumulates do not all find, or all miss, a blocker between the same two
// steps, which drew the trace's shadows in teeth along their edges: along the box's contact shadow
// under a low sun (cascades of 16 texels, too coarse to hold it), where the trace finds the box
// near the end of its reach, the light changes from frame to frame, while open ground and the
// shadow's core stay as they were.
TEST_F(ScreenSpaceShadowsTest, TheSunsTraceShiftsItsStepsFromFrameToFrame)
{
    const glm::vec3 sun(1.0f, 0.0f, 0.4f);
    context->registry.r_sunShadowResolution.value = 16;
    context->registry.sys_spec.value = 2;
    ASSERT_NE(settings::getSunSsShadowMode(context->registry), 0);
    for (const bool filtered : {true, false}) {
        context->registry.r_filteredShadows.value = filtered;
        std::vector<std::vector<glm::vec4>> frames{sunLit(sun)};
        for (int frame = 0; frame < 4; ++frame) {
            frames.push_back(stillFrame());
        }
        ASSERT_EQ(frames[0].size(), size_t(Size.x * Size.y));
        const float open = frames[0][pixelOf(OpenGround)].r;
        ASSERT_GT(open, 0.1f);
        float shifted = 0.0f;
        for (std::size_t frame = 1; frame < frames.size(); ++frame) {
            ASSERT_EQ(frames[frame].size(), frames[0].size());
            for (std::size_t i = 0; i < frames[0].size(); ++i) {
                shifted = std::max(shifted, std::abs(frames[frame][i].r - frames[0][i].r));
            }
            EXPECT_NEAR(frames[frame][pixelOf(OpenGround)].r, open, 1e-3f)
                << "open ground, frame " << frame << ", filtered " << filtered;
            EXPECT_LT(frames[frame][pixelOf(AtTheFoot)].r, 0.3f * open)
                << "the foot, frame " << frame << ", filtered " << filtered;
        }
        EXPECT_GT(shifted, 0.02f * open) << "the trace's shadow stays the same from frame to frame, filtered "
                                         << filtered;
    }
    EXPECT_EQ(validationErrors(), "");
}

// A thin plate floats 0.29 above the ground beside a ground point, between it and a camera that
// looks at it from low and far with a narrow view; the sun, from the side, passes under the plate's
// edge to the point, whose march toward it goes behind the plate as the camera sees it, tenths of a
// unit deeper than the plate (much thicker than a surface is taken to be, far less than the
// march's reach): the point and the ground around it stay as lit as the maps say, as does the
// ground under a roof's edge.
TEST_F(ScreenSpaceShadowsTest, TheSunsTracePassesUnderAThinPlateInFrontOfItsSteps)
{
    const glm::vec3 point(-1.0f, 0.5f, 0.0f);
    addWhiteBox(83, point + glm::vec3(-0.8f, -0.45f, 0.28f), glm::vec3(1.6f, 0.33f, 0.02f));
    ASSERT_TRUE(switchWorld());
    world::Camera camera(20.0f * 3.14159265f / 180.0f, CameraParams::HORIZONTAL, Size, {0.1f, 100.0f});
    const glm::vec3 eye = point + glm::vec3(0.0f, -6.0f, 2.0f);
    camera.setupViewMatrix(eye, glm::normalize(point - eye), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 sun(1.0f, 0.0f, 1.0f);
    context->registry.sys_spec.value = 0;
    const std::vector<glm::vec4> plain = sunLit(sun, 1.0f, &camera, 0.3f);
    context->registry.sys_spec.value = 2;
    ASSERT_NE(settings::getSunSsShadowMode(context->registry), 0);
    const std::vector<glm::vec4> traced = sunLit(sun, 1.0f, &camera, 0.3f);
    ASSERT_EQ(plain.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(traced.size(), plain.size());
    // The point at the picture's centre and the ground above it in the picture, up to where the
    // plate hides the ground (the rows below lie in the plate's own shadow).
    for (const uint32_t row : {32u, 33u, 34u, 35u}) {
        const uint32_t i = row * Size.x + Size.x / 2;
        ASSERT_GT(plain[i].r, 0.1f) << "row " << row << " is lit ground";
        EXPECT_NEAR(traced[i].r, plain[i].r, 0.03f * plain[i].r) << "lit ground at row " << row;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ScreenSpaceShadowsTest, ASubsampledFrameTracesTheSunWhereItsOwnPixelsAre)
{
    // Slow frames are shaded in a corner of their targets: the trace reads the depth there, not
    // across the whole target (which put the scene's shadows in the wrong places).
    const glm::vec3 sun(1.0f, 0.0f, 0.8f);
    // A frame at the full size first: the targets keep that size when frames become slow.
    const std::vector<glm::vec4> full = sunLit(sun);
    context->registry.sys_spec.value = 0;
    const std::vector<glm::vec4> plain = sunLit(sun, 0.5f);
    context->registry.sys_spec.value = 2;
    const std::vector<glm::vec4> traced = sunLit(sun, 0.5f);
    ASSERT_EQ(traced.size(), plain.size());
    ASSERT_EQ(traced.size(), full.size()) << "the targets kept their size";
    // The shaded corner's pixel over a ground point, in the target's rows.
    const size_t width = traced.size() == size_t(Size.x * Size.y) ? Size.x : Size.x / 2;
    const auto at = [width](const glm::vec2& ground) {
        const glm::uvec2 pixel((ground + 2.0f) / 4.0f * glm::vec2(Size / 2u));
        return pixel.y * width + pixel.x;
    };
    // Ground that, read across the whole target, would take the box for something between it
    // and the sun (its pixel's double lies on the box), and ground elsewhere.
    for (const glm::vec2& point : {glm::vec2(-0.78f, -1.0f), glm::vec2(-0.76f, -1.0f), OpenGround,
                                   glm::vec2(-1.5f, 1.0f), glm::vec2(1.5f, -1.5f)}) {
        const float open = plain[at(point)].r;
        ASSERT_GT(open, 0.1f) << point.x << "," << point.y;
        EXPECT_NEAR(traced[at(point)].r, open, 0.03f * open) << "open ground at " << point.x << "," << point.y;
    }
    EXPECT_NEAR(traced[at(BoxTop)].r, plain[at(BoxTop)].r, 0.03f * plain[at(OpenGround)].r) << "the box's top";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace screenshadowtest
} // namespace vistrel::renderer::rl::testing
