#pragma once

// A picture to show made from a texture: what an image's source or a control's picture property
// holds when the picture comes from the renderer rather than a file. It may hold no texture.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/RenderDevice.h"

namespace Noesis {

class TextureSource final : public BaseComponent {
public:
    TextureSource() = default;
    explicit TextureSource(Ptr<Texture> texture)
        : m_texture(std::move(texture))
    {
    }
    Texture* GetTexture() const noexcept { return m_texture.GetPtr(); }

private:
    Ptr<Texture> m_texture;
};

} // namespace Noesis
