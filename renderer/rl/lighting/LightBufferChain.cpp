/*
 * Keeps one light buffer across frames and swaps it with the previous frame's; after a swap that
 * leaves the current handle empty, the init call fills it again.
 */
#include "rl/lighting/LightBufferChain.h"

#include "rl/lighting/ScreenPassState.h"

#include "rhi/RenderTargetManager.h"

#include <utility>

namespace vistrel::renderer::rl::lighting {

void LightBufferChain::initLightBufferRenderTarget(const std::shared_ptr<rhi::RenderTargetManager>& manager)
{
    if (m_lightBuffer.isTexture() || !manager) {
        return;
    }
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    texture.samplerSpec = nearestClampSampler();
    rhi::RenderTargetParameters parameters("LightBuffer", texture, rhi::ResolutionType::RelativeToShading,
                                           glm::vec2(1.0f));
    // Compute passes (tiled light shading) write it too.
    parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    m_lightBuffer = manager->get(parameters);
}

void LightBufferChain::cacheLightingBuffer() noexcept
{
    // Handles only, no pixels copied. First swap: buffer A moves to the last slot, and init then
    // takes B. Second swap: A is current again, B last.
    std::swap(m_lightBuffer, m_lastLightBuffer);
}

} // namespace vistrel::renderer::rl::lighting
