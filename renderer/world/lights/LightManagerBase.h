#pragma once

// What the desktop and the web light managers share: the lights they know by entity id, one
// data manager per light type, IES profiles as layers of the shared "IESProfiles" texture array
// (a profile that lights only the lower hemisphere makes its light hemispherical), the upload of
// the GPU data, the shadow-map budget over the light types, the bounding box of all lights and the
// ranking of the shadow-casting lights by the camera's position.
//
// Render thread only.

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/Frustum.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/ManagedTexture2DArray.h"
#include "rhi/Texture2DArray.h"
#include "world/collections/CollectionDataManager.h"
#include "world/lights/LightDataManagerBase.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

class LightManagerBase : public rhi::GPUResourceAllocatorUser, public CollectionDataManager<EntityId, Light> {
public:
    static constexpr std::size_t IES_LAYER_STEP = 16;
    static constexpr glm::uvec2 IES_RESOLUTION{512, 256};
    static constexpr LightType LIGHT_TYPES[] = {LightType::Point, LightType::Spot, LightType::Hemispherical};

    LightManagerBase(const CVarRegistry& cvars, FilesystemBase& filesystem);
    ~LightManagerBase() override;

    // Creates the data managers and sizes the shadow maps; false when they do not fit.
    virtual bool initialize(rhi::RenderExecutor* executor, const rhi::GPUResourceAllocatorPtr& allocator) = 0;
    // Once a frame: applies what changed since the last call.
    virtual void updateData(bool force, bool adjustRadii) = 0;
    // Re-ranks the shadow-casting lights once the camera has moved half a unit.
    virtual void updateCamera(const Frustum& camera);
    void updateCamera(const glm::vec3& cameraPosition);
    virtual void updateBoundingBox() = 0;

    void uninitialize();
    void addLight(const std::shared_ptr<Light>& light);
    void removeLight(const std::shared_ptr<Light>& light);
    // The light to keep: the light itself, or a hemispherical light made from it.
    std::shared_ptr<Light> initIesLight(const std::shared_ptr<Light>& light);
    bool createIesTexture();
    void allocateAndUploadGpuResources();
    void invalidateShadowMaps();

    // ---- Shadow-map budget (LightManagerBaseShadowBudget.cpp) ------------------------------------
    // Sizes the slots of all types to the base level, lowering the quality until the memory
    // fits; false when even the lowest allowed step does not fit, or on a texture error.
    bool allocateShadowMapLayers();
    bool reallocateShadowMapLayers();
    LightTypeArray<unsigned> getBaseLevelShadowMapCounts() const;
    LightTypeArray<unsigned> getRequiredShadowMapCounts(int total) const;
    LightTypeArray<unsigned> getCurrentShadowMapCounts() const;
    int getNumberOfShadowmaps(int step) const;
    bool canReduceQuality(int steps) const;
    MemoryAmount getMemoryDelta(int steps) const;
    MemoryAmount tryDownscale(int steps) const override;
    bool downscale(int steps) override;
    // Raises the quality by one step up to the base level when the memory fits.
    bool upscale(MemoryAmount available) override;
    // Queues stale shadow maps of every type within the frame's budget, the first type served
    // turning with the frame; true when any type uploaded index or matrix data.
    bool updateShadowMapAssignment(std::size_t frame, IShadowMapQueue& queue, const Frustum* frustum, bool unlimited,
                                   bool dynamicObjectsMoved);
    int getQualityStep() const noexcept { return m_qualityStep; }
    // True when every type with shadow-mapped lights has settled its slots: either each of its
    // lights holds one of the slots (and slots are left over), or every slot is held or free.
    bool allShadowmapSlotsOccupiedOrIntentionallyUnused() const;
    // The stale maps the last assignment left for later frames, over the types with shadow-mapped
    // lights.
    unsigned getNumberOfPendingShadowmapUpdates() const;

    LightDataManagerBase* getLightDataManagerBase(LightType type) const;
    const Aabb& getGlobalLightBoundingBox() const noexcept { return m_globalLightBoundingBox; }
    std::shared_ptr<rhi::TextureBase> getIesLookupTexture() const { return m_iesLookupTexture; }
    // The type's shadow-map array; null without one.
    std::shared_ptr<rhi::TextureBase> getShadowmapsTexture(LightType type) const;
    // Of each type's n-th nearest shadow-mapped light, the one nearest the last ranking's
    // position (ties keep the earlier type); null when no type has an n-th light.
    std::shared_ptr<Light> getLocalLightByIndex(std::size_t n) const;
    const rhi::ManagedTexture2DArray* getIesTextureArray() const noexcept { return m_iesTexture.get(); }
    const glm::vec3& getLastSortPosition() const noexcept { return m_lastSortPosition; }
    bool haveLightsChanged() const noexcept { return m_lightsChanged; }

protected:
    // Creates the three data managers of the given class (replacing earlier ones) and the IES
    // texture array, then sizes the shadow maps.
    template <typename DataManager>
    bool initializeIntern(rhi::RenderExecutor* executor)
    {
        m_executor = executor;
        for (LightType type : LIGHT_TYPES) {
            m_dataManagers[type].reset();
            m_dataManagers[type] = std::make_unique<DataManager>(getGPUResourceAllocator(), m_cvars, *executor, type);
        }
        createIesTexture();
        return allocateShadowMapLayers();
    }

    const CVarRegistry& m_cvars;
    FilesystemBase& m_filesystem;
    rhi::RenderExecutor* m_executor = nullptr;
    Aabb m_globalLightBoundingBox;
    bool m_lightsChanged = true;
    glm::vec3 m_lastSortPosition{3.4028235e38f};
    // The camera of the last near-plane test of the light volumes (web path).
    Frustum m_intersectionCamera;
    std::unordered_map<std::string, IesProfileData> m_iesProfileCache;
    std::unique_ptr<rhi::ManagedTexture2DArray> m_iesTexture;
    std::shared_ptr<rhi::Texture2DArray> m_iesLookupTexture;
    LightTypeArray<std::unique_ptr<LightDataManagerBase>> m_dataManagers;
    std::int32_t m_baseShadowMapCount = -1;
    std::int32_t m_qualityStep = 0;

private:
    std::optional<IesProfileData> loadIesProfile(const std::filesystem::path& fullPath);
};

} // namespace vistrel::renderer::world
