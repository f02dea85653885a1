#pragma once

// What the material table asks of the scene texture management: requests and releases of
// textures per material slot, their ids, and the per-frame update. The texture data manager
// serves it (MaterialSceneTextures) from the scene texture store it owns.

#include "foundation/progress/IProgressReport.h"
#include "world/materials/MaterialTextureRequest.h"

#include <cstddef>

namespace vistrel::renderer::world {

class ISceneTextureManagement {
public:
    virtual ~ISceneTextureManagement() = default;
    // Records the request of the user (material index) for its slot; counts one use of the
    // texture unless the path is empty or texture loading is off.
    virtual void requestTexture(const MaterialTextureRequest& request, std::size_t user) = 0;
    // Forgets the user's request; answers the remaining use count, -1 when nothing was known.
    virtual int decrementTextureUsage(const MaterialTextureRequest& request, std::size_t user) = 0;
    // INVALID_MATERIAL_TEXTURE_ID while the request has no texture.
    virtual MaterialTextureId getMaterialTextureId(const MaterialTextureRequest& request) const = 0;
    virtual bool isValidVideoTexture(MaterialTextureId id) const = 0;
    virtual AlbedoTextureCompression getAlbedoTextureCompressionSetting() const = 0;
    // Frees unused textures, turns new requests into textures and applies finished loads.
    virtual void updateSceneTextures(IProgressReport* progress) = 0;
};

// Registers bump textures for conversion into normal maps.
class IHeightmapProcessor {
public:
    virtual ~IHeightmapProcessor() = default;
    virtual void addBumpTexture(MaterialTextureId id, BumpMapType type, float bumpAmount) = 0;
    virtual void removeBumpTexture(MaterialTextureId id) = 0;
    virtual void clearTextures() = 0;
};

} // namespace vistrel::renderer::world
