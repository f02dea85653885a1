// The sun's cascaded shadow maps: their resolution, the global box's growth with the viewer's
// height, the cascade splits and redraw schedule as plain calculations; on this machine's device
// a small occluder far from the camera still shadows a large ground through the cascades, the
// far cascades shade what lies far away, the staggered schedule redraws only the cascades due, a
// still view keeps its cascades until a caster, the sun or the camera moves, and a moving
// camera's cascades stay on whole texels. Under a slab along a wall the wall is shadowed up to the
// slab, the lit wall shows no acne, and the slab's shadow near it is as sharp as the maps' texels
// allow and reaches where the sun puts it. The validation layer stays silent.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/shadows/DebugDrawSunShadowMaps.h"
#include "rl/shadows/SunShadows.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace {

using settings::QualityState;

TEST(SunShadowsCalculations, ResolutionFollowsQualityAndSafeZone)
{
    CVarRegistry registry;
    struct Case {
        QualityState quality;
        bool tightFit;
        uint32_t expected;
    };
    const Case cases[] = {
        {QualityState::DEFAULT, true, 1024},
        {QualityState::HQ, true, 1024},
        {QualityState::HQ_CAPTURING, true, 2662},
        {QualityState::HQ_CAPTURING, false, 2048},
    };
    for (const Case& c : cases) {
        registry.r_cascadeTightFitForCapturing.value = c.tightFit;
        EXPECT_EQ(SunShadowsBase::ResolutionFor(registry, c.quality), c.expected)
            << "quality " << int(c.quality) << " tight fit " << c.tightFit;
    }
}

TEST(SunShadowsCalculations, GlobalBoxGrowsInWholeStepsAsTheViewerRises)
{
    CVarRegistry registry;
    EXPECT_EQ(SunShadowsBase::GlobalBoxEdgeFor(registry, 120.0f, 0.0f), 5000.0f); // 1.4 steps
    EXPECT_EQ(SunShadowsBase::GlobalBoxEdgeFor(registry, 130.0f, 0.0f), 10000.0f); // 1.6 steps
    EXPECT_EQ(SunShadowsBase::GlobalBoxEdgeFor(registry, 0.0f, 0.0f), 5000.0f) << "below the start";
    EXPECT_EQ(SunShadowsBase::GlobalBoxEdgeFor(registry, 320.0f, 200.0f), 5000.0f) << "measured from the floor";
    registry.r_globalShadowMapHeightAdaptionStep.value = 0.0f;
    EXPECT_EQ(SunShadowsBase::GlobalBoxEdgeFor(registry, 1000.0f, 0.0f), 5000.0f) << "a zero step keeps the size";
}

TEST(SunShadowsCalculations, SplitsBlendLogarithmicAndUniform)
{
    const auto logarithmic = SunShadowsBase::CascadeSplits(0.1f, 160.0f, 1.0f);
    const float expectedLog[] = {0.1f, 0.632f, 4.0f, 25.3f, 160.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(logarithmic[i], expectedLog[i], expectedLog[i] * 0.002f) << "split " << i;
    }
    const auto uniform = SunShadowsBase::CascadeSplits(0.0f + 1.0f, 161.0f, 0.0f);
    EXPECT_FLOAT_EQ(uniform[2], 81.0f);
}

TEST(SunShadowsCalculations, CascadesRedrawOnTheirFramesOfEight)
{
    SunShadowsCascade cascades[SunShadowsBase::CascadeCount];
    for (std::size_t i = 0; i < SunShadowsBase::CascadeCount; ++i) {
        cascades[i].updateMask = SunShadowsBase::CascadeUpdateMasks[i];
    }
    const auto due = [&](std::size_t frame) {
        uint32_t bits = 0;
        for (std::size_t i = 0; i < SunShadowsBase::CascadeCount; ++i) {
            bits |= cascades[i].updatesOnFrame(frame) ? 1u << i : 0u;
        }
        return bits;
    };
    EXPECT_EQ(due(7), 0b1001u) << "cascades 0 and 3";
    EXPECT_EQ(due(5), 0b0001u) << "cascade 0 only";
    EXPECT_EQ(due(2), 0b0010u);
    EXPECT_EQ(due(4), 0b0100u);
    EXPECT_EQ(due(8 + 7), due(7));
}

constexpr glm::uvec2 Size{32, 32};

class SunShadowsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        scene = std::make_unique<QuadScene>(executor(), m_allocator, sceneQuads());
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        sunShadows = std::make_unique<SunShadows>(executor(), *scene, context->registry, m_allocator);
    }
    // A 200 x 200 ground and, half a unit in front of it, a 1 x 1 occluder at the centre.
    virtual std::vector<QuadScene::Quad> sceneQuads() const
    {
        const glm::mat4 ground = glm::scale(glm::mat4(1.0f), glm::vec3(200.0f));
        const glm::mat4 occluder =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.5f)), glm::vec3(1.0f));
        return {{ground, glm::vec3(1.0f)}, {occluder, glm::vec3(1.0f)}};
    }
    void TearDown() override
    {
        sunShadows.reset();
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    // A camera `distance` units in front of the ground looking straight at its centre, with a
    // field of view that shows 8 units of ground across.
    static world::Camera cameraAt(float distance)
    {
        const float fov = 2.0f * std::atan(4.0f / distance);
        world::Camera camera(fov, CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
        camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, distance), glm::vec3(0.0f, 0.0f, -1.0f),
                               glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    }

    // One frame lit by the sun from `sunVector` with the cascades (or the global map alone), after
    // the camera jumped there (a new accumulation).
    std::vector<glm::vec4> renderLit(const world::Camera& camera, const glm::vec3& sunVector, bool cascades,
                                     QualityState quality = QualityState::DEFAULT)
    {
        mode->interrupt(InterruptionRequest::SCENE_CHANGE);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        EXPECT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::RESTARTED);
        const Aabb sceneBox(glm::vec3(-100.0f, -100.0f, 0.0f), glm::vec3(100.0f, 100.0f, 0.5f));
        sunShadows->setSun(glm::normalize(sunVector), Color(1.0f));
        sunShadows->setShadowmapResolution(quality);
        sunShadows->updateGlobalShadowMap(camera.getPosition(), sceneBox, false,
                                          RenderingMode::FrameAccumulationState::RESTARTED, false, false);
        instance->setSunDirection(glm::normalize(sunVector));
        instance->setSunShadowGenerator(&sunShadows->getGlobalShadowMapConst(), Color(1.0f));
        instance->setSunShadows(cascades ? sunShadows.get() : nullptr);
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        return readColours(instance->getLightBuffer());
    }

    // One more frame that nothing interrupted (the first after a new accumulation still counts as
    // interrupted; the second converges), under the sun of the last frame.
    std::vector<glm::vec4> renderStill(const world::Camera& camera)
    {
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        const Aabb sceneBox(glm::vec3(-100.0f, -100.0f, 0.0f), glm::vec3(100.0f, 100.0f, 0.5f));
        sunShadows->setShadowmapResolution(mode->getQualityState());
        sunShadows->updateGlobalShadowMap(camera.getPosition(), sceneBox, false, mode->getFrameAccumulationState(),
                                          false, false);
        instance->setCamera(camera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        return readColours(instance->getLightBuffer());
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    std::unique_ptr<SunShadows> sunShadows;
};

uint32_t pixel(uint32_t column, uint32_t row = 16)
{
    return row * Size.x + column;
}

TEST_F(SunShadowsTest, ASmallOccluderFarFromTheCameraStillShadowsTheGround)
{
    // 40 units away the pixels are a quarter unit wide; the sun from the upper right puts the
    // occluder's shadow half a unit left of it: the ground from 1 to 0.5 units left of the centre
    // (columns 12 and 13; 12 lies within a few map texels of the shadow's edge) is shadowed.
    const world::Camera camera = cameraAt(40.0f);
    const glm::vec3 sun(1.0f, 0.0f, 1.0f);
    const std::vector<glm::vec4> light = renderLit(camera, sun, true);
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
    const float cosine = std::sqrt(0.5f);
    EXPECT_LT(light[pixel(13)].r, 0.05f) << "ground in the occluder's shadow";
    EXPECT_NEAR(light[pixel(10)].r, cosine, 0.03f) << "ground just past the shadow";
    EXPECT_NEAR(light[pixel(2)].r, cosine, 0.03f) << "ground away from the occluder";
    EXPECT_NEAR(light[pixel(29)].r, cosine, 0.03f) << "ground on the sun's side";
    EXPECT_NEAR(light[pixel(16, 2)].r, cosine, 0.03f) << "ground above the occluder";
    EXPECT_NE(sunShadows->getLastDrawnCascades(), 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunShadowsTest, FarGroundIsShadedByAFarCascade)
{
    context->registry.r_cascadeVisualization.value = true;
    const std::vector<glm::vec4> nearLight = renderLit(cameraAt(2.0f), glm::vec3(0.0f, 0.0f, 1.0f), true);
    const std::vector<glm::vec4> farLight = renderLit(cameraAt(40.0f), glm::vec3(0.0f, 0.0f, 1.0f), true);
    context->registry.r_cascadeVisualization.value = false;
    // The tint is half the cascade's colour over the light (white ground under a zenith sun).
    const glm::vec4 nearTint = nearLight[pixel(3)];
    const glm::vec4 farTint = farLight[pixel(3)];
    EXPECT_NEAR(nearTint.r, 1.0f, 0.03f) << "2 units away: cascade 0 tints red";
    EXPECT_NEAR(nearTint.g, 0.65f, 0.03f);
    // 40 units away the ground lies outside cascade 0's slice of the view: a coarser one tints it.
    EXPECT_NEAR(farTint.r + farTint.g + farTint.b, 2.3f, 0.05f) << "tinted by one cascade";
    EXPECT_LT(std::min(farTint.g, farTint.b), 0.7f);
    EXPECT_NEAR(std::max(farTint.g, farTint.b), 1.0f, 0.03f) << "not cascade 0's red";
    EXPECT_EQ(validationErrors(), "");
}

// Capture quality measures what the camera sees: 40 units in front of the ground, 8 units of it
// across and the sun straight above, the visible ground in the sun's view is the square of 4
// units around the centre (widened to whole units and one more) at 40 units' depth. The cascades
// are fitted to that square alone and the occluder's shadow is where it belongs.
TEST_F(SunShadowsTest, CaptureQualityFitsTheCascadesToWhatTheCameraSees)
{
    context->registry.r_sunShadowResolution.value = 128;
    context->registry.r_forceQualityMode.value = int(QualityState::HQ_CAPTURING);
    const world::Camera camera = cameraAt(40.0f);
    const glm::vec3 sun(0.0f, 0.0f, 1.0f);
    const std::vector<glm::vec4> light = renderLit(camera, sun, true, QualityState::HQ_CAPTURING);
    context->registry.r_forceQualityMode.value = -1;
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));

    const glm::vec4 rectangle = sunShadows->getReducedRectangle();
    // The sun's view looks down from above; its x and y axes are the ground's, up to sign.
    EXPECT_EQ(glm::vec2(rectangle.y - rectangle.x, rectangle.w - rectangle.z), glm::vec2(10.0f));
    EXPECT_NEAR(rectangle.x + rectangle.y, 0.0f, 2.0f);
    EXPECT_NEAR(rectangle.z + rectangle.w, 0.0f, 2.0f);
    // Depth 39.5 (the occluder's face) to 40 (the ground), widened to whole units.
    EXPECT_EQ(sunShadows->getReducedDepthRange(), glm::vec2(39.0f, 40.0f));
    EXPECT_EQ(sunShadows->getLastDrawnCascades(), 0b1111u);
    for (std::size_t i = 0; i < SunShadowsBase::CascadeCount; ++i) {
        const glm::vec2 extent = sunShadows->getCascadeRecord(i).extent;
        EXPECT_LE(std::max(extent.x, extent.y), 10.0f) << "cascade " << i;
    }
    EXPECT_NEAR(light[pixel(2)].r, 1.0f, 0.03f) << "open ground";

    // The sun from the upper right: the occluder's shadow half a unit left of it, as in the
    // default quality.
    context->registry.r_forceQualityMode.value = int(QualityState::HQ_CAPTURING);
    const std::vector<glm::vec4> slanted =
        renderLit(camera, glm::vec3(1.0f, 0.0f, 1.0f), true, QualityState::HQ_CAPTURING);
    context->registry.r_forceQualityMode.value = -1;
    const float cosine = std::sqrt(0.5f);
    EXPECT_LT(slanted[pixel(13)].r, 0.05f) << "ground in the occluder's shadow";
    EXPECT_NEAR(slanted[pixel(10)].r, cosine, 0.03f) << "ground just past the shadow";
    EXPECT_NEAR(slanted[pixel(2)].r, cosine, 0.03f) << "ground away from the occluder";
    EXPECT_NEAR(slanted[pixel(29)].r, cosine, 0.03f) << "ground on the sun's side";
    EXPECT_EQ(validationErrors(), "");
}

// The reduction rebuilds each pixel's position from its row: a camera tilted down at the ground
// sees near ground in its lower rows and far ground in its upper ones, so a reduction reading its
// rows the wrong way up rebuilds points that lie nowhere near the ground. The reduced rectangle is
// the sun's view of the ground the camera's frustum reaches (widened to whole units and one more).
TEST_F(SunShadowsTest, CaptureQualityReducesTheGroundATiltedCameraSees)
{
    context->registry.r_sunShadowResolution.value = 128;
    const float fov = 2.0f * std::atan(0.25f);
    world::Camera camera(fov, CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
    const glm::vec3 eye(0.0f, -10.0f, 10.0f);
    camera.setupViewMatrix(eye, glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f)),
                           glm::normalize(glm::vec3(0.0f, 1.0f, 1.0f)));
    context->registry.r_forceQualityMode.value = int(QualityState::HQ_CAPTURING);
    renderLit(camera, glm::vec3(0.0f, 0.0f, 1.0f), true, QualityState::HQ_CAPTURING);
    context->registry.r_forceQualityMode.value = -1;

    // Where the rays through the frustum's edges meet the ground, in the sun's view.
    const glm::mat4 deviceToWorld = glm::inverse(camera.getViewProjMatrix());
    const glm::mat4& lightView = sunShadows->getCascade(0).frustum.getViewMatrix();
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const glm::vec2 device(-1.0f + 0.25f * float(i), -1.0f + 0.25f * float(j));
            const glm::vec4 far = deviceToWorld * glm::vec4(device, 0.5f, 1.0f);
            const glm::vec3 direction = glm::normalize(glm::vec3(far) / far.w - eye);
            const glm::vec3 ground = eye + direction * (-eye.z / direction.z);
            const glm::vec2 light(lightView * glm::vec4(ground, 1.0f));
            low = glm::min(low, light);
            high = glm::max(high, light);
        }
    }
    const glm::vec4 expected(std::floor(low.x) - 1.0f, std::ceil(high.x) + 1.0f, std::floor(low.y) - 1.0f,
                             std::ceil(high.y) + 1.0f);
    const glm::vec4 rectangle = sunShadows->getReducedRectangle();
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(rectangle[k], expected[k], 1.0f) << "side " << k << " of the reduced rectangle";
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SunShadowsTest, OnlyTheCascadesDueAreRedrawnUnlessARedrawIsForced)
{
    const world::Camera camera = cameraAt(10.0f);
    renderLit(camera, glm::vec3(0.0f, 0.0f, 1.0f), true);
    const GBuffer gBuffer(executor(), m_renderTargets);
    EXPECT_EQ(sunShadows->getLastDrawnCascades(), 0b1111u) << "a new sun redraws all";
    struct Frame {
        std::size_t index;
        uint32_t drawn;
    };
    for (const Frame frame : {Frame{7, 0b1001u}, Frame{5, 0b0001u}, Frame{4, 0b0100u}}) {
        sunShadows->setFrameIndex(frame.index);
        sunShadows->drawSunShadowMap(gBuffer, camera, false, QualityState::DEFAULT,
                                     RenderingMode::FrameAccumulationState::INTERRUPTED);
        EXPECT_EQ(sunShadows->getLastDrawnCascades(), frame.drawn) << "frame " << frame.index;
    }
    sunShadows->drawSunShadowMap(gBuffer, camera, true, QualityState::DEFAULT,
                                 RenderingMode::FrameAccumulationState::CONVERGING);
    EXPECT_EQ(sunShadows->getLastDrawnCascades(), 0b1111u) << "forced";
    EXPECT_EQ(validationErrors(), "");
}

// The window of cascade `index` in the sun's view: its lower corner and its size.
std::pair<glm::vec2, glm::vec2> cascadeWindow(const SunShadowsBase& shadows, std::size_t index)
{
    const glm::mat4& projection = shadows.getCascade(index).frustum.getProjectionMatrix();
    const glm::vec2 scale(projection[0][0], projection[1][1]);
    const glm::vec2 offset(projection[3][0], projection[3][1]);
    const glm::vec2 one = (glm::vec2(-1.0f) - offset) / scale;
    const glm::vec2 other = (glm::vec2(1.0f) - offset) / scale;
    return {glm::min(one, other), glm::abs(other - one)};
}

// A camera whose near plane is not the model view's moves sideways by fractions of the finest
// cascade's texels: each cascade keeps its size in the sun's view and its corner stays on whole
// texels of that size, so that the edges of the shadows it holds do not crawl.
TEST_F(SunShadowsTest, CascadesStayOnWholeTexelsAsTheCameraMovesByFractionsOfOne)
{
    const auto cameraFrom = [](glm::vec3 eye) {
        world::Camera camera(2.0f * std::atan(0.4f), CameraParams::HORIZONTAL, Size, {0.3f, 1000.0f});
        camera.setupViewMatrix(eye, glm::normalize(glm::vec3(0.0f, 0.3f, -1.0f)), glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    };
    const glm::vec3 sun(1.0f, 0.4f, 1.0f);
    renderLit(cameraFrom(glm::vec3(0.0f, 0.0f, 10.0f)), sun, true);
    const float resolution = float(sunShadows->getResolution());
    std::vector<glm::vec2> sizes;
    for (std::size_t i = 0; i < SunShadowsBase::CascadeCount; ++i) {
        sizes.push_back(cascadeWindow(*sunShadows, i).second);
    }
    const float finestTexel = sizes[0].x / resolution;
    for (int step = 1; step <= 4; ++step) {
        const float shift = 0.37f * finestTexel * float(step);
        renderLit(cameraFrom(glm::vec3(shift, 0.6f * shift, 10.0f)), sun, true);
        for (std::size_t i = 0; i < SunShadowsBase::CascadeCount; ++i) {
            const auto [corner, size] = cascadeWindow(*sunShadows, i);
            EXPECT_NEAR(size.x, sizes[i].x, sizes[i].x * 1e-5f) << "cascade " << i << " step " << step;
            EXPECT_NEAR(size.y, sizes[i].y, sizes[i].y * 1e-5f) << "cascade " << i << " step " << step;
            const glm::vec2 texels = corner / (size / resolution);
            EXPECT_NEAR(texels.x, std::round(texels.x), 0.02f) << "cascade " << i << " step " << step;
            EXPECT_NEAR(texels.y, std::round(texels.y), 0.02f) << "cascade " << i << " step " << step;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The view of the first test, accumulating: its frames (jittered by the view) draw no cascade
// and light the ground as the first frame did. Moving the occluder two units to the right moves
// its shadow eight columns once the renderer says the casters changed; a new sun redraws every
// cascade, and so does a camera that moved, as each cascade comes due.
TEST_F(SunShadowsTest, AStillViewKeepsItsCascadesUntilACasterTheSunOrTheCameraMoves)
{
    const world::Camera camera = cameraAt(40.0f);
    const glm::vec3 sun(1.0f, 0.0f, 1.0f);
    const std::vector<glm::vec4> first = renderLit(camera, sun, true);
    ASSERT_EQ(first.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(sunShadows->getLastDrawnCascades(), 0b1111u);
    ASSERT_LT(first[pixel(13)].r, 0.05f) << "ground in the occluder's shadow";
    renderStill(camera);
    renderStill(camera);
    ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);

    // Eight frames: every cascade comes due at least once.
    const auto stillFrames = [&](const world::Camera& view) {
        struct Result {
            uint32_t drawn = 0;
            uint32_t kept = 0;
            std::vector<glm::vec4> light;
        } result;
        for (int frame = 0; frame < 8; ++frame) {
            result.light = renderStill(view);
            result.drawn |= sunShadows->getLastDrawnCascades();
            result.kept |= sunShadows->getLastKeptCascades();
        }
        return result;
    };
    const auto still = stillFrames(camera);
    EXPECT_EQ(still.drawn, 0u) << "nothing changed";
    EXPECT_EQ(still.kept, 0b1111u);
    ASSERT_EQ(still.light.size(), first.size());
    const float cosine = std::sqrt(0.5f);
    EXPECT_LT(still.light[pixel(13)].r, 0.05f) << "ground in the occluder's shadow";
    EXPECT_NEAR(still.light[pixel(10)].r, cosine, 0.03f) << "ground just past the shadow";
    EXPECT_NEAR(still.light[pixel(29)].r, cosine, 0.03f) << "ground on the sun's side";

    // The fit does not follow the view's sub-pixel jitter.
    const GBuffer gBuffer(executor(), m_renderTargets);
    world::Camera jittered = camera;
    jittered.jitterFrustum(glm::vec2(0.4f, -0.3f));
    sunShadows->setFrameIndex(7);
    sunShadows->drawSunShadowMap(gBuffer, jittered, false, QualityState::HQ,
                                 RenderingMode::FrameAccumulationState::CONVERGING);
    EXPECT_EQ(sunShadows->getLastDrawnCascades(), 0u) << "a jittered still view";
    EXPECT_EQ(sunShadows->getLastKeptCascades(), 0b1001u);

    const glm::mat4 moved =
        glm::translate(glm::mat4(1.0f), glm::vec3(2.0f, 0.0f, 0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f));
    scene->moveQuad(1, moved);
    sunShadows->castersChanged();
    const auto afterMove = stillFrames(camera);
    EXPECT_EQ(afterMove.drawn, 0b1111u) << "each cascade redrawn when due";
    EXPECT_LT(afterMove.light[pixel(21)].r, 0.05f) << "ground in the moved occluder's shadow";
    EXPECT_NEAR(afterMove.light[pixel(13)].r, cosine, 0.03f) << "ground where the shadow was";

    sunShadows->setSun(glm::normalize(glm::vec3(-1.0f, 0.0f, 1.0f)), Color(1.0f));
    renderStill(camera);
    EXPECT_EQ(sunShadows->getLastDrawnCascades(), 0b1111u) << "a new sun";
    EXPECT_EQ(stillFrames(camera).drawn, 0u) << "then still again";

    const world::Camera nearer = cameraAt(39.0f);
    EXPECT_EQ(stillFrames(nearer).drawn, 0b1111u) << "a camera that moved";
    EXPECT_EQ(validationErrors(), "");
}

// A still view that would keep its cascades redraws every one of them each frame while
// r_updateAllCascades is on. A capture's start draws every cascade once, on its first frame and on
// the frame that restarts its accumulation; its later frames before it makes progress keep those
// maps, the first frame after the restart (which does not accumulate yet) among them, unless
// something interrupts them.
TEST_F(SunShadowsTest, EveryCascadeIsRedrawnEachFrameWhenAskedForAndOnceForACapturesStart)
{
    enum class Frame { Still, Restarted, Interrupted };
    struct Case {
        const char* name;
        bool updateAll;
        bool captureStarting;
        std::vector<std::pair<Frame, uint32_t>> frames; // each frame and the cascades it draws
    };
    const Case cases[] = {
        {"neither", false, false, {{Frame::Still, 0u}, {Frame::Still, 0u}, {Frame::Still, 0u}}},
        {"r_updateAllCascades",
         true,
         false,
         {{Frame::Still, 0b1111u}, {Frame::Still, 0b1111u}, {Frame::Still, 0b1111u}}},
        {"a capture's start", false, true, {{Frame::Still, 0b1111u}, {Frame::Still, 0u}, {Frame::Still, 0u}}},
        {"a capture's start, restarted",
         false,
         true,
         {{Frame::Still, 0b1111u}, {Frame::Restarted, 0b1111u}, {Frame::Still, 0u}, {Frame::Still, 0u}}},
        {"a capture's start, interrupted",
         false,
         true,
         {{Frame::Still, 0b1111u}, {Frame::Interrupted, 0b1111u}, {Frame::Still, 0u}}},
    };
    const world::Camera camera = cameraAt(40.0f);
    const glm::vec3 sun(1.0f, 0.0f, 1.0f);
    for (const Case& c : cases) {
        renderLit(camera, sun, true);
        renderStill(camera);
        renderStill(camera);
        ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);
        context->registry.r_updateAllCascades.value = c.updateAll;
        instance->setCaptureStarting(c.captureStarting);
        std::vector<glm::vec4> light;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            const auto [frame, drawn] = c.frames[f];
            if (frame == Frame::Restarted) {
                light = renderLit(camera, sun, true);
            } else {
                if (frame == Frame::Interrupted) {
                    mode->interrupt(InterruptionRequest::MOVEMENT);
                }
                light = renderStill(camera);
            }
            EXPECT_EQ(sunShadows->getLastDrawnCascades(), drawn) << c.name << ", frame " << f;
        }
        context->registry.r_updateAllCascades.value = false;
        instance->setCaptureStarting(false);
        // What the kept maps give is the shadow the drawn ones gave.
        ASSERT_EQ(light.size(), size_t(Size.x * Size.y)) << c.name;
        EXPECT_LT(light[pixel(13)].r, 0.05f) << c.name << ": ground in the occluder's shadow";
        EXPECT_NEAR(light[pixel(29)].r, std::sqrt(0.5f), 0.03f) << c.name << ": ground on the sun's side";
    }
    EXPECT_EQ(validationErrors(), "");
}

// A capture fits the cascades to the depth the view drew, which its jitter moves a little from
// frame to frame: still, its accumulating frames keep every cascade, and the occluder's shadow
// stays where it belongs.
TEST_F(SunShadowsTest, AStillCaptureKeepsItsCascades)
{
    context->registry.r_sunShadowResolution.value = 128;
    context->registry.r_forceQualityMode.value = int(QualityState::HQ_CAPTURING);
    const world::Camera camera = cameraAt(40.0f);
    renderLit(camera, glm::vec3(1.0f, 0.0f, 1.0f), true, QualityState::HQ_CAPTURING);
    EXPECT_EQ(sunShadows->getLastDrawnCascades(), 0b1111u);
    const glm::vec4 rectangle = sunShadows->getReducedRectangle();
    renderStill(camera);
    uint32_t drawn = 0;
    uint32_t kept = 0;
    std::vector<glm::vec4> light;
    for (int frame = 0; frame < 4; ++frame) {
        light = renderStill(camera);
        drawn |= sunShadows->getLastDrawnCascades();
        kept |= sunShadows->getLastKeptCascades();
    }
    context->registry.r_forceQualityMode.value = -1;
    EXPECT_EQ(drawn, 0u);
    EXPECT_EQ(kept, 0b1111u);
    EXPECT_EQ(sunShadows->getReducedRectangle(), rectangle);
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
    EXPECT_LT(light[pixel(13)].r, 0.05f) << "ground in the occluder's shadow";
    EXPECT_NEAR(light[pixel(2)].r, std::sqrt(0.5f), 0.03f) << "ground away from the occluder";
    EXPECT_EQ(validationErrors(), "");
}

// A 4 x 4 wall facing the camera with a slab along it a unit below its top, reaching a unit out
// towards the camera, under a sun in front of the wall: the slab's shadow covers the wall from the
// slab down to 1 - tan(elevation) units below it. The maps are coarse (64 texels a side: about a
// pixel's width at the wall) so that the lookup's offsets and filter show at the pixels' scale.
class SunShadowsUnderASlabTest : public SunShadowsTest, public ::testing::WithParamInterface<float> {
protected:
    std::vector<QuadScene::Quad> sceneQuads() const override
    {
        const glm::mat4 wall = glm::scale(glm::mat4(1.0f), glm::vec3(4.0f));
        const glm::mat4 slab = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, SlabY, 0.5f)),
                                                      glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
                                          glm::vec3(4.0f, 1.0f, 1.0f));
        return {{wall, glm::vec3(1.0f)}, {slab, glm::vec3(1.0f)}};
    }

    // 5 units in front of the wall's centre, 4 units of it across the 32 pixels.
    static world::Camera wallCamera()
    {
        world::Camera camera(2.0f * std::atan(2.0f / 5.0f), CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
        camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    }
    // The world size of a texel of the cascade that holds the wall, 5 units from the camera, as
    // last drawn.
    float wallTexel() const
    {
        for (std::size_t i = 0; i < SunShadowsBase::CascadeCount; ++i) {
            const glm::vec2 range = sunShadows->getCascade(i).frustum.getCameraZRange();
            if (range.x <= 5.0f && 5.0f < range.y) {
                return sunShadows->getCascadeMapDiameter(i).x / float(context->registry.r_sunShadowResolution.value);
            }
        }
        return 0.0f;
    }
    // The wall's height at the centre of a row (the light buffer's rows run up from the bottom).
    static float rowY(uint32_t row) { return (float(row) + 0.5f) * (4.0f / float(Size.y)) - 2.0f; }

    static constexpr float SlabY = 1.0f;
};

// Under the slab the wall is in shadow up to the slab itself: no lit band where the lookup, lifted
// off the wall towards the sun, would pass above the slab (with a lift of a texel towards the sun
// besides the normal's, the wall lit up to 2.5 texels under the slab). What the maps' own bias
// leaves lit (the casters pushed back by 1.15 times their slope: about a texel under the slab) is
// allowed. Below the shadow the wall is lit evenly, without acne, from steep to flat suns.
TEST_P(SunShadowsUnderASlabTest, TheWallJustUnderTheSlabIsShadowedAndTheLitWallShowsNoAcne)
{
    context->registry.r_sunShadowResolution.value = 64;
    const float elevation = glm::radians(GetParam());
    const std::vector<glm::vec4> light =
        renderLit(wallCamera(), glm::vec3(0.0f, std::sin(elevation), std::cos(elevation)), true);
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
    const float texel = wallTexel();
    ASSERT_GT(texel, 0.0f);
    const float edge = SlabY - std::tan(elevation);
    const float cosine = std::cos(elevation);
    for (uint32_t row = 0; row < Size.y; ++row) {
        const float y = rowY(row);
        for (uint32_t column = 4; column < Size.x - 4; ++column) {
            const float lit = light[pixel(column, row)].r;
            if (y < SlabY - 1.5f * texel && y > edge + 0.3f) {
                EXPECT_LT(lit, 0.05f) << "under the slab, " << SlabY - y << " below it, column " << column;
            } else if (y < edge - 0.3f) {
                EXPECT_NEAR(lit, cosine, 0.03f)
                    << "the lit wall, " << edge - y << " below the shadow, column " << column;
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The shadow's lower edge on the wall is the slab's front edge's, one to two units away: the sun's
// penumbra there ("penumbraScale" a unit of distance: 0.015 to 0.03 units) is far narrower than
// a texel, so the light rises over the smallest filter's width (half a texel's disc and the
// comparison's bilinear filter: about a texel across the sun's rays from 90 to 10 %; with the
// fixed filter's disc of 1.06 texels besides, 1.7), seen from as far as before (the same
// cascade) with a 32nd of a unit of wall a pixel. And it lies where the sun puts it, tan(elevation)
// units below the slab: half the lit wall's light within a texel of there across the sun's rays
// (the maps' own bias moves it by a third of a texel to nearly one). The lookup lifted off the wall
// along its normal leaves the shadow short by the lift's share: with a lift of 1.5 texels edge-on
// the edge stood 1.6 texels high under a sun 60 degrees up (and an eave's band on its gable was a
// third short in the picture report's houses).
TEST_P(SunShadowsUnderASlabTest, AnEdgeNearItsCasterRisesWithinTheSmallestFiltersWidthWhereTheSunPutsIt)
{
    context->registry.r_sunShadowResolution.value = 64;
    const float elevation = glm::radians(GetParam());
    const float edge = SlabY - std::tan(elevation);
    const float span = 1.0f; // of wall across the view
    world::Camera camera(2.0f * std::atan(0.5f * span / 5.0f), CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, edge, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const std::vector<glm::vec4> light =
        renderLit(camera, glm::vec3(0.0f, std::sin(elevation), std::cos(elevation)), true);
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));

    const float texel = wallTexel();
    ASSERT_GT(texel, 0.0f);
    // Up the middle column (lit below the edge, in shadow above it), the wall's heights where the
    // light falls past 90 and 10 % of the lit wall's, between rows.
    const float cosine = std::cos(elevation);
    const auto heightAt = [&](float fraction) {
        for (uint32_t row = 1; row < Size.y; ++row) {
            const float below = light[pixel(16, row - 1)].r / cosine;
            const float above = light[pixel(16, row)].r / cosine;
            if (below >= fraction && above < fraction) {
                return (float(row) - 0.5f + (below - fraction) / (below - above)) * span / float(Size.y);
            }
        }
        return -1.0f;
    };
    const float low = heightAt(0.9f);
    const float high = heightAt(0.1f);
    ASSERT_GE(low, 0.0f) << "no edge in view";
    ASSERT_GE(high, low);
    // Heights along the wall are stretched by 1 / cos(elevation) across the sun's rays; the view's
    // middle row is the geometric edge.
    EXPECT_LE((high - low) * cosine, 1.3f * texel) << "texel " << texel;
    const float half = heightAt(0.5f);
    EXPECT_LE(std::abs(half - 0.5f * span) * cosine, texel) << "texel " << texel << ", edge " << half;
    EXPECT_EQ(validationErrors(), "");
}

// The filter's disc turns per pixel and frame sample (the blue-noise sampler), so that the frames
// a still view accumulates sample the whole disc: across the shadow's edge the light changes from
// one frame to the next, while the lit wall away from it stays as it was. The camera keeps still
// (no jitter), so that only the disc moves.
TEST_P(SunShadowsUnderASlabTest, TheFiltersDiscTurnsFromFrameToFrameAcrossTheEdgeOnly)
{
    context->registry.r_sunShadowResolution.value = 64;
    context->registry.r_tempAaRadius.value = 0.0f;
    const float elevation = glm::radians(GetParam());
    const float edge = SlabY - std::tan(elevation);
    world::Camera camera(2.0f * std::atan(0.1f), CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, edge, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 sun(0.0f, std::sin(elevation), std::cos(elevation));
    std::vector<std::vector<glm::vec4>> frames{renderLit(camera, sun, true)};
    for (int frame = 0; frame < 3; ++frame) {
        frames.push_back(renderStill(camera));
    }
    ASSERT_EQ(frames.back().size(), size_t(Size.x * Size.y));
    float turned = 0.0f;
    for (std::size_t frame = 1; frame < frames.size(); ++frame) {
        for (uint32_t row = 0; row < Size.y; ++row) {
            for (uint32_t column = 0; column < Size.x; ++column) {
                turned =
                    std::max(turned, std::abs(frames[frame][pixel(column, row)].r - frames[0][pixel(column, row)].r));
            }
        }
        EXPECT_NEAR(frames[frame][pixel(16, 0)].r, frames[0][pixel(16, 0)].r, 1e-3f) << "the lit wall, frame " << frame;
    }
    EXPECT_GT(turned, 0.005f) << "the edge's light stays the same from frame to frame";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(SunElevations, SunShadowsUnderASlabTest, ::testing::Values(30.0f, 45.0f, 60.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::to_string(int(info.param)) + "Degrees";
                         });

// The debug view of the sun's maps: with a target 100 pixels wide the tiles are 16 pixels square,
// 20 apart: the four cascades at x = 0, 20, 40 and 60, the global map at 80.
TEST_F(FrameTest, TheSunMapsDebugViewTilesTheCascadesAndTheGlobalMap)
{
    const auto cascades = makeArray(rhi::TextureFormat::DEPTH_32F, glm::uvec2(8), 4);
    const auto global = makeTexture(rhi::TextureFormat::DEPTH_32F, glm::uvec2(8));
    const auto clearDepth = [&](rhi::RenderTarget target, float depth) {
        rhi::ClearInfo info{};
        info.aspectMask = rhi::ClearInfo::DEPTH;
        info.depth = depth;
        executor().clearRenderTargets(info, &target, 1);
    };
    const rhi::RenderTarget wholeArray(std::static_pointer_cast<rhi::TextureBase>(cascades));
    for (uint32_t layer = 0; layer < 4; ++layer) {
        clearDepth(rhi::RenderTarget(wholeArray, 0u, rhi::RenderTargetLayerRange{layer, layer}),
                   0.2f * float(layer + 1));
    }
    clearDepth(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(global)), 1.0f);

    const auto drawn = [&](bool withCascades, bool withGlobal) {
        rhi::RenderTarget target = makeTarget(glm::uvec2(100, 20));
        rhi::ClearInfo red{};
        red.aspectMask = rhi::ClearInfo::COLOR;
        red.color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        executor().clearRenderTargets(red, &target, 1);
        shadow::debugDrawSunShadowMaps(target, executor(), 100, withCascades ? cascades : nullptr,
                                       withGlobal ? global : nullptr);
        return readPixels(target);
    };
    const auto grey = [](float value) {
        const uint32_t v = uint32_t(std::lround(value * 255.0f));
        return vulkan::testing::rgba(v, v, v, 255);
    };
    const uint32_t red = vulkan::testing::rgba(255, 0, 0, 255);
    const std::vector<uint32_t> both = drawn(true, true);
    for (uint32_t tile = 0; tile < 4; ++tile) {
        EXPECT_EQ(both[8 * 100 + tile * 20 + 8], grey(0.2f * float(tile + 1))) << "cascade " << tile;
        EXPECT_EQ(both[8 * 100 + tile * 20 + 18], red) << "gap after tile " << tile;
        EXPECT_EQ(both[18 * 100 + tile * 20 + 8], red) << "below tile " << tile;
    }
    EXPECT_EQ(both[8 * 100 + 88], grey(1.0f)) << "global map";

    const std::vector<uint32_t> globalOnly = drawn(false, true);
    EXPECT_EQ(globalOnly[8 * 100 + 8], grey(1.0f)) << "the global map takes the first place";
    EXPECT_EQ(globalOnly[8 * 100 + 28], red);
    EXPECT_EQ(drawn(false, false)[8 * 100 + 8], red);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
