#pragma once

// The desktop renderer's material table: it observes the world's material collection, keeps the
// materials in slots through its base, records the frame's changes, notices when an existing
// material changed its slot or draw type, and turns the table into two GPU storage buffers:
// "MaterialDataManager::MaterialParameters" (24-byte records, one per slot plus one) and
// "MaterialDataManager::TextureTransformation" (96-byte records). Render thread only.

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TypedBuffers.h"
#include "world/collections/CollectionObserver.h"
#include "world/entities/ModificationInfo.h"
#include "world/materials/MaterialDataManagerBase.h"
#include "world/materials/MaterialGpuStruct.h"
#include "world/materials/MaterialTextureExport.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vistrel::renderer::world {

class MaterialDataManager : public CollectionObserver<EntityId, Material>,
                            public ModificationInfo,
                            public MaterialDataManagerBase,
                            public rhi::GPUResourceAllocatorUser {
public:
    MaterialDataManager(FilesystemBase& filesystem, const CVarRegistry& cvars, rhi::RenderExecutor& executor,
                        const rhi::GPUResourceAllocatorPtr& allocator, ISceneTextureManagement& sceneTextures,
                        IHeightmapProcessor& heightmaps);
    ~MaterialDataManager() override;

    // Builds and uploads the table with the default material.
    void initialize();

    void onStart() override;
    void onEntityAdded(EntityId id, const std::shared_ptr<Material>& material) override;
    void onEntityModified(EntityId id, const std::shared_ptr<Material>& material) override;
    void onEntityRemoved(EntityId id) override;
    void onFinished() override;
    void onClearAll() override;

    void updateData(IProgressReport* progress) override;
    void reloadAllMaterials() override;

    void generateMaterialGpuData();
    void allocateGpuDataBuffers();
    // Records a modification for every material that uses one of the loaded textures.
    void generateChangesForAsyncLoadedTextures(const std::unordered_set<MaterialTextureId>& loaded);
    bool didExistingMaterialIndexOrDrawTypeChange() const noexcept { return m_slotOrDrawTypeChanged; }
    void unloadFromGpu();
    // Copies of the materials, their textures named by the file names copyTextures writes into
    // `target` (in the web mode with the extension web viewers read).
    std::vector<MaterialPtr> getMaterialsToSave(const FilesystemBase& target, StandaloneMode mode) const;
    // Hands each texture file of the materials to `postprocess` once per destination in the
    // writable textures folder of `filesystem`; a texture that fails is logged and skipped.
    void copyTextures(const FilesystemBase& filesystem, const ImagePostprocess& postprocess, StandaloneMode mode) const;

    const std::vector<MaterialGpuStruct>& getMaterialGpuTable() const noexcept { return m_gpuTable; }
    const std::shared_ptr<rhi::SSBO>& getMaterialParametersBuffer() const noexcept { return m_parametersBuffer; }
    const std::shared_ptr<rhi::SSBO>& getTextureTransformationBuffer() const noexcept { return m_transformationBuffer; }

private:
    void uploadGpuBufferData(const char* name, std::shared_ptr<rhi::SSBO>& buffer, unsigned size, const void* data);

    rhi::RenderExecutor& m_executor;
    bool m_slotOrDrawTypeChanged = false;
    std::unordered_map<EntityId, std::int32_t> m_slotSnapshot;
    std::vector<MaterialGpuStruct> m_gpuTable;
    std::shared_ptr<rhi::SSBO> m_parametersBuffer;
    std::shared_ptr<rhi::SSBO> m_transformationBuffer;
};

} // namespace vistrel::renderer::world
