#pragma once

// The light manager of the desktop path: it observes the world's light collection, sorts the
// lights into one desktop data manager per light type (through the shared base), adjusts light
// radii against the scene through the physics world and keeps the bounding box of all lights.
//
// Render thread only. Radius measurements run on the physics worker; results that arrive
// through a completion are applied by the next `updateData` on the render thread, never on the
// physics thread.

#include "physics/IPhysics.h"
#include "world/collections/CollectionObserver.h"
#include "world/entities/ModificationInfo.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/LightManagerBase.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace vistrel::renderer::world {

class LightManager : public LightManagerBase, public CollectionObserver<EntityId, Light>, public ModificationInfo {
public:
    // At most this many records are measured synchronously; more go through a completion.
    static constexpr std::size_t SYNCHRONOUS_MEASUREMENTS = 99;
    // A light added with a smaller radius is ignored.
    static constexpr float MIN_LIGHT_RADIUS = 0.01f;

    LightManager(physics::IPhysics& physics, const CVarRegistry& cvars, FilesystemBase& filesystem);
    ~LightManager() override;

    bool initialize(rhi::RenderExecutor* executor, const rhi::GPUResourceAllocatorPtr& allocator) override;

    void onStart() override {}
    void onEntityAdded(EntityId id, const std::shared_ptr<Light>& light) override;
    void onEntityModified(EntityId id, const std::shared_ptr<Light>& light) override;
    void onEntityRemoved(EntityId id) override;
    void onFinished() override {}
    void onClearAll() override;

    // Once a frame: radius adjustment, upload, bounding box and ranking, when lights changed.
    void updateData(bool force, bool adjustRadii) override;
    void updateBoundingBox() override;

    LightDataManager* getLightDataManager(LightType type) const;
    // The lights of every type for a saved world, point, spot and hemispherical in slot order.
    // With `copy`, export copies whose light profiles are copied into the profiles folder of
    // `target` under the names the copies then carry (`m_generateUniqueFileNames`,
    // `m_removeIesHashFromFileNames`); a failed copy is logged and keeps the profile it names.
    // Without it, the live lights themselves.
    std::vector<std::shared_ptr<Light>> getLightsToSave(const FilesystemBase& target, bool copy) const;

private:
    void adjustRadii(bool force);
    void applyPendingMeasurements();

    physics::IPhysics& m_physics;
    // Measurements finished on the physics worker, waiting for the render thread.
    std::mutex m_measurementsMutex;
    std::shared_ptr<LightTypeArray<std::vector<AdjustLightData>>> m_finishedMeasurements;
    std::atomic<bool> m_measurementInFlight{false};
};

} // namespace vistrel::renderer::world
