#pragma once

// A texture of the UI: the kit's texture interface over a rendering-interface texture, with the
// sampler state the kit last asked for (0x1A at creation: linear filtering, linear mipmaps,
// clamp to edge... as the kit packs it) and whether its rows are stored bottom first.

#include "rl/gui/kit/RenderDevice.h"

#include "rhi/TextureFormat.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::gui::noesis {

class VistrelNoesisTexture final : public Noesis::Texture {
public:
    VistrelNoesisTexture(bool inverted, std::shared_ptr<rhi::Texture2D> texture = {});
    ~VistrelNoesisTexture() override;

    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    bool HasMipMaps() const override;
    bool IsInverted() const override { return m_inverted; }

    rhi::TextureFormat format() const;
    uint32_t levels() const;

    bool m_inverted;
    std::shared_ptr<rhi::Texture2D> m_texture;
    uint8_t m_samplerState = 0x1A;
};

} // namespace vistrel::renderer::rl::gui::noesis
