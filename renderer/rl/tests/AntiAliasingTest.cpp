// Anti-aliasing and sharpening on this machine's device, pixels read back with the validation
// layer on: FXAA puts intermediate values on the hard edges of a tilted square; sharpening steepens
// a soft edge without ringing (and leaves the image alone at strength 0); the temporal jitter
// follows its Halton sequence; a render instance's still image of a tilted quad gets intermediate
// values along its edges from the jittered frames it averages, and none with r_tempAa off; the
// final image goes through sharpening only while the view is interactive.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/post/FXAA.h"
#include "rl/post/Sharpening.h"
#include "rl/post/TemporalAA.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace antialiasingtest {

constexpr glm::uvec2 Size{32, 32};

glm::vec4 unpack(uint32_t pixel)
{
    return glm::vec4(pixel & 0xFFu, (pixel >> 8) & 0xFFu, (pixel >> 16) & 0xFFu, pixel >> 24);
}

// Pixels whose red channel lies strictly between the two levels, by a margin of a tenth.
int countBetween(const std::vector<float>& values, float low, float high)
{
    int count = 0;
    for (float value : values) {
        const float t = (value - low) / (high - low);
        count += t > 0.1f && t < 0.9f ? 1 : 0;
    }
    return count;
}

// The largest difference between two horizontal neighbours in the row starting at `start`.
float steepestStep(const std::vector<float>& values, size_t start)
{
    float steepest = 0.0f;
    for (size_t i = start; i + 1 < start + Size.x; ++i) {
        steepest = std::max(steepest, std::abs(values[i + 1] - values[i]));
    }
    return steepest;
}

std::vector<float> reds(const std::vector<uint32_t>& pixels)
{
    std::vector<float> values;
    for (uint32_t pixel : pixels) {
        values.push_back(unpack(pixel).r);
    }
    return values;
}

class AntiAliasingPassTest : public FrameTest {
protected:
    // An RGBA_8 image of `Size`: a bright square turned by 0.35 radians on a dark ground, each
    // pixel decided at its centre (hard edges, no intermediate values).
    rhi::RenderTarget tiltedSquare()
    {
        writeShader("TiltedSquare.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
void main()
{
    vec2 p = gl_FragCoord.xy / 32.0 - 0.5;
    vec2 q = mat2(cos(0.35), sin(0.35), -sin(0.35), cos(0.35)) * p;
    outColor = max(abs(q.x), abs(q.y)) < 0.25 ? vec4(0.9, 0.9, 0.9, 1.0) : vec4(0.05, 0.05, 0.05, 1.0);
}
#endif
)");
        return drawScreen("TiltedSquare.glsl");
    }
    // A vertical edge softened over three columns, as the temporal anti-aliasing leaves one: 0.3
    // left of column 14, then 0.35, 0.5 and 0.65, and 0.7 right of column 16.
    rhi::RenderTarget softEdge()
    {
        writeShader("SoftEdge.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
void main()
{
    int x = int(gl_FragCoord.x);
    float v = x < 14 ? 0.3 : (x == 14 ? 0.35 : (x == 15 ? 0.5 : (x == 16 ? 0.65 : 0.7)));
    outColor = vec4(v, v, v, 1.0);
}
#endif
)");
        return drawScreen("SoftEdge.glsl");
    }
    // An RGBA_8 image of `size` in which every channel of every pixel holds a value of its own
    // (a hash of the pixel and channel), edges in every direction and at every step.
    rhi::RenderTarget noise(glm::uvec2 size)
    {
        writeShader("Noise.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
void main()
{
    uvec4 h = uvec4(uvec2(gl_FragCoord.xy), 0u, 0u) * uvec4(73856093u, 19349663u, 0u, 0u);
    h = uvec4(h.x ^ h.y) ^ uvec4(0u, 0x5bd1e995u, 0x27d4eb2du, 0x165667b1u);
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12u)) * 0x297a2d39u;
    outColor = vec4((h ^ (h >> 15u)) & 0xFFu) / 255.0;
}
#endif
)");
        return drawScreen("Noise.glsl", size);
    }
    rhi::RenderTarget drawScreen(const char* shader, glm::uvec2 size = Size)
    {
        rhi::RenderTarget target = makeTarget(size);
        rhi::DrawCall call = plainDrawCall(shader, target);
        executor().executeDrawCall(call);
        return target;
    }
};

TEST_F(AntiAliasingPassTest, FxaaBlendsAcrossTheHardEdgesOfATiltedSquare)
{
    const rhi::RenderTarget input = tiltedSquare();
    const rhi::RenderTarget output = makeTarget(Size);
    post::FXAA::render(output, input, executor());
    const std::vector<float> before = reds(readPixels(input));
    const std::vector<float> after = reds(readPixels(output));
    ASSERT_EQ(after.size(), size_t(Size.x * Size.y));
    const float dark = before[0];
    const float bright = before[16 * 32 + 16];
    EXPECT_EQ(countBetween(before, dark, bright), 0) << "the input has hard edges only";
    EXPECT_GT(countBetween(after, dark, bright), 12) << "the edges get intermediate values";
    EXPECT_EQ(after[0], dark) << "flat areas stay as they are";
    EXPECT_EQ(after[16 * 32 + 16], bright);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AntiAliasingPassTest, SharpeningSteepensASoftEdgeWithoutRinging)
{
    const rhi::RenderTarget input = softEdge();
    const std::vector<float> original = reds(readPixels(input));
    const size_t row = 8 * Size.x;
    const float dark = original[row + 4];
    const float bright = original[row + 28];
    float lastStep = steepestStep(original, row);
    for (float strength : {0.0f, 0.6f, 2.0f}) {
        SCOPED_TRACE(strength);
        const rhi::RenderTarget output = makeTarget(Size);
        post::sharpening(output, input, executor(), strength);
        const std::vector<float> sharpened = reds(readPixels(output));
        if (strength == 0.0f) {
            EXPECT_EQ(sharpened, original) << "strength 0 leaves the image unchanged";
            continue;
        }
        const float step = steepestStep(sharpened, row);
        EXPECT_GT(step, lastStep) << "the edge gets steeper with the strength";
        EXPECT_LT(sharpened[row + 14], original[row + 14]) << "the edge's dark half darkens";
        EXPECT_GT(sharpened[row + 16], original[row + 16]) << "its bright half brightens";
        // A ringing filter darkens the dark side beside the edge below the dark level and
        // brightens the bright side above the bright level: a line along every silhouette.
        for (size_t column = 0; column < Size.x; ++column) {
            EXPECT_GE(sharpened[row + column], dark) << "column " << column << ": darker than the dark side";
            EXPECT_LE(sharpened[row + column], bright) << "column " << column << ": brighter than the bright side";
        }
        EXPECT_EQ(sharpened[row + 13], original[row + 13]) << "beside the edge the dark side stays as it is";
        EXPECT_EQ(sharpened[row + 17], original[row + 17]) << "and so does the bright side";
        EXPECT_EQ(sharpened[row + 4], original[row + 4]) << "away from the edge nothing changes";
        lastStep = step;
    }
    EXPECT_EQ(validationErrors(), "");
}

// The sharpening reads its texels through a nearest sampler at offsets of the pixel's position
// (the shader converts no position into integers) and, where the device lets fragment shaders
// exchange values within their quads, takes two of each pixel's neighbours from its quad: the same
// texels as five integer reads of the pixel and its clamped neighbours give, so the same image bit
// for bit, at the image's edges (odd sizes leave quads half outside) as inside.
TEST_F(AntiAliasingPassTest, SharpeningDrawsTheImageOfFiveIntegerReads)
{
    writeShader("SharpeningByIntegerReads.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;
layout(set = 0, binding = 0) uniform sampler2D Scene;
layout(std140, set = 0, binding = 1) uniform SharpeningParamsBlock { float strength; } SharpeningParams;
void main()
{
    ivec2 size = textureSize(Scene, 0);
    ivec2 pixel = min(ivec2(inUv * vec2(size)), size - 1);
    vec4 centre = texelFetch(Scene, pixel, 0);
    vec3 n = texelFetch(Scene, min(pixel + ivec2(0, 1), size - 1), 0).rgb;
    vec3 s = texelFetch(Scene, max(pixel - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(Scene, min(pixel + ivec2(1, 0), size - 1), 0).rgb;
    vec3 w = texelFetch(Scene, max(pixel - ivec2(1, 0), ivec2(0)), 0).rgb;
    vec3 mean = 0.25 * (n + s + e + w);
    vec3 detail = centre.rgb - mean;
    vec3 sharpened = centre.rgb + SharpeningParams.strength * detail;
    vec3 lowest = min(min(min(n, s), min(e, w)), centre.rgb);
    vec3 highest = max(max(max(n, s), max(e, w)), centre.rgb);
    sharpened = clamp(sharpened, lowest, highest);
    outColor = vec4(max(sharpened, vec3(0.0)), centre.a);
}
#endif
)");
    struct Case {
        glm::uvec2 size;
        float strength;
    };
    for (const Case& c : {Case{{32, 32}, 0.6f}, Case{{37, 23}, 0.6f}, Case{{37, 23}, 2.0f}, Case{{1, 1}, 0.6f},
                          Case{{2, 5}, 1.0f}, Case{{5, 2}, 1.0f}, Case{{1280, 720}, 0.6f}}) {
        SCOPED_TRACE(::testing::Message() << c.size.x << "x" << c.size.y << " at strength " << c.strength);
        const rhi::RenderTarget input = noise(c.size);
        const auto sharpened = [&](bool quadNeighbours, const char* shader) {
            const rhi::RenderTarget output = makeTarget(c.size);
            rhi::DrawCall call = post::detail::sharpeningCall(output, input, c.strength, quadNeighbours);
            if (shader != nullptr) {
                call.setShader(shader, {});
            }
            executor().executeDrawCall(call);
            return readPixels(output);
        };
        const std::vector<uint32_t> read = sharpened(false, "SharpeningByIntegerReads.glsl");
        if (c.size.x * c.size.y > 1) {
            EXPECT_NE(read, readPixels(input)) << "the image is sharpened";
        }
        EXPECT_EQ(sharpened(false, nullptr), read) << "five reads at offsets";
        if (executor().fragmentQuadOperationsSupported()) {
            EXPECT_EQ(sharpened(true, nullptr), read) << "neighbours from the quad";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AntiAliasingPassTest, TheJitterFollowsTheHaltonSequenceOverItsPeriod)
{
    struct Case {
        const char* name;
        bool accumulating;
        float upsample;
        unsigned long index;
        glm::vec2 jitter;
    };
    // Point k of the sequence: x from base 3, y from base 2, centred; k = index modulo period + 1.
    const glm::vec2 first{-1.0f / 6.0f, 0.0f};
    const glm::vec2 ninth{1.0f / 27.0f - 0.5f, 0.0625f};
    const Case cases[] = {
        {"first sample", false, 1.0f, 0, first},
        {"second sample", false, 1.0f, 1, {1.0f / 6.0f, -0.25f}},
        {"a period of 8", false, 1.0f, 8, first},
        {"upsampled by 2: a period of 32", false, 2.0f, 32, first},
        {"upsampled by 2: index 8 is new", false, 2.0f, 8, ninth},
        {"accumulating: a period of 16", true, 1.0f, 16, first},
        {"accumulating: index 8 is new", true, 1.0f, 8, ninth},
    };
    CVarRegistry registry;
    const post::TemporalAA taa(executor(), registry, m_renderTargets);
    for (const Case& c : cases) {
        const glm::vec2 jitter = taa.getJitter(c.accumulating, c.upsample, c.index);
        EXPECT_NEAR(jitter.x, c.jitter.x, 1e-5f) << c.name;
        EXPECT_NEAR(jitter.y, c.jitter.y, 1e-5f) << c.name;
    }
    registry.r_tempAaRadius.value = 2.0f;
    EXPECT_NEAR(taa.getJitter(false, 1.0f, 1).y, -0.5f, 1e-5f) << "the radius scales the pattern";
}

// A render instance over a quad turned about the view axis, black (unlit) on the white
// background, at a fixed exposure.
class TemporalAntiAliasingTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const glm::mat4 turned =
            glm::scale(glm::rotate(glm::mat4(1.0f), 0.35f, glm::vec3(0.0f, 0.0f, 1.0f)), glm::vec3(2.0f, 2.0f, 1.0f));
        scene = std::make_unique<QuadScene>(executor(), m_allocator, std::vector<QuadScene::Quad>{{turned}});
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        camera = std::make_unique<world::Camera>(frontCamera(Size));
        CameraParams manual;
        manual.setAutoexposure(false);
        manual.setExposure(0.5f);
        camera->updateFromParams(manual);
        context->registry.r_dithering.value = false;
    }
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    // Starts the next frame: the rendering mode's evaluation and the camera.
    void beginFrame()
    {
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        instance->setCamera(*camera, nullptr, 1.0f, 1.0f);
    }
    // Ends the frame as the renderer does: its work submitted and finished (the camera's uniform
    // buffer is host memory, written again by the next frame).
    void endFrame()
    {
        instance->setCurrentCameraAsLastCamera();
        mode->invalidateInternalState();
        finishGpuWork();
    }
    // The red channel of the high-dynamic-range scene after `frames` frames.
    std::vector<float> sceneAfter(int frames)
    {
        std::vector<float> values;
        for (int frame = 0; frame < frames; ++frame) {
            beginFrame();
            const RenderInstance::Result result = instance->startPipeline();
            instance->renderAndReturnLdrResult();
            if (frame == frames - 1) {
                for (const glm::vec4& colour : readColours(result[rhi::ColorAndDepthEnum::Color])) {
                    values.push_back(colour.r);
                }
            }
            endFrame();
        }
        return values;
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    std::unique_ptr<world::Camera> camera;
};

TEST_F(TemporalAntiAliasingTest, TheStillImageAveragesJitteredFramesIntoSoftEdges)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "r_tempAa on" : "r_tempAa off");
        context->registry.r_tempAa.value = on;
        mode->interrupt(RenderingMode::InterruptionRequest::SCENE_CHANGE);
        // Restarted, interrupted, then eight samples of the still image.
        const std::vector<float> scene = sceneAfter(10);
        ASSERT_EQ(scene.size(), size_t(Size.x * Size.y));
        EXPECT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);
        const float background = scene[0];
        const float quad = scene[16 * Size.x + 16];
        ASSERT_GT(background, 0.5f);
        EXPECT_NEAR(quad, 0.0f, 1e-3f) << "inside the quad";
        const int soft = countBetween(scene, quad, background);
        if (on) {
            EXPECT_GT(soft, 20) << "the edges are averaged over the jittered frames";
        } else {
            EXPECT_EQ(soft, 0) << "no jitter, hard edges";
        }
        EXPECT_NEAR(scene[Size.x - 1], background, 1e-3f * background) << "the background stays as it is";
    }
    EXPECT_EQ(validationErrors(), "");
}

// A view that moved shaded at half the resolution has its scene stretched over the view, which
// is the history of the next frame. Back at the full resolution with the camera at rest, that
// frame starts its history afresh: blended over the stretched scene it kept its blur (a point of
// light a blob) for as long as the view stayed interactive.
TEST_F(TemporalAntiAliasingTest, TheFirstFrameAtFullResolutionDoesNotResolveOverTheStretchedScene)
{
    const auto interactiveFrame = [&](float subsample) {
        mode->interrupt(RenderingMode::InterruptionRequest::MOVEMENT);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        instance->setCamera(*camera, nullptr, subsample, 1.0f);
        const RenderInstance::Result result = instance->startPipeline();
        instance->renderAndReturnLdrResult();
        std::vector<float> values;
        for (const glm::vec4& colour : readColours(result[rhi::ColorAndDepthEnum::Color])) {
            values.push_back(colour.r);
        }
        endFrame();
        return values;
    };
    mode->interrupt(RenderingMode::InterruptionRequest::SCENE_CHANGE);
    std::vector<float> scene;
    for (int frame = 0; frame < 3; ++frame) {
        scene = interactiveFrame(0.5f);
    }
    ASSERT_EQ(scene.size(), size_t(Size.x * Size.y));
    const float background = scene[0];
    const float quad = scene[16 * Size.x + 16];
    ASSERT_GT(background, 0.5f);
    const int stretched = countBetween(scene, quad, background);
    ASSERT_GT(stretched, 20) << "the half-resolution scene stretched over the view";
    for (int frame = 0; frame < 2; ++frame) {
        scene = interactiveFrame(1.0f);
        ASSERT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::INTERRUPTED);
        EXPECT_LT(countBetween(scene, quad, background), stretched / 4) << "full-resolution frame " << frame;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TemporalAntiAliasingTest, TheFinalImageIsSharpenedOnlyWhileTheViewIsInteractive)
{
    // Whether the final image is the pooled "AfterSharpening" target, with r_sharpening at `strength`.
    const auto sharpened = [&](float strength) {
        context->registry.r_sharpening.value = strength;
        const rhi::RenderTarget image = instance->renderAndReturnLdrResult();
        EXPECT_EQ(image.getTargetTextureResolution(), Size);
        for (const auto& [name, target] : m_renderTargets->getRenderTargets({"AfterSharpening"})) {
            if (target.getTexture() == image.getTexture()) {
                return true;
            }
        }
        return false;
    };
    using State = RenderingMode::FrameAccumulationState;
    mode->interrupt(RenderingMode::InterruptionRequest::SCENE_CHANGE);
    struct Case {
        State state;
        bool sharpened;
    };
    // Restarted, interrupted (the view moving), then refining the still image.
    for (const Case& c :
         {Case{State::RESTARTED, true}, Case{State::INTERRUPTED, true}, Case{State::CONVERGING, false}}) {
        beginFrame();
        instance->startPipeline();
        ASSERT_EQ(mode->getFrameAccumulationState(), c.state);
        EXPECT_FALSE(sharpened(0.0f)) << "r_sharpening 0, state " << int(c.state);
        EXPECT_EQ(sharpened(0.6f), c.sharpened) << "state " << int(c.state);
        endFrame();
    }
    context->registry.vr_hmd.value = true;
    mode->interrupt(RenderingMode::InterruptionRequest::MOVEMENT);
    beginFrame();
    instance->startPipeline();
    EXPECT_FALSE(sharpened(0.6f)) << "not with a head-mounted display";
    endFrame();
    context->registry.vr_hmd.value = false;
    EXPECT_EQ(validationErrors(), "");
}

} // namespace antialiasingtest
} // namespace vistrel::renderer::rl::testing
