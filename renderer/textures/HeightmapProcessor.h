#pragma once

// Bump textures of materials turned into what material shading reads: a normal map in the colour
// channels over the heights in alpha, with a full mip chain whose alpha channels form a height
// quad tree (each texel the highest of the four below it). Height and displacement maps get
// their normals drawn on the GPU a quarter at a time through mip level 1 of the texture itself
// (or a pooled temporary on the web path), so no full-size temporary is ever needed.
//
// Material code registers each bump texture with its type and strength; the scene rendering
// manager calls updateData after the material update and updateDataForTextureIds for textures
// whose loads have just completed. An entry stays pending until its texture's top level is on
// the GPU and is processed once. Render thread only.

#include "textures/TextureLoader.h"
#include "textures/scene/SceneTextureManagementBase.h"

#include "rhi/RendererErrorState.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

class HeightmapProcessor {
public:
    using TextureId = SceneTextureManagementBase::TextureId;

    struct BumpMapEntry {
        TextureId textureId = SceneTextureManagementBase::INVALID_TEXTURE_ID;
        BumpMapType type = BumpMapType::UNDEFINED;
        // The material's bump strength.
        float amount = 0.0f;
    };

    // Reserved buckets of the pending table.
    static constexpr size_t ExpectedTextureCount = 4096;

    explicit HeightmapProcessor(CVarRegistry& registry);

    // An id already pending keeps its entry.
    void addBumpTexture(TextureId id, BumpMapType type, float amount);
    // The invalid id and ids without an entry are ignored.
    void removeBumpTexture(TextureId id);
    void clearTextures();

    // `arrays` is the scene's texture-array list (SceneTextureManagementArrays::
    // getSceneTextureArrays of the same manager, covering every array index its records name),
    // or null with bindless scene textures. Processed entries are removed.
    void updateData(rhi::RenderExecutor& executor, SceneTextureManagementBase& textures,
                    const std::shared_ptr<rhi::Texture2DArray>* arrays, rhi::GpuMode gpuMode);
    // As updateData, for the pending entries whose ids are in `ids` only.
    void updateDataForTextureIds(rhi::RenderExecutor& executor, SceneTextureManagementBase& textures,
                                 const std::shared_ptr<rhi::Texture2DArray>* arrays, rhi::GpuMode gpuMode,
                                 const std::unordered_set<TextureId>& ids);
    // True when the entry is done (processed, or nothing to do); false while its texture is not
    // ready (the entry stays pending).
    bool updateDataForSingleBumpMapEntry(rhi::RenderExecutor& executor, const SceneTextureManagementBase& textures,
                                         const std::shared_ptr<rhi::Texture2DArray>* arrays, rhi::GpuMode gpuMode,
                                         const BumpMapEntry& entry) const;

    bool isPending(TextureId id) const { return m_entries.contains(id); }
    size_t getPendingCount() const noexcept { return m_entries.size(); }

private:
    CVarRegistry& m_registry;
    std::unordered_map<TextureId, BumpMapEntry> m_entries;
};

} // namespace vistrel::renderer
