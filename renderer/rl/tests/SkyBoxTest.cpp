// The sky box and the clouds' light on this machine's device (validation layer on): the sky box
// drawn from the atmosphere shows the zenith on its top face, the ground on its bottom face and
// the sun's side brighter, and holds the sky's own light where the light on surfaces is read from
// it; its redraws follow the sky's changes within their throttle; the cloud
// shadow map darkens exactly the ground under a cloud and moves with the wind, and the sun
// occlusion follows the cover.

#include "FrameTestSupport.h"
#include "SkyBoxTexels.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/shadows/SunShadows.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/MultipleScattering.h"
#include "rl/sky/SkyBoxDrawer.h"
#include "rl/sky/SkyRadiance.h"

#include "textures/cubemaps/CubemapGenerator.h"
#include "textures/cubemaps/CubemapManager.h"

#include "TestEnvironment.h"
#include "control/environment/WindProperties.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderTargetManager.h"
#include "world/textures/TextureDataManager.h"
#include "world/time/TimeOfDay.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace skytest {

// The sky box and its drawer over a world time of day, with a clock the test moves.
class SkyBoxTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(glm::normalize(glm::vec3(1.0f, 0.25f, 0.0f)));
        mode = std::make_unique<RenderingMode>(context->registry);
        cubemaps = std::make_unique<CubemapManager>(context->registry, files, executor(), m_allocator);
        atmosphere = std::make_unique<AtmosphereRenderer>(executor(), m_renderTargets, m_allocator, &context->registry);
        drawer = std::make_unique<SkyBoxDrawer>(
            executor(), *timeOfDay, context->registry, *mode, [this] { return now; }, *cubemaps, *atmosphere);
    }
    void TearDown() override
    {
        drawer.reset();
        atmosphere.reset();
        cubemaps.reset();
        mode.reset();
        timeOfDay.reset();
        FrameTest::TearDown();
    }

    // The colour at (u, v) of level 0 of a face (v = 0 is the face's first row).
    glm::vec3 texel(const std::shared_ptr<rhi::Cubemap>& cube, uint32_t face, float u, float v)
    {
        finishGpuWork();
        const auto bytes = readTexture(cube, rhi::TextureFormat::RGBA_16F, 0, face, face);
        const glm::uvec2 size = cube->getResolution(0);
        const size_t x = std::min(size_t(u * float(size.x)), size_t(size.x - 1));
        const size_t y = std::min(size_t(v * float(size.y)), size_t(size.y - 1));
        uint16_t h[4];
        std::memcpy(h, &bytes[(y * size.x + x) * 8], 8);
        return {glm::unpackHalf1x16(h[0]), glm::unpackHalf1x16(h[1]), glm::unpackHalf1x16(h[2])};
    }

    FilesystemBase files{vistrel::testing::binaryDir() / "lib", vistrel::testing::runRoot() / "sky-user", 1};
    double now = 0.0;
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<CubemapManager> cubemaps;
    std::unique_ptr<AtmosphereRenderer> atmosphere;
    std::unique_ptr<SkyBoxDrawer> drawer;
};

float brightness(const glm::vec3& c)
{
    return c.r + c.g + c.b;
}

TEST_F(SkyBoxTest, TheSkyBoxShowsItsFacesInTheRightDirections)
{
    drawer->updateSky(false, true);
    const std::shared_ptr<rhi::Cubemap> sky = cubemaps->getSkybox();
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky, drawer->getSkyboxGenerator().getTargetCubemap());
    // Faces +X, -X, +Y, -Y, +Z, -Z; the sun stands low towards +X.
    const glm::vec3 zenith = texel(sky, 2, 0.5f, 0.5f);
    const glm::vec3 nadir = texel(sky, 3, 0.5f, 0.5f);
    EXPECT_GT(zenith.b, zenith.r) << "a blue zenith";
    EXPECT_GT(zenith.b, 0.01f);
    EXPECT_GT(zenith.b / brightness(zenith), nadir.b / brightness(nadir)) << "the ground below is no sky";
    // A side face has the sky in its first rows and the ground in its last.
    const glm::vec3 above = texel(sky, 4, 0.5f, 0.2f);
    const glm::vec3 below = texel(sky, 4, 0.5f, 0.8f);
    EXPECT_GT(above.b / brightness(above), below.b / brightness(below)) << "+Z: sky above, ground below";
    // Towards the sun the sky is brighter: on the top face +X lies at the far end of the rows.
    EXPECT_GT(brightness(texel(sky, 2, 0.9f, 0.5f)), brightness(texel(sky, 2, 0.1f, 0.5f)));
    EXPECT_GT(brightness(texel(sky, 0, 0.5f, 0.4f)), brightness(texel(sky, 1, 0.5f, 0.4f)));
    // On the +Z face too +X is at the row's end.
    EXPECT_GT(brightness(texel(sky, 4, 0.9f, 0.4f)), brightness(texel(sky, 4, 0.1f, 0.4f)));
    EXPECT_EQ(validationErrors(), "");
}

// The faces are cu_genRes texels square, raised to the 64 the diffuse level needs; a new size is
// taken by the next redraw, which the change itself asks for, and the sky drawn at it is whole.
TEST_F(SkyBoxTest, TheSkyBoxFacesFollowTheGeneratorResolution)
{
    // The device tests' context draws its sky boxes at the least size: this case starts from the
    // default.
    context->registry.cu_genRes.set(context->registry.cu_genRes.defaultValue, SignalingMode::Emit);
    drawer->updateSky(false, true);
    EXPECT_EQ(cubemaps->getSkybox()->getResolution(0), glm::uvec2(512u)) << "the default";
    struct Case {
        int asked;
        unsigned face;
    };
    for (const Case c : {Case{128, 128u}, Case{16, 64u}}) {
        SCOPED_TRACE(c.asked);
        context->registry.cu_genRes.set(c.asked, SignalingMode::Emit);
        EXPECT_TRUE(drawer->isSkyDirty()) << "the change asks for a redraw";
        drawer->updateSky(false, true);
        const std::shared_ptr<rhi::Cubemap> sky = cubemaps->getSkybox();
        ASSERT_TRUE(sky);
        EXPECT_EQ(sky, drawer->getSkyboxGenerator().getTargetCubemap());
        EXPECT_EQ(sky->getResolution(0), glm::uvec2(c.face));
        EXPECT_EQ(sky->getResolution(CubemapGenerator::DiffuseLevel),
                  glm::uvec2(c.face >> CubemapGenerator::DiffuseLevel));
        const glm::vec3 zenith = texel(sky, 2, 0.5f, 0.5f);
        EXPECT_GT(zenith.b, zenith.r) << "a blue zenith";
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SkyBoxTest, RedrawsFollowTheSkysChangesWithinTheirThrottle)
{
    EXPECT_EQ(drawer->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT)
        << "dirty at start";
    drawer->updateSky(false, false);
    EXPECT_TRUE(drawer->isSkyDirty()) << "0 s after the (zero) last update: not yet due";
    EXPECT_FALSE(drawer->isRestorePending()) << "the sun occlusion and cloud shadows were drawn";
    ASSERT_TRUE(atmosphere->getSunOcclusion());
    ASSERT_TRUE(atmosphere->getCloudShadowMap());

    now = 0.05;
    drawer->updateSky(false, false);
    EXPECT_FALSE(drawer->isSkyDirty());
    EXPECT_EQ(drawer->getLastUpdateTime(), 0.05);
    EXPECT_EQ(drawer->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE);

    context->registry.r_cloudDensity.set(0.7f, SignalingMode::Emit);
    EXPECT_EQ(drawer->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT);
    now = 0.06;
    drawer->updateSky(false, false);
    EXPECT_TRUE(drawer->isSkyDirty()) << "within the interval";
    drawer->updateSky(false, true);
    EXPECT_FALSE(drawer->isSkyDirty()) << "forced";
    EXPECT_EQ(drawer->getLastUpdateTime(), 0.06);
    now = 1.0;
    drawer->updateSky(false, true);
    EXPECT_EQ(drawer->getLastUpdateTime(), 0.06) << "a clean sky is not redrawn, even forced";

    // A set to the value a variable holds changes nothing and asks for no redraw; a command
    // counts each run.
    context->registry.r_cloudDensity.set(0.7f, SignalingMode::Emit);
    context->registry.r_cloudVariety.set(context->registry.r_cloudVariety.value, SignalingMode::Emit);
    EXPECT_FALSE(drawer->isSkyDirty()) << "the values they held";
    EXPECT_EQ(drawer->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE);
    context->registry.g_windReset.trigger();
    EXPECT_TRUE(drawer->isSkyDirty()) << "a command run";
    drawer->updateSky(false, true);
    EXPECT_EQ(drawer->getLastUpdateTime(), 1.0);

    // The time of day moves: dirty again.
    timeOfDay->setSunVec(glm::normalize(glm::vec3(0.5f, 1.0f, 0.0f)));
    EXPECT_EQ(drawer->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT);
    // With a loaded sky box only the clear-sky occlusion is drawn, and both flags clear.
    now = 2.0;
    drawer->updateSky(true, false);
    EXPECT_FALSE(drawer->isSkyDirty());
    EXPECT_EQ(drawer->getLastUpdateTime(), 1.0) << "a loaded sky box draws no cube map";

    // A thumbnail's sky, its faces cu_thumbnailRes pixels square, leaves a restore for the next
    // frame, even with a clean sky.
    context->registry.cu_thumbnailRes.set(int(CubemapGenerator::SmallestFaceResolution) * 2, SignalingMode::Emit);
    drawer->updateThumbnailSkybox(18.0f, glm::normalize(glm::vec3(-1.0f, 0.1f, 0.0f)), false);
    EXPECT_TRUE(drawer->isRestorePending());
    ASSERT_TRUE(cubemaps->getSkyboxThumbnail());
    EXPECT_NE(cubemaps->getSkyboxThumbnail(), cubemaps->getSkybox());
    EXPECT_EQ(cubemaps->getSkyboxThumbnail()->getWidth(), CubemapGenerator::SmallestFaceResolution * 2);
    drawer->updateSky(false, false);
    EXPECT_FALSE(drawer->isRestorePending());
    EXPECT_EQ(atmosphere->getSunDirection(), timeOfDay->getSunVec()) << "back to the live sun";
    EXPECT_EQ(validationErrors(), "");
}

// The clouds' shadows on the land follow their switch at once: turning it off asks for a redraw,
// which releases the shadow map that the sunlight passes darken the ground by; turning it on
// again draws the map anew.
TEST_F(SkyBoxTest, SwitchingTheCloudShadowsRedrawsTheSky)
{
    drawer->updateSky(false, true);
    ASSERT_TRUE(atmosphere->getCloudShadowMap()) << "on by default";
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        context->registry.r_cloudShadowmap.set(on, SignalingMode::Emit);
        EXPECT_TRUE(drawer->isSkyDirty()) << "the switch asks for a redraw";
        EXPECT_EQ(drawer->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT);
        now += 1.0;
        drawer->updateSky(false, true);
        EXPECT_FALSE(drawer->isSkyDirty());
        EXPECT_EQ(bool(atmosphere->getCloudShadowMap()), on);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST(SkyboxRedrawVariables, AreAppendedInTheirOrder)
{
    CVarRegistry registry;
    std::vector<const CVarBase*> variables{&registry.r_skyboxUpdateInterval};
    addSkyboxRedrawCVars(registry, variables);
    ASSERT_EQ(variables.size(), 25u) << "appended, not cleared";
    EXPECT_EQ(variables[1], &registry.r_cloudVariety);
    EXPECT_EQ(variables[4], &registry.r_cloudDensity);
    EXPECT_EQ(variables[22], &registry.g_windReset);
    EXPECT_EQ(variables[23], &registry.r_dlss);
    EXPECT_EQ(variables[24], &registry.r_cloudShadowmap);
}

TEST(CloudShadowMatrix, MapsTheCloudBoxIntoTheUnitCubeForEverySun)
{
    struct Case {
        const char* name;
        glm::vec3 sun;
    };
    const Case cases[] = {
        {"Zenith", {0.0f, 1.0f, 0.0f}},
        {"Slanted", {0.3f, 0.8f, -0.4f}},
        {"LowSouth", {0.0f, 0.1f, -1.0f}},
        // Along the x axis the usual up vector vanishes: the matrix must stay finite.
        {"AlongX", {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::mat4 matrix = AtmosphereRenderer::CloudShadowMatrixFor(c.sun);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? 60000.0f : -60000.0f, (corner & 2) ? 5500.0f : 0.0f,
                                  (corner & 4) ? 60000.0f : -60000.0f);
            const glm::vec4 uv = matrix * glm::vec4(point, 1.0f);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_TRUE(std::isfinite(uv[axis]));
                EXPECT_GE(uv[axis], -1e-4f) << corner << " axis " << axis;
                EXPECT_LE(uv[axis], 1.0f + 1e-4f) << corner << " axis " << axis;
            }
        }
    }
}

// The cloud shadows and the sun occlusion drawn for a sun and cover.
class CloudLightTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        atmosphere = std::make_unique<AtmosphereRenderer>(executor(), m_renderTargets, m_allocator, &context->registry);
    }
    void TearDown() override
    {
        atmosphere.reset();
        FrameTest::TearDown();
    }
    float occlusion()
    {
        const std::shared_ptr<rhi::Texture2D> texture = atmosphere->getSunOcclusion();
        EXPECT_TRUE(texture);
        return texture ? readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(texture)))[0].r
                       : -1.0f;
    }
    std::unique_ptr<AtmosphereRenderer> atmosphere;
};

TEST_F(CloudLightTest, TheSunOcclusionFollowsTheCover)
{
    EXPECT_FALSE(atmosphere->getSunOcclusion()) << "nothing before the first draw";
    atmosphere->setHourSunDirection(12.0f, glm::vec3(0.2f, 1.0f, 0.1f));
    struct Case {
        const char* name;
        float density;
        bool clearSky;
        bool occlusionOn;
        int gpuMode;
        float low;
        float high;
    };
    const Case cases[] = {
        {"NoClouds", 0.0f, false, true, 7, 0.999f, 1.001f},
        {"Overcast", 1.0f, false, true, 7, 0.0f, 0.5f},
        {"OvercastOnTheWebPath", 1.0f, false, true, 6, 0.0f, 0.5f},
        {"OvercastButClearSky", 1.0f, true, true, 7, 0.999f, 1.001f},
        {"OvercastOcclusionOff", 1.0f, false, false, 7, 0.999f, 1.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context->registry.r_cloudDensity.set(c.density, SignalingMode::Emit);
        context->registry.r_sunOcclusion.set(c.occlusionOn, SignalingMode::Emit);
        context->registry.sys_gpu.set(c.gpuMode, SignalingMode::Emit);
        atmosphere->drawSunOcclusion(c.clearSky);
        const float value = occlusion();
        EXPECT_GE(value, c.low);
        EXPECT_LE(value, c.high);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(CloudLightTest, TheShadowMapBlendsSlowSunMovesAndIsReleasedWhenOff)
{
    const glm::vec3 sun = glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f));
    atmosphere->setHourSunDirection(12.0f, sun);
    atmosphere->updateShadowMap(sun);
    EXPECT_EQ(atmosphere->getLastCloudShadowWeight(), 1.0f) << "the first map replaces the history";
    ASSERT_TRUE(atmosphere->getCloudShadowMap());
    EXPECT_EQ(atmosphere->getCloudShadowMapMatrix(), atmosphere->getShadowMatrix());
    const glm::vec3 nudged = glm::normalize(sun + glm::vec3(0.02f, 0.0f, 0.0f));
    atmosphere->setHourSunDirection(12.1f, nudged);
    atmosphere->updateShadowMap(nudged);
    EXPECT_EQ(atmosphere->getLastCloudShadowWeight(), AtmosphereRenderer::SlowSunWeight);
    const glm::vec3 jumped = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.1f));
    atmosphere->setHourSunDirection(14.0f, jumped);
    atmosphere->updateShadowMap(jumped);
    EXPECT_EQ(atmosphere->getLastCloudShadowWeight(), 1.0f);

    context->registry.r_cloudShadowmap.set(false, SignalingMode::Emit);
    atmosphere->updateShadowMap(jumped);
    EXPECT_FALSE(atmosphere->getCloudShadowMap());
    context->registry.r_cloudShadowmap.set(true, SignalingMode::Emit);
    atmosphere->updateShadowMap(jumped);
    EXPECT_TRUE(atmosphere->getCloudShadowMap());
    EXPECT_EQ(validationErrors(), "");
}

// A wide white ground seen from high above, lit by the sun straight overhead through clouds.
// The ground's sunlight under clouds, through the global shadow map alone (false) or through the
// view's cascades (true): both are darkened by the cloud shadow map.
class CloudShadowedSunlight : public CloudLightTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloudShadowedSunlight, DarkensTheGroundUnderACloud)
{
    constexpr glm::uvec2 Size{32, 32};
    constexpr float Height = 12000.0f;
    const glm::mat4 ground =
        glm::scale(glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f)), glm::vec3(60000.0f));
    QuadScene scene(executor(), m_allocator, {{ground, glm::vec3(1.0f)}});
    RenderingMode mode(context->registry);
    RenderInstance instance(executor(), m_renderTargets, scene, m_allocator, context->registry, mode, nullptr);
    instance.initialize(Size);
    mode.processInterruptions(0.0f, false, false, true, 1.0f);
    ShadowGeneratorDirectional generator(executor(), scene, m_allocator);
    generator.initialize(glm::uvec2(256));
    const glm::vec3 sun(0.0f, 1.0f, 0.0f);
    const Aabb box(glm::vec3(-30000.0f, -1.0f, -30000.0f), glm::vec3(30000.0f, 1.0f, 30000.0f));
    ASSERT_TRUE(generator.setLightSource(box, -sun, box.getCenter(), glm::vec3(0.0f, 0.0f, 1.0f), true));
    generator.drawShadowmap(ShadowBias{0.0f, 0.002f, 0.0f});

    context->registry.r_cloudDensity.set(0.6f, SignalingMode::Emit);
    atmosphere->setHourSunDirection(12.0f, sun);
    atmosphere->updateShadowMap(sun);
    instance.setSunDirection(sun);
    instance.setSunShadowGenerator(&generator, Color(1.0f));
    instance.setAtmosphere(atmosphere.get(), AtmosphereRenderer::Parameters());
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {10.0f, 100000.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, Height, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    std::unique_ptr<SunShadows> cascades;
    if (GetParam()) {
        cascades = std::make_unique<SunShadows>(executor(), scene, context->registry, m_allocator);
        cascades->setSun(sun, Color(1.0f));
        cascades->setShadowmapResolution(settings::QualityState::DEFAULT);
        cascades->updateGlobalShadowMap(camera.getPosition(), box, false,
                                        RenderingMode::FrameAccumulationState::RESTARTED, false, false);
        instance.setSunShadowGenerator(&cascades->getGlobalShadowMapConst(), Color(1.0f));
        instance.setSunShadows(cascades.get());
    }
    // Unjittered: the expected light is computed at the pixel centres.
    context->registry.r_tempAa.value = false;
    instance.setCamera(camera, nullptr, 1.0f, 1.0f);
    instance.startPipeline();
    const std::vector<glm::vec4> light = readColours(instance.getLightBuffer());
    const std::vector<glm::vec4> map =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(atmosphere->getCloudShadowMap())));
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(map.size(), size_t(AtmosphereRenderer::CloudShadowMapSize * AtmosphereRenderer::CloudShadowMapSize));

    // The map's value where a pixel's ground point lies in it (bilinear, like the sampler).
    const auto mapAt = [&map](glm::vec2 uv) {
        const float n = float(AtmosphereRenderer::CloudShadowMapSize);
        const glm::vec2 p = glm::clamp(uv * n - 0.5f, glm::vec2(0.0f), glm::vec2(n - 1.001f));
        const glm::ivec2 i(p);
        const glm::vec2 f = p - glm::vec2(i);
        const auto at = [&](int x, int y) { return map[size_t(y) * size_t(n) + size_t(x)].r; };
        return glm::mix(glm::mix(at(i.x, i.y), at(i.x + 1, i.y), f.x),
                        glm::mix(at(i.x, i.y + 1), at(i.x + 1, i.y + 1), f.x), f.y);
    };
    const glm::mat4 inverse = glm::inverse(camera.getUnjitteredViewProjectionMat4());
    const glm::mat4 toMap = atmosphere->getCloudShadowMapMatrix();
    int shaded = 0;
    int lit = 0;
    for (uint32_t row = 1; row + 1 < Size.y; ++row) {
        for (uint32_t column = 1; column + 1 < Size.x; ++column) {
            const glm::vec2 ndc((float(column) + 0.5f) / float(Size.x) * 2.0f - 1.0f,
                                (float(row) + 0.5f) / float(Size.y) * 2.0f - 1.0f);
            const glm::vec4 near = inverse * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 direction = glm::normalize(glm::vec3(near) / near.w - camera.getPosition());
            const glm::vec3 point = camera.getPosition() + direction * (Height / -direction.y);
            const glm::vec4 uv = toMap * glm::vec4(point, 1.0f);
            const float expected = mapAt(glm::vec2(uv) / uv.w);
            const float value = light[row * Size.x + column].r;
            EXPECT_NEAR(value, expected, 0.06f) << "pixel " << column << ", " << row;
            shaded += expected < 0.5f ? 1 : 0;
            lit += expected > 0.95f ? 1 : 0;
        }
    }
    EXPECT_GT(shaded, 20) << "some ground lies under a cloud";
    EXPECT_GT(lit, 20) << "some ground lies in the open";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(GlobalMapAndCascades, CloudShadowedSunlight, ::testing::Bool());

// The wind carries the clouds: after it has blown 15 km towards +x, the cloud shadow map shows the
// same clouds 15 km further along x.
TEST_F(CloudLightTest, TheWindCarriesTheClouds)
{
    world::TextureDataManager textures(context->filesystem, context->registry, m_allocator, executor(), nullptr,
                                       rhi::GpuMode::APPLE);
    world::WindProperties wind(context->registry, textures);
    atmosphere->setWind(&wind);
    context->registry.r_cloudDensity.set(0.5f, SignalingMode::Emit);
    const glm::vec3 sun(0.0f, 1.0f, 0.0f);
    atmosphere->setHourSunDirection(12.0f, sun);
    const auto drawMap = [&](const glm::vec3& timeOfDaySun) {
        atmosphere->updateShadowMap(timeOfDaySun);
        EXPECT_EQ(atmosphere->getLastCloudShadowWeight(), 1.0f) << "the new map replaces the history";
        return readColours(
            rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(atmosphere->getCloudShadowMap())));
    };
    const std::vector<glm::vec4> before = drawMap(sun);
    // 15 km/h for an hour: 15,000 m, a quarter of the map's half width.
    wind.update(world::WindProperties::All, glm::vec3(1.0f, 0.0f, 0.0f), 15.0f, 3600.0f);
    EXPECT_FLOAT_EQ(atmosphere->getCloudLayer().offset.x, context->registry.r_cloudOffsetX.value - 15000.0f);
    // Another sun vector for the weight only (the map follows the stored sun): a full replacement.
    const std::vector<glm::vec4> after = drawMap(-sun);
    constexpr int N = int(AtmosphereRenderer::CloudShadowMapSize);
    ASSERT_EQ(before.size(), size_t(N * N));
    ASSERT_EQ(after.size(), size_t(N * N));

    const glm::vec4 moved = atmosphere->getShadowMatrix() * glm::vec4(15000.0f, 0.0f, 0.0f, 0.0f);
    const glm::ivec2 shift(glm::round(glm::vec2(moved) * float(N)));
    ASSERT_EQ(std::abs(shift.x) + std::abs(shift.y), 32) << shift.x << ", " << shift.y;
    const auto difference = [&](glm::ivec2 by) {
        double sum = 0.0;
        int count = 0;
        for (int y = 40; y < N - 40; ++y) {
            for (int x = 40; x < N - 40; ++x) {
                sum += std::abs(after[size_t(y * N + x)].r - before[size_t((y - by.y) * N + (x - by.x))].r);
                ++count;
            }
        }
        return sum / count;
    };
    EXPECT_GT(difference(glm::ivec2(0)), 0.02) << "the clouds have moved";
    EXPECT_LT(difference(shift), 0.005) << "by the wind's way";
    EXPECT_EQ(validationErrors(), "");
}

// The sky box holds the light of the sky it is drawn from (the sky shader's copy on the processor)
// where it is drawn and where the light on surfaces is read from it: the sharp level, over the cone
// of 25 degrees around the sun (which a house hides together with the sun from the ground in its
// shade) and over the rest of the sky, each as irradiance on level ground; and the diffuse level,
// the irradiance at each of its texels' normals. The faces at their default
// size, a clear sky, three suns.
TEST_F(SkyBoxTest, HoldsTheSkysLightWhereTheLightOnSurfacesIsReadFromIt)
{
    CVarRegistry& registry = context->registry;
    registry.cu_genRes.set(registry.cu_genRes.defaultValue, SignalingMode::Emit);
    registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
    registry.r_cloudCirrusAmount.set(0.0f, SignalingMode::Emit);
    registry.r_cloudContrails.set(0, SignalingMode::Emit);
    // The box's texels against the sky's own light: the half-float texels and the sky shader's
    // fewer steps leave about 2 %.
    constexpr double Tolerance = 0.03;
    const double coneCosine = std::cos(glm::radians(25.0));
    const auto luminance = [](const glm::dvec3& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
    for (const double elevation : {20.0, 45.0, 57.75}) {
        SCOPED_TRACE(elevation);
        const double h = glm::radians(elevation);
        timeOfDay->setSunVec(glm::vec3(float(std::cos(h)), float(std::sin(h)), 0.0f));
        drawer->updateSky(false, true);
        finishGpuWork();
        const std::shared_ptr<rhi::Cubemap> box = cubemaps->getSkybox();
        ASSERT_TRUE(box);
        const AtmosphereRenderer::Parameters air = atmosphere->getParameters();
        const sky::SkyRadiance model(air.sunDirection, sky::MultipleScattering::forAlbedo(air.groundAlbedo),
                                     air.groundAlbedo);
        const glm::dvec3 sun = glm::normalize(glm::dvec3(air.sunDirection));
        const auto modelLuminance = [&](const glm::dvec3& d) {
            return luminance(glm::dvec3(model.radiance(glm::vec3(d)))) * double(air.sunIntensity);
        };
        const auto level = [&](uint32_t index, uint32_t stride) {
            std::array<std::vector<uint8_t>, 6> faces;
            for (uint32_t face = 0; face < 6; ++face) {
                faces[face] = readTexture(box, rhi::TextureFormat::RGBA_16F, index, face, face);
            }
            return skyBoxTexels(faces, box->getResolution(index), stride);
        };

        // The sharp level, at every eighth texel of its rows and columns: the sky as the model
        // gives it, around the sun and beyond.
        const uint32_t raysLevel = 0;
        double boxCone = 0.0, modelCone = 0.0, boxRest = 0.0, modelRest = 0.0;
        for (const SkyBoxTexel& texel : level(raysLevel, std::max(box->getResolution(raysLevel).x / 64u, 1u))) {
            if (texel.direction.y <= 0.0) {
                continue;
            }
            const double weight = texel.solidAngle * texel.direction.y;
            const bool inCone = glm::dot(texel.direction, sun) > coneCosine;
            (inCone ? boxCone : boxRest) += luminance(texel.radiance) * weight;
            (inCone ? modelCone : modelRest) += modelLuminance(texel.direction) * weight;
        }
        EXPECT_NEAR(boxCone / modelCone, 1.0, Tolerance) << "the sky within 25 degrees of the sun";
        EXPECT_NEAR(boxRest / modelRest, 1.0, Tolerance) << "the rest of the sky";

        // The diffuse level (its cosine-weighted mean radiance) against the sky's own irradiance at
        // each texel's normal over pi, the sky's light summed over 64 x 64 directions a face.
        std::vector<std::pair<glm::dvec3, double>> skyLight;
        const std::vector<SkyBoxTexel> directions = level(0, box->getResolution(0).x / 64u);
        for (const SkyBoxTexel& d : directions) {
            skyLight.emplace_back(d.direction, modelLuminance(d.direction) * d.solidAngle);
        }
        double worst = 1.0;
        for (const SkyBoxTexel& texel : level(CubemapGenerator::DiffuseLevel, 1)) {
            double irradiance = 0.0;
            for (const auto& [direction, light] : skyLight) {
                irradiance += light * std::max(glm::dot(direction, texel.direction), 0.0);
            }
            const double ratio = luminance(texel.radiance) * std::numbers::pi / irradiance;
            if (std::abs(ratio - 1.0) > std::abs(worst - 1.0)) {
                worst = ratio;
            }
        }
        EXPECT_NEAR(worst, 1.0, Tolerance) << "the diffuse level's irradiance furthest from the sky's";
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace skytest
} // namespace vistrel::renderer::rl::testing
