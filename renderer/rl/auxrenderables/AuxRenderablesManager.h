#pragma once

// The auxiliary renderables drawn over the finished scene, in the order they were added.
// Render thread only.

#include <memory>
#include <vector>

class Frustum;

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderable;

class AuxRenderablesManager {
public:
    void add(std::shared_ptr<AuxRenderable> renderable);
    // Forgets the renderable (the flag: it is not drawn again, as with every removal here).
    void removeRenderableInstance(const std::shared_ptr<AuxRenderable>& renderable, bool immediately);
    const std::vector<std::shared_ptr<AuxRenderable>>& getRenderables() const noexcept { return m_renderables; }
    // Draws every visible renderable over `target`.
    void draw(rhi::RenderExecutor& executor, const rhi::RenderTarget& target, const Frustum& camera) const;

private:
    std::vector<std::shared_ptr<AuxRenderable>> m_renderables;
};

} // namespace vistrel::renderer::rl::auxrenderables
