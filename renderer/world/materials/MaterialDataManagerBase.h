#pragma once

// The renderer's material table: every material of the current world by id and by a dense index
// that the GPU tables use, with a default material at index 0 for geometry whose material is
// missing. It requests the textures of each material's slots, resolves their ids, keeps one
// texture-transformation record per index and counts materials per type. Render thread only.

#include "foundation/progress/IProgressReport.h"
#include "foundation/signals/SignalContainer.h"
#include "rhi/DrawType.h"
#include "world/collections/CollectionDataManager.h"
#include "world/collections/ManagedIndexedVector.h"
#include "world/materials/ISceneTextureManagement.h"
#include "world/materials/Material.h"

#include <array>
#include <cstdint>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

class MaterialDataManagerBase : public CollectionDataManager<EntityId, Material>, public SignalContainer {
public:
    static constexpr const char* ERROR_TEXTURE = "Vistrel/Standard/invalidMaterial.png";

    MaterialDataManagerBase(FilesystemBase& filesystem, const CVarRegistry& cvars,
                            ISceneTextureManagement& sceneTextures, IHeightmapProcessor& heightmaps);
    ~MaterialDataManagerBase() override;

    // ---- Table changes ----------------------------------------------------------------------
    void addMaterial(const MaterialPtr& material);
    void modifyMaterial(const EntityId& id, const MaterialPtr& material);
    void removeMaterial(const EntityId& id);
    void clearAllMaterials();
    void loadMaterials(const std::vector<MaterialPtr>& materials);

    // ---- Per-frame work ---------------------------------------------------------------------
    virtual void updateData(IProgressReport* report);
    virtual void reloadAllMaterials();

    MaterialTextureRequest getMaterialTextureRequest(const MaterialPtr& material, TextureSlot slot) const;
    void updateMaterialMaxWorldSpaceAreaPerUv(const EntityId& id, float area, BillboardTypeFlags flags);

    // ---- Lookups (unknown ids fall back to the default material) ----------------------------
    MaterialPtr getMaterial(const EntityId& id) const;
    MaterialPtr getMaterial(std::size_t index) const;
    int getMaterialIndex(const EntityId& id) const;
    int getDefaultMaterialIndex() const;
    std::uint64_t getNumberOfMaterials() const noexcept
    {
        return static_cast<std::uint64_t>(m_materials.highestUsedIndex + 1);
    }
    std::uint64_t getNumberOfMaterials(MaterialType type) const;
    // INVALID_DRAW_TYPE for an index outside the table or an empty slot.
    rhi::DrawType getMaterialDrawType(int index) const;
    rhi::DrawType getMaterialDrawType(const EntityId& id) const;
    rhi::ShadowDrawType getMaterialShadowDrawType(rhi::DrawType drawType, int index, bool forceMasked) const;
    BillboardTypeFlags getBillboardMaterialType(const EntityId& id) const;
    // Whether a material of the table names a mask texture (loaded or not).
    bool namesAnyMaskTexture() const;

    const ManagedIndexedVector<MaterialPtr>& getMaterials() const noexcept { return m_materials; }
    const std::vector<TexturesTransformationStruct>& getTextureTransformations() const noexcept
    {
        return m_textureTransformations;
    }

protected:
    void switchMaterialParameters(int index, const MaterialPtr& material);
    void initializeDefaultMaterial();
    void decrementMaterialTextureUsage(ISceneTextureManagement& sceneTextures, const MaterialPtr& material);
    void requestTextures(const MaterialPtr& material);
    void resolveTextures(const MaterialPtr& material, std::size_t index);

    FilesystemBase& m_filesystem;
    const CVarRegistry& m_cvars;
    ISceneTextureManagement& m_sceneTextures;
    IHeightmapProcessor& m_heightmaps;
    MaterialPtr m_defaultMaterial;
    ManagedIndexedVector<MaterialPtr> m_materials;
    bool m_dirty = false;
    std::vector<TexturesTransformationStruct> m_textureTransformations;
    std::array<std::uint64_t, MATERIAL_TYPE_COUNT> m_materialCountPerType{};
};

} // namespace vistrel::renderer::world
