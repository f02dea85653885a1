#pragma once

// The bump textures of the scene's materials that are to become normal maps. This renderer keeps
// the registrations (texture id, bump kind, amount) so that the materials' bookkeeping stays
// whole, and shades bump-mapped materials from their own textures: no conversion runs.
// Render thread only.

#include "world/materials/ISceneTextureManagement.h"

#include <map>
#include <utility>

namespace vistrel::renderer::rl {

class HeightmapProcessor : public world::IHeightmapProcessor {
public:
    void addBumpTexture(world::MaterialTextureId id, world::BumpMapType type, float bumpAmount) override
    {
        m_bumpTextures[id] = {type, bumpAmount};
    }
    void removeBumpTexture(world::MaterialTextureId id) override { m_bumpTextures.erase(id); }
    void clearTextures() override { m_bumpTextures.clear(); }

    std::size_t getBumpTextureCount() const noexcept { return m_bumpTextures.size(); }

private:
    std::map<world::MaterialTextureId, std::pair<world::BumpMapType, float>> m_bumpTextures;
};

} // namespace vistrel::renderer::rl
