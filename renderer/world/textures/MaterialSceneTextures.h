#pragma once

// The scene texture management as the material table asks for it: each material texture
// request becomes a scene texture request (file, slot, channel source, inversion, brightness,
// compression), and the scene texture's id is the material's texture id from the request on;
// the texture behind it appears when its load finishes. Without a scene texture management
// (after the texture data is cleared), or while `m_forceNoTextures` is on, requests are ignored
// and no ids are given. Each update hands the management its settings from the console
// variables first. Render thread.

#include "textures/scene/SceneTextureRequest.h"
#include "world/materials/ISceneTextureManagement.h"

#include <functional>

namespace vistrel::renderer {
class CVarRegistry;
class SceneTextureManagementBase;
} // namespace vistrel::renderer

namespace vistrel::renderer::world {

class MaterialSceneTextures : public ISceneTextureManagement {
public:
    using Source = std::function<SceneTextureManagementBase*()>;

    MaterialSceneTextures(Source source, const CVarRegistry& registry);

    void requestTexture(const MaterialTextureRequest& request, std::size_t user) override;
    int decrementTextureUsage(const MaterialTextureRequest& request, std::size_t user) override;
    MaterialTextureId getMaterialTextureId(const MaterialTextureRequest& request) const override;
    bool isValidVideoTexture(MaterialTextureId id) const override;
    // The value of m_compressAlbedo.
    AlbedoTextureCompression getAlbedoTextureCompressionSetting() const override;
    void updateSceneTextures(IProgressReport* progress) override;

    static SceneTextureRequest ToSceneTextureRequest(const MaterialTextureRequest& request);

private:
    Source m_source;
    const CVarRegistry& m_registry;
};

} // namespace vistrel::renderer::world
