// The post passes of a view on this machine's device, pixels read back with the validation layer
// on: ambient occlusion darkens the sky's light in the corner of a floor and a wall (whatever its
// filtering) and, less, on ground that a wall hides part of the sky from; the capture's occlusion,
// read from its copy of the depth in blocks, is the one read from the depth texture on a view of
// odd size; outlines draw dark lines along a depth edge only while r_outlines is on; depth of
// field blurs the edges of a plane far behind the focus and keeps those of the focused plane sharp;
// the focal plane's marking shows for a second after the focus changed and holds back the still
// image meanwhile; motion blur smears an edge along its velocity, a subsampled frame as the same
// motion at full resolution, and the final image of a still camera is not blurred; the debug
// overlay depth-tests against the scene where the image shows it at every shading factor; the
// sharpened image of a moving view shows no line along a box's silhouette against the sky and
// the ground.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/outlines/Outlines.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/post/Dof.h"
#include "rl/post/DofIndicator.h"
#include "rl/post/MotionBlurPost.h"
#include "rl/post/PostPassTargets.h"
#include "rl/post/SSAO.h"
#include "rl/targets/GBuffer.h"

#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include "cvars/CVarRegistry.h"

#include "TestEnvironment.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace vistrel::renderer::rl::testing {
namespace postpassestest {

constexpr glm::uvec2 Size{128, 72};

// Pixels of a row whose value lies strictly between the two levels, by a margin of a tenth.
int countBetween(const std::vector<float>& row, float low, float high)
{
    int count = 0;
    for (float value : row) {
        const float t = (value - low) / (high - low);
        count += t > 0.1f && t < 0.9f ? 1 : 0;
    }
    return count;
}

glm::mat4 placed(glm::vec3 position, glm::vec2 size)
{
    return glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(size, 1.0f));
}

class PostPassTest : public SkyLitQuadsTest {
protected:
    void start(std::vector<QuadScene::Quad> quads) { startSkyLit(std::move(quads), Size, 0.5f); }
    glm::uvec2 startTurnedWallOverTheFloor();

    // One frame, shaded at `subsample` of the view's resolution; `moving` keeps the view interactive.
    RenderInstance::Result frame(bool moving = false, float subsample = 1.0f)
    {
        if (moving) {
            mode->interrupt(RenderingMode::InterruptionRequest::MOVEMENT);
        }
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        instance->setCamera(*camera, nullptr, subsample, 1.0f);
        return instance->startPipeline();
    }
    void endFrame()
    {
        instance->setCurrentCameraAsLastCamera();
        mode->invalidateInternalState();
        finishGpuWork();
    }
    // The red channel of a target's row.
    std::vector<float> row(const rhi::RenderTarget& target, uint32_t y)
    {
        const std::vector<glm::vec4> colours = readColours(target);
        std::vector<float> values;
        for (uint32_t x = 0; x < Size.x; ++x) {
            values.push_back(colours[y * Size.x + x].r);
        }
        return values;
    }
    std::vector<float> reds(const std::vector<glm::vec4>& colours)
    {
        std::vector<float> values;
        for (const glm::vec4& colour : colours) {
            values.push_back(colour.r);
        }
        return values;
    }
    // The light buffer's red channel down the middle column after three frames of a moving view;
    // with `halfWidth`, each row's mean over that many columns either side of the middle, over as
    // many frames as the occlusion's turns take to go round (eight).
    std::vector<float> skyLightColumn(uint32_t halfWidth = 0)
    {
        std::vector<float> values(Size.y, 0.0f);
        const int frames = halfWidth > 0 ? 8 : 3;
        for (int i = 0; i < frames; ++i) {
            frame(true);
            if (i == frames - 1 || halfWidth > 0) {
                const std::vector<glm::vec4> light = readColours(instance->getLightBuffer());
                for (uint32_t y = 0; y < Size.y; ++y) {
                    float sum = 0.0f;
                    for (uint32_t x = Size.x / 2 - halfWidth; x <= Size.x / 2 + halfWidth; ++x) {
                        sum += light[y * Size.x + x].r;
                    }
                    const float mean = sum / float(2 * halfWidth + 1);
                    values[y] = halfWidth > 0 ? values[y] + mean / float(frames) : mean;
                }
            }
            instance->renderAndReturnLdrResult();
            endFrame();
        }
        return values;
    }
    // The same without ambient occlusion: the detail level that turns global illumination off
    // (with a headset); the detail level is the default again afterwards.
    std::vector<float> unoccludedSkyLightColumn(uint32_t halfWidth = 0)
    {
        CVarRegistry& registry = context->registry;
        registry.vr_hmd.value = true;
        registry.sys_spec.value = 0;
        std::vector<float> values = skyLightColumn(halfWidth);
        registry.vr_hmd.value = false;
        registry.sys_spec.value = 2;
        return values;
    }
    bool isPooled(const rhi::RenderTarget& image, const std::string& name)
    {
        for (const auto& [targetName, target] : m_renderTargets->getRenderTargets({name})) {
            if (target.getTexture() == image.getTexture()) {
                return true;
            }
        }
        return false;
    }
};

// A wall one metre behind the origin and a floor 0.6 below the eye meeting it.
std::vector<QuadScene::Quad> corner()
{
    const glm::mat4 wall = placed({0.0f, 0.0f, -1.0f}, {8.0f, 6.0f});
    const glm::mat4 floor = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.6f, 1.0f))
                            * glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f))
                            * glm::scale(glm::mat4(1.0f), glm::vec3(8.0f, 4.0f, 1.0f));
    return {{wall}, {floor}};
}

// A wall turned away to the right over the floor of the corner, on a view of 125 x 71 pixels
// (no side a multiple of four, nor its half a whole number): the depth changes along the rows as
// well as down the columns. Answers the view's size.
glm::uvec2 PostPassTest::startTurnedWallOverTheFloor()
{
    const glm::mat4 wall = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -1.5f))
                           * glm::rotate(glm::mat4(1.0f), 0.6f, glm::vec3(0.0f, 1.0f, 0.0f))
                           * glm::scale(glm::mat4(1.0f), glm::vec3(8.0f, 6.0f, 1.0f));
    const glm::uvec2 size{125, 71};
    startSkyLit({{wall}, {corner()[1]}}, size, 0.5f);
    return size;
}

// A frame's scene stays as it was, the next frame's history, while that frame is drawn: the
// scene buffer's last target is handed to no other pass meanwhile. The camera moves every frame.
TEST_F(PostPassTest, TheLastScenesStaysWhileTheNextFrameIsDrawn)
{
    start({{placed({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f}), glm::vec3(0.0f)}});
    const SceneBuffer& buffer = instance->getSceneBuffer();
    std::vector<glm::vec4> previous;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        camera->setupViewMatrix(glm::vec3(0.2f * float(i), 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                                glm::vec3(0.0f, 1.0f, 0.0f));
        frame(true);
        const std::vector<glm::vec4> scene = readColours(buffer[SceneBufferTarget::CURRENT]);
        if (!previous.empty()) {
            EXPECT_NE(buffer[SceneBufferTarget::LAST].getTexture(), buffer[SceneBufferTarget::CURRENT].getTexture());
            EXPECT_TRUE(readColours(buffer[SceneBufferTarget::LAST]) == previous) << "the history is the last scene";
            EXPECT_FALSE(scene == previous) << "the camera moved";
        }
        instance->renderAndReturnLdrResult();
        endFrame();
        previous = scene;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(PostPassTest, AmbientOcclusionDarkensTheSkyLightInACornerWhateverItsFiltering)
{
    start(corner());
    CVarRegistry& registry = context->registry;
    const std::vector<float> without = unoccludedSkyLightColumn();
    ASSERT_GT(without[Size.y / 2], 0.05f) << "the sky lights the wall";
    struct Case {
        int filterMode;
        int qualityMode; // r_forceQualityMode: 2 is a high-quality capture, at full resolution
    };
    for (const Case& c : {Case{0, -1}, Case{1, -1}, Case{2, -1}, Case{2, 2}}) {
        SCOPED_TRACE(::testing::Message() << "filter " << c.filterMode << ", quality " << c.qualityMode);
        registry.r_ssaoFilterMode.value = c.filterMode;
        registry.r_forceQualityMode.value = c.qualityMode;
        const std::vector<float> with = skyLightColumn();
        EXPECT_EQ(m_renderTargets->getRenderTargets({"SsaoMainPassResultFullRes"}).empty(), c.qualityMode != 2);
        float darkest = 1.0f;
        for (uint32_t y = 0; y < Size.y; ++y) {
            darkest = std::min(darkest, with[y] / without[y]);
        }
        EXPECT_LT(darkest, 0.85f) << "the corner is darker";
        // The light buffer's rows run up from the bottom.
        EXPECT_GT(with[Size.y - 3] / without[Size.y - 3], 0.95f) << "high on the wall nothing changes";
        // The floor near the camera, two metres from a wall over three metres high, has that wall
        // over part of its sky, but less of it than the corner.
        EXPECT_GT(with[2] / without[2], darkest + 0.1f);
    }
    registry.r_forceQualityMode.value = -1;
    EXPECT_EQ(validationErrors(), "");
}

// The capture's occlusion looks the depth up in its copy in blocks of 4 x 4 texels: on a view
// whose sides are no multiple of four, so that the last blocks of a row and of a column are
// partial, it is the occlusion that the same pass gives reading the depth texture itself.
TEST_F(PostPassTest, TheCapturesOcclusionFromTheDepthBlocksIsThatFromTheDepthTexture)
{
    const glm::uvec2 size = startTurnedWallOverTheFloor();
    CVarRegistry& registry = context->registry;
    registry.r_forceQualityMode.value = 2;
    mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
    post::SSAO ssao(executor(), registry, m_renderTargets, m_allocator, *mode);
    ASSERT_TRUE(ssao.useFullRes());
    instance->setCamera(*camera, nullptr, 1.0f, 1.0f);
    const GBuffer gBuffer = instance->fillGBuffer();
    const rhi::RenderTarget fromBlocks = ssao.draw(gBuffer, instance->getCameraBuffer(), *camera, false, false);

    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::R_8;
    const rhi::RenderTarget fromTexture = m_renderTargets->get(rhi::RenderTargetParameters(
        "OcclusionFromTheDepthTexture", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
    rhi::shader::UberParams variant = ssao.mainPassVariant(false);
    variant.setEmptyMacro("DEPTH_BLOCKS", false);
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/ssao.glsl", variant);
    call.setRenderTargets(post::attachWithLoad(fromTexture, rhi::AttachmentLoadOp::CLEAR));
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("NormalTex", gBuffer[GBufferTarget::NORMAL], lighting::nearestClampSampler());
    call.uniformSampler("DepthTex", gBuffer[GBufferTarget::DEPTH], lighting::nearestClampSampler());
    call.attachResource(
        "SsaoParams", rhi::DataBlock<64>::fromValue(post::SSAO::MakeParams(*camera, mode->currentFrameSampleIndex())));
    call.uniformBuffer("CameraDataUbo", instance->getCameraBuffer().buffer);
    executor().executeDrawCall(call);

    const std::vector<float> expected = reds(readColours(fromTexture)), actual = reds(readColours(fromBlocks));
    ASSERT_EQ(actual.size(), size_t(size.x) * size.y);
    ASSERT_EQ(expected.size(), actual.size());
    EXPECT_LT(*std::min_element(actual.begin(), actual.end()), 0.85f) << "the corner is occluded";
    int differing = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        differing += std::abs(actual[i] - expected[i]) > 0.5f / 255.0f ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    registry.r_forceQualityMode.value = -1;
    EXPECT_EQ(validationErrors(), "");
}

// The interactive occlusion's upsample finds what is the same for its four source texels once a
// pixel and takes their depth weights as powers of two: it draws what the form with an
// exponential and a division for each of them draws (the reference in the tests' shaders
// folder), within a step of its 8 bits, over a wall turned away above a floor (depth edges along
// the rows and down the columns) at a size whose half is not a whole number of pixels.
TEST_F(PostPassTest, TheOcclusionsUpsampleDrawsWhatItsFormWithAnExponentialATexelDraws)
{
    const glm::uvec2 size = startTurnedWallOverTheFloor();
    CVarRegistry& registry = context->registry;
    registry.r_ssaoFilterMode.value = 0;
    post::SSAO ssao(executor(), registry, m_renderTargets, m_allocator, *mode);
    ASSERT_FALSE(ssao.useFullRes());
    instance->setCamera(*camera, nullptr, 1.0f, 1.0f);
    const GBuffer gBuffer = instance->fillGBuffer();
    const std::vector<float> actual =
        reds(readColours(ssao.draw(gBuffer, instance->getCameraBuffer(), *camera, false, false)));

    const char* reference = "OcclusionUpsampleFourExponentials.glsl";
    std::ifstream file(vistrel::testing::testSourceDir() / "shaders" / reference);
    ASSERT_TRUE(file.good()) << reference;
    std::stringstream text;
    text << file.rdbuf();
    writeShader(reference, text.str());
    rhi::RenderTarget source;
    for (const auto& [name, target] : m_renderTargets->getRenderTargets({"SsaoMainPassResult"})) {
        source = target;
    }
    ASSERT_TRUE(source.isTexture());
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::R_8;
    const rhi::RenderTarget output = m_renderTargets->get(rhi::RenderTargetParameters(
        "OcclusionUpsampleReference", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
    rhi::DrawCall call;
    call.setShader(reference, rhi::shader::UberParams());
    call.setRenderTargets(post::attachWithLoad(output, rhi::AttachmentLoadOp::CLEAR));
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("source", source, lighting::nearestClampSampler());
    call.uniformSampler("DepthTex", gBuffer[GBufferTarget::DEPTH], lighting::nearestClampSampler());
    call.uniformBuffer("CameraDataUbo", instance->getCameraBuffer().buffer);
    executor().executeDrawCall(call);
    const std::vector<float> expected = reds(readColours(output));

    ASSERT_EQ(actual.size(), size_t(size.x) * size.y);
    ASSERT_EQ(expected.size(), actual.size());
    EXPECT_LT(*std::min_element(actual.begin(), actual.end()), 0.85f) << "the corner is occluded";
    int beyondAStep = 0;
    int differing = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        beyondAStep += std::abs(actual[i] - expected[i]) > 1.5f / 255.0f ? 1 : 0;
        differing += actual[i] != expected[i] ? 1 : 0;
    }
    EXPECT_EQ(beyondAStep, 0);
    EXPECT_LT(differing, int(actual.size() / 100)) << "a step only where the rounding falls apart";
    registry.r_ssaoFilterMode.value = 2;
    EXPECT_EQ(validationErrors(), "");
}

// The occlusion's main pass compiles the same code in every quality state but the capture's, which
// computes at full resolution: one pipeline for the others.
TEST_F(PostPassTest, OnlyTheCaptureQualityMakesAnotherAmbientOcclusionVariant)
{
    start(corner());
    CVarRegistry& registry = context->registry;
    const post::SSAO ssao(executor(), registry, m_renderTargets, m_allocator, *mode);
    std::vector<rhi::shader::UberParams> variants;
    for (int quality : {0, 1, 2}) {
        registry.r_forceQualityMode.value = quality;
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        variants.push_back(ssao.mainPassVariant(false));
        EXPECT_NE(variants.back(), ssao.mainPassVariant(true)) << "the path-traced variant";
    }
    registry.r_forceQualityMode.value = -1;
    EXPECT_EQ(variants[1], variants[0]);
    EXPECT_NE(variants[2], variants[0]);
    EXPECT_EQ(validationErrors(), "");
}

// Ground 1.5 below the eye and a wall six metres high across it ten metres ahead: the ground in
// the wall's lee has the wall over much of its sky, well beyond the contact occlusion's reach (1.5
// metres from the wall the wall hides 38 % of the sky light of an even sky, 6.7 metres from it
// 13 %), and the wall's upper part, which sees only ground below its horizon, keeps its sky light.
TEST_F(PostPassTest, TheGroundBesideAWallGetsLessSkyThanOpenGround)
{
    const glm::mat4 wall = placed({0.0f, 1.5f, -8.0f}, {40.0f, 6.0f});
    const glm::mat4 ground = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -1.5f, 0.0f))
                             * glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f))
                             * glm::scale(glm::mat4(1.0f), glm::vec3(40.0f, 16.0f, 1.0f));
    start({{wall}, {ground}});
    const std::vector<float> without = unoccludedSkyLightColumn();
    const std::vector<float> with = skyLightColumn();
    // The row (counted up from the bottom) of a height over the eye at a distance ahead of it, in
    // a view of 90 degrees across.
    const auto rowAt = [](float height, float distance) {
        const float ndc = height / distance / (float(Size.y) / float(Size.x));
        return uint32_t(std::lround((1.0f + ndc) * 0.5f * float(Size.y) - 0.5f));
    };
    const uint32_t lee = rowAt(-1.5f, 8.5f), open = rowAt(-1.5f, 3.3f), highOnTheWall = rowAt(3.5f, 10.0f);
    ASSERT_GT(without[lee], 0.05f) << "the sky lights the ground";
    const float leeShare = with[lee] / without[lee], openShare = with[open] / without[open];
    EXPECT_LT(leeShare, 0.75f) << "1.5 metres from the wall";
    EXPECT_GT(leeShare, 0.45f) << "1.5 metres from the wall";
    EXPECT_GT(openShare, 0.85f) << "6.7 metres from the wall";
    EXPECT_GT(openShare, leeShare + 0.15f);
    EXPECT_GT(with[highOnTheWall] / without[highOnTheWall], 0.95f) << "five metres up the wall";
    EXPECT_EQ(validationErrors(), "");
}

// The share of an even sky that ground `d` metres from a long wall `h` high sees: the wall hides
// (1 - d / sqrt(d^2 + h^2)) / 2 of the cosine-weighted hemisphere.
float openSkyBesideAWall(float d, float h)
{
    return 1.0f - 0.5f * (1.0f - d / std::sqrt(d * d + h * h));
}

// The same wall six metres high and 40 wide over the ground, seen along the ground from 1.5 metres
// up and from eight metres up looking down on it: at every distance from the wall the ground keeps
// the share of the sky that the wall leaves open, within a tenth (each row's mean over 33 columns
// and the eight frames its estimate takes to turn round; the estimate takes the highest of a few
// points along each line for the horizon, which at the wall's foot may fall short of its top),
// however the eye sees it: a house's shaded ground seen from a person's height or from above.
TEST_F(PostPassTest, TheGroundBesideAWallKeepsTheShareOfTheSkyTheWallLeavesOpen)
{
    const glm::mat4 wall = placed({0.0f, 1.5f, -8.0f}, {40.0f, 6.0f});
    const glm::mat4 ground = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -1.5f, 0.0f))
                             * glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f))
                             * glm::scale(glm::mat4(1.0f), glm::vec3(40.0f, 16.0f, 1.0f));
    struct View {
        const char* what;
        glm::vec3 eye;
        glm::vec3 direction;
    };
    const View views[] = {{"along the ground", {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f}},
                          {"from above", {0.0f, 6.5f, 4.0f}, glm::normalize(glm::vec3(0.0f, -0.7f, -1.0f))}};
    const float distances[] = {1.0f, 2.0f, 3.0f, 4.5f, 6.5f};
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        // A view of its own, without the last one's occlusion in its history.
        instance.reset();
        start({{wall}, {ground}});
        camera->setupViewMatrix(view.eye, view.direction, glm::vec3(0.0f, 1.0f, 0.0f));
        const std::vector<float> without = unoccludedSkyLightColumn(16);
        const std::vector<float> with = skyLightColumn(16);
        const glm::mat4 viewProjection = camera->getUnjitteredViewProjectionMat4();
        for (const float d : distances) {
            SCOPED_TRACE(d);
            const glm::vec4 clip = viewProjection * glm::vec4(0.0f, -1.5f, -8.0f + d, 1.0f);
            const float ndc = clip.y / clip.w;
            const int y = int(std::lround((1.0f + ndc) * 0.5f * float(Size.y) - 0.5f));
            ASSERT_GE(y, 0);
            ASSERT_LT(y, int(Size.y));
            ASSERT_GT(without[y], 0.05f) << "the sky lights the ground";
            EXPECT_NEAR(with[y] / without[y], openSkyBesideAWall(d, 6.0f), 0.1f) << "row " << y;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(PostPassTest, AmbientOcclusionBlocksFollowTheFrame)
{
    const world::Camera front = frontCamera(Size);
    const post::SSAO::Params first = post::SSAO::MakeParams(front, 1);
    EXPECT_NEAR(first.rotation.x, 0.5f, 1e-6f);
    EXPECT_NEAR(first.rotation.y, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(first.fovFactor, 2.0f, 1e-5f) << "2 tan(45 degrees)";
    EXPECT_EQ(post::SSAO::HistoryScale(front, front, {64, 36}), glm::vec2(1.0f));
}

TEST_F(PostPassTest, OutlineWidthAndDiameterFollowThicknessAndResolution)
{
    struct Case {
        float thickness;
        float height;
        float width;
        int diameter;
    };
    for (const Case& c : {Case{0.2f, 720.0f, 0.532f, 2}, Case{1.0f, 1080.0f, 3.75f, 4}, Case{0.5f, 480.0f, 1.016f, 2},
                          Case{0.1f, 720.0f, 0.286f, 2}}) {
        const float width = outlines::OutlineWidth(c.thickness, c.height);
        EXPECT_NEAR(width, c.width, 1e-4f) << c.thickness << " at " << c.height;
        EXPECT_EQ(outlines::OutlineDiameter(width), c.diameter) << c.thickness << " at " << c.height;
    }
}

TEST_F(PostPassTest, OutlinesDrawDarkLinesAlongADepthEdgeOnlyWhenOn)
{
    // A quad two metres ahead over a wall two metres behind it: depth edges at columns 32 and 96.
    start({{placed({0.0f, 0.0f, -2.0f}, {20.0f, 20.0f})}, {placed({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f})}});
    const auto middleRow = [&](float thickness) {
        context->registry.r_outlines.value = thickness;
        const RenderInstance::Result result = frame();
        std::vector<float> values = row(result[rhi::ColorAndDepthEnum::Color], Size.y / 2);
        instance->renderAndReturnLdrResult();
        endFrame();
        return values;
    };
    const std::vector<float> off = middleRow(0.0f);
    const std::vector<float> on = middleRow(1.0f);
    ASSERT_GT(off[64], 0.05f);
    const auto darkestNear = [](const std::vector<float>& values, int column) {
        return std::min(
            {values[column - 2], values[column - 1], values[column], values[column + 1], values[column + 2]});
    };
    for (int edge : {32, 96}) {
        SCOPED_TRACE(edge);
        EXPECT_LT(darkestNear(on, edge), 0.3f * off[64]) << "a line along the edge";
        EXPECT_GT(darkestNear(off, edge), 0.6f * std::min(off[64], off[10])) << "no line while off";
    }
    EXPECT_NEAR(on[64], off[64], 1e-3f) << "inside the quad nothing changes";
    EXPECT_NEAR(on[10], off[10], 1e-3f) << "nor on the wall";
    EXPECT_EQ(validationErrors(), "");
}

// Black quads in front of the white sky: one at the focal distance of two metres (columns 13 to
// 51), one eight metres away (columns 77 to 115).
class DepthOfFieldTest : public PostPassTest {
protected:
    void SetUp() override
    {
        PostPassTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        QuadScene::Quad focused{placed({-1.0f, 0.0f, 0.0f}, {1.2f, 1.0f}), glm::vec3(0.0f)};
        QuadScene::Quad far{placed({4.0f, 0.0f, -6.0f}, {4.8f, 4.0f}), glm::vec3(0.0f)};
        start({focused, far});
        params.setDepthOfFieldAutofocus(false);
        params.setDepthOfFieldFocusDist(2.0f);
        context->registry.r_dofMaxScreenFraction.value = 0.1f;
    }
};

TEST_F(DepthOfFieldTest, ThePlaneOutOfFocusIsBlurredAndTheFocusedOneIsNot)
{
    struct Case {
        const char* name;
        float amount;
        int sysSpec;
        bool moving;
    };
    for (const Case& c : {Case{"off", 0.0f, 2, false}, Case{"still", 1.0f, 2, false}, Case{"no median", 1.0f, 0, false},
                          Case{"interactive, stabilised", 1.0f, 2, true}}) {
        SCOPED_TRACE(c.name);
        params.setDepthOfFieldAmount(c.amount);
        camera->updateFromParams(params);
        context->registry.sys_spec.value = c.sysSpec;
        std::vector<float> middle;
        for (int i = 0; i < 3; ++i) {
            const RenderInstance::Result result = frame(c.moving);
            if (i == 2) {
                middle = row(result[rhi::ColorAndDepthEnum::Color], Size.y / 2);
            }
            instance->renderAndReturnLdrResult();
            endFrame();
        }
        const float white = middle[64];
        ASSERT_GT(white, 0.1f);

        const std::vector<float> nearHalf(middle.begin(), middle.begin() + 64);
        const std::vector<float> farHalf(middle.begin() + 64, middle.end());
        EXPECT_LE(countBetween(nearHalf, 0.0f, white), 2) << "the focused plane keeps its edges";
        if (c.amount > 0.0f) {
            EXPECT_GE(countBetween(farHalf, 0.0f, white), 6) << "the far plane's edges are soft";
        } else {
            EXPECT_LE(countBetween(farHalf, 0.0f, white), 2) << "no depth of field";
        }
        EXPECT_EQ(instance->getDof().getHistory().isValid(), c.moving && c.amount > 0.0f)
            << "the stabilisation keeps its history while interactive";
    }
    context->registry.sys_spec.value = 2;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DepthOfFieldTest, TheLensFollowsTheCameraSettings)
{
    params.setDepthOfFieldAmount(1.0f);
    camera->updateFromParams(params);
    frame();
    instance->renderAndReturnLdrResult();
    endFrame();
    const post::Dof& dof = instance->getDof();
    // 90 degrees and amount 1: sensor 0.5, focal length 0.5, aperture 0.5 / 2.8.
    const glm::vec4 focal = dof.getFocalParameters(glm::vec2(1920.0f, 1080.0f));
    EXPECT_NEAR(focal.x, -2.0f, 1e-6f);
    EXPECT_NEAR(focal.y, 0.5f / 2.8f * 0.5f * 960.0f / 0.5f, 1e-2f);
    EXPECT_NEAR(focal.z, 0.5f, 1e-6f);
    EXPECT_NEAR(focal.w, 0.5f * 0.1f * Size.x, 1e-4f) << "half the largest radius of the last frame";
    const post::Dof::Params block = dof.makeParams(glm::vec2(Size), 0, false);
    for (int k = 0; k < 4; ++k) {
        const float angle = float(k) * 1.5707964f;
        EXPECT_NEAR(block.rotations[k][0].x, std::cos(angle), 1e-5f) << k;
        EXPECT_NEAR(block.rotations[k][0].y, std::sin(angle), 1e-5f) << k;
    }
    EXPECT_EQ(block.rotations[4][0], glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(block.rotations[5][1], glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(post::Dof::MaximumRadius(0.01f, 1920.0f).second, 2);
    EXPECT_NEAR(post::Dof::MaximumRadius(0.01f, 1920.0f).first, 19.2f, 1e-4f);
    EXPECT_EQ(post::Dof::MaximumRadius(0.5f, 3840.0f).second, 120);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DepthOfFieldTest, TheFocalPlaneIsMarkedForASecondAfterTheFocusChanged)
{
    // The left quad lies at the focal distance, the right one far behind it.
    params.setDepthOfFieldAmount(1.0f);
    camera->updateFromParams(params);
    const RenderInstance::Result result = frame();
    const rhi::RenderTarget depth = result[rhi::ColorAndDepthEnum::Depth];
    double now = 100.0;
    post::DofIndicator indicator(executor(), *mode, [&] { return now; });
    const rhi::RenderTarget target = makeTarget(Size);
    // The red channel of the target's middle row after drawing the marking over black.
    const auto marking = [&] {
        executor().clearRenderTargets(target);
        indicator.render(target, *camera, instance->getCameraBuffer().buffer, depth);
        std::vector<float> values;
        const std::vector<uint32_t> pixels = readPixels(target);
        for (uint32_t x = 0; x < Size.x; ++x) {
            values.push_back(float(pixels[Size.y / 2 * Size.x + x] & 0xFFu));
        }
        return values;
    };
    EXPECT_FALSE(indicator.isVisible()) << "no focus change yet";
    indicator.notifyFocusChanged();
    EXPECT_FALSE(indicator.isVisible()) << "depth of field off";
    EXPECT_EQ(marking()[30], 0.0f);
    indicator.notifyAmountChanged(1.0f);
    EXPECT_TRUE(indicator.isVisible());
    const std::vector<float> shown = marking();
    EXPECT_GT(shown[30], 60.0f) << "the focused plane is tinted";
    EXPECT_EQ(shown[96], 0.0f) << "the far plane is not";
    EXPECT_EQ(shown[64], 0.0f) << "nor the sky";
    // While it shows the still image does not converge; a second later it does.
    for (int i = 0; i < 4; ++i) {
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        mode->invalidateInternalState();
    }
    EXPECT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::INTERRUPTED);
    now += 1.0;
    EXPECT_FALSE(indicator.isVisible()) << "exactly one second later";
    EXPECT_EQ(marking()[30], 0.0f);
    for (int i = 0; i < 4; ++i) {
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        mode->invalidateInternalState();
    }
    EXPECT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::CONVERGING);
    endFrame();
    EXPECT_EQ(validationErrors(), "");
}

// A vertical edge (black left of column 64, white right), all at one depth, moving right by
// `velocity` (texture coordinates per frame).
class MotionBlurTest : public PostPassTest {
protected:
    // The scenes' size: the view's unless a case starts a view of its own size.
    glm::uvec2 m_size = Size;

    struct EdgeScene {
        rhi::RenderTarget colour;
        rhi::RenderTarget velocity;
        rhi::RenderTarget depth;
    };

    EdgeScene movingEdge(float velocity)
    {
        writeShader("MotionEdge.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
void main()
{
    outColor = gl_FragCoord.x < 64.0 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(1.0);
}
#endif
)");
        writeShader("MotionFill.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(std140, set = 0, binding = 0) uniform FillBlock { vec4 value; } Fill;
void main()
{
    outColor = Fill.value;
}
#endif
)");
        EdgeScene scene{makeTarget(m_size), makeTarget(m_size, rhi::TextureFormat::RGBA_16F),
                        makeTarget(m_size, rhi::TextureFormat::RGBA_16F)};
        draw("MotionEdge.glsl", scene.colour, glm::vec4(0.0f));
        draw("MotionFill.glsl", scene.velocity, glm::vec4(velocity, 0.0f, 0.0f, 0.0f));
        draw("MotionFill.glsl", scene.depth, glm::vec4(0.5f));
        return scene;
    }
    // A full-screen draw of `shader` into `target`, its block "Fill" holding `value`.
    void draw(const char* shader, const rhi::RenderTarget& target, glm::vec4 value)
    {
        rhi::DrawCall call = plainDrawCall(shader, target);
        call.attachResource("Fill", rhi::DataBlock<64>::fromValue(value), rhi::BindingFlagBits::OPTIONAL);
        executor().executeDrawCall(call);
    }
    // Stripes (red and green every 3 columns, blue every 7) moving right by `velocity`, over sky
    // left of column 58 and a surface right of it; placeSky sets the sky's depth.
    EdgeScene stripesOverSkyAndSurface(float velocity)
    {
        writeShader("MotionStripes.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
void main()
{
    float stripe = mod(floor(gl_FragCoord.x / 3.0), 2.0);
    outColor = vec4(stripe, 0.5 * stripe + 0.25, fract(gl_FragCoord.x / 7.0), 1.0);
}
#endif
)");
        writeShader("MotionSkyAndSurface.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(std140, set = 0, binding = 0) uniform FillBlock { vec4 value; } Fill;
void main()
{
    outColor = vec4(gl_FragCoord.x < 58.0 ? Fill.value.x : 0.5);
}
#endif
)");
        EdgeScene scene = movingEdge(velocity);
        draw("MotionStripes.glsl", scene.colour, glm::vec4(0.0f));
        placeSky(scene, 0.0f);
        return scene;
    }
    void placeSky(const EdgeScene& scene, float skyDepth)
    {
        draw("MotionSkyAndSurface.glsl", scene.depth, glm::vec4(skyDepth));
    }
    // The tile rows and the filter over the cases below, each beside what the reference shaders
    // draw from the same inputs (see TileRowsAndFilterDrawWhatTheirReferencesDrawBitForBit).
    void expectTheReferencesTexels()
    {
        CVarRegistry& registry = context->registry;
        // A radius of a tenth of the width (12.8 or 12 pixels): one dilation, whose result
        // ("VelocityTex1") the filter reads.
        registry.r_motionBlurScreenFraction.value = 0.1f;
        world::Camera current = frontCamera(m_size);
        world::CameraUbo::CameraBuffer buffer =
            world::CameraUbo::makeCameraBuffer(current, m_allocator, "MotionBlurTest");
        world::Camera moved = current;
        moved.setupViewMatrix(glm::vec3(0.5f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        post::MotionBlurPost blur(executor(), registry, m_renderTargets, *scene);
        for (const char* reference : {"MotionBlurFilterOneLoop.glsl", "MotionBlurTileRowsTexelByTexel.glsl"}) {
            std::ifstream file(vistrel::testing::testSourceDir() / "shaders" / reference);
            ASSERT_TRUE(file.good()) << reference;
            std::stringstream text;
            text << file.rdbuf();
            writeShader(reference, text.str());
        }
        // Velocities: Fill.xy, slow (a tenth of the radius) in the small square with Fill.z and on a
        // sparse lattice of texels with Fill.w, half as fast again on another (the longest of the
        // rows where they are sampled); depths: surfaces on the first lattice over a sky of Fill.x,
        // each texel deciding a search of the tile rows somewhere in its block of 2 x 2.
        writeShader("MotionVelocityField.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(std140, set = 0, binding = 0) uniform FillBlock { vec4 value; } Fill;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    bool square = all(greaterThanEqual(p, ivec2(41, 30))) && all(lessThan(p, ivec2(47, 36)));
    bool lattice = (p.x * 7 + p.y * 13) % 41 == 0;
    bool slow = (square && Fill.value.z > 0.5) || (lattice && Fill.value.w > 0.5);
    bool quick = (p.x * 5 + p.y * 11) % 37 == 0 && Fill.value.w > 0.5;
    outColor = slow ? vec4(0.02, 0.0, 0.0, 0.0) : vec4(Fill.value.xy * (quick ? 1.5 : 1.0), 0.0, 0.0);
}
#endif
)");
        writeShader("MotionSparseSurfaces.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(std140, set = 0, binding = 0) uniform FillBlock { vec4 value; } Fill;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    outColor = vec4((p.x * 7 + p.y * 13) % 41 == 0 ? 0.5 : Fill.value.x);
}
#endif
)");
        const auto pooled = [&](const char* name) {
            rhi::RenderTarget found;
            for (const auto& [pooledName, target] : m_renderTargets->getRenderTargets({name})) {
                found = target;
            }
            return found;
        };
        // The reference rows and filter over the same image, velocities and depths, the filter from
        // the pass's own dilated tiles.
        const auto referenceRows = [&](const EdgeScene& edge, bool weighted, glm::uvec2 size) {
            const glm::uvec2 tiles = pooled("VelocityTex0").getTargetTextureResolution();
            const rhi::RenderTarget output = makeTarget(size, rhi::TextureFormat::RGBA_32F);
            rhi::shader::UberParams params;
            params.setEmptyMacro("SURFACES", weighted);
            params.setEmptyMacro("FAST_SPEEDS", weighted);
            rhi::DrawCall call;
            call.setShader("MotionBlurTileRowsTexelByTexel.glsl", params);
            call.setRenderTargets(output);
            lighting::setScreenPassState(call, rhi::BlendState());
            call.uniformSampler("VelocityTex", edge.velocity, lighting::nearestClampSampler());
            if (weighted) {
                call.uniformSampler("DepthTex", edge.depth, lighting::nearestClampSampler());
                call.attachResource("MotionBlurTileRowsParameters", rhi::DataBlock<64>::fromValue(glm::vec2(tiles)));
            }
            const post::MotionBlurPost::ClassifyParameters block{
                blur.getMaximumRadius(), blur.getExposureTime(1.0 / 60.0), float(m_size.x), float(m_size.y)};
            call.attachResource("MotionBlurClassifyParameters", rhi::DataBlock<64>::fromValue(block));
            call.uniformBuffer("CameraDataUbo", buffer.buffer);
            executor().executeDrawCall(call);
            return readColours(output);
        };
        const auto referenceFilter = [&](const EdgeScene& edge, bool weighted) {
            const rhi::RenderTarget output = makeTarget(m_size);
            rhi::shader::UberParams params;
            params.setEmptyMacro("SAMPLE_DEPTH_WEIGHTING", weighted);
            rhi::DrawCall call;
            call.setShader("MotionBlurFilterOneLoop.glsl", params);
            call.setRenderTargets(output);
            lighting::setScreenPassState(call, rhi::BlendState());
            const rhi::RenderTarget tiles = pooled("VelocityTex1");
            call.uniformSampler("VelocityDilated", tiles, lighting::nearestClampSampler());
            call.uniformSampler("LdrSource", edge.colour, rhi::SamplerSpecification::LinearClampToEdge);
            call.uniformBuffer("CameraDataUbo", buffer.buffer);
            post::MotionBlurPost::FilterParameters block;
            block.maximumRadius = blur.getMaximumRadius();
            if (weighted) {
                block.exposureFraction = blur.getExposureTime(1.0 / 60.0);
                call.uniformSampler("VelocityTex", edge.velocity, lighting::nearestClampSampler());
                call.uniformSampler("DepthTex", edge.depth, lighting::nearestClampSampler());
            }
            call.attachResource("MotionBlurFilterParameters", rhi::DataBlock<128>::fromValue(block));
            executor().executeDrawCall(call);
            return readPixels(output);
        };
        // Counts the texels that differ in any bit, naming the first few.
        const auto differing = [](const auto& made, const auto& reference, uint32_t width, const char* what) {
            EXPECT_EQ(made.size(), reference.size()) << what;
            int count = 0;
            for (size_t i = 0; i < std::min(made.size(), reference.size()); ++i) {
                if (std::memcmp(&made[i], &reference[i], sizeof(made[i])) != 0 && ++count <= 3) {
                    ADD_FAILURE() << what << ": column " << i % width << ", row " << i / width << " differs";
                }
            }
            return count;
        };
        enum class Depth { SkyAndSurface, SparseSurfaces, SparseQuarterSize };
        struct Case {
            glm::vec2 velocity;
            float skyDepth;
            bool slowSquare;
            Depth depth = Depth::SkyAndSurface;
            bool sparseSlow = false;
        };
        // A velocity v moves half the width times v in the open shutter; at 128 pixels: 19.2 (past
        // the radius), 12.79, 3.2 (two samples), 4.5 (three, the middle one the pixel itself) and a
        // diagonal 18.7 pixels. The quarter-size depth makes strips of a fifth or a quarter of a
        // row: two of them often cover a single row.
        const Case cases[] = {
            {{0.3f, 0.0f}, 0.0f, false},
            {{0.3f, 0.0f}, 0.0f, true},
            {{0.3f, 0.0f}, 0.5f, false},
            {{0.3f, 0.0f}, 0.5f, true},
            {{0.1999f, 0.0f}, 0.0f, false},
            {{0.1999f, 0.0f}, 0.5f, true},
            {{0.05f, 0.0f}, 0.0f, false},
            {{0.07f, 0.0f}, 0.0f, true},
            {{-0.25f, 0.15f}, 0.0f, false},
            {{-0.25f, 0.15f}, 0.0f, true},
            {{-0.25f, 0.15f}, 0.5f, true},
            {{0.3f, 0.0f}, 0.0f, false, Depth::SparseSurfaces, true},
            {{-0.25f, 0.15f}, 0.0f, false, Depth::SparseSurfaces, true},
            {{0.3f, 0.0f}, 0.0f, false, Depth::SparseQuarterSize, true},
        };
        for (int sysSpec : {2, 0}) {
            registry.sys_spec.value = sysSpec;
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message()
                             << "sys_spec " << sysSpec << ", velocity " << c.velocity.x << ", " << c.velocity.y
                             << ", sky depth " << c.skyDepth << ", slow square " << c.slowSquare << ", depth "
                             << int(c.depth) << ", sparse slow " << c.sparseSlow);
                EdgeScene edge = stripesOverSkyAndSurface(c.velocity.x);
                placeSky(edge, c.skyDepth);
                if (c.depth == Depth::SparseQuarterSize) {
                    edge.depth = makeTarget(m_size / 4u, rhi::TextureFormat::RGBA_16F);
                }
                if (c.depth != Depth::SkyAndSurface) {
                    draw("MotionSparseSurfaces.glsl", edge.depth, glm::vec4(c.skyDepth));
                }
                draw("MotionVelocityField.glsl", edge.velocity,
                     glm::vec4(c.velocity, c.slowSquare ? 1.0f : 0.0f, c.sparseSlow ? 1.0f : 0.0f));
                const std::vector<uint32_t> filtered =
                    readPixels(blur.render(edge.colour, edge.depth, edge.velocity, buffer, 1.0 / 60.0, moved));
                const rhi::RenderTarget rows = pooled("MotionBlurTileRows");
                const glm::uvec2 rowsSize = rows.getTargetTextureResolution();
                EXPECT_EQ(differing(readColours(rows), referenceRows(edge, sysSpec != 0, rowsSize), rowsSize.x, "rows"),
                          0);
                EXPECT_EQ(differing(filtered, referenceFilter(edge, sysSpec != 0), m_size.x, "image"), 0);
            }
        }
        registry.sys_spec.value = 2;
        EXPECT_EQ(validationErrors(), "");
    }
    // The red channel of the image's middle row.
    std::vector<float> middleRow(const rhi::RenderTarget& image)
    {
        const std::vector<float> values = reds(readColours(image));
        return std::vector<float>(values.begin() + Size.y / 2 * Size.x, values.begin() + (Size.y / 2 + 1) * Size.x);
    }
};

TEST_F(MotionBlurTest, TheShutterIsOpenForItsShareOfASixtiethOfASecond)
{
    start({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}});
    post::MotionBlurPost blur(executor(), context->registry, m_renderTargets, *scene);
    EXPECT_NEAR(blur.getExposureTime(1.0 / 60.0), 0.5f, 1e-6f);
    EXPECT_NEAR(blur.getExposureTime(0.01), 0.6666667f, 1e-5f) << "floored at 80 frames per second";
    context->registry.r_motionblur.value = 0.5f;
    EXPECT_NEAR(blur.getExposureTime(1.0 / 60.0), 0.25f, 1e-6f);
}

TEST_F(MotionBlurTest, AnEdgeIsSmearedAlongItsVelocityAndAStillCameraIsNot)
{
    start({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}});
    CVarRegistry& registry = context->registry;
    registry.r_motionBlurScreenFraction.value = 0.1f;
    // Moving right by a fifth of the screen per frame.
    const EdgeScene edge = movingEdge(0.2f);
    world::Camera current = frontCamera(Size);
    world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(current, m_allocator, "MotionBlurTest");
    world::Camera moved = current;
    moved.setupViewMatrix(glm::vec3(0.5f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    post::MotionBlurPost blur(executor(), registry, m_renderTargets, *scene);
    for (int sysSpec : {2, 0}) {
        SCOPED_TRACE(sysSpec);
        registry.sys_spec.value = sysSpec;
        const rhi::RenderTarget blurred =
            blur.render(edge.colour, edge.depth, edge.velocity, buffer, 1.0 / 60.0, moved);
        ASSERT_NE(blurred.getTexture(), edge.colour.getTexture());
        EXPECT_EQ(blur.sampleDepthWeighting(), sysSpec != 0);
        const std::vector<float> middle = middleRow(blurred);
        // 0.2 x 128 pixels x 0.5 of the frame: 12.8 pixels, the largest radius.
        EXPECT_GE(countBetween(middle, 0.0f, 1.0f), 8) << "the edge is smeared";
        EXPECT_NEAR(middle[10], 0.0f, 0.02f) << "far from the edge nothing changes";
        EXPECT_NEAR(middle[120], 1.0f, 0.02f);
        EXPECT_NEAR(blur.getMaximumRadius(), 12.8f, 1e-4f);
    }
    EXPECT_EQ(blur.render(edge.colour, edge.depth, edge.velocity, buffer, 1.0 / 60.0, current).getTexture(),
              edge.colour.getTexture())
        << "a still camera in a still scene";
    EXPECT_EQ(blur.render(edge.colour, edge.depth, edge.velocity, buffer, 0.0, moved).getTexture(),
              edge.colour.getTexture())
        << "a frame without duration";
    registry.sys_spec.value = 2;
    EXPECT_EQ(validationErrors(), "");
}

// The filter takes fewer points along a shorter smear: a slow edge is smeared over about its own
// length, no further, without steps back, and a fast one further.
TEST_F(MotionBlurTest, TheSmearIsAsLongAsTheMotionAtEverySpeed)
{
    start({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}});
    CVarRegistry& registry = context->registry;
    registry.r_motionBlurScreenFraction.value = 0.1f;
    world::Camera current = frontCamera(Size);
    world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(current, m_allocator, "MotionBlurTest");
    world::Camera moved = current;
    moved.setupViewMatrix(glm::vec3(0.5f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    post::MotionBlurPost blur(executor(), registry, m_renderTargets, *scene);
    struct Case {
        float velocity;
        int fewest;
        int most;
    };
    // Smear lengths (velocity x 128 pixels x half the frame): 3.2, 6.4 and 12.8 pixels.
    for (const Case& c : {Case{0.05f, 1, 5}, Case{0.1f, 3, 9}, Case{0.2f, 7, 15}}) {
        for (int sysSpec : {2, 0}) {
            SCOPED_TRACE(::testing::Message() << "velocity " << c.velocity << ", sys_spec " << sysSpec);
            registry.sys_spec.value = sysSpec;
            const EdgeScene edge = movingEdge(c.velocity);
            const std::vector<float> middle =
                middleRow(blur.render(edge.colour, edge.depth, edge.velocity, buffer, 1.0 / 60.0, moved));
            const int smeared = countBetween(middle, 0.0f, 1.0f);
            EXPECT_GE(smeared, c.fewest);
            EXPECT_LE(smeared, c.most);
            for (uint32_t x = 1; x < Size.x; ++x) {
                EXPECT_GE(middle[x], middle[x - 1] - 0.01f) << "column " << x;
            }
        }
    }
    registry.sys_spec.value = 2;
    EXPECT_EQ(validationErrors(), "");
}

// Where all within a smear's reach is sky, the filter weighting by depth reads no depth: the image
// is the one it makes reading every depth. Stripes moving right over sky (left of column 58) and a
// surface (right of it); the same with a sky a hair nearer than infinity, which every tile reads
// as a surface, must come out alike, also beside the surface, whose samples the sky's pixels
// there still weigh by their depth: the seven tiles of a row are 18.3 pixels wide, the third
// holds only sky, and its pixels' smears (6.4 pixels each way) reach the surface.
TEST_F(MotionBlurTest, SkyTilesBlurAsWhenEveryDepthIsRead)
{
    start({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}});
    CVarRegistry& registry = context->registry;
    registry.r_motionBlurScreenFraction.value = 0.1f;
    registry.sys_spec.value = 2;
    const EdgeScene edge = stripesOverSkyAndSurface(0.2f);
    world::Camera current = frontCamera(Size);
    world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(current, m_allocator, "MotionBlurTest");
    world::Camera moved = current;
    moved.setupViewMatrix(glm::vec3(0.5f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    post::MotionBlurPost blur(executor(), registry, m_renderTargets, *scene);
    const auto blurred = [&](float skyDepth) {
        placeSky(edge, skyDepth);
        return readColours(blur.render(edge.colour, edge.depth, edge.velocity, buffer, 1.0 / 60.0, moved));
    };
    const std::vector<glm::vec4> sky = blurred(0.0f);
    // The smallest positive half float but one: nearer than infinity, farther than any surface.
    const std::vector<glm::vec4> nearSky = blurred(1.2e-7f);
    const std::vector<glm::vec4> source = readColours(edge.colour);
    ASSERT_EQ(sky.size(), nearSky.size());
    int changed = 0;
    for (size_t i = 0; i < sky.size(); ++i) {
        const uint32_t x = uint32_t(i % Size.x), y = uint32_t(i / Size.x);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(sky[i][c], nearSky[i][c], 1.0f / 255.0f) << "column " << x << ", row " << y;
        }
        changed += x < 58 && std::abs(sky[i].r - source[i].r) > 0.1f ? 1 : 0;
    }
    EXPECT_GT(changed, int(Size.y) * 32) << "the stripes over the sky are smeared";
    EXPECT_EQ(validationErrors(), "");
}

// Where every velocity within a smear's reach moves further than the largest radius, the filter
// weighting by depth takes each speed as that radius without reading it: the image is the one a
// motion a hair short of the radius makes, whose speeds it reads (the tiles' speed is the radius
// for both), over the sky and the surface, at the image's edges too, where the smears of the
// first columns reach past it, and beside a small slow square (a tenth of the radius), whose
// speeds the pixels around it must still read. The tile rows show what the filter was told.
TEST_F(MotionBlurTest, MotionBeyondTheLargestRadiusBlursAsMotionAtIt)
{
    start({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}});
    CVarRegistry& registry = context->registry;
    // A radius of 12.8 pixels; a velocity v moves 64 v pixels in the open shutter.
    registry.r_motionBlurScreenFraction.value = 0.1f;
    registry.sys_spec.value = 2;
    world::Camera current = frontCamera(Size);
    world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(current, m_allocator, "MotionBlurTest");
    world::Camera moved = current;
    moved.setupViewMatrix(glm::vec3(0.5f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    post::MotionBlurPost blur(executor(), registry, m_renderTargets, *scene);
    struct Blurred {
        std::vector<glm::vec4> image;
        std::vector<glm::vec4> rows;
    };
    writeShader("MotionSlowSquare.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(std140, set = 0, binding = 0) uniform FillBlock { vec4 value; } Fill;
void main()
{
    bool square = all(greaterThanEqual(gl_FragCoord.xy, vec2(41.0, 30.0))) && all(lessThan(gl_FragCoord.xy, vec2(47.0, 36.0)));
    outColor = square ? vec4(0.02, 0.0, 0.0, 0.0) : Fill.value;
}
#endif
)");
    const auto blurred = [&](float velocity, float skyDepth, bool slowSquare) {
        const EdgeScene edge = stripesOverSkyAndSurface(velocity);
        placeSky(edge, skyDepth);
        if (slowSquare) {
            draw("MotionSlowSquare.glsl", edge.velocity, glm::vec4(velocity, 0.0f, 0.0f, 0.0f));
        }
        Blurred made{readColours(blur.render(edge.colour, edge.depth, edge.velocity, buffer, 1.0 / 60.0, moved)), {}};
        for (const auto& [name, target] : m_renderTargets->getRenderTargets({"MotionBlurTileRows"})) {
            made.rows = readColours(target);
        }
        return made;
    };
    const auto alphas = [](const std::vector<glm::vec4>& texels) {
        std::set<float> values;
        for (const glm::vec4& texel : texels) {
            values.insert(texel.a);
        }
        return values;
    };
    // Sky and surface, and a surface everywhere; each without and with the slow square.
    for (float skyDepth : {0.0f, 0.5f}) {
        for (bool slowSquare : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "sky depth " << skyDepth << ", slow square " << slowSquare);
            const Blurred fast = blurred(0.3f, skyDepth, slowSquare);
            const Blurred atRadius = blurred(0.1999f, skyDepth, slowSquare);
            const std::set<float> marked = slowSquare ? std::set<float>{0.0f, 1.0f} : std::set<float>{1.0f};
            EXPECT_EQ(alphas(fast.rows), marked);
            EXPECT_EQ(alphas(atRadius.rows), std::set<float>{0.0f});
            ASSERT_EQ(fast.image.size(), atRadius.image.size());
            for (size_t i = 0; i < fast.image.size(); ++i) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(fast.image[i][c], atRadius.image[i][c], 1.0f / 255.0f)
                        << "column " << i % Size.x << ", row " << i / Size.x;
                }
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The tile rows read their texels in blocks of 2 x 2, and the filter runs, for each pixel, a loop of
// its own by what its tile says lies within the smear's reach (sky only or surfaces; every speed
// at the largest radius or not): the rows are, bit for bit, what the rows reading texel by texel
// write, and every pixel what one loop deciding all of it at each sample draws from the same tiles
// (the reference shaders in the tests' shaders folder). Stripes over sky and a surface, and a
// surface everywhere, moving fast (beyond the radius), a hair short of the radius and slowly (two
// and three samples), right and diagonally, beside a small slow square, with and without the
// depth weighting; the view's 128 x 72 pixels make tiles of 18.3 x 18 and strips of 0.9 rows.
TEST_F(MotionBlurTest, TileRowsAndFilterDrawWhatTheirReferencesDrawBitForBit)
{
    start({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}});
    expectTheReferencesTexels();
}

// The same on a view of whole tiles, 120 x 80, as at 1280 x 720: tiles of 20 x 20, strips of one
// row, every row's texels spanning two rows and 20 or 22 columns.
TEST_F(MotionBlurTest, TileRowsAndFilterDrawWhatTheirReferencesDrawOnWholeTiles)
{
    m_size = glm::uvec2(120, 80);
    startSkyLit({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}}, m_size, 0.5f);
    expectTheReferencesTexels();
}

// A subsampled frame shades the part of the G-buffer from the origin that its shading resolution
// covers, and the final image is that part stretched over the whole view: the blur reads each
// pixel's velocity and depth at its place in that part, never in the unshaded rest. Stripes over
// sky (left of column 64) and a surface, moving fast right above row 36 and slowly up below it,
// shaded at a factor below 1 with something else in the unshaded rest: the image is the one the
// same motion shaded at full resolution makes, in the right and top strips too.
TEST_F(MotionBlurTest, ASubsampledFrameIsBlurredAsTheSameMotionAtFullResolution)
{
    start({{placed({0.0f, 0.0f, -10.0f}, {1.0f, 1.0f})}});
    CVarRegistry& registry = context->registry;
    registry.r_motionBlurScreenFraction.value = 0.1f;
    // The velocity (x, y) and depth (z) of a view of 128 x 72 pixels, drawn into the shaded part
    // (Fill.xy texels from the origin) of a G-buffer target; beyond it, what no frame shaded.
    writeShader("MotionShadedPart.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(std140, set = 0, binding = 0) uniform FillBlock { vec4 value; } Fill;
void main()
{
    vec2 shaded = Fill.value.xy;
    if (any(greaterThanEqual(gl_FragCoord.xy, shaded))) {
        outColor = vec4(-0.25, 0.15, 0.9, 0.0);
        return;
    }
    vec2 pixel = gl_FragCoord.xy / shaded * vec2(128.0, 72.0);
    vec2 velocity = pixel.y < 36.0 ? vec2(0.3, 0.0) : vec2(0.0, 0.05);
    outColor = vec4(velocity, pixel.x < 64.0 ? 0.0 : 0.5, 0.0);
}
#endif
)");
    const auto blurred = [&](float factor, int sysSpec) {
        registry.sys_spec.value = sysSpec;
        world::Camera current = frontCamera(Size);
        current.setSubsampleOrUpscaleFactor(factor, 1.0f);
        world::CameraUbo::CameraBuffer buffer =
            world::CameraUbo::makeCameraBuffer(current, m_allocator, "MotionBlurTest");
        world::Camera moved = current;
        moved.setupViewMatrix(glm::vec3(0.5f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        post::MotionBlurPost blur(executor(), registry, m_renderTargets, *scene);
        EdgeScene edge = stripesOverSkyAndSurface(0.0f);
        const glm::vec4 shaded(current.getShadingResolution(0), 0.0f, 0.0f);
        draw("MotionShadedPart.glsl", edge.velocity, shaded);
        draw("MotionShadedPart.glsl", edge.depth, shaded);
        // The depth's red channel: the velocity target's third.
        writeShader("MotionDepthOfPart.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
layout(set = 0, binding = 0) uniform sampler2D Part;
void main()
{
    outColor = vec4(texelFetch(Part, ivec2(gl_FragCoord.xy), 0).b);
}
#endif
)");
        const rhi::RenderTarget depth = makeTarget(Size, rhi::TextureFormat::RGBA_16F);
        rhi::DrawCall call = plainDrawCall("MotionDepthOfPart.glsl", depth);
        call.uniformSampler("Part", edge.depth, lighting::nearestClampSampler());
        executor().executeDrawCall(call);
        return readColours(blur.render(edge.colour, depth, edge.velocity, buffer, 1.0 / 60.0, moved));
    };
    const std::vector<glm::vec4> source = readColours(stripesOverSkyAndSurface(0.0f).colour);
    for (int sysSpec : {2, 0}) {
        const std::vector<glm::vec4> full = blurred(1.0f, sysSpec);
        ASSERT_EQ(full.size(), source.size());
        int smeared = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            smeared += glm::length(glm::vec3(full[i]) - glm::vec3(source[i])) > 0.1f ? 1 : 0;
        }
        EXPECT_GT(smeared, int(Size.x * Size.y) / 4) << "the stripes are smeared";
        for (float factor : {0.5f, 0.25f}) {
            SCOPED_TRACE(::testing::Message() << "factor " << factor << ", sys_spec " << sysSpec);
            const std::vector<glm::vec4> subsampled = blurred(factor, sysSpec);
            ASSERT_EQ(subsampled.size(), full.size());
            int differing = 0;
            for (size_t i = 0; i < full.size(); ++i) {
                const float difference = glm::length(glm::vec3(subsampled[i]) - glm::vec3(full[i]));
                if (difference > 1.5f / 255.0f && ++differing <= 3) {
                    ADD_FAILURE() << "column " << i % Size.x << ", row " << i / Size.x << " differs by " << difference;
                }
            }
            EXPECT_EQ(differing, 0);
        }
    }
    registry.sys_spec.value = 2;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MotionBlurTest, TheFinalImageIsBlurredOnlyWhileTheCameraMoves)
{
    start({{placed({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}), glm::vec3(0.0f)}});
    const auto finalImageBlurred = [&](glm::vec3 position) {
        camera->setupViewMatrix(position, glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        frame(true);
        const rhi::RenderTarget image = instance->renderAndReturnLdrResult();
        endFrame();
        return isPooled(image, "MotionBlurred");
    };
    finalImageBlurred(glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_FALSE(finalImageBlurred(glm::vec3(0.0f, 0.0f, 2.0f))) << "still";
    EXPECT_TRUE(finalImageBlurred(glm::vec3(0.3f, 0.0f, 2.0f))) << "moving";
    context->registry.vr_hmd.value = true;
    EXPECT_FALSE(finalImageBlurred(glm::vec3(0.6f, 0.0f, 2.0f))) << "not with a head-mounted display";
    context->registry.vr_hmd.value = false;
    context->registry.r_motionblur.value = 0.0f;
    EXPECT_FALSE(finalImageBlurred(glm::vec3(0.9f, 0.0f, 2.0f))) << "r_motionblur 0";
    EXPECT_EQ(validationErrors(), "");
}

// A developer's drawing over the final image depth-tests against the scene where the image shows
// it, also when the frame was shaded at a factor below 1 (its depth then holds the scene in the
// part the factor leaves): an overlay drawn everywhere between a quad in the view's top right and
// the sky covers the same pixels at every factor, up to the scene's edge at the shading's scale.
// The depth is stretched only for a drawing that asks for it.
TEST_F(PostPassTest, TheDebugOverlayIsHiddenWhereTheSceneStandsAtEveryShadingFactor)
{
    start({{placed({1.5f, 1.15f, 0.0f}, {1.0f, 0.85f}), glm::vec3(0.2f)}});
    writeShader("OverlayAtDepth.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) out vec4 outColor;
void main()
{
    // Reversed depth: 50 m away, behind the quad and in front of the sky.
    gl_FragDepth = 0.001;
    outColor = vec4(1.0, 0.0, 0.0, 1.0);
}
#endif
)");
    // A drawing with nothing to show asks for no depth: none is stretched for it.
    instance->setDebugOverlay(
        [](const rhi::RenderTarget&, const RenderInstance::DepthBesideImage&, const world::Camera&) {});
    frame(true, 0.5f);
    instance->renderAndReturnLdrResult();
    endFrame();
    EXPECT_TRUE(m_renderTargets->getRenderTargets({"StretchedViewDepth"}).empty());
    instance->setDebugOverlay(
        [&](const rhi::RenderTarget& image, const RenderInstance::DepthBesideImage& depth, const world::Camera&) {
            rhi::DrawCall call = plainDrawCall("OverlayAtDepth.glsl", image);
            call.setRenderTargets(depth(), image);
            call.pipelineState.depthStencil = rhi::DepthStencilState(
                rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false), rhi::StencilState());
            executor().executeDrawCall(call);
        });
    // The pixels the overlay covers.
    const auto covered = [&](float factor) {
        frame(true, factor);
        const std::vector<glm::vec4> image = readColours(instance->renderAndReturnLdrResult());
        endFrame();
        std::vector<bool> red;
        for (const glm::vec4& colour : image) {
            red.push_back(colour.r > 0.9f && colour.g < 0.1f && colour.b < 0.1f);
        }
        return red;
    };
    const std::vector<bool> full = covered(1.0f);
    const int quad = int(std::count(full.begin(), full.end(), false));
    ASSERT_GT(quad, 300) << "the quad hides the overlay";
    ASSERT_LT(quad, int(Size.x * Size.y) / 4);
    for (const float factor : {0.5f, 0.25f}) {
        SCOPED_TRACE(factor);
        const std::vector<bool> subsampled = covered(factor);
        ASSERT_EQ(subsampled.size(), full.size());
        int differing = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            differing += subsampled[i] != full[i] ? 1 : 0;
        }
        // The quad's two edges within the view (32 and 13 pixels) may move by a shaded pixel.
        EXPECT_LE(differing, int(45.0f / factor));
    }
    EXPECT_EQ(validationErrors(), "");
}

// Checks a profile across a silhouette: from its first pixel to `middle` it runs between the
// levels at its start and at `middle`, from there to its end between those at `middle` and at
// its end. A pixel outside is a line along the silhouette, brighter or darker than both sides.
void expectNoLineAcross(const std::vector<float>& profile, size_t middle, const char* what)
{
    SCOPED_TRACE(what);
    const float tolerance = 1.5f / 255.0f;
    const float levels[3] = {profile.front(), profile[middle], profile.back()};
    for (size_t i = 0; i < profile.size(); ++i) {
        const float a = i <= middle ? levels[0] : levels[1];
        const float b = i <= middle ? levels[1] : levels[2];
        EXPECT_LE(profile[i], std::max(a, b) + tolerance) << "pixel " << i << ": brighter than both sides";
        EXPECT_GE(profile[i], std::min(a, b) - tolerance) << "pixel " << i << ": darker than both sides";
    }
}

// A dark box stands in front of a ground against the sky, seen while the view moves. The sky's
// light rises tenfold after the first frames (as when the exposure or the light settles after a
// change): the final image, temporally anti-aliased and sharpened at the default strength and far
// above it, shows no bright or dark line along the box's edges against the sky and the ground, as
// a history from before the change or the sharpening would leave.
TEST_F(PostPassTest, TheImageOfAMovingViewShowsNoLineAlongASilhouette)
{
    const glm::vec3 box(0.1f);
    const glm::vec3 ground(0.4f);
    // An exposure that shows the bright sky as a light grey, short of white.
    startSkyLit(
        {{placed({0.0f, -0.8f, 0.0f}, {4.2f, 0.7f}), ground}, {placed({0.0f, -0.15f, 0.5f}, {0.6f, 0.8f}), box}}, Size,
        0.8f);
    CVarRegistry& registry = context->registry;
    registry.r_tempAa.value = true;
    const std::shared_ptr<rhi::Cubemap> dim = oneColourSky(glm::vec4(0.1f));
    for (float strength : {0.6f, 2.0f}) {
        SCOPED_TRACE(strength);
        registry.r_sharpening.value = strength;
        std::vector<float> image;
        for (int i = 0; i < 6; ++i) {
            CompositeBackground background;
            background.skyboxShading = background.skyboxComposite = i < 2 ? dim : sky;
            instance->setBackground(background);
            frame(true);
            const rhi::RenderTarget result = instance->renderAndReturnLdrResult();
            ASSERT_TRUE(isPooled(result, "AfterSharpening"));
            if (i == 5) {
                image = reds(readColours(result));
            }
            endFrame();
        }
        ASSERT_EQ(image.size(), size_t(Size.x * Size.y));
        // The middle column runs from the sky through the box into the ground (or back), the row
        // through the box's middle from the sky through the box into the sky.
        constexpr uint32_t Middle = 42;
        std::vector<float> column;
        for (uint32_t y = 0; y < Size.y; ++y) {
            column.push_back(image[y * Size.x + Size.x / 2]);
        }
        const std::vector<float> row(image.begin() + Middle * Size.x, image.begin() + (Middle + 1) * Size.x);
        const float inside = row[Size.x / 2];
        const float lawn = std::min(column.front(), column.back());
        ASSERT_GT(row.front(), lawn + 0.1f) << "the sky is brighter than the ground";
        ASSERT_GT(lawn, inside + 0.1f) << "and the ground than the box";
        expectNoLineAcross(column, Middle, "sky, box and ground");
        expectNoLineAcross(row, Size.x / 2, "sky, box and sky");
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace postpassestest
} // namespace vistrel::renderer::rl::testing
