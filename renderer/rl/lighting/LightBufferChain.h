#pragma once

// The light buffer of a render instance: the half-float target the lighting passes of a frame
// write their radiance into (the sunlight first, then what adds to it), and the light buffer of
// the previous frame, kept while the stereo recycler reads it. The light buffer is taken from the
// render target pool once and kept from frame to frame; a fresh one starts black. Render thread
// only.

#include "rhi/RenderTarget.h"

#include <memory>

namespace vistrel::renderer::rhi {
class RenderTargetManager;
}

namespace vistrel::renderer::rl::lighting {

class LightBufferChain {
public:
    LightBufferChain() = default;

    // Takes the light buffer from the pool unless one is held (a held target whose texture the
    // pool rebuilt no longer counts).
    void initLightBufferRenderTarget(const std::shared_ptr<rhi::RenderTargetManager>& manager);
    rhi::RenderTarget getLightBuffer() const { return m_lightBuffer; }
    rhi::RenderTarget getLastLightBuffer() const { return m_lastLightBuffer; }
    // Exchanges the light buffer and the last light buffer: the previous frame's light stays
    // reachable, and the light buffer is whatever the last one held (perhaps nothing yet).
    void cacheLightingBuffer() noexcept;

private:
    rhi::RenderTarget m_lightBuffer;
    rhi::RenderTarget m_lastLightBuffer;
};

} // namespace vistrel::renderer::rl::lighting
