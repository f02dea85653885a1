#pragma once

// The maplet maintainer of the lightmaps: one maplet per meshlet instance holding the direct
// light of the scene's artificial lights on it, rendered by the meshlet lightmap renderer and read
// by the path tracer through the GPU face data. It decides that only meshlets some light's box
// reaches need a lightmap (the others get the zero marker), discards lightmaps that came out
// darker than r_giLightmapDiscardThreshold, and keeps caches of its verdicts and of which light
// lit which lightmap, so that a world change re-renders only what it touched. Runs on the
// hierarchy build thread inside `process`, reading the light and model managers, which the render
// thread does not change while a build runs.

#include "rl/gi/maplets/MapletMaintainerBase.h"

#include "foundation/math/BoundingBox.h"
#include "world/entities/EntityId.h"

#include <set>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::world {
class Light;
class LightManagerBase;
class ModelEntityManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gi::maplets {

class LightmapMaintainer : public MapletMaintainerBase {
public:
    struct PerMeshletInfo {
        enum State : int32_t { Undecided = 0, Unlit = 1, Lit = 2, Discarded = 3 };
        BoundingBox box;
        int32_t state = Undecided;
    };

    LightmapMaintainer(const CVarRegistry& registry, lsignal::signal<void()>& signal,
                       const std::shared_ptr<IMapletRenderer>& renderer,
                       const std::shared_ptr<IMapletSizeCalculator>& sizeCalculator,
                       std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                       const world::LightManagerBase& lightManager,
                       const world::ModelEntityManager& modelEntityManager);
    ~LightmapMaintainer() override;

    // The lightmaps' texel encoding, "MAPLETFORMAT" of every shader that reads them.
    static constexpr MapletFormat LightmapFormat = MapletFormat::R32Uint;

    bool isProcessingNecessary(const ChangeList& changes) const override;
    void updateDrawcallUberParams(rhi::shader::UberParams& params) override;
    void updateDrawcallUniforms(rhi::DrawCall& drawCall) override;

    // ---- Caches ---------------------------------------------------------------------------------
    void recreateLightCache();
    void clearCaches();
    void addAllLightmapsRenderedWithLightToList(world::EntityId light, std::vector<bvh::MeshletId>& list) const;
    // These three also mark the verdicts they list as lit.
    void addAllKnownLightmapsAffectedByTheLightsCurrentParametersToList(world::EntityId light,
                                                                        std::vector<bvh::MeshletId>& list) const;
    void addAllKnownLightmapsAffectedByTheLightsCurrentParametersToList(const std::shared_ptr<world::Light>& light,
                                                                        std::vector<bvh::MeshletId>& list) const;
    void addAllKnownLightmapsAffectedByModelInstanceToList(world::EntityId modelInstance,
                                                           std::vector<bvh::MeshletId>& list) const;
    void markCachedResultAsInvalidForMeshletsRenderedWithThisLight(const world::EntityId& light);
    void markCachedResultsAsInvalidForMeshletsAffectedByThisLight(const world::EntityId& light);
    void removeAllCachedEntriesForModelInstance(world::EntityId modelInstance);
    void markCachedResultAsInvalidForMeshletsAffectedByThisModelInstance(world::EntityId modelInstance);
    static void removeInstancesFromSet(std::set<bvh::MeshletInstanceId>& set,
                                       const std::vector<bvh::MeshletInstanceId>& sortedIds);

    const std::unordered_map<bvh::MeshletInstanceId, PerMeshletInfo>& perMeshletInfo() const noexcept
    {
        return m_perMeshletInfo;
    }
    const std::unordered_map<world::EntityId, std::set<bvh::MeshletInstanceId>>&
    lightmapsRenderedWithLight() const noexcept
    {
        return m_lightmapsRenderedWithLight;
    }

protected:
    const CVarInt& mapletSizeCVar() const override;
    const CVarInt& mapletMinimalArraySizeCVar() const override;
    const CVarInt& mapletMaximalArraySizeCVar() const override;
    ContentHash getContentHash(const bvh::BvhMeshletInstance& instance) const override;
    int checkIfMapIsNeededAndUpdateUserdata(const bvh::BvhMeshletInstance& instance, std::any& userdata) override;
    // The result holds the maplet's largest irradiance as a float (std::bad_any_cast otherwise).
    bool checkIfMapShouldBeDiscardedAndUpdateUserdata(const MapletRenderResult& result,
                                                      const bvh::BvhMeshletInstance& instance,
                                                      std::any& userdata) override;
    void onOutOfMemory(const bvh::BvhMeshletInstance& instance, std::any& userdata) override;
    void onResetMapData() override;
    AffectedEntries getListOfEntriesAffectedByChanges(const ChangeList& changes) const override;
    void onUpdateCachesWithChanges(const ChangeList& changes) override;
    void onUpdateCachesWithRenderedMaplets(const std::vector<const bvh::BvhMeshletInstance*>& instances) override;

private:
    // Every light of the three types, in type order, skipping empty slots.
    std::vector<std::shared_ptr<world::Light>> allLights() const;
    std::shared_ptr<world::Light> findLight(world::EntityId id) const;

    const world::LightManagerBase& m_lightManager;
    const world::ModelEntityManager& m_modelEntityManager;
    std::unordered_map<world::EntityId, std::set<bvh::MeshletInstanceId>> m_lightmapsRenderedWithLight;
    // Mutable: listing the lightmaps a light reaches marks their verdicts as lit.
    mutable std::unordered_map<bvh::MeshletInstanceId, PerMeshletInfo> m_perMeshletInfo;
    std::vector<BoundingBox> m_lightBoxes;
    // Bound as "Lightmaps" while there is no array (render thread; made at its first binding).
    std::shared_ptr<rhi::Texture2DArray> m_arrayStandIn;
};

} // namespace vistrel::renderer::rl::gi::maplets
