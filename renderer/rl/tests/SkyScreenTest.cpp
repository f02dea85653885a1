// The screen sky cache and the sky box's ambient light on this machine's device (validation layer
// on): the cache shows the same sky as a fresh draw, walks its 16 positions after a flush and then
// stays put while the camera rests, keeps the horizon's edge sharp, follows a turned camera, is
// drawn whole again on a resolution change or a capture, keeps a whole sky it drew while nothing
// changed (a still view's interrupted frames, a capture's settling frames too), draws it whole for
// a view that comes to rest, and traces a capture's whole sky only where the geometry leaves it
// uncovered; the sky box lighting adds the box's colour times the albedo to geometry only.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/SkyScreenRenderer.h"
#include "rl/sky/SkyboxLighting.h"

#include "textures/cubemaps/CubemapManager.h"

#include "TestEnvironment.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/ClearInfo.h"
#include "rhi/IRenderExecutorListener.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "world/time/TimeOfDay.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace skyscreentest {

constexpr glm::uvec2 Size{32, 32};

// Per channel, within a share of the larger value (and a small absolute floor).
bool near(const glm::vec4& a, const glm::vec4& b, float share)
{
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(a[c] - b[c]) > share * std::max(std::fabs(a[c]), std::fabs(b[c])) + 1e-3f) {
            return false;
        }
    }
    return true;
}

class SkyScreenTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_renderTargets->resizeRelativeFramebufferTextures(Size, nullptr);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        mode = std::make_unique<RenderingMode>(context->registry);
        cubemaps = std::make_unique<CubemapManager>(context->registry, files, executor(), m_allocator);
        // No high clouds: the contrails drift with the screen sky's time, which the fresh draws
        // compared with the cache do not have, and the cirrus streaks are finer than the cache's
        // quarter resolution. A clear sky: the low clouds' edges are as sharp as the cirrus.
        context->registry.r_cloudContrails.set(0, SignalingMode::Emit);
        context->registry.r_cloudCirrusAmount.set(0.0f, SignalingMode::Emit);
        context->registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
        atmosphere = std::make_unique<AtmosphereRenderer>(executor(), m_renderTargets, m_allocator, &context->registry);
        atmosphere->setHourSunDirection(10.0f, glm::normalize(glm::vec3(0.4f, 0.6f, -0.5f)));
        screen = std::make_unique<SkyScreenRenderer>(executor(), m_renderTargets, *atmosphere, *cubemaps,
                                                     context->registry, *mode, *timeOfDay);
    }
    void TearDown() override
    {
        screen.reset();
        atmosphere.reset();
        cubemaps.reset();
        mode.reset();
        timeOfDay.reset();
        FrameTest::TearDown();
    }

    // Looking towards -Z and `rise` up (the horizon in the lower half of the view), turned by
    // `yaw` radians about +Y.
    static world::Camera levelCamera(float yaw = 0.0f, glm::uvec2 size = Size, float rise = 0.2f)
    {
        world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, size, {0.05f, 100.0f});
        const glm::vec3 look = glm::vec3(glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0.0f, 1.0f, 0.0f))
                                         * glm::vec4(0.0f, rise, -1.0f, 0.0f));
        camera.setupViewMatrix(glm::vec3(0.0f), glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    }
    // One frame of the screen sky for `camera` after `last`; answers the cache.
    std::vector<glm::vec4> frame(world::Camera camera, const world::Camera& last, bool dominant = true)
    {
        const world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(camera, m_allocator, "Sky");
        screen->updateScreenSky(buffer, last, nullptr, 0.0, 10.0f, nullptr, dominant);
        return readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(screen->getScreenSkyCache())));
    }
    std::vector<glm::vec4> fresh(world::Camera camera)
    {
        const world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(camera, m_allocator, "Fresh");
        return readColours(atmosphere->drawSky(buffer, atmosphere->getParameters()));
    }
    // The share of pixels of `a` near those of `b`.
    static float agreement(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b, float share)
    {
        EXPECT_EQ(a.size(), b.size());
        size_t same = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            same += near(a[i], b[i], share) ? 1 : 0;
        }
        return a.empty() ? 0.0f : float(same) / float(a.size());
    }

    FilesystemBase files{vistrel::testing::binaryDir() / "lib", vistrel::testing::runRoot() / "sky-screen-user", 1};
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<CubemapManager> cubemaps;
    std::unique_ptr<AtmosphereRenderer> atmosphere;
    std::unique_ptr<SkyScreenRenderer> screen;
};

TEST_F(SkyScreenTest, TheFirstFrameDrawsTheWholeSkyAsAFreshDrawDoes)
{
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT);
    const world::Camera camera = levelCamera();
    const std::vector<glm::vec4> cache = frame(camera, camera);
    EXPECT_EQ(screen->getLocalUpdateCount(), 16u);
    EXPECT_EQ(screen->getSkyScreenUpdateCoord(), glm::uvec2(0));
    EXPECT_EQ(agreement(cache, fresh(camera), 1e-3f), 1.0f);
    EXPECT_GT(cache[Size.x * 24 + 16].b, cache[Size.x * 24 + 16].r) << "a blue sky";
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE);
    EXPECT_EQ(validationErrors(), "");
}

// A step of the walk redraws whole 4 x 4 blocks of the screen sky, one of every 16 x 16 at the
// step's position: the software device shades a frame in 4 x 4 blocks, each of which costs a whole
// block's shading as soon as one of its pixels is drawn.
TEST_F(SkyScreenTest, AStepOfTheWalkRedrawsWholeBlocksOfTheScreenSky)
{
    const world::Camera camera = levelCamera(0.0f, Size, 1.5f);
    frame(camera, camera);
    context->registry.r_cloudVariety.set(0.3f, SignalingMode::Emit);
    frame(camera, camera);
    constexpr uint32_t Step = 6;
    ASSERT_EQ(SkyScreenRenderer::UpdatePositions[Step], glm::uvec2(1, 1));
    for (uint32_t step = 1; step < Step; ++step) {
        frame(camera, camera);
    }
    const glm::vec4 unwritten(-1.0f);
    executor().clearTextureGpuData(screen->getScreenSky(), unwritten, 0);
    frame(camera, camera);
    ASSERT_EQ(screen->getSkyScreenUpdateCoord(), glm::uvec2(1, 1));
    const std::vector<glm::vec4> sky =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(screen->getScreenSky())));
    const glm::uvec2 size = Size / 4u;
    ASSERT_EQ(sky.size(), size_t(size.x) * size.y);
    for (uint32_t y = 0; y < size.y; ++y) {
        for (uint32_t x = 0; x < size.x; ++x) {
            const bool inBlock = glm::uvec2(x, y) / 4u % 4u == glm::uvec2(1, 1);
            EXPECT_EQ(sky[y * size.x + x] != unwritten, inBlock) << x << ", " << y;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SkyScreenTest, AtRestTheCacheWalksItsSixteenPositionsAndThenStaysPut)
{
    // Above the horizon, whose sharp edge a quarter-resolution sky cannot hold in 32 pixels.
    const world::Camera camera = levelCamera(0.0f, Size, 1.5f);
    frame(camera, camera);
    // A sky variable changes: the walk starts again with a draw of every screen sky pixel.
    context->registry.r_cloudVariety.set(0.3f, SignalingMode::Emit);
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT);
    const std::vector<glm::vec4> first = frame(camera, camera);
    EXPECT_EQ(screen->getSkyScreenUpdateCoord(), glm::uvec2(SkyScreenRenderer::AllPixels));
    EXPECT_GT(agreement(first, fresh(camera), 0.15f), 0.95f) << "the quarter-resolution sky, upsampled";
    for (uint32_t step = 1; step < 16; ++step) {
        EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT) << step;
        frame(camera, camera);
        EXPECT_EQ(screen->getSkyScreenUpdateCoord(), SkyScreenRenderer::UpdatePositions[step]) << step;
    }
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE) << "complete";
    context->registry.r_cloudVariety.set(0.3f, SignalingMode::Emit);
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE)
        << "a set to the value the sky was drawn with";
    const std::vector<glm::vec4> rested = frame(camera, camera);
    const std::shared_ptr<rhi::Texture2D> before = screen->getScreenSkyCache();
    const std::vector<glm::vec4> again = frame(camera, camera);
    EXPECT_EQ(rested, again) << "the resting camera keeps its sky";
    EXPECT_NE(screen->getScreenSkyCache(), before) << "rebuilt each frame into the next pooled target";
    EXPECT_GT(agreement(again, fresh(camera), 0.15f), 0.95f);

    // A frame that is not dominant draws no screen sky but still rebuilds the cache.
    const uint64_t count = screen->getLocalUpdateCount();
    EXPECT_EQ(frame(camera, camera, false), again);
    EXPECT_EQ(screen->getLocalUpdateCount(), count);
    EXPECT_EQ(validationErrors(), "");
}

// The horizon's sharp edge between the land below and the haze above, in a view that rests until
// every pixel holds the quarter-resolution sky: the pixels on either side of it take the colour
// of their own side, as a fresh draw gives it, not a mixture across it (a band of the land's colour
// along the haze, or of the haze along the land).
TEST_F(SkyScreenTest, AtRestBothSidesOfTheHorizonKeepTheirOwnColour)
{
    const world::Camera camera = levelCamera();
    frame(camera, camera);
    context->registry.r_cloudVariety.set(0.3f, SignalingMode::Emit);
    std::vector<glm::vec4> cache;
    for (uint32_t step = 0; step < 16; ++step) {
        screen->processInterruptions(InterruptionRequest::NONE);
        cache = frame(camera, camera);
    }
    ASSERT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE) << "complete";
    const std::vector<glm::vec4> expected = fresh(camera);
    ASSERT_EQ(cache.size(), expected.size());
    const auto brightness = [](const glm::vec4& c) { return c.r + c.g + c.b; };
    int edges = 0;
    for (uint32_t column = 2; column < Size.x - 2; ++column) {
        // The horizon where the fresh sky's brightness jumps most between two rows.
        uint32_t edge = 0;
        float jump = 0.0f;
        for (uint32_t row = 0; row + 1 < Size.y; ++row) {
            const float step = std::fabs(brightness(expected[(row + 1) * Size.x + column])
                                         - brightness(expected[row * Size.x + column]));
            if (step > jump) {
                jump = step;
                edge = row;
            }
        }
        ASSERT_GT(jump, 0.2f * brightness(expected[edge * Size.x + column])) << "a sharp horizon, column " << column;
        // Each side within the quarter-resolution sky's own gradient towards the edge (steeper in
        // the land's haze): a mixture across it is far darker over the haze and brighter over the land.
        for (const uint32_t row : {edge, edge + 1}) {
            const uint32_t i = row * Size.x + column;
            const bool haze =
                brightness(expected[i]) > brightness(expected[(row == edge ? edge + 1 : edge) * Size.x + column]);
            EXPECT_NEAR(brightness(cache[i]), brightness(expected[i]), (haze ? 0.08f : 0.25f) * brightness(expected[i]))
                << (haze ? "the haze" : "the land") << " at column " << column << " row " << row;
        }
        ++edges;
    }
    EXPECT_GT(edges, 0);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SkyScreenTest, ATurnedCameraSeesTheCacheTurnedWithIt)
{
    const world::Camera camera = levelCamera();
    frame(camera, camera);
    const world::Camera turned = levelCamera(0.2f);
    const std::vector<glm::vec4> cache = frame(turned, camera, false);
    const std::vector<glm::vec4> expected = fresh(turned);
    // Turned to the left: the right part of the view lay inside the previous one.
    size_t same = 0;
    size_t count = 0;
    for (uint32_t row = 0; row < Size.y; ++row) {
        for (uint32_t column = 12; column < 30; ++column) {
            same += near(cache[row * Size.x + column], expected[row * Size.x + column], 0.05f) ? 1 : 0;
            ++count;
        }
    }
    EXPECT_GT(float(same) / float(count), 0.95f);
    EXPECT_EQ(validationErrors(), "");
}

// A cut (a view restored from the host, a teleport) or a turn faster than a quarter of the view a
// frame: the previous cache saw little of the new view, and the screen sky's pixels not redrawn
// this frame still hold the old one, so the whole screen sky is drawn at once, and being whole it
// no longer holds the views from converging (a panorama cuts so between all its slices). A slow
// turn keeps its walk.
TEST_F(SkyScreenTest, ACutDrawsTheWholeScreenSkyForTheNewView)
{
    const world::Camera camera = levelCamera(0.0f, Size, 1.5f);
    frame(camera, camera);
    // A sky variable changes: the resting view walks its 16 positions.
    context->registry.r_cloudVariety.set(0.35f, SignalingMode::Emit);
    for (uint32_t step = 0; step < 16; ++step) {
        frame(camera, camera);
    }
    ASSERT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE);

    const world::Camera slow = levelCamera(0.05f, Size, 1.5f);
    frame(slow, camera);
    EXPECT_NE(screen->getSkyScreenUpdateCoord(), glm::uvec2(SkyScreenRenderer::AllPixels)) << "a slow turn";

    const world::Camera cut = levelCamera(3.0f, Size, 1.5f);
    const std::vector<glm::vec4> cache = frame(cut, slow);
    EXPECT_EQ(screen->getSkyScreenUpdateCoord(), glm::uvec2(SkyScreenRenderer::AllPixels));
    EXPECT_GT(agreement(cache, fresh(cut), 0.15f), 0.95f) << "the new view's sky, not a pattern of the old";
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE)
        << "the whole screen sky is drawn: nothing to wait for";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SkyScreenTest, AResolutionOrSubsampleChangeOrACaptureStartsAgain)
{
    const world::Camera camera = levelCamera();
    for (uint32_t step = 0; step < 16; ++step) {
        frame(camera, camera);
    }
    ASSERT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE);
    // Slow frames shade the moving camera at a lower resolution: the screen sky's pixels of the
    // full-resolution layout lie elsewhere in the smaller one, and all of it is drawn again, so
    // the view may converge from the next frame on.
    world::Camera subsampled = camera;
    subsampled.setSubsampleOrUpscaleFactor(0.5f, 1.0f);
    frame(subsampled, camera);
    EXPECT_EQ(screen->getSkyScreenUpdateCoord(), glm::uvec2(SkyScreenRenderer::AllPixels));
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE)
        << "the whole screen sky is drawn: nothing to wait for";
    frame(subsampled, subsampled);
    EXPECT_NE(screen->getSkyScreenUpdateCoord(), glm::uvec2(SkyScreenRenderer::AllPixels)) << "then it walks";

    // The last camera had another size: the screen sky is cleared, redrawn in full and walks again.
    frame(camera, levelCamera(0.0f, glm::uvec2(16, 16)));
    EXPECT_EQ(screen->getSkyScreenUpdateCoord(), glm::uvec2(SkyScreenRenderer::AllPixels));
    EXPECT_EQ(screen->getLocalUpdateCount(), 1u);
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::MOVEMENT);

    // A capture starts: the next frame draws the whole sky at once.
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::FLUSH_TEMPORAL_BUFFERS), InterruptionRequest::MOVEMENT);
    const std::vector<glm::vec4> cache = frame(camera, camera);
    EXPECT_EQ(screen->getLocalUpdateCount(), 16u);
    EXPECT_EQ(agreement(cache, fresh(camera), 1e-3f), 1.0f);

    // In a headset there is no screen sky.
    context->registry.vr_hmd.set(true, SignalingMode::Emit);
    EXPECT_FALSE(screen->useScreenSky());
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::FLUSH_TEMPORAL_BUFFERS), InterruptionRequest::NONE);
    context->registry.vr_hmd.set(false, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

// Counts the whole-sky draws the executor is handed.
class SkyDrawCount : public rhi::IRenderExecutorListener {
public:
    void beforeDrawCall(const rhi::DrawCall& call, rhi::GraphicsApiMode) override
    {
        if (!call.shaderPrograms.empty() && call.shaderPrograms[0].file == "Vistrel/Lighting/SkyAtmosphere.glsl") {
            ++draws;
        }
    }
    void afterDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int) override {}
    void onEndFrame() override {}
    int draws = 0;
};

TEST_F(SkyScreenTest, AWholeSkyUpdateOfAnUnchangedViewKeepsTheSkyItDrew)
{
    const world::Camera camera = levelCamera();
    frame(camera, camera);
    auto count = std::make_shared<SkyDrawCount>();
    executor().addListener(count);
    const auto wholeSkyFrame = [&](const world::Camera& view, const world::Camera& last) {
        EXPECT_EQ(screen->processInterruptions(InterruptionRequest::FLUSH_TEMPORAL_BUFFERS),
                  InterruptionRequest::MOVEMENT);
        count->draws = 0;
        std::vector<glm::vec4> cache = frame(view, last);
        EXPECT_EQ(screen->getLocalUpdateCount(), 16u) << "a whole-sky update";
        return cache;
    };

    // The same camera and sun: no draw, the cache still holds that sky.
    std::vector<glm::vec4> cache = wholeSkyFrame(camera, camera);
    EXPECT_EQ(count->draws, 0);
    EXPECT_EQ(agreement(cache, fresh(camera), 1e-3f), 1.0f);

    // A turned camera, a moved sun, or a cache the walk has rebuilt since: drawn again.
    const world::Camera turned = levelCamera(0.5f);
    cache = wholeSkyFrame(turned, camera);
    EXPECT_EQ(count->draws, 1);
    EXPECT_EQ(agreement(cache, fresh(turned), 1e-3f), 1.0f);
    atmosphere->setHourSunDirection(16.0f, glm::normalize(glm::vec3(-0.6f, 0.3f, -0.5f)));
    cache = wholeSkyFrame(turned, turned);
    EXPECT_EQ(count->draws, 1);
    EXPECT_EQ(agreement(cache, fresh(turned), 1e-3f), 1.0f);
    context->registry.r_cloudVariety.set(0.35f, SignalingMode::Emit);
    frame(turned, turned);
    cache = wholeSkyFrame(turned, turned);
    EXPECT_EQ(count->draws, 1);
    EXPECT_EQ(agreement(cache, fresh(turned), 1e-3f), 1.0f);
    executor().removeListener(count);
    EXPECT_EQ(validationErrors(), "");
}

// At night, where the stars are points of light that the quarter-resolution screen sky shows as
// dim blobs of four pixels: a still view's frames after its whole-sky draw (an edit's, interrupting
// a converged view) keep that sky without drawing again, and a view that comes to rest at its full
// resolution after moving subsampled draws the whole sky at once; neither holds the view from
// converging. Another view walks again.
TEST_F(SkyScreenTest, AStillViewShowsTheWholeSkyRatherThanTheQuarterResolutionOne)
{
    atmosphere->setHourSunDirection(23.0f, glm::normalize(glm::vec3(0.3f, -0.3f, -0.5f)));
    const world::Camera camera = levelCamera(0.0f, Size, 1.5f);
    const world::Camera turned = levelCamera(0.1f, Size, 1.5f);
    const std::vector<glm::vec4> sky = fresh(camera);
    const std::vector<glm::vec4> turnedSky = fresh(turned);
    std::vector<float> brightness;
    for (const glm::vec4& c : sky) {
        brightness.push_back(c.r + c.g + c.b);
    }
    std::sort(brightness.begin(), brightness.end());
    ASSERT_GT(brightness.back(), 4.0f * brightness[brightness.size() / 2]) << "stars in the night sky";
    frame(camera, camera);
    auto count = std::make_shared<SkyDrawCount>();
    executor().addListener(count);

    for (int still = 0; still < 3; ++still) {
        EXPECT_EQ(agreement(frame(camera, camera), sky, 1e-3f), 1.0f) << "still frame " << still;
        EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE);
    }
    EXPECT_EQ(count->draws, 0) << "the whole sky stands";

    world::Camera moving = turned;
    moving.setSubsampleOrUpscaleFactor(0.5f, 1.0f);
    frame(moving, camera);
    frame(moving, moving);
    count->draws = 0;
    EXPECT_EQ(agreement(frame(turned, moving), turnedSky, 1e-3f), 1.0f) << "come to rest";
    EXPECT_EQ(count->draws, 1);
    EXPECT_EQ(screen->processInterruptions(InterruptionRequest::NONE), InterruptionRequest::NONE);
    executor().removeListener(count);
    EXPECT_EQ(validationErrors(), "");
}

// A capture draws the whole sky at its start; its frames before it converges (interrupted ones,
// as the capture settles) find the cache holding that very sky and leave it, so the first
// converging frame has nothing to draw again. A turned camera's sky is drawn.
TEST_F(SkyScreenTest, ACapturesFramesBeforeItConvergesKeepTheWholeSkyOfItsStart)
{
    const world::Camera camera = levelCamera();
    const world::Camera turned = levelCamera(0.5f);
    // Drawn before the count: the fresh skies are sky draws too.
    const std::vector<glm::vec4> sky = fresh(camera);
    const std::vector<glm::vec4> turnedSky = fresh(turned);
    frame(camera, camera);
    auto count = std::make_shared<SkyDrawCount>();
    executor().addListener(count);
    const auto captureFrame = [&](bool interrupted) {
        if (interrupted) {
            mode->interrupt(InterruptionRequest::MOVEMENT);
        }
        mode->processInterruptions(0.0f, true, true, true, 1.0f);
        EXPECT_EQ(mode->getQualityState(), settings::QualityState::HQ_CAPTURING);
    };
    captureFrame(true);
    ASSERT_EQ(screen->processInterruptions(InterruptionRequest::FLUSH_TEMPORAL_BUFFERS), InterruptionRequest::MOVEMENT);
    frame(camera, camera);
    EXPECT_EQ(agreement(frame(camera, camera), sky, 1e-3f), 1.0f) << "the capture's start";

    count->draws = 0;
    for (int settling = 0; settling < 3; ++settling) {
        captureFrame(true);
        ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::INTERRUPTED);
        EXPECT_EQ(agreement(frame(camera, camera), sky, 1e-3f), 1.0f) << "settling frame " << settling;
    }
    captureFrame(false);
    ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);
    EXPECT_EQ(agreement(frame(camera, camera), sky, 1e-3f), 1.0f);
    EXPECT_EQ(count->draws, 0) << "the whole sky of the capture's start stands";

    EXPECT_EQ(agreement(frame(turned, camera), turnedSky, 1e-3f), 1.0f);
    EXPECT_EQ(count->draws, 1) << "a turned view's sky";
    executor().removeListener(count);
    EXPECT_EQ(validationErrors(), "");
}

// A depth of the view with geometry over its columns left of `edge` (reversed: 0.5 there, 0, the
// far plane, elsewhere).
constexpr const char* CoveredColumnsShader = R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(std140, set = 0, binding = 0) uniform EdgeBlock { float edge; } Edge;
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(gl_FragCoord.x < Edge.edge ? 0.5 : 0.0); }
#endif
)";

// A capture's whole sky traces the air only where the view's geometry leaves the sky uncovered,
// and a pixel around that: behind the geometry it holds the sky box's sky, which the frame never
// shows. A frame that raised nothing keeps it; after an interruption (what covers the sky may
// have changed) the next whole-sky update draws it again for the geometry then.
TEST_F(SkyScreenTest, ACapturesWholeSkyTracesOnlyWhatTheGeometryLeavesUncovered)
{
    world::Camera camera = levelCamera();
    const std::vector<glm::vec4> sky = fresh(camera);
    const glm::vec4 boxColour(0.02f, 0.9f, 0.03f, 1.0f);
    const std::shared_ptr<rhi::Cubemap> box = oneColourSky(boxColour);
    writeShader("CoveredColumns.glsl", CoveredColumnsShader);
    const auto coveredLeftOf = [&](float edge) {
        rhi::RenderTarget target = makeTarget(Size, rhi::TextureFormat::R_32F);
        rhi::DrawCall call = plainDrawCall("CoveredColumns.glsl", target);
        call.attachResource("Edge", rhi::DataBlock<64>::fromValue(glm::vec4(edge)));
        executor().executeDrawCall(call);
        return std::dynamic_pointer_cast<rhi::Texture2D>(target.getTexture());
    };
    const uint32_t edge = Size.x / 2;
    const std::shared_ptr<rhi::Texture2D> halfCovered = coveredLeftOf(float(edge));
    const std::shared_ptr<rhi::Texture2D> uncovered = coveredLeftOf(0.0f);
    const auto captureFrame = [&](const std::shared_ptr<rhi::Texture2D>& depth, bool interrupted) {
        if (interrupted) {
            mode->interrupt(InterruptionRequest::MOVEMENT);
        }
        mode->processInterruptions(0.0f, true, true, true, 1.0f);
        EXPECT_EQ(mode->getQualityState(), settings::QualityState::HQ_CAPTURING);
        const world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(camera, m_allocator, "Sky");
        screen->updateScreenSky(buffer, camera, depth, 0.0, 10.0f, box, true);
        return readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(screen->getScreenSkyCache())));
    };
    // The view before the capture looked elsewhere.
    const world::Camera turned = levelCamera(0.5f);
    frame(turned, turned);
    auto count = std::make_shared<SkyDrawCount>();
    executor().addListener(count);

    // The capture's start: a flush and its whole sky.
    mode->interrupt(InterruptionRequest::FLUSH_TEMPORAL_BUFFERS);
    ASSERT_EQ(screen->processInterruptions(InterruptionRequest::FLUSH_TEMPORAL_BUFFERS), InterruptionRequest::MOVEMENT);
    std::vector<glm::vec4> cache = captureFrame(halfCovered, false);
    EXPECT_EQ(count->draws, 1);
    ASSERT_EQ(cache.size(), sky.size());
    size_t traced = 0;
    size_t boxed = 0;
    for (uint32_t y = 0; y < Size.y; ++y) {
        for (uint32_t x = 0; x < Size.x; ++x) {
            const size_t i = y * Size.x + x;
            // Columns left of edge - 1 have only covered neighbours.
            if (x + 1 < edge) {
                boxed += near(cache[i], boxColour, 1e-3f) ? 1 : 0;
            } else {
                traced += near(cache[i], sky[i], 1e-3f) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(boxed, size_t(edge - 1) * Size.y) << "behind the geometry: the sky box";
    EXPECT_EQ(traced, size_t(Size.x - edge + 1) * Size.y) << "the sky the view shows and a pixel around it";

    // A settling frame that raised nothing, then the first converging frame: the sky stands.
    count->draws = 0;
    captureFrame(halfCovered, false);
    ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::INTERRUPTED);
    cache = captureFrame(halfCovered, false);
    ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);
    EXPECT_EQ(count->draws, 0);
    EXPECT_TRUE(near(cache[5], boxColour, 1e-3f));

    // An interruption, after which the geometry no longer covers the sky: the whole sky of the
    // next converging frame is traced everywhere.
    captureFrame(uncovered, true);
    count->draws = 0;
    cache = captureFrame(uncovered, false);
    ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);
    EXPECT_EQ(count->draws, 1);
    EXPECT_EQ(agreement(cache, sky, 1e-3f), 1.0f);
    executor().removeListener(count);
    EXPECT_EQ(validationErrors(), "");
}

// The sky box's light on a grey quad covering the middle of the view, from a sky box of one colour:
// its diffuse light and its reflection.
class SkyboxLightingTest : public FrameTest {};

TEST_F(SkyboxLightingTest, AddsTheBoxsColourTimesTheAlbedoToGeometryOnly)
{
    const glm::vec3 albedo(0.5f);
    const QuadView view(*this, albedo, Size);

    const glm::vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
    const std::shared_ptr<rhi::Cubemap> sky = oneColourSky(colour);
    const std::shared_ptr<rhi::Texture2D> ssao = makeTexture(rhi::TextureFormat::RGBA_16F, Size);
    executor().clearTextureGpuData(ssao, glm::vec4(0.5f), 0);

    struct Case {
        const char* name;
        float ambientAmount;
        float moonPower;
        // The white styles: the paper model's, the polystyrol one.
        bool paperModel;
        bool polystyrol;
        bool occlusion;
        glm::vec3 expected;
    };
    const glm::vec3 c(colour);
    const glm::vec3 moon = glm::vec3(0.001f, 0.001f, 0.0008f) * 100.0f;
    // The quad is fully rough: seen straight on it also reflects 1.57 % of the sky (the split-sum
    // GGX reflectance of a dielectric, here from the analytic fit, as no lookup table is given).
    const glm::vec3 reflected = c * 0.0157f;
    // At the default amount (0.51) a surface gets the sky's whole light; other amounts scale it.
    // Both white styles see every surface as white as the G-buffer draws it in them (0.9).
    const glm::vec3 white(0.9f);
    const Case cases[] = {
        {"DefaultAmount", 0.5f, 0.0f, false, false, false, albedo * c + reflected},
        {"LeastAmount", 0.0f, 0.0f, false, false, false, (albedo * c + reflected) * (0.02f / 0.51f)},
        {"FullAmount", 1.0f, 0.0f, false, false, false, (albedo * c + reflected) / 0.51f},
        {"WithTheMoon", 0.5f, 100.0f, false, false, false, albedo * (c + moon) + reflected},
        {"PaperModel", 0.5f, 0.0f, true, false, false, white * c + reflected},
        {"Polystyrol", 0.5f, 0.0f, false, true, false, white * c + reflected},
        {"HalfOccluded", 0.5f, 0.0f, false, false, true, (albedo * c + reflected) * 0.5f},
    };
    const glm::vec4 base(0.1f, 0.1f, 0.1f, 1.0f);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        context->registry.r_giAmbientAmount.set(test.ambientAmount, SignalingMode::Emit);
        context->registry.g_moonPower.set(test.moonPower, SignalingMode::Emit);
        context->registry.r_paperModelMode.set(test.paperModel, SignalingMode::Emit);
        context->registry.r_polystyrolMode.set(test.polystyrol, SignalingMode::Emit);
        const rhi::RenderTarget light = clearedColourTarget(Size, base);
        skyboxLighting(context->registry, light, sky, view.instance->getCameraBuffer().buffer, *view.gBuffer, nullptr,
                       test.occlusion ? ssao : nullptr, executor());
        const std::vector<glm::vec4> result = readColours(light);
        ASSERT_EQ(result.size(), size_t(Size.x * Size.y));
        const glm::vec4 centre = result[16 * Size.x + 16];
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(centre[channel], base[channel] + test.expected[channel], 0.01f) << "channel " << channel;
        }
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(result[16 * Size.x + 2][channel], base[channel], 1e-4f) << "no geometry: unchanged";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST(SkyboxLightingParamsTest, FollowTheMoonAndTheAmbientAmount)
{
    CVarRegistry registry;
    registry.g_moonPower.set(0.0f, SignalingMode::Emit);
    registry.r_giAmbientAmount.set(0.0f, SignalingMode::Emit);
    SkyboxLightingParams params = makeSkyboxLightingParams(registry);
    EXPECT_EQ(params.moonAmbient, glm::vec3(0.0f));
    EXPECT_NEAR(params.iblAmount, 0.02f, 1e-6f);
    registry.g_moonPower.set(2.0f, SignalingMode::Emit);
    registry.r_giAmbientAmount.set(1.0f, SignalingMode::Emit);
    params = makeSkyboxLightingParams(registry);
    EXPECT_NEAR(params.moonAmbient.x, 0.002f, 1e-6f);
    EXPECT_NEAR(params.moonAmbient.z, 0.0016f, 1e-6f);
    EXPECT_NEAR(params.iblAmount, 1.0f, 1e-6f);
}

} // namespace skyscreentest
} // namespace vistrel::renderer::rl::testing
