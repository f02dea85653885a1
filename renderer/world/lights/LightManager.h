#pragma once

// The render-side owner of the world's artificial lights (desktop path): it observes the world's
// light collection, sorts the lights into one data manager per light type, turns IES profiles
// into layers of the shared "IESProfiles" texture array (a profile that lights only the lower
// hemisphere makes its light hemispherical), adjusts light radii against the scene through the
// physics world, uploads the GPU data and keeps the bounding box of all lights.
//
// Render thread only. Radius measurements run on the physics worker; results that arrive
// through a completion are applied by the next `updateData` on the render thread, never on the
// physics thread.

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Aabb.h"
#include "physics/IPhysics.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/ManagedTexture2DArray.h"
#include "rhi/Texture2DArray.h"
#include "world/collections/CollectionDataManager.h"
#include "world/collections/CollectionObserver.h"
#include "world/entities/ModificationInfo.h"
#include "world/lights/LightDataManager.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vistrel::renderer::world {

class LightManager : public rhi::GPUResourceAllocatorUser,
                     public CollectionDataManager<EntityId, Light>,
                     public CollectionObserver<EntityId, Light>,
                     public ModificationInfo {
public:
    static constexpr std::size_t IES_LAYER_STEP = 16;
    static constexpr glm::uvec2 IES_RESOLUTION{512, 256};
    // At most this many records are measured synchronously; more go through a completion.
    static constexpr std::size_t SYNCHRONOUS_MEASUREMENTS = 99;

    LightManager(physics::IPhysics& physics, const CVarRegistry& cvars, FilesystemBase& filesystem);
    ~LightManager() override;

    void initialize(rhi::RenderExecutor* executor, const rhi::GPUResourceAllocatorPtr& allocator);
    void uninitialize();

    void onStart() override {}
    void onEntityAdded(EntityId id, const std::shared_ptr<Light>& light) override;
    void onEntityModified(EntityId id, const std::shared_ptr<Light>& light) override;
    void onEntityRemoved(EntityId id) override;
    void onFinished() override {}
    void onClearAll() override;

    // Once a frame: radius adjustment, upload, bounding box and ranking, when lights changed.
    void updateData(bool force, bool adjustRadii);
    void updateCamera(const glm::vec3& cameraPosition);
    void updateBoundingBox();
    void allocateAndUploadGpuResources();
    void invalidateShadowMaps();

    // ---- Shadow-map budget (LightManagerShadowBudget.cpp) ----------------------------------------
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

    LightDataManager* getLightDataManager(LightType type) const;
    const Aabb& getGlobalLightBoundingBox() const noexcept { return m_globalLightBoundingBox; }
    std::shared_ptr<rhi::TextureBase> getIesLookupTexture() const { return m_iesLookupTexture; }
    // The type's shadow-map array; null without one.
    std::shared_ptr<rhi::TextureBase> getShadowmapsTexture(LightType type) const;
    // Of each type's n-th nearest shadow-mapped light, the one nearest the last ranking's
    // position (ties keep the earlier type); null when no type has an n-th light.
    std::shared_ptr<Light> getLocalLightByIndex(std::size_t n) const;
    const rhi::ManagedTexture2DArray* getIesTextureArray() const noexcept { return m_iesTexture.get(); }
    std::vector<std::shared_ptr<Light>> getLightsToSave() const;

private:
    void addLight(const std::shared_ptr<Light>& light);
    void removeLight(const std::shared_ptr<Light>& light);
    // The light to keep: the light itself, or a hemispherical light made from it.
    std::shared_ptr<Light> initIesLight(const std::shared_ptr<Light>& light);
    std::optional<IesProfileData> loadIesProfile(const std::filesystem::path& fullPath);
    void adjustRadii(bool force);
    void applyPendingMeasurements();

    const CVarRegistry& m_cvars;
    FilesystemBase& m_filesystem;
    physics::IPhysics& m_physics;
    rhi::RenderExecutor* m_executor = nullptr;
    Aabb m_globalLightBoundingBox;
    bool m_lightsChanged = true;
    glm::vec3 m_lastSortPosition{3.4028235e38f};
    std::unordered_map<std::string, IesProfileData> m_iesProfileCache;
    std::unique_ptr<rhi::ManagedTexture2DArray> m_iesTexture;
    std::shared_ptr<rhi::Texture2DArray> m_iesLookupTexture;
    LightTypeArray<std::unique_ptr<LightDataManager>> m_dataManagers;
    // Measurements finished on the physics worker, waiting for the render thread.
    std::mutex m_measurementsMutex;
    std::shared_ptr<LightTypeArray<std::vector<AdjustLightData>>> m_finishedMeasurements;
    std::atomic<bool> m_measurementInFlight{false};
    std::int32_t m_baseShadowMapCount = -1;
    std::int32_t m_qualityStep = 0;
};

} // namespace vistrel::renderer::world
