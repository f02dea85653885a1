// The BVH debug view asked for on the console, with both kinds of GI structure on this machine's
// ray-tracing device: r_giDebugDraw 3 shows the GI structure's surfaces by their normals over the
// main view's final image (the hardware kind by their distances), names its mode in the screen
// text, and 0 gives the view back; r_shadowBVHDebugDraw without a shadow structure only says so.
#include "RayTracingRendererTest.h"

#include "rl/bvh/BvhDebugDraw.h"
#include "rl/overlay/ScreenText.h"

#include "cvars/CVarBase.h"
#include "world/World.h"
#include "world/materials/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing::bvh_debug_view_test {

constexpr glm::uvec2 FrameSize(16, 16);
constexpr uint32_t Middle = (FrameSize.y / 2) * FrameSize.x + FrameSize.x / 2;

glm::vec3 channels(uint32_t pixel)
{
    return glm::vec3(float(pixel & 0xFFu), float((pixel >> 8) & 0xFFu), float((pixel >> 16) & 0xFFu)) / 255.0f;
}

class BvhDebugViewTest : public RayTracingRendererTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(FrameSize)) {
            return;
        }
        context->registry.sys_spec.set(2, SignalingMode::Emit);
        theWorld->addMaterial(world::Material::GenerateMaterialId("DebugViewCube"), world::MaterialParams(), {});
        // The cube's front face lies at z = 0.3, facing the camera at z = 2.
        addCube(CubeModel, Cube, "DebugViewCube", glm::mat3(0.6f), glm::vec3(0.0f));
        ASSERT_TRUE(switchWorld());
        sceneBounds = Aabb(glm::vec3(-1.0f), glm::vec3(1.0f));
        if (GetParam()) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
        makeRenderer();
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }
    // A console line.
    void console(const char* name, const char* value)
    {
        CVarBase* variable = context->registry.getCVarByName(name);
        ASSERT_NE(variable, nullptr);
        variable->parseAndSet(value);
    }
    // One frame's final image of the main view, and the screen text it posted.
    std::vector<uint32_t> image()
    {
        ++frameIndex;
        scene->preFrameUpdate(true);
        renderer->prepareFrame(*camera, true, FrameSize);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        const Renderer::EyeResults results = renderer->startPipeline(*camera, nullptr);
        messages.clear();
        for (const overlay::ScreenMessage& message : renderer->getScreenText()->getScreenMessages()) {
            messages.push_back(message.text);
        }
        renderer->postFrameUpdate();
        return results[Renderer::EyeSelection::LEFT].isValid() ? readPixels(results[Renderer::EyeSelection::LEFT])
                                                               : std::vector<uint32_t>();
    }
    // Frames until the corner's sky and the middle hold still from one frame to the next (the sky's
    // and the traced light's background work lands at a frame that follows the machine's load).
    std::vector<uint32_t> settledImage()
    {
        std::vector<uint32_t> last = image();
        for (int frames = 0; frames < 120 && !last.empty(); ++frames) {
            std::vector<uint32_t> next = image();
            if (next.size() == last.size() && glm::distance(channels(next[0]), channels(last[0])) < 1.0f / 255.0f
                && glm::distance(channels(next[Middle]), channels(last[Middle])) < 1.0f / 255.0f) {
                return next;
            }
            last = std::move(next);
        }
        return last;
    }
    bool said(const std::string& text) const
    {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    std::vector<std::string> messages;
    const world::EntityId CubeModel{world::EntityIDType::Api, 95, 0};
    const world::EntityId Cube{world::EntityIDType::Api, 95, 1};
};

TEST_P(BvhDebugViewTest, TheConsoleShowsTheGiStructureOverTheViewUntilSwitchedOff)
{
    frame();
    renderer->setGlobalIllumination(true);
    ASSERT_TRUE(framesUntilBuilt(true));
    const std::vector<uint32_t> view = settledImage();
    ASSERT_EQ(view.size(), size_t(FrameSize.x * FrameSize.y));

    console("r_giDebugDraw", "3");
    const std::vector<uint32_t> debug = image();
    ASSERT_EQ(debug.size(), view.size());
    EXPECT_TRUE(said("BVH debug view (GI): NORMALS")) << "the mode's name";
    // What the debug drawing gives for the main camera, in the final image's 8 bits.
    bvh::BvhDebugDraw own(executor(), context->registry, m_renderTargets, rhi::GpuMode::UNDETERMINED, *scene);
    const auto [target, name] = own.draw(renderer->getGiBVHUpdater(), renderer->getMainCamera(), nullptr, 0,
                                         bvh::BvhDebugDraw::DebugMode::NORMALS);
    ASSERT_TRUE(target.isValid()) << name;
    const glm::uvec2 size = target.getTargetTextureResolution();
    const glm::vec3 expected =
        glm::clamp(glm::vec3(readColours(target)[size_t(size.y / 2) * size.x + size.x / 2]), 0.0f, 1.0f);
    EXPECT_LT(glm::distance(channels(debug[Middle]), expected), 3.0f / 255.0f)
        << "the cube's face as the structure holds it";
    if (GetParam()) {
        EXPECT_LT(glm::distance(expected, glm::vec3(0.5f, 0.5f, 1.0f)), 0.02f) << "its normal faces the camera";
    }
    EXPECT_EQ(channels(debug[0]), glm::vec3(0.0f)) << "no surface in the corner";
    EXPECT_NE(debug[0], view[0]) << "the view's sky is covered";

    console("r_giDebugDraw", "0");
    console("r_shadowBVHDebugDraw", "0");
    image();
    EXPECT_TRUE(said("BVH debug view (sun shadow): No BVH")) << "no ray-traced sun shadows asked for";
    console("r_shadowBVHDebugDraw", "-1");
    const std::vector<uint32_t> back = settledImage();
    EXPECT_TRUE(messages.empty());
    EXPECT_LT(glm::distance(channels(back[0]), channels(view[0])), 3.0f / 255.0f) << "the view again";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Tracers, BvhDebugViewTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Software" : "Hardware");
});

} // namespace vistrel::renderer::rl::testing::bvh_debug_view_test
