#pragma once

// A render target of the UI: the colour target the kit draws into (the multisampled texture
// when it asked for samples, else its own texture), the single-sample texture it resolves into
// and samples, and the stencil target; or, for the window, a wrapper of the window's frame
// buffer with no texture of its own (size 0 x 0: the whole target).

#include "rl/gui/kit/RenderDevice.h"

#include "rhi/RenderTarget.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::gui::noesis {

class VistrelNoesisTexture;

class VistrelNoesisRenderTarget final : public Noesis::RenderTarget {
public:
    VistrelNoesisRenderTarget(uint32_t width, uint32_t height, uint32_t sampleCount);
    VistrelNoesisRenderTarget(const std::pair<rhi::RenderTarget, rhi::RenderTarget>& targets, uint32_t width,
                              uint32_t height, uint32_t sampleCount);
    ~VistrelNoesisRenderTarget() override;

    Noesis::Texture* GetTexture() override;

    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_sampleCount;
    rhi::RenderTarget m_colorTarget;
    rhi::RenderTarget m_resolveTarget;
    rhi::RenderTarget m_depthStencilTarget;
    Noesis::Ptr<VistrelNoesisTexture> m_texture;
    std::shared_ptr<rhi::Texture2D> m_multisampledColorTexture;
    std::shared_ptr<rhi::Texture2D> m_stencilTexture;
};

} // namespace vistrel::renderer::rl::gui::noesis
