/*
 * Brings up a ray-tracing device through the base fixture, then applies frame size and settings
 * before making the scene world, returning false at the first failed step.
 */
#include "RayTracingRendererTest.h"

#include "../../vulkan/tests/RayTracingTestSupport.h"

namespace vistrel::renderer::rl::testing {

bool RayTracingRendererTest::setUpRayTracingWorld(glm::uvec2 frameSize, bool bindless)
{
    // Vulkan enables extensions only at device creation, so this hook must be in place before the
    // base SetUp.
    deviceSetup = [](vulkan::Device& made) {
        made.addRequiredDeviceExtension(vulkan::ExtensionSupportFlags(vulkan::testing::RayTracingExtensionGroup));
    };
    CullingTest::SetUp();
    // A fatal assertion leaves only its own function, so the caller has to check.
    if (HasFatalFailure()) {
        return false;
    }
    EXPECT_TRUE(device().isUsingHardwareAcceleratedRaytracing());
    if (!device().isUsingHardwareAcceleratedRaytracing()) {
        return false;
    }
    m_frameSize = frameSize;
    context->errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
    context->registry.r_renderingResolution.set(glm::ivec2(frameSize), SignalingMode::Emit);
    context->registry.r_bindlessTextures.set(bindless, SignalingMode::Emit);
    makeSceneWorld();
    return true;
}

} // namespace vistrel::renderer::rl::testing
