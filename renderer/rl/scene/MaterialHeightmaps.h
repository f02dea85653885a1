#pragma once

// The material table's bump-texture registrations handed to the texture side's height-map
// processor, which turns height and displacement maps into normal maps and quad trees once their
// textures are loaded. The world names only the interface; the bump kinds share their values.
// Render thread only.

#include "textures/HeightmapProcessor.h"
#include "world/materials/ISceneTextureManagement.h"

namespace vistrel::renderer::rl {

class MaterialHeightmaps : public world::IHeightmapProcessor {
public:
    explicit MaterialHeightmaps(CVarRegistry& registry)
        : m_processor(registry)
    {
    }

    void addBumpTexture(world::MaterialTextureId id, world::BumpMapType type, float bumpAmount) override
    {
        m_processor.addBumpTexture(id, static_cast<BumpMapType>(type), bumpAmount);
    }
    void removeBumpTexture(world::MaterialTextureId id) override { m_processor.removeBumpTexture(id); }
    void clearTextures() override { m_processor.clearTextures(); }

    HeightmapProcessor& getProcessor() noexcept { return m_processor; }

private:
    HeightmapProcessor m_processor;
};

} // namespace vistrel::renderer::rl
