// The web render path over a world loaded into the scene rendering manager, on this machine's
// device with the validation layer on: the web frame renderer draws the loaded cube where the
// desktop renderer draws it, and the web view's lighting buffer holds the light of an emissive
// cube unless emissive surfaces are switched off.

#include "SceneWorldTest.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstanceWeb.h"
#include "rl/passes/BrdfLookupTable.h"
#include "rl/post/AutoExposureWeb.h"
#include "rl/renderer/Renderer.h"
#include "rl/renderer/RendererWeb.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "world/materials/Material.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace webscenetest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Centre = 8 * 16 + 8;
constexpr uint32_t Corner = 0;

const world::EntityId CubeModel(world::EntityIDType::Api, 43, 0);
const world::EntityId Cube(world::EntityIDType::Api, 43, 1);

class RendererWebSceneTest : public SceneWorldTest {
protected:
    // A world of one unit cube about the origin in front of the front camera.
    void loadCube(const world::MaterialParams& params)
    {
        makeSceneWorld();
        addUnitCubeWorld("WebSceneCube", params, CubeModel, Cube);
        CVarRegistry& registry = context->registry;
        registry.r_tempAa.value = false;
        registry.r_dithering.value = false;
        registry.r_autoExposure.set(false, SignalingMode::Emit);
        mode = std::make_unique<RenderingMode>(registry);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
    }
    void TearDown() override
    {
        camera.reset();
        timeOfDay.reset();
        SceneWorldTest::TearDown();
    }

    // The final image of the second frame of a renderer over the scene, the sun behind the
    // camera.
    template <typename R>
    std::vector<glm::vec4> finalImage(R& renderer)
    {
        renderer.initialize({Size});
        RendererBase::EyeResults results;
        for (uint64_t frame = 1; frame <= 2; ++frame) {
            renderer.prepareFrame(*camera, true, Size);
            mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
            results = renderer.startPipeline(*camera, nullptr);
        }
        return readColours(results[RendererBase::EyeSelection::LEFT]);
    }
    void makeCamera()
    {
        context->registry.r_renderingResolution.set(glm::ivec2(Size), SignalingMode::Emit);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(glm::normalize(glm::vec3(0.3f, 0.6f, 1.0f)));
        camera = std::make_unique<::vistrel::control::CameraControl>(
            context->registry, [] { return uint64_t(1); }, cameraBounds);
        camera->updateCurrentCameras(frontCamera(Size), frontCamera(Size));
        camera->update();
    }

    std::unique_ptr<world::TimeOfDay> timeOfDay;
    Aabb cameraBounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;
};

TEST_F(RendererWebSceneTest, TheWebRendererDrawsTheLoadedCubeWhereTheDesktopRendererDoes)
{
    world::MaterialParams grey;
    grey.albedoColor = Color(0.6f, 0.6f, 0.6f, 1.0f);
    loadCube(grey);
    if (HasFatalFailure()) {
        return;
    }
    makeCamera();
    std::vector<glm::vec4> desktop;
    {
        Renderer renderer(context->registry, context->errorState, context->filesystem, *mode, *scene, *timeOfDay,
                          scene->getGlobalBoundingBox(), m_allocator, executor(), NdcConverter::VULKAN);
        desktop = finalImage(renderer);
    }
    RendererWeb renderer(context->registry, context->errorState, context->filesystem, *mode, *scene, *timeOfDay,
                         scene->getGlobalBoundingBox(), m_allocator, executor());
    const std::vector<glm::vec4> web = finalImage(renderer);
    ASSERT_EQ(web.size(), desktop.size());
    EXPECT_TRUE(renderer.hasSunShadowMap()) << "the loaded world's bounds give the sun its map";
    const std::vector<glm::vec4>* const images[] = {&desktop, &web};
    for (const std::vector<glm::vec4>* image : images) {
        SCOPED_TRACE(image == &desktop ? "desktop" : "web");
        EXPECT_GT(glm::length(glm::vec3((*image)[Centre]) - glm::vec3((*image)[Corner])), 0.05f)
            << "the cube, not the sky behind it";
    }
    for (const uint32_t pixel : {Centre, Corner}) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(web[pixel][c], desktop[pixel][c], 6.0f / 255.0f) << pixel << " channel " << c;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererWebSceneTest, EmissiveSurfacesGlowInTheWebLightingBufferUnlessSwitchedOff)
{
    world::MaterialParams glowing;
    glowing.emissiveColor = Color(1.0f, 0.0f, 0.0f, 30.6f);
    loadCube(glowing);
    if (HasFatalFailure()) {
        return;
    }
    BrdfLookupTable lookup(executor(), m_allocator, BrdfLookupTable::LutQuality::WEB);
    post::AutoExposureWeb exposure(m_allocator, executor(), context->registry, m_renderTargets);
    RenderInstanceWeb view(executor(), m_renderTargets, *scene, m_allocator, context->registry, *mode, exposure,
                           lookup.getBrdfLookupTexture());
    view.initialize(Size);
    const auto lightOfAFrame = [&] {
        view.setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        view.startPipeline();
        view.setCurrentCameraAsLastCamera();
        return readColours(view.getLightBuffer());
    };
    std::vector<glm::vec4> light = lightOfAFrame();
    ASSERT_EQ(light.size(), size_t(Size.x * Size.y));
    EXPECT_GT(light[Centre].r, 0.5f) << "the glowing cube";
    EXPECT_EQ(light[Centre].g, 0.0f);
    EXPECT_EQ(light[Corner].r, 0.0f) << "nothing glows beside the cube";

    context->registry.r_emissive.value = false;
    light = lightOfAFrame();
    EXPECT_EQ(light[Centre].r, 0.0f);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace webscenetest
} // namespace vistrel::renderer::rl::testing
