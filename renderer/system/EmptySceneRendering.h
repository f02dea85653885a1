#pragma once

// The scene side of rendering for a window whose world has no scene rendering of its own: a
// scene without models, materials or wind. Every geometry pass draws nothing, so the views show
// the sky, lit by the sun, and nothing else. Render thread only.

#include "rl/scene/ISceneRenderingManager.h"

namespace vistrel::renderer::system {

class EmptySceneRendering : public rl::ISceneRenderingManager {
public:
    std::shared_ptr<rhi::BufferObject> getModelInstanceBuffer() const override { return nullptr; }
    void updateMaterialUniforms(rhi::DrawCall&) const override {}
    glm::vec4 getWindVector() const override { return glm::vec4(0.0f); }
    void fillGBufferZ(const world::Camera&, const GeometryDrawCalls&, const rhi::RenderTarget&,
                      const rl::GBufferPassProperties&, rl::CullingId) override
    {
    }
    void fillGBuffer(const world::Camera&, const GeometryDrawCalls&, const rhi::RenderTarget&,
                     const rl::GBufferPassProperties&, rl::CullingId) override
    {
    }
};

} // namespace vistrel::renderer::system
