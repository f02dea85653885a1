#pragma once

// The desktop renderer's mini map: the scene's opaque, grass and vegetation geometry culled for
// the map's camera and drawn with "MiniMap.glsl" (front faces, then back faces, each draw adding
// to the picture that is cleared once before them), water drawn unculled over it, anti-aliased
// into the final texture. Every change of the scene's updating state asks for a redraw. Render
// thread only.

#include "rl/overlay/MiniMapBase.h"

namespace vistrel::renderer::rl {
class SceneRenderingManager;
}

namespace vistrel::renderer::rl::overlay {

class MiniMap : public MiniMapBase {
public:
    MiniMap(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState, const CVarRegistry& registry,
            SceneRenderingManager& scene, Viewer viewer, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator);
    ~MiniMap() override;

    void initialize() override;

protected:
    void renderImplementation() override;

private:
    SceneRenderingManager& m_desktopScene;
};

} // namespace vistrel::renderer::rl::overlay
