#pragma once

// The per-frame step of the scene's video textures: every video advances by the frame's time
// step (waiting at most the wait budget for its decoding step), and each video whose picture
// changed is drawn into the scene textures of its ids: a texture of its own, or the id's layer
// of the scene's texture arrays. When the scene made those textures anew, the videos that have
// shown a picture draw it again. Render thread only.

#include "rl/base/RendererSubclass.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class SceneTextureManagementBase;
}

namespace vistrel::renderer::rl::videotextures {

class VideoTextureManager;

class VideoTextureRenderer : public RendererSubclass {
public:
    VideoTextureRenderer(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& targets,
                         const SceneTextureManagementBase& sceneTextureManagement, VideoTextureManager& videos);
    ~VideoTextureRenderer() override;

    void updateVideoTextures(double frameTimeSeconds, double timeoutSeconds);
    const SceneTextureManagementBase& getSceneTextureManagement() const noexcept { return sceneTextureManagement; }

private:
    const SceneTextureManagementBase& sceneTextureManagement;
    VideoTextureManager& videos;
    // The scene's video target generation the pictures were last drawn for.
    uint64_t drawnTargetGeneration = 0;
};

} // namespace vistrel::renderer::rl::videotextures
