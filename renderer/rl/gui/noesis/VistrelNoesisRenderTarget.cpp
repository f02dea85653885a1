#include "rl/gui/noesis/VistrelNoesisRenderTarget.h"

#include "rl/gui/noesis/VistrelNoesisTexture.h"

#include "rhi/Texture2D.h"

namespace vistrel::renderer::rl::gui::noesis {

VistrelNoesisRenderTarget::VistrelNoesisRenderTarget(uint32_t width, uint32_t height, uint32_t sampleCount)
    : m_width(width)
    , m_height(height)
    , m_sampleCount(sampleCount)
    , m_texture(Noesis::MakePtr<VistrelNoesisTexture>(true))
{
}

VistrelNoesisRenderTarget::VistrelNoesisRenderTarget(const std::pair<rhi::RenderTarget, rhi::RenderTarget>& targets,
                                                     uint32_t width, uint32_t height, uint32_t sampleCount)
    : m_width(width)
    , m_height(height)
    , m_sampleCount(sampleCount)
    , m_colorTarget(targets.first)
    , m_depthStencilTarget(targets.second)
{
}

VistrelNoesisRenderTarget::~VistrelNoesisRenderTarget() = default;

Noesis::Texture* VistrelNoesisRenderTarget::GetTexture()
{
    return m_texture;
}

} // namespace vistrel::renderer::rl::gui::noesis
