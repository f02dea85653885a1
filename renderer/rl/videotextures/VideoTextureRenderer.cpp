#include "rl/videotextures/VideoTextureRenderer.h"

#include "rl/videotextures/VideoTextureManager.h"

#include "rhi/Texture2DArray.h"
#include "textures/scene/SceneTextureManagementArrays.h"

#include <vector>

namespace vistrel::renderer::rl::videotextures {

VideoTextureRenderer::VideoTextureRenderer(rhi::RenderExecutor& executor,
                                           const std::shared_ptr<rhi::RenderTargetManager>& targets,
                                           const SceneTextureManagementBase& sceneTextureManagement,
                                           VideoTextureManager& videos)
    : RendererSubclass(executor, targets)
    , sceneTextureManagement(sceneTextureManagement)
    , videos(videos)
{
}

VideoTextureRenderer::~VideoTextureRenderer() = default;

void VideoTextureRenderer::updateVideoTextures(double frameTimeSeconds, double timeoutSeconds)
{
    if (videos.getVideoTextures().empty()) {
        return;
    }
    const SceneTextureManagementBase& scene = sceneTextureManagement;
    const bool redrawAll = scene.getVideoTargetGeneration() != drawnTargetGeneration;
    drawnTargetGeneration = scene.getVideoTargetGeneration();
    const auto* arrays = scene.getAvailableSceneTextureHandling() != 0
                             ? dynamic_cast<const SceneTextureManagementArrays*>(&scene)
                             : nullptr;
    std::vector<std::shared_ptr<rhi::Texture2DArray>> arrayTextures;
    if (arrays) {
        arrayTextures = arrays->getSceneTextureArrays();
    }
    const auto lookup = [&](MaterialTextureId id) {
        VideoTextureManager::Target target;
        const auto textureId = static_cast<uint32_t>(id);
        const SceneTexture& record = scene.getSceneTextureFromTextureId(textureId);
        // A texture between its release and its next placement has nothing to draw into.
        if (!record.video) {
            return target;
        }
        if (record.placement == SceneTexturePlacement::OwnTexture) {
            target.texture = scene.getSceneTexture(textureId);
        } else if (arrays && record.placement == SceneTexturePlacement::ArrayLayer) {
            const auto [index, layer] = scene.getSceneTextureArrayIndex(textureId);
            if (index < arrayTextures.size()) {
                target.array = arrayTextures[index];
                target.layer = static_cast<int>(layer);
            }
        }
        return target;
    };
    videos.updateVideoTextures(executor, frameTimeSeconds, timeoutSeconds, lookup, redrawAll);
}

} // namespace vistrel::renderer::rl::videotextures
