#pragma once

// The web renderer's mini map: the web scene side's opaque, grass and vegetation models culled
// for the map's camera on the CPU and drawn from the merged batches with "MiniMap.glsl" (each
// material's draws bring its colour), water drawn unculled over them, then
// anti-aliased into the final texture as the desktop map is. A new world asks for a redraw.
// Render thread only.

#include "rl/overlay/MiniMapBase.h"

namespace vistrel::renderer::rl {
class SceneRenderingManagerWeb;
}

namespace vistrel::renderer::rl::overlay {

class MiniMapWeb : public MiniMapBase {
public:
    MiniMapWeb(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState, const CVarRegistry& registry,
               SceneRenderingManagerWeb& scene, Viewer viewer,
               const std::shared_ptr<rhi::GPUResourceAllocator>& allocator);
    ~MiniMapWeb() override;

    void initialize() override;

protected:
    void renderImplementation() override;

private:
    SceneRenderingManagerWeb& m_webScene;
};

} // namespace vistrel::renderer::rl::overlay
