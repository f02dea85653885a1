// The sun's ray-traced shadows: the cone of directions and the rays per pixel, the denoiser a
// frame asks for and the rays a frame takes, as plain calculations; and on this machine's
// ray-tracing device a box on a ground plane drawn by the frame renderer, whose ray-traced sun
// shadow falls where the sun's shadow maps put it, traced only in the frames r_rtxSunLight asks
// for, denoised without moving, following a leaf the wind sways (its structure refit, not
// rebuilt), and missing (no sunlight, no failure) while no structure is built. The validation
// layer stays silent throughout.

#include "RayTracingRendererTest.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/shadows/VulkanRaytracingSunlight.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <mutex>

namespace vistrel::renderer::rl::testing {
namespace raytracedsuntest {

using Sunlight = vulkan::VulkanRaytracingSunlight;
using Denoiser = Sunlight::DenoiserMode;
using settings::QualityState;

// ---- Calculations -------------------------------------------------------------------------

struct ConeCase {
    const char* name;
    float sharpness;
    float maxAngleDegrees;
    bool sampleCone;
    // The scene's depth along the sun (a box that deep, the sun straight above it); 0: no scene.
    float depth;
    float expectedAngle;
    // The count is an integer part: where it lands on a whole number it may come out one less.
    int fewestRays;
    int mostRays;
};

constexpr float Degree = 0.017453292f;

const ConeCase ConeCases[] = {
    // The angle of the defaults is well inside the 12 units across the scene: 16 x tan(0.95°) x
    // 100 / 12 = 2.2 rays.
    {"Defaults", 0.5f, 1.9f, true, 100.0f, 0.95f * Degree, 2, 2},
    {"SharpShadowsTakeOneRay", 1.0f, 1.9f, true, 100.0f, 0.0f, 1, 1},
    {"SharpnessZeroOpensTheWholeAngle", 0.0f, 1.9f, true, 100.0f, 1.9f * Degree, 4, 4},
    {"WithoutConeSamplingEveryRayIsTaken", 0.5f, 1.9f, false, 100.0f, 0.95f * Degree, 16, 16},
    // A wide cone over a deep scene closes to 12 units across it.
    {"TheConeNeverSpansMoreThanTwelveUnits", 0.0f, 45.0f, true, 1000.0f, std::atan2(12.0f, 1000.0f), 15, 16},
    {"AnEmptySceneTakesOneRay", 0.5f, 1.9f, true, 0.0f, 0.95f * Degree, 1, 1},
};

TEST(RaytracedSunlightCalculations, TheConeAndItsRaysFollowSharpnessAndTheScenesDepth)
{
    CVarRegistry registry;
    const glm::vec3 sun(0.0f, 1.0f, 0.0f);
    for (const ConeCase& c : ConeCases) {
        SCOPED_TRACE(c.name);
        registry.r_sunShadowSharpness.value = c.sharpness;
        registry.r_rtxMaxSunConeAngle.value = c.maxAngleDegrees;
        registry.r_rtxSunSampleCone.value = c.sampleCone;
        const Aabb box = c.depth > 0.0f ? Aabb(glm::vec3(-5.0f, 0.0f, -5.0f), glm::vec3(5.0f, c.depth, 5.0f)) : Aabb();
        const auto [angle, rays] = Sunlight::SunConeAngleAndSampleCount(registry, box, sun);
        EXPECT_NEAR(angle, c.expectedAngle, 1e-6f);
        EXPECT_GE(rays, c.fewestRays);
        EXPECT_LE(rays, c.mostRays);
    }
}

TEST(RaytracedSunlightCalculations, CapturesAndRestModeMultiplyTheRays)
{
    CVarRegistry registry;
    EXPECT_EQ(Sunlight::RayCountForFrame(registry, 16, QualityState::HQ_CAPTURING, false), 128);
    EXPECT_EQ(Sunlight::RayCountForFrame(registry, 16, QualityState::HQ_CAPTURING, true), 128);
    EXPECT_EQ(Sunlight::RayCountForFrame(registry, 16, QualityState::DEFAULT, false), 64) << "rest mode";
    EXPECT_EQ(Sunlight::RayCountForFrame(registry, 16, QualityState::HQ, true), 16) << "walkthrough";
}

TEST(RaytracedSunlightCalculations, TheDenoiserFollowsTheCaptureAndTheFrame)
{
    CVarRegistry registry;
    registry.r_rtxSunDenoiseStills.value = 1;
    registry.r_rtxSunDenoiseWalkthrough.value = 2;
    registry.r_rtxSunDenoiseVideo.value = 0;
    struct Case {
        QualityState quality;
        bool interrupted;
        int process;
        Denoiser expected;
    };
    const Case cases[] = {
        {QualityState::DEFAULT, true, 2, Denoiser::RatioEstimator},
        {QualityState::DEFAULT, true, 4, Denoiser::RatioEstimator},
        {QualityState::DEFAULT, false, 5, Denoiser::None},
        {QualityState::DEFAULT, true, 0, Denoiser::NvDenoiser},
        {QualityState::HQ_CAPTURING, true, 0, Denoiser::RatioEstimator},
        {QualityState::DEFAULT, false, 0, Denoiser::RatioEstimator},
    };
    EXPECT_EQ(Sunlight::ActiveDenoiser(registry, QualityState::DEFAULT, true, 0), Denoiser::None)
        << "r_rtxSunDenoise off";
    registry.r_rtxSunDenoise.value = true;
    for (const Case& c : cases) {
        EXPECT_EQ(Sunlight::ActiveDenoiser(registry, c.quality, c.interrupted, c.process), c.expected)
            << "quality " << int(c.quality) << ", interrupted " << c.interrupted << ", process " << c.process;
    }
    // This platform has no NVIDIA denoiser: the renderer's own takes its place; other values
    // name none.
    EXPECT_EQ(Sunlight::EffectiveDenoiser(Denoiser::NvDenoiser), Denoiser::RatioEstimator);
    EXPECT_EQ(Sunlight::EffectiveDenoiser(Denoiser(7)), Denoiser::None);
    EXPECT_EQ(Sunlight::EffectiveDenoiser(Denoiser::RatioEstimator), Denoiser::RatioEstimator);
}

TEST(RaytracedSunlightCalculations, TheSunBasisHasTheSunAsItsThirdAxis)
{
    const glm::vec3 s = glm::normalize(glm::vec3(0.2f, 0.9f, 0.4f));
    const glm::mat4 basis = Sunlight::SunBasis(s);
    EXPECT_EQ(glm::vec3(basis[2]), s);
    EXPECT_NEAR(glm::dot(glm::vec3(basis[0]), s), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(glm::vec3(basis[1]), s), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(glm::vec3(basis[0]), glm::vec3(basis[1])), 0.0f, 1e-6f);
    EXPECT_EQ(basis[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// ---- On the device ------------------------------------------------------------------------

constexpr glm::uvec2 FrameSize{32, 32};
// The sun above the ground's upper right; the world's y axis is up.
const glm::vec3 SunVector(0.6f, 0.6f, 1.0f);

// The ground point seen through a pixel: the camera at (0, 0, 2) sees x and y in [-2, 2].
glm::vec2 groundPoint(uint32_t column, uint32_t row)
{
    return (glm::vec2(column, row) + 0.5f) / glm::vec2(FrameSize) * 4.0f - 2.0f;
}

float luminance(const glm::vec4& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// A pixel of the box's shadow on the ground (0.06, -0.19) and one in the sun far to its left.
constexpr uint32_t ShadowPixel = 14 * FrameSize.x + 16;
constexpr uint32_t LitPixel = 16 * FrameSize.x + 4;

class RaytracedSunlightTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(FrameSize)) {
            return;
        }
        // A 4 x 4 ground at z = 0 and a 0.6 box standing on it right of the centre.
        theWorld->addMaterial(world::Material::GenerateMaterialId("SunGround"), world::MaterialParams(), {});
        world::MaterialParams glass;
        glass.opacity = 0.3f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("SunGlass"), glass, {});
        addGroundAndBoxModel(GroundModel, Ground, "SunGround", BoxModel, boxMaterial());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(theWorld->addModelInstance(Box, glm::mat3(0.6f), glm::vec3(0.5f, 0.0f, 0.3f)),
                  world::WorldResult::OK);
        ASSERT_TRUE(switchWorld());
        makeSunlitRenderer(SunVector);
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    virtual const char* boxMaterial() const { return "SunGround"; }
    uint64_t traces() const { return renderer->getRaytracedSunlight()->getTraceCount(); }
    // One walkthrough frame (the camera moved); its light buffer.
    std::vector<glm::vec4> movingFrame()
    {
        frame(InterruptionRequest::MOVEMENT);
        return readColours(renderer->getRenderInstance(0).getLightBuffer());
    }
    // A walkthrough frame's light buffer once two frames in a row agree at the lit and the shadowed
    // pixel: the light on the ground takes frames to settle after the renderer starts, and a loaded
    // machine shows the first frames before it has.
    std::vector<glm::vec4> settledMovingFrame()
    {
        const auto agree = [](const glm::vec4& a, const glm::vec4& b) {
            return std::abs(luminance(a) - luminance(b)) <= 0.002f * luminance(b);
        };
        std::vector<glm::vec4> last = movingFrame();
        for (int i = 0; i < 100; ++i) {
            std::vector<glm::vec4> next = movingFrame();
            const bool settled = next.size() == last.size() && next.size() > LitPixel && next.size() > ShadowPixel
                                 && agree(next[LitPixel], last[LitPixel])
                                 && agree(next[ShadowPixel], last[ShadowPixel]);
            last = std::move(next);
            if (settled) {
                break;
            }
        }
        return last;
    }
    // The pixels that one picture and not the other holds dark.
    static int differing(const std::vector<bool>& a, const std::vector<bool>& b)
    {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            count += a[i] != b[i];
        }
        return count;
    }
    // The pixels darker than half the lit ground's light (the box's unlit sides included).
    static std::vector<bool> darkPixels(const std::vector<glm::vec4>& light)
    {
        const float lit = luminance(light[LitPixel]);
        std::vector<bool> dark(light.size());
        for (size_t i = 0; i < light.size(); ++i) {
            dark[i] = luminance(light[i]) < 0.5f * lit;
        }
        return dark;
    }

    const world::EntityId GroundModel{world::EntityIDType::Api, 51, 0};
    const world::EntityId Ground{world::EntityIDType::Api, 51, 1};
    const world::EntityId BoxModel{world::EntityIDType::Api, 52, 0};
    const world::EntityId Box{world::EntityIDType::Api, 52, 1};
};

// The same scene with a box of glass.
class GlassBoxSunlightTest : public RaytracedSunlightTest {
protected:
    const char* boxMaterial() const override { return "SunGlass"; }
};

TEST_F(GlassBoxSunlightTest, TransparentSurfacesLetTheTracedSunThrough)
{
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const std::vector<glm::vec4> traced = movingFrame();
    EXPECT_GT(luminance(traced[LitPixel]), 0.1f);
    EXPECT_GT(luminance(traced[ShadowPixel]), 0.8f * luminance(traced[LitPixel])) << "no traced shadow of glass";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RaytracedSunlightTest, TheTracedShadowFallsWhereTheShadowMapsPutIt)
{
    ASSERT_TRUE(renderer->getRaytracedSunlight());
    frame();
    const std::vector<glm::vec4> mapped = settledMovingFrame();
    ASSERT_EQ(mapped.size(), size_t(FrameSize.x * FrameSize.y));
    EXPECT_EQ(traces(), 0u) << "r_rtxSunLight 0";

    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const uint64_t before = traces();
    const std::vector<glm::vec4> traced = movingFrame();
    EXPECT_EQ(traces(), before + 1) << "one trace a frame";

    EXPECT_GT(luminance(traced[LitPixel]), 0.1f) << "the sun lights the ground";
    EXPECT_LT(luminance(traced[ShadowPixel]), 0.5f * luminance(traced[LitPixel])) << "the box shadows it";
    EXPECT_NEAR(luminance(traced[LitPixel]), luminance(mapped[LitPixel]), 0.05f * luminance(mapped[LitPixel]))
        << "both kinds of sunlight light the ground alike";
    // In the shadow the sky's light is left, less that of the cone around the sun, which both
    // kinds of sunlight add under their shadow (the cone's light is about a quarter of the sky's
    // there; the maps' filtered shadow lets a little sunlight through at that pixel).
    ASSERT_GT(luminance(mapped[ShadowPixel]), 0.0f);
    EXPECT_NEAR(luminance(traced[ShadowPixel]), luminance(mapped[ShadowPixel]), 0.15f * luminance(mapped[ShadowPixel]))
        << "both kinds of sunlight leave the shadow alike";
    const std::vector<bool> mappedDark = darkPixels(mapped);
    const std::vector<bool> tracedDark = darkPixels(traced);
    ASSERT_TRUE(mappedDark[ShadowPixel]);
    int shadowed = 0;
    int differing = 0;
    for (size_t i = 0; i < traced.size(); ++i) {
        shadowed += mappedDark[i];
        differing += mappedDark[i] != tracedDark[i];
    }
    EXPECT_GT(shadowed, 10);
    EXPECT_LE(differing, std::max(3, shadowed / 5)) << "the shadows differ at their edges at most";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RaytracedSunlightTest, ModeTwoTracesOnlyWhileConvergingOrCapturingAStill)
{
    context->registry.r_rtxSunLight.set(2, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    RenderInstance& view = renderer->getRenderInstance(0);

    const uint64_t moving = traces();
    movingFrame();
    EXPECT_FALSE(view.useRaytracedSunShadows());
    EXPECT_EQ(traces(), moving) << "the shadow maps light a walkthrough frame";

    bool converged = false;
    for (int i = 0; i < 8 && !converged; ++i) {
        frame();
        converged =
            mode->getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING && traces() > moving;
    }
    EXPECT_TRUE(converged) << "a still camera's converging frames are traced";

    view.setCaptureProcess(2);
    uint64_t count = traces();
    movingFrame();
    EXPECT_EQ(traces(), count + 1) << "a screenshot is traced even while moving";
    view.setCaptureProcess(5);
    count = traces();
    frame();
    movingFrame();
    EXPECT_EQ(traces(), count) << "a video never is";
    view.setCaptureProcess(0);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RaytracedSunlightTest, DenoisedShadowsStayWhereTheTracedOnesAre)
{
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const std::vector<glm::vec4> plain = movingFrame();
    const std::vector<bool> plainDark = darkPixels(plain);

    context->registry.r_rtxSunDenoise.value = true;
    context->registry.r_rtxSunDenoiseWalkthrough.value = 1;
    // Lines of the noise estimate shorter than the small shadow is wide: a line across the whole
    // shadow would take its two edges for noise.
    context->registry.r_rtxSunDenoiseNoiseEstimateRadius.value = 3;
    const Sunlight& sunlight = *renderer->getRaytracedSunlight();
    for (const int boxFilter : {3, 4}) {
        SCOPED_TRACE(boxFilter);
        context->registry.r_rtxSunDenoiseNoiseBoxFilter.value = boxFilter;
        const std::vector<glm::vec4> denoised = movingFrame();
        EXPECT_EQ(sunlight.getLastDenoiser(), Denoiser::RatioEstimator);
        // The noise estimate, one or two box filters, two bilateral passes.
        EXPECT_EQ(sunlight.getLastFilterPassCount(), boxFilter >= 4 ? 5 : 4);
        EXPECT_LE(differing(darkPixels(denoised), plainDark), 3) << "edge pixels at most";
        EXPECT_NEAR(luminance(denoised[LitPixel]), luminance(plain[LitPixel]), 0.02f * luminance(plain[LitPixel]));
    }

    // Asked for the NVIDIA denoiser, which is not on this platform: the renderer's own denoises,
    // and the log says so once.
    context->registry.r_rtxSunDenoiseWalkthrough.value = 2;
    context->registry.r_rtxSunDenoiseNoiseBoxFilter.value = 3;
    const std::vector<glm::vec4> nvidia = movingFrame();
    movingFrame();
    EXPECT_EQ(sunlight.getLastDenoiser(), Denoiser::RatioEstimator);
    EXPECT_EQ(sunlight.getLastFilterPassCount(), 4);
    EXPECT_LE(differing(darkPixels(nvidia), plainDark), 3);
    EXPECT_NEAR(luminance(nvidia[LitPixel]), luminance(plain[LitPixel]), 0.02f * luminance(plain[LitPixel]));
    EXPECT_EQ(log.count("the NVIDIA shadow denoiser is not available here"), 1u);
    EXPECT_FALSE(sunlight.getShadowResult().isValid()) << "the frame's targets went back to the pool";
    EXPECT_EQ(validationErrors(), "");
}

// The same scene with a plate of animated vegetation over the ground's upper right, bending
// freely with the wind; its shadow falls to the lower left of it, clear of the box's.
class SwayingLeafSunlightTest : public RaytracedSunlightTest {
protected:
    void SetUp() override
    {
        RaytracedSunlightTest::SetUp();
        if (!renderer) {
            return;
        }
        world::ModelDataRaw leaf = quadRawAt(glm::vec2(0.9f), glm::vec2(1.5f), 0.5f, "SunGround");
        leaf.mesh.vegetationColors.assign(leaf.mesh.positions.size(), glm::u16vec4(65535, 0, 0, 0));
        ASSERT_EQ(theWorld->createModelFromRawData(LeafModel, leaf), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Leaf, glm::mat3(1.0f), glm::vec3(0.0f)), world::WorldResult::OK);
        frameTakingTheWorldsChanges();
    }
    // The mean x of the dark ground above y = 0.45 (the leaf's shadow alone) and its pixel count.
    static std::pair<float, int> leafShadow(const std::vector<glm::vec4>& light)
    {
        const std::vector<bool> dark = darkPixels(light);
        float x = 0.0f;
        int count = 0;
        for (uint32_t row = 0; row < FrameSize.y; ++row) {
            for (uint32_t column = 0; column < FrameSize.x; ++column) {
                const glm::vec2 ground = groundPoint(column, row);
                if (ground.y > 0.45f && dark[row * FrameSize.x + column]) {
                    x += ground.x;
                    ++count;
                }
            }
        }
        return {count > 0 ? x / float(count) : 0.0f, count};
    }

    const world::EntityId LeafModel{world::EntityIDType::Api, 53, 0};
    const world::EntityId Leaf{world::EntityIDType::Api, 53, 1};
};

TEST_F(SwayingLeafSunlightTest, TheTracedShadowFollowsTheSwayedLeafWithoutABuild)
{
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const auto* updater = dynamic_cast<const vulkan::VulkanRaytracingAccelerationStructureUpdateManager*>(
        renderer->getShadowBVHUpdater().get());
    ASSERT_NE(updater, nullptr);
    using Instance = vulkan::VulkanRaytracingAccelerationStructureUpdateManager::BvhInstance;
    ASSERT_EQ(updater->getASData(Instance::Primary).animatedModels.size(), 1u);
    const uint32_t version = updater->getASData(Instance::Primary).version;
    const auto shadowIn = [this](float strength) {
        scene->updateWind(glm::vec3(1.0f, 0.0f, 0.0f), strength, 1.0f / 60.0f);
        return leafShadow(movingFrame());
    };
    const auto [calmX, calmCount] = shadowIn(0.0f);
    EXPECT_GT(calmCount, 5) << "the leaf's shadow";
    EXPECT_NEAR(calmX, 0.9f, 0.15f) << "below its lower left";
    // The wind leans the leaf by at least 0.2 along +x (VegetationSway.glsl), its shadow with it.
    const auto [windyX, windyCount] = shadowIn(20.0f);
    EXPECT_GT(windyCount, 5);
    EXPECT_GT(windyX, calmX + 0.12f) << "the traced shadow follows the swayed leaf";
    const auto [restX, restCount] = shadowIn(0.0f);
    EXPECT_NEAR(restX, calmX, 0.05f) << "and comes back with it";
    EXPECT_EQ(restCount, calmCount);
    EXPECT_EQ(updater->getASData(Instance::Primary).version, version) << "no build ran";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RaytracedSunlightTest, WithoutABuiltStructureNothingIsDrawn)
{
    // A view of its own with a hardware updater that has built nothing.
    std::mutex buildMutex;
    rhi::GPUJobRunner jobs(std::chrono::seconds(1), std::chrono::seconds(1), executor());
    auto updater = std::make_shared<vulkan::VulkanRaytracingAccelerationStructureUpdateManager>(
        "Sun BVH updater", m_allocator, bvh::SceneModelGeometry(*scene), executor(), context->registry, 13, buildMutex,
        &jobs, 0xB5B5B5B5);
    updater->setDevice(&device());
    Sunlight sunlight(context->registry, m_renderTargets, *scene, executor());
    sunlight.initialize(timeOfDay.get());
    RenderingMode viewMode(context->registry);
    auto view = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                 viewMode, nullptr);
    view->initialize(FrameSize);
    viewMode.processInterruptions(0.0f, false, false, true, 1.0f);
    view->setShadowBVHUpdater(updater);
    view->setRaytracedSunlight(&sunlight);
    view->setSunDirection(glm::normalize(SunVector));
    view->setSunShadowGenerator(nullptr, Color(1.0f));
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(view->useRaytracedSunShadows());
    view->setCamera(frontCamera(FrameSize), nullptr, 1.0f, 1.0f);
    view->startPipeline();
    EXPECT_EQ(sunlight.getTraceCount(), 0u);
    for (const glm::vec4& texel : readColours(view->getLightBuffer())) {
        ASSERT_EQ(texel, glm::vec4(0.0f)) << "the cleared light buffer stays as it was";
    }
    view.reset();
    EXPECT_EQ(validationErrors(), "");
}

} // namespace raytracedsuntest
} // namespace vistrel::renderer::rl::testing
