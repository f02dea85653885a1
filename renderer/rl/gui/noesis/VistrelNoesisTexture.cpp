#include "rl/gui/noesis/VistrelNoesisTexture.h"

#include "rhi/Texture2D.h"

namespace vistrel::renderer::rl::gui::noesis {

VistrelNoesisTexture::VistrelNoesisTexture(bool inverted, std::shared_ptr<rhi::Texture2D> texture)
    : m_inverted(inverted)
    , m_texture(std::move(texture))
{
}

VistrelNoesisTexture::~VistrelNoesisTexture() = default;

uint32_t VistrelNoesisTexture::GetWidth() const
{
    return m_texture ? m_texture->getWidth() : 0;
}

uint32_t VistrelNoesisTexture::GetHeight() const
{
    return m_texture ? m_texture->getHeight() : 0;
}

bool VistrelNoesisTexture::HasMipMaps() const
{
    return m_texture && m_texture->getMipLevelCount() > 1;
}

rhi::TextureFormat VistrelNoesisTexture::format() const
{
    return m_texture ? m_texture->getGpuFormat() : rhi::TextureFormat::UNDEFINED;
}

uint32_t VistrelNoesisTexture::levels() const
{
    return m_texture ? m_texture->getMipLevelCount() : 0;
}

} // namespace vistrel::renderer::rl::gui::noesis
