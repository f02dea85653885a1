// Renderer: the debugging aids that lose the GPU on purpose.

#include "rl/renderer/Renderer.h"

#include "rl/lighting/ScreenPassState.h"

#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "vulkan/executor/VulkanExecutor.h"

namespace vistrel::renderer::rl {

void Renderer::triggerContextLoss()
{
    LOGW << "Triggering context loss";
    loseTheGpu("Vistrel/System/InfiniteLoop.glsl");
}

void Renderer::triggerDeviceLoss()
{
    if (m_executor.vulkanExecutor() == nullptr) {
        LOGW << "Vulkan device is not initialized";
        return;
    }
    LOGW << "Triggering device loss";
    loseTheGpu("Vistrel/System/InfiniteLoopVk.glsl");
}

void Renderer::loseTheGpu(const char* shader)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_8;
    texture.samplerSpec = rhi::SamplerSpecification::NearestClampToEdge;
    const rhi::RenderTarget target = m_targetManager->get(
        rhi::RenderTargetParameters("InfiniteLoopTarget", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
    rhi::DrawCall call;
    call.setShader(shader, rhi::shader::UberParams());
    lighting::setScreenPassState(call, rhi::BlendState());
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
    m_executor.executeDrawCall(call);
    if (vulkan::VulkanExecutor* vulkan = m_executor.vulkanExecutor()) {
        vulkan->finishSubmittedWorkOrLoseDevice("the endless loop");
    }
}

} // namespace vistrel::renderer::rl
