// The diffuse history's reprojection and the reflections' temporal pass on this machine's device
// (validation layer on): a plate in front of a far wall, the history red on the plate and blue on
// the wall. The plate moves across the still view between the frames; looked up through the
// velocities its history goes with it (as a still plate's would stay), the wall it uncovered
// drops the plate's history, and a surface that turned drops its own; the other eye of a stereo
// view merges its light in by its share where it saw the same surface. The reflections' history is
// clamped to the new frame's light in exposed units, widened by the spread of the pixel's
// brightness over the frames; seen through a headset it may go without the previous surfaces.

#include "FrameTestSupport.h"

#include "../../rhi/tests/RhiTestSupport.h"

#include "rl/gi/GIBase.h"
#include "rl/settings/RenderSettingsTypes.h"
#include "rl/stereo/StereoRecycler.h"
#include "rl/lighting/ScreenPassState.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/shader/UberParams.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 ViewSize{32, 8};
constexpr uint32_t PlateWidth = 8;
// The plate's and the wall's distances from the eye.
constexpr float PlateDistance = 1.0f;
constexpr float WallDistance = 4.0f;
constexpr float HistorySamples = 8.0f;
constexpr float HistoryWeight = 0.5f;

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The two frames: the plate's first column in the previous one and in this one, the way the
// plate faced in the previous frame (this frame it faces the eye, as the wall does), and whether
// the reprojection reads the velocities.
struct Frames {
    uint32_t before = 4;
    uint32_t now = 4;
    glm::vec3 lastPlateNormal{0.0f, 0.0f, 1.0f};
    bool velocity = true;
    // The new frame's grey light and the history's brightness (its red or blue).
    float light = 0.5f;
    float history = 1.0f;
};

class GiReprojectionTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // A texture of its own, outside the render targets' pool.
    rhi::RenderTarget target(const char* name, rhi::TextureFormat format)
    {
        const rhi::TextureUsageFlags usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        return rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(m_allocator->allocate2DTexture(
            "GiReprojectionTest", name, format, ViewSize, rhi::SamplerSpecification(), rhi::InitialClearState::NONE,
            usage, static_cast<rhi::MipMapLevels>(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
            rhi::Multisample::SAMPLES_1, false)));
    }
    // The reversed depth of a point `distance` ahead of the eye.
    uint32_t depthBits(float distance) const
    {
        const glm::vec2 depthToPos = camera.getDepthToPos();
        return bitsOf(depthToPos.x / distance - depthToPos.y);
    }
    // Both frames' surfaces (the previous frame's words; this frame's words, depth and normal
    // words apart), the previous frame's history, this frame's velocities and its new light (grey).
    struct FrameTargets {
        explicit FrameTargets(GiReprojectionTest& test)
            : history(test.target("GiReprojectionHistory", rhi::TextureFormat::RGBA_32F))
            , lastDepthNormals(test.target("GiReprojectionLast", rhi::TextureFormat::RG_32UI))
            , depthNormals(test.target("GiReprojectionCurrent", rhi::TextureFormat::RG_32UI))
            , velocity(test.target("GiReprojectionVelocity", rhi::TextureFormat::RG_32F))
            , depth(test.target("GiReprojectionDepth", rhi::TextureFormat::R_32F))
            , normals(test.target("GiReprojectionNormals", rhi::TextureFormat::R_32UI))
            , light(test.target("GiReprojectionLight", rhi::TextureFormat::RGBA_32F))
        {
        }
        rhi::RenderTarget history;
        rhi::RenderTarget lastDepthNormals;
        rhi::RenderTarget depthNormals;
        rhi::RenderTarget velocity;
        rhi::RenderTarget depth;
        rhi::RenderTarget normals;
        rhi::RenderTarget light;
    };
    FrameTargets writeFrames(const Frames& frames)
    {
        FrameTargets targets(*this);
        const auto vec3Text = [](const glm::vec3& v) {
            return "vec3(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
        };
        // A shader of its own for each pair of frames (the device keeps a name's pipeline).
        const std::string shader = "GiReprojectionFrames" + std::to_string(m_shaders++) + ".glsl";
        writeShader(shader, R"(
#ifdef _COMPUTE_
#include "Vistrel/Frame/GBufferEncoding.glsl"
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, rgba32f) uniform writeonly image2D History;
layout(set = 0, binding = 1, rg32ui) uniform writeonly uimage2D LastDepthNormals;
layout(set = 0, binding = 2, rg32ui) uniform writeonly uimage2D DepthNormals;
layout(set = 0, binding = 3, rg32f) uniform writeonly image2D Velocity;
layout(set = 0, binding = 4, r32f) uniform writeonly image2D Depth;
layout(set = 0, binding = 5, r32ui) uniform writeonly uimage2D Normals;
layout(set = 0, binding = 6, rgba32f) uniform writeonly image2D Light;
const uint Before = )" + std::to_string(frames.before)
                                + R"(u;
const uint Now = )" + std::to_string(frames.now)
                                + R"(u;
const uint Width = )" + std::to_string(PlateWidth)
                                + R"(u;
const uint PlateDepth = )" + std::to_string(depthBits(PlateDistance))
                                + R"(u;
const uint WallDepth = )" + std::to_string(depthBits(WallDistance))
                                + R"(u;
void main()
{
    uvec2 p = gl_GlobalInvocationID.xy;
    uint facing = encodeNormalWord(vec3(0.0, 0.0, 1.0), 1.0);
    bool plateBefore = p.x >= Before && p.x < Before + Width;
    bool plateNow = p.x >= Now && p.x < Now + Width;
    uint lastPlate = encodeNormalWord()"
                                + vec3Text(frames.lastPlateNormal) + R"(, 1.0);
    imageStore(History, ivec2(p), vec4(plateBefore ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 0.0, 1.0), 1.0) * vec4(vec3()"
                                + std::to_string(frames.history) + R"(), )" + std::to_string(HistorySamples) + R"());
    imageStore(LastDepthNormals, ivec2(p), plateBefore ? uvec4(PlateDepth, lastPlate, 0u, 0u)
                                                       : uvec4(WallDepth, facing, 0u, 0u));
    imageStore(DepthNormals, ivec2(p), uvec4(plateNow ? PlateDepth : WallDepth, facing, 0u, 0u));
    imageStore(Depth, ivec2(p), vec4(uintBitsToFloat(plateNow ? PlateDepth : WallDepth), 0.0, 0.0, 0.0));
    imageStore(Normals, ivec2(p), uvec4(facing, 0u, 0u, 0u));
    imageStore(Light, ivec2(p), vec4(vec3()"
                                + std::to_string(frames.light) + R"(), 1.0));
    float moved = (float(Now) - float(Before)) / float(imageSize(Velocity).x);
    imageStore(Velocity, ivec2(p), vec4(plateNow ? moved : 0.0, 0.0, 0.0, 0.0));
}
#endif
)");
        rhi::DrawCall call;
        call.setShader(shader, rhi::shader::UberParams());
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(ViewSize, 1), glm::uvec3(8, 8, 1));
        const std::pair<const char*, std::pair<const rhi::RenderTarget*, rhi::ImageUnitFormat>> images[] = {
            {"History", {&targets.history, rhi::ImageUnitFormat::RGBA32F}},
            {"LastDepthNormals", {&targets.lastDepthNormals, rhi::ImageUnitFormat::RG32UI}},
            {"DepthNormals", {&targets.depthNormals, rhi::ImageUnitFormat::RG32UI}},
            {"Velocity", {&targets.velocity, rhi::ImageUnitFormat::RG32F}},
            {"Depth", {&targets.depth, rhi::ImageUnitFormat::R32F}},
            {"Normals", {&targets.normals, rhi::ImageUnitFormat::R32UI}},
            {"Light", {&targets.light, rhi::ImageUnitFormat::RGBA32F}},
        };
        for (const auto& [name, image] : images) {
            lighting::bindStorageImage(call, name, *image.first, rhi::ImageAccessType::WRITE, image.second);
        }
        executor().executeDrawCall(call);
        return targets;
    }
    // The fourth row of `target` (all rows are alike).
    std::vector<glm::vec4> row(const rhi::RenderTarget& target)
    {
        const std::vector<glm::vec4> texels = readColours(target);
        EXPECT_EQ(texels.size(), size_t(ViewSize.x * ViewSize.y));
        if (texels.size() < ViewSize.x * 4) {
            return std::vector<glm::vec4>(ViewSize.x, glm::vec4(-1.0f));
        }
        return {texels.begin() + ViewSize.x * 3, texels.begin() + ViewSize.x * 4};
    }
    // The other eye of a stereo view (its camera this one's) and what it saw: the share of its
    // diffuse light (green, OtherEyeSamples) merged in, and its depth everywhere the wall's
    // (`sawTheWall`) or this frame's.
    struct OtherEye {
        float merge = 0.0f;
        bool sawTheWall = false;
    };
    static constexpr float OtherEyeSamples = 10.0f;
    // A row of the reprojected diffuse cache.
    std::vector<glm::vec4> reprojectDiffuse(const Frames& frames, const std::optional<OtherEye>& otherEye = {})
    {
        const FrameTargets targets = writeFrames(frames);
        const rhi::RenderTarget reprojected = target("GiReprojected", rhi::TextureFormat::RGBA_32F);
        const world::CameraUbo::CameraBuffer buffer =
            world::CameraUbo::makeCameraBuffer(camera, m_allocator, "GiReprojectionTest");
        gi::GIBase::ReprojectionInputs inputs;
        inputs.history = targets.history;
        inputs.lastDepthNormals = targets.lastDepthNormals;
        inputs.depthNormals = targets.depthNormals;
        inputs.cameraUbo = buffer.buffer;
        inputs.velocity = frames.velocity ? targets.velocity : rhi::RenderTarget();
        gi::GIBase::GiInvalidateParams params = gi::GIBase::InvalidateParameters(camera, camera, HistoryWeight);
        if (otherEye) {
            inputs.dominantDiffuse = target("GiOtherEyeDiffuse", rhi::TextureFormat::RGBA_32F);
            fill(inputs.dominantDiffuse, glm::vec4(0.0f, 1.0f, 0.0f, OtherEyeSamples));
            if (otherEye->sawTheWall) {
                inputs.dominantDepth = target("GiOtherEyeDepth", rhi::TextureFormat::R_32F);
                const glm::vec2 depthToPos = camera.getDepthToPos();
                fill(inputs.dominantDepth, glm::vec4(depthToPos.x / WallDistance - depthToPos.y));
            } else {
                inputs.dominantDepth = targets.depth;
            }
            gi::GIBase::SetMergeParameters(params, camera, camera, otherEye->merge);
        }
        gi::GIBase::ReprojectionPass(executor(), inputs, params, reprojected, rhi::RenderTarget());
        return row(reprojected);
    }
    // What the reflections' temporal pass draws into: the accumulated reflections and the moments
    // of their brightness (half floats, as the pipeline keeps them).
    struct Accumulation {
        explicit Accumulation(GiReprojectionTest& test)
            : accumulated(test.target("GiAccumulated", rhi::TextureFormat::RGBA_32F))
            , variance(test.target("GiAccumulatedVariance", rhi::TextureFormat::RGBA_16F))
        {
        }
        rhi::RenderTarget accumulated;
        rhi::RenderTarget variance;
    };
    // The reflections of `frames` accumulated with `setup`, the blend value `blend`, the
    // exposure `exposure` (null: none) and the previous frame's moments `variance` (invalid: none).
    Accumulation accumulate(const Frames& frames, const gi::GIBase::SpecularTaaSetup& setup, float blend,
                            const std::shared_ptr<rhi::Texture2D>& exposure,
                            const rhi::RenderTarget& variance = rhi::RenderTarget())
    {
        const FrameTargets targets = writeFrames(frames);
        Accumulation result(*this);
        const world::CameraUbo::CameraBuffer buffer =
            world::CameraUbo::makeCameraBuffer(camera, m_allocator, "GiReprojectionTest");
        gi::GIBase::SpecularTaaPass(
            executor(),
            {targets.light, targets.history, targets.depth, targets.normals, targets.lastDepthNormals, buffer.buffer,
             exposure, frames.velocity ? targets.velocity : rhi::RenderTarget(), variance},
            gi::GIBase::SpecularTaaParameters(camera, camera, blend), setup, result.accumulated, result.variance);
        return result;
    }
    // A row of the reflections accumulated by the mean of the frames (the new frame weighs a half).
    std::vector<glm::vec4> accumulateReflections(const Frames& frames)
    {
        return row(accumulate(frames, {true, HistorySamples}, 0.5f, nullptr).accumulated);
    }
    // A 1 x 1 texture of `value` (the view's exposure) or the moments `value` over the view.
    std::shared_ptr<rhi::Texture2D> exposureTexture(float value)
    {
        std::shared_ptr<rhi::Texture2D> texture = m_allocator->allocate2DTexture(
            "GiReprojectionTest", "GiExposure", rhi::TextureFormat::R_32F, glm::uvec2(1), rhi::SamplerSpecification(),
            rhi::InitialClearState::NONE, rhi::DefaultRenderTargetUsage, static_cast<rhi::MipMapLevels>(1),
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
        fill(rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(texture)), glm::vec4(value));
        return texture;
    }
    void fill(const rhi::RenderTarget& target, const glm::vec4& value)
    {
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = value;
        executor().clearRenderTargets(clear, target);
    }

    world::Camera camera{1.5707964f, CameraParams::HORIZONTAL, ViewSize, {0.05f, 100.0f}};

private:
    int m_shaders = 0;
};

const glm::vec4 Dropped(0.0f);
const glm::vec4 PlateKept(1.0f, 0.0f, 0.0f, HistorySamples* HistoryWeight);
const glm::vec4 WallKept(0.0f, 0.0f, 1.0f, HistorySamples* HistoryWeight);

// What the reprojection leaves in each column: `plate` over the plate's columns now, `uncovered`
// over the columns it covered only before, `wall` elsewhere.
struct ReprojectionCase {
    const char* what;
    Frames frames;
    glm::vec4 plate;
    glm::vec4 uncovered;
};

const ReprojectionCase Cases[] = {
    {"a still plate keeps its history", {4, 4}, PlateKept, Dropped},
    {"a moved plate takes its history along", {4, 12}, PlateKept, Dropped},
    {"moved the other way", {20, 10}, PlateKept, Dropped},
    {"by the camera's motion alone the moved plate finds the wall",
     {4, 12, {0.0f, 0.0f, 1.0f}, false},
     Dropped,
     Dropped},
    {"a plate that turned drops its history", {4, 4, {1.0f, 0.0f, 0.0f}}, Dropped, Dropped},
};

TEST_F(GiReprojectionTest, TheDiffuseHistoryFollowsAMovedSurfaceByItsVelocityAndIsDroppedWhereItsSurfaceChanged)
{
    for (const ReprojectionCase& c : Cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec4> row = reprojectDiffuse(c.frames);
        for (uint32_t x = 0; x < ViewSize.x; ++x) {
            const bool plateNow = x >= c.frames.now && x < c.frames.now + PlateWidth;
            const bool plateBefore = x >= c.frames.before && x < c.frames.before + PlateWidth;
            const glm::vec4 expected = plateNow ? c.plate : plateBefore ? c.uncovered : WallKept;
            EXPECT_EQ(row[x], expected) << "column " << x;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// A stereo view's eyes recycling each other's light: where the other eye saw the pixel's surface
// its diffuse light (green) is merged into the history by its share; where the history was
// dropped it starts from the other eye's light with that share of its samples. The moved plate
// (now over columns 12 to 19) uncovered the wall over columns 4 to 11.
TEST_F(GiReprojectionTest, TheOtherEyesDiffuseLightIsMergedByItsShareWhereItSawTheSameSurface)
{
    const float merge = 0.25f;
    const glm::vec4 otherAlone(0.0f, 1.0f, 0.0f, OtherEyeSamples * merge * HistoryWeight);
    const glm::vec4 wallMerged(0.0f, merge, 1.0f - merge, WallKept.a);
    const struct {
        const char* what;
        bool sawTheWall;
        glm::vec4 plate;
    } cases[] = {
        {"the other eye saw the plate too", false, glm::vec4(1.0f - merge, merge, 0.0f, PlateKept.a)},
        {"the other eye saw the wall behind the plate", true, PlateKept},
    };
    const Frames frames{4, 12};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec4> row = reprojectDiffuse(frames, OtherEye{merge, c.sawTheWall});
        for (uint32_t x = 0; x < ViewSize.x; ++x) {
            const bool plateNow = x >= frames.now && x < frames.now + PlateWidth;
            const bool uncovered = !plateNow && x >= frames.before && x < frames.before + PlateWidth;
            const glm::vec4 expected = plateNow ? c.plate : uncovered ? otherAlone : wallMerged;
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(row[x][i], expected[i], 1e-5f) << "column " << x << ", component " << i;
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The reflections blend the same history: half the history's and half the new grey light where
// the history was found (its samples and the new one), the new light alone where it was dropped.
TEST_F(GiReprojectionTest, TheAccumulatedReflectionsFollowAMovedSurfaceByItsVelocityAndStartAnewWhereItsSurfaceChanged)
{
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 0.0f);
    const auto blended = [&grey](const glm::vec4& reprojected) {
        return reprojected == Dropped ? glm::vec4(glm::vec3(grey), 1.0f)
                                      : glm::vec4(glm::vec3((reprojected + grey) * 0.5f), HistorySamples + 1.0f);
    };
    for (const ReprojectionCase& c : Cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec4> row = accumulateReflections(c.frames);
        for (uint32_t x = 0; x < ViewSize.x; ++x) {
            const bool plateNow = x >= c.frames.now && x < c.frames.now + PlateWidth;
            const bool plateBefore = x >= c.frames.before && x < c.frames.before + PlateWidth;
            const glm::vec4 expected = blended(plateNow ? c.plate : plateBefore ? c.uncovered : WallKept);
            EXPECT_EQ(row[x], expected) << "column " << x;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// Sunlit reflections reach a thousand and more, whose squares a half float cannot hold: in exposed
// units the moments stay finite, so the next frame still clamps a stale history (four times as
// bright, red) to the new frame's grey light. Unexposed, the mean square overflowed, its spread
// became infinite and the stale history stayed (3667 red after one frame).
TEST_F(GiReprojectionTest, TheReflectionsHistoryIsClampedInExposedUnitsSoThatBrightLightKeepsItsMoments)
{
    Frames frames;
    frames.light = 1000.0f;
    frames.history = 4000.0f;
    const std::shared_ptr<rhi::Texture2D> exposure = exposureTexture(1.0f / 1024.0f);
    const gi::GIBase::SpecularTaaSetup setup{false, HistorySamples};
    const Accumulation first = accumulate(frames, setup, 0.0f, exposure);
    for (const glm::vec4& moments : row(first.variance)) {
        EXPECT_NEAR(moments.r, 1000.0f / 1024.0f, 1e-3f);
        EXPECT_NEAR(moments.g, std::pow(1000.0f / 1024.0f, 2.0f), 2e-3f);
        EXPECT_EQ(moments.a, -10.0f);
    }
    const std::vector<glm::vec4> second = row(accumulate(frames, setup, 0.0f, exposure, first.variance).accumulated);
    for (uint32_t x = 0; x < ViewSize.x; ++x) {
        EXPECT_NEAR(second[x].r, 1000.0f, 0.5f) << "column " << x;
        EXPECT_NEAR(second[x].g, 1000.0f, 0.5f) << "column " << x;
        EXPECT_EQ(second[x].a, HistorySamples + 1.0f) << "column " << x;
    }
    EXPECT_EQ(validationErrors(), "");
}

// Moments kept at one exposure are brought to the next frame's: a pixel whose brightness spread
// by 600 over the frames (mean 1000) lets the red history reach 1000 + 2 x 600 whatever the
// exposures of the two frames (the other channels fall to 0).
TEST_F(GiReprojectionTest, TheReflectionsMomentsTakenAtAnotherExposureWidenTheClampByTheSameLight)
{
    struct ExposureCase {
        float then;
        float now;
    };
    const ExposureCase cases[] = {
        {1.0f / 1024.0f, 1.0f / 1024.0f}, {1.0f / 1024.0f, 1.0f / 256.0f}, {1.0f / 64.0f, 1.0f / 2048.0f}};
    Frames frames;
    frames.light = 1000.0f;
    frames.history = 4000.0f;
    const float kept = 2200.0f;
    for (const ExposureCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.then) + " then, " + std::to_string(c.now) + " now");
        const rhi::RenderTarget moments = target("GiMoments", rhi::TextureFormat::RGBA_16F);
        const float mean = 1000.0f * c.then;
        const float spread = 600.0f * c.then;
        fill(moments, glm::vec4(mean, mean * mean + spread * spread, HistorySamples, std::log2(c.then)));
        const std::vector<glm::vec4> accumulated =
            row(accumulate(frames, {false, HistorySamples}, 0.0f, exposureTexture(c.now), moments).accumulated);
        for (uint32_t x = 0; x < ViewSize.x; ++x) {
            // The plate's red history (the wall's is blue) clamped, then blended by the samples.
            const bool plate = x >= frames.now && x < frames.now + PlateWidth;
            const glm::vec3 clamped = plate ? glm::vec3(kept, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, kept);
            const glm::vec3 expected = (clamped * HistorySamples + glm::vec3(1000.0f)) / (HistorySamples + 1.0f);
            EXPECT_NEAR(accumulated[x].r, expected.r, 0.005f * expected.r) << "column " << x;
            EXPECT_NEAR(accumulated[x].g, expected.g, 0.005f * expected.g) << "column " << x;
            EXPECT_NEAR(accumulated[x].b, expected.b, 0.005f * expected.b) << "column " << x;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// Seen through a head-mounted display below the highest detail level, the reflections' temporal
// pass leaves the previous frame's surfaces out (not bound, not in the block) unless the frames'
// mean converges the view: there a plate that turned keeps its history, which the surfaces' test
// drops everywhere else. Its macros start from the foveation's (VR_EYE) and say VR.
TEST_F(GiReprojectionTest, WithAHeadsetBelowTheHighestDetailTheReflectionsHistoryIsKeptWithoutTheLastSurfaces)
{
    struct HeadsetCase {
        bool hmd;
        int spec;
        bool rollingAverage;
        bool lastSurfaces;
    };
    const HeadsetCase cases[] = {
        {false, 2, false, true}, {false, 0, false, true}, {true, 2, false, false},
        {true, 0, false, false}, {true, 3, false, true},  {true, 2, true, true},
    };
    CVarRegistry registry;
    const StereoRecycler recycler(executor(), registry);
    Frames turned;
    turned.lastPlateNormal = glm::vec3(1.0f, 0.0f, 0.0f);
    for (const HeadsetCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.hmd ? "headset" : "screen") << ", detail level " << c.spec
                                          << (c.rollingAverage ? ", rolling average" : ""));
        registry.vr_hmd.set(c.hmd, SignalingMode::Emit);
        registry.sys_spec.set(c.spec, SignalingMode::Emit);
        const gi::GIBase::SpecularTaaSetup setup = gi::GIBase::MakeSpecularTaaSetup(
            registry, &recycler, c.rollingAverage, HistorySamples, settings::QualityState::DEFAULT);
        EXPECT_EQ(setup.lastSurfaces, c.lastSurfaces);
        const Accumulation result(*this);
        const FrameTargets targets = writeFrames(turned);
        const world::CameraUbo::CameraBuffer buffer =
            world::CameraUbo::makeCameraBuffer(camera, m_allocator, "GiReprojectionTest");
        const gi::GIBase::GiTaaSpecParams params =
            gi::GIBase::SpecularTaaParameters(camera, camera, 0.5f, setup.lastSurfaces);
        EXPECT_EQ(params.lastDepthToPos, c.lastSurfaces ? camera.getDepthToPos() : glm::vec2(0.0f));
        const rhi::DrawCall call = gi::GIBase::SpecularTaaCall(
            {targets.light, targets.history, targets.depth, targets.normals, targets.lastDepthNormals, buffer.buffer,
             nullptr, targets.velocity, rhi::RenderTarget()},
            params, setup, result.accumulated, result.variance);
        EXPECT_EQ(rhi_test::definesMacro(call.uberParams, "VR"), c.hmd);
        EXPECT_EQ(rhi_test::definesMacro(call.uberParams, "VR_EYE"), c.hmd) << "the foveation's eye";
        EXPECT_EQ(rhi_test::definesMacro(call.uberParams, "WITHOUT_LAST_SURFACES"), !c.lastSurfaces);
        EXPECT_EQ(call.attachedResource("LastDepthNormals") != nullptr, c.lastSurfaces);
        EXPECT_NE(call.attachedResource("Depth"), nullptr);
        executor().executeDrawCall(call);
        const std::vector<glm::vec4> accumulated = row(result.accumulated);
        for (uint32_t x = 0; x < ViewSize.x; ++x) {
            const bool plate = x >= turned.now && x < turned.now + PlateWidth;
            // The history, clamped to the new frame's grey, counts its samples where it is kept.
            const float samples = plate && c.lastSurfaces ? 1.0f : HistorySamples + 1.0f;
            EXPECT_EQ(accumulated[x].a, samples) << "column " << x;
            if (!c.rollingAverage) {
                EXPECT_NEAR(accumulated[x].r, 0.5f, 1e-5f) << "column " << x;
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
