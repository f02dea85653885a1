// A view of a world without surfaces shows the sky alone: its frame leaves out what only edges and
// moving surfaces need (the camera's jitter, temporal anti-aliasing, sharpening, velocities and
// motion blur). Its picture is the one the whole chain draws of the same sky, with the camera still
// and turning: the whole chain drawn here over the same world with one quad behind the camera,
// which no pixel shows (its foot at the empty world's ground height, so that the fog lies the
// same). A model that arrives goes back to the whole chain in its first frame. The validation layer
// stays silent.

#include "RayTracingRendererTest.h"
#include "SectionRecorder.h"

#include "rl/frame/FramePasses.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace skyonlyviewtest {

constexpr glm::uvec2 FrameSize{96, 54};
// The sun low ahead of the camera, in the view while it turns: its disc and its bloom are seen.
const glm::vec3 SunVector(0.15f, 0.2f, -1.0f);
const world::EntityId QuadModel{world::EntityIDType::Api, 83, 0};
const world::EntityId Quad{world::EntityIDType::Api, 83, 1};
const world::EntityId InViewModel{world::EntityIDType::Api, 84, 0};
const world::EntityId InView{world::EntityIDType::Api, 84, 1};

// The camera at (0, 0, 2), turned about the vertical by `yaw` from looking down -Z, level, with a
// 90 degree horizontal field of view, at its own exposure: the automatic one adapts by the seconds
// between frames, so two chains drawn on a loaded machine would be exposed apart.
world::Camera turnedCamera(float yaw)
{
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, FrameSize, {0.05f, 100.0f});
    const glm::vec3 forward(-std::sin(yaw), 0.0f, -std::cos(yaw));
    camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), forward, glm::vec3(0.0f, 1.0f, 0.0f));
    CameraParams fixedExposure;
    fixedExposure.setAutoexposure(false);
    camera.updateFromParams(fixedExposure);
    return camera;
}

glm::ivec4 unpacked(uint32_t pixel)
{
    return glm::ivec4(int(pixel & 0xFFu), int((pixel >> 8) & 0xFFu), int((pixel >> 16) & 0xFFu), int(pixel >> 24));
}

// How far two pictures lie apart, in 8-bit steps of their colour channels: the mean, the largest
// and the share of pixels off by more than OffBy.
constexpr int OffBy = 16;
struct Difference {
    double mean = 0.0;
    int largest = 0;
    double shareOff = 0.0;
};

Difference differenceOf(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    Difference difference;
    if (a.size() != b.size() || a.empty()) {
        difference.largest = 255;
        difference.shareOff = 1.0;
        return difference;
    }
    double sum = 0.0;
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const glm::ivec4 d = glm::abs(unpacked(a[i]) - unpacked(b[i]));
        sum += d.r + d.g + d.b;
        const int most = std::max({d.r, d.g, d.b});
        difference.largest = std::max(difference.largest, most);
        off += most > OffBy ? 1 : 0;
    }
    difference.mean = sum / double(a.size() * 3);
    difference.shareOff = double(off) / double(a.size());
    return difference;
}

// A case: the camera's turns, one a frame (still, or turning by the benchmark's step of 0.25
// radians a frame back and forth, so that the sun stays in the view), and the settings. With the
// defaults the whole chain's temporal anti-aliasing resamples and lags the sky a little (by at most
// four steps on average, measured up to three; more than sixteen steps only at the sun's rim and
// the horizon, up to 3.2 % of the pixels); with it, sharpening and motion blur off the two chains
// draw the same picture but for a step at a few pixels (a mean of 0.0001 steps), however long the
// frames took.
struct Case {
    const char* name;
    std::vector<float> yaws;
    bool steady;
    double mean;
    int largest;
    double shareOff;
};

const std::vector<float> StillYaws(6, 0.0f);
const std::vector<float> TurningYaws{0.25f, 0.5f, 0.25f, 0.0f, -0.25f, -0.5f, -0.25f, 0.0f};
const Case Cases[] = {
    {"Still", StillYaws, false, 4.0, 2 * OffBy, 0.0},
    {"Turning", TurningYaws, false, 4.0, 255, 0.05},
    {"TurningSteady", TurningYaws, true, 0.01, 1, 0.0},
};

// The sections the frames open and the shaders of the draws they make.
class DrawRecorder : public SectionRecorder {
public:
    void beforeDrawCall(const rhi::DrawCall& call, rhi::GraphicsApiMode) override
    {
        shaders.emplace_back(call.getName());
    }
    bool drew(std::string_view shader) const
    {
        return std::find(shaders.begin(), shaders.end(), shader) != shaders.end();
    }
    std::vector<std::string> shaders;
};

constexpr std::string_view StaticVelocities = "Vistrel/Frame/FillStaticVelocities.glsl";

class SkyOnlyViewTest : public RayTracingRendererTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        if (!setUpRayTracingWorld(FrameSize)) {
            return;
        }
        context->registry.r_skyboxUpdateInterval.value = 0.0f;
        world::MaterialParams grey;
        grey.roughness = 1.0f;
        grey.albedoColor = Color(0.5f, 0.5f, 0.5f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("SkyOnlyGrey"), grey, {});
        ASSERT_TRUE(switchWorld());
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(SunVector);
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    // A renderer made afresh over the world as it is.
    void freshRenderer()
    {
        if (renderer) {
            renderer->onShutdown();
        }
        renderer.reset();
        makeRenderer();
        renderer->setGlobalIllumination(false);
    }
    // One frame with the camera turned by `yaw`, a moving one when it turned; its picture, empty
    // when the frame drew none.
    // With `takeChanges`, the frame first takes the world's changes, as the application's frames do.
    std::vector<uint32_t> frameAt(float yaw, float lastYaw, bool takeChanges = false)
    {
        const world::Camera turned = turnedCamera(yaw);
        camera->updateCurrentCameras(turned, turned);
        ++frameIndex;
        if (takeChanges) {
            theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        }
        scene->preFrameUpdate(true);
        if (takeChanges) {
            theWorld->switchBuffer();
            EXPECT_TRUE(scene->onUpdateData(nullptr));
            mode->interrupt(InterruptionRequest::SCENE_CHANGE);
        }
        renderer->prepareFrame(*camera, true, FrameSize);
        if (yaw != lastYaw) {
            mode->interrupt(InterruptionRequest::MOVEMENT);
        }
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        const Renderer::EyeResults results = renderer->startPipeline(*camera, nullptr);
        const rhi::RenderTarget& image = results[Renderer::EyeSelection::LEFT];
        return image.isValid() ? readPixels(image) : std::vector<uint32_t>();
    }
    // The pictures of the yaws' frames, from a fresh renderer, after still frames that fill the
    // sky's cache and let the whole chain's history settle; the sections the frames opened.
    std::vector<std::vector<uint32_t>> picturesOf(const std::vector<float>& yaws, DrawRecorder& recorded)
    {
        freshRenderer();
        for (int i = 0; i < 20; ++i) {
            frameAt(0.0f, 0.0f);
        }
        auto recorder = std::make_shared<DrawRecorder>();
        executor().addListener(recorder);
        std::vector<std::vector<uint32_t>> pictures;
        float last = 0.0f;
        for (const float yaw : yaws) {
            pictures.push_back(frameAt(yaw, last));
            last = yaw;
        }
        executor().removeListener(recorder);
        recorded = *recorder;
        return pictures;
    }
    static bool opened(const std::vector<std::string>& sections, FramePass pass)
    {
        const std::string name(frameName(pass));
        return std::any_of(sections.begin(), sections.end(), [&](const std::string& section) {
            return section.find_first_not_of(' ') != std::string::npos
                   && section.substr(section.find_first_not_of(' ')) == name;
        });
    }
    // A grey quad at the world's foot behind the camera (out of every view of these cases) or
    // in front of it.
    void addQuad(const world::EntityId& model, const world::EntityId& instance, const glm::vec3& at)
    {
        ASSERT_EQ(theWorld->createModelFromRawData(model, quadRaw("SkyOnlyGrey")), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(instance, glm::mat3(1.0f), at), world::WorldResult::OK);
    }
};

// The sky alone is drawn without what only edges and moving surfaces need, and its picture is
// the whole chain's.
TEST_P(SkyOnlyViewTest, DrawsTheSkyAsTheWholeChainDrawsIt)
{
    const Case& given = GetParam();
    if (given.steady) {
        context->registry.r_tempAa.value = false;
        context->registry.r_sharpening.value = 0.0f;
        context->registry.r_motionblur.value = 0.0f;
    }
    DrawRecorder skyOnly;
    const std::vector<std::vector<uint32_t>> shortPath = picturesOf(given.yaws, skyOnly);
    addQuad(QuadModel, Quad, glm::vec3(0.0f, 1.0f, 6.0f));
    ASSERT_TRUE(switchWorld());
    DrawRecorder whole;
    const std::vector<std::vector<uint32_t>> wholeChain = picturesOf(given.yaws, whole);

    // A still camera draws no velocities in either chain.
    const bool turning = given.yaws != StillYaws;
    EXPECT_FALSE(skyOnly.drew(StaticVelocities));
    EXPECT_EQ(whole.drew(StaticVelocities), turning) << "the whole chain drew the reference";
    EXPECT_FALSE(opened(skyOnly.opened, FramePass::Sharpening));
    EXPECT_FALSE(opened(skyOnly.opened, FramePass::MotionBlur));
    if (!given.steady) {
        EXPECT_TRUE(opened(whole.opened, FramePass::MotionBlur));
    }
    if (!given.steady && turning) {
        EXPECT_FALSE(skyOnly.drew("Vistrel/Post/TemporalAA.glsl"));
        EXPECT_TRUE(whole.drew("Vistrel/Post/TemporalAA.glsl"));
    }
    ASSERT_EQ(shortPath.size(), wholeChain.size());
    for (size_t i = 0; i < shortPath.size(); ++i) {
        ASSERT_FALSE(shortPath[i].empty() || wholeChain[i].empty()) << "frame " << i << " drew no picture";
        const Difference difference = differenceOf(shortPath[i], wholeChain[i]);
        EXPECT_LE(difference.mean, given.mean) << "frame " << i;
        EXPECT_LE(difference.largest, given.largest) << "frame " << i;
        EXPECT_LE(difference.shareOff, given.shareOff) << "frame " << i;
    }
    EXPECT_EQ(validationErrors(), "");
}

// A model that arrives while the camera turns goes back to the whole chain in its first frame,
// which shows it where it stands: the picture of the first frame of a world that held it before,
// as far as that frame's lighting goes (its first frame's sun shadows, not yet the sky box's
// light of the model), and not the sky there.
using SkyOnlyViewArrivalTest = SkyOnlyViewTest;

TEST_F(SkyOnlyViewArrivalTest, AModelArrivingGoesBackToTheWholeChainInItsFirstFrame)
{
    freshRenderer();
    for (const float yaw : {0.0f, 0.0f, 0.0f, 0.25f, 0.5f}) {
        frameAt(yaw, 0.0f);
    }
    const std::vector<uint32_t> sky = frameAt(0.25f, 0.5f);
    addQuad(InViewModel, InView, glm::vec3(0.0f));
    auto recorder = std::make_shared<DrawRecorder>();
    executor().addListener(recorder);
    const std::vector<uint32_t> arrived = frameAt(0.0f, 0.25f, true);
    executor().removeListener(recorder);
    EXPECT_TRUE(recorder->drew(StaticVelocities));
    EXPECT_TRUE(recorder->drew("Vistrel/Post/TemporalAA.glsl"));
    EXPECT_TRUE(opened(recorder->opened, FramePass::Sharpening));
    EXPECT_TRUE(opened(recorder->opened, FramePass::MotionBlur));
    ASSERT_EQ(arrived.size(), sky.size());
    // The quad's middle, in front of the camera: lit grey, no longer the sky.
    const size_t middle = size_t(FrameSize.y / 2) * FrameSize.x + FrameSize.x / 2;
    const glm::ivec4 quad = unpacked(arrived[middle]), before = unpacked(sky[middle]);
    EXPECT_GT(std::abs(quad.b - before.b), 40) << "the quad is shown";
    EXPECT_LT(std::abs(quad.r - quad.g) + std::abs(quad.g - quad.b), 40) << "the quad's grey";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Views, SkyOnlyViewTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace skyonlyviewtest
} // namespace vistrel::renderer::rl::testing
