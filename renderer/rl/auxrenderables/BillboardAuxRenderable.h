#pragma once

// A textured quad that faces the camera, centred on its placement's translation plus an offset:
// `size` world units high, as wide as the picture's aspect ratio makes it, blended by the
// picture's alpha over what is drawn. Nothing is drawn while any corner lies behind the camera.

#include "rl/auxrenderables/AuxRenderable.h"

#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::auxrenderables {

class BillboardAuxRenderable : public AuxRenderable {
public:
    BillboardAuxRenderable(std::shared_ptr<rhi::Texture2D> texture, float size, const glm::vec3& offset);

    const std::shared_ptr<rhi::Texture2D>& getTexture() const noexcept { return m_texture; }
    void draw(rhi::RenderExecutor& executor, const rhi::RenderTarget& target, const Frustum& camera) const override;

private:
    std::shared_ptr<rhi::Texture2D> m_texture;
    float m_size;
    glm::vec3 m_offset;
};

} // namespace vistrel::renderer::rl::auxrenderables
