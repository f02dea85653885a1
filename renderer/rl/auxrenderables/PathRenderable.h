#pragma once

// A path shown as a clickable tube: the tube lit and textured with the given pattern (repeating
// every unit of path length), the collars at its openings plain.

#include "rl/auxrenderables/AuxRenderable.h"

#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::auxrenderables {

class PathRenderableGeometry;

class PathRenderable : public AuxRenderable {
public:
    PathRenderable(std::shared_ptr<PathRenderableGeometry> geometry, const std::shared_ptr<rhi::Texture2D>& texture);
    ~PathRenderable() override;

    // The tube's and the collars' materials.
    void initialize() override;

    // Every material's alpha, back faces culled.
    void setAlpha(float alpha);

private:
    std::shared_ptr<rhi::Texture2D> m_pattern;
};

} // namespace vistrel::renderer::rl::auxrenderables
