#pragma once

// The placeholders of the render window: the store of placeholder models and instances that the
// world's two observers fill at each buffer switch, the application's placement, editing and group
// callbacks, and the per-frame placement and editing requests. The cursors, gizmos, area shapes
// and group markers draw through auxiliary renderables, which this renderer does not have: no
// instance gets a renderable, so requests that need one are refused after their own checks and
// logged (editing an instance answers INSTANCE_DOES_NOT_EXIST, as for any instance whose
// renderable has not been built).
//
// Threads: the observers, the requests and the look-ups run on the render thread; the instance
// map is also read from the application's thread (under `m_storeMutex`). The transformed and
// status callbacks are set from the application's thread directly (atomics).

#include "api/public/VistrelPlaceholderTypes.h"
#include "api/public/VistrelResult.h"
#include "foundation/math/XForm.h"
#include "world/collections/CollectionObserver.h"
#include "world/entities/EntityId.h"
#include "world/placeholders/PlaceholderGeometry.h"
#include "world/placeholders/PlaceholderInstance.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::editing::placeholder {

class PlaceholderManager {
public:
    using InstanceMap = std::unordered_map<world::EntityId, std::shared_ptr<world::PlaceholderInstance>>;

    explicit PlaceholderManager(CVarRegistry& registry);
    virtual ~PlaceholderManager() = default;
    PlaceholderManager(const PlaceholderManager&) = delete;
    PlaceholderManager& operator=(const PlaceholderManager&) = delete;

    // What the world data registers with the world (models before instances).
    world::CollectionObserver<world::EntityId, world::PlaceholderGeometry>& getModelObserver() { return m_models; }
    world::CollectionObserver<world::EntityId, world::PlaceholderInstance>& getInstanceObserver()
    {
        return m_instances;
    }

    // ---- Store (render thread) ---------------------------------------------------------------
    void addOrUpdatePlaceholderModel(const world::EntityId& id,
                                     const std::shared_ptr<world::PlaceholderGeometry>& mesh);
    void removePlaceholderModel(const world::EntityId& id);
    // Dropped with an error line when its model has not arrived.
    void addOrUpdatePlaceholderInstance(const world::EntityId& id,
                                        const std::shared_ptr<world::PlaceholderInstance>& instance);
    void removePlaceholderInstance(const world::EntityId& id);
    void clearAll();
    std::vector<world::EntityId> getPlaceholderModelIds() const;
    // A copy of the instance map (any thread).
    InstanceMap getPlaceholderInstances() const;
    // The instance's transform; none when it is not in the store (any thread).
    std::optional<glm::mat4> getPlaceholderTransform(const world::EntityId& id) const;

    // ---- Callbacks ----------------------------------------------------------------------------
    void setTransformedCallback(PlaceholderTransformedCallback callback) { m_transformed.store(callback); }
    void setTransformStatusChangedCallback(PlaceholderTransformationStatusChangedCallback callback)
    {
        m_statusChanged.store(callback);
    }
    PlaceholderTransformedCallback getTransformedCallback() const { return m_transformed.load(); }
    PlaceholderTransformationStatusChangedCallback getTransformStatusChangedCallback() const
    {
        return m_statusChanged.load();
    }
    void setPlacementCallback(PlaceholderPlacedCallback callback);
    void setAreaSelectionStateChangedCallback(AreaSelectionStateChangedCallback callback);
    void setAreaSelectionChangedCallback(AreaSelectionChangedCallback callback);
    VistrelResult setGroupTranslationUpdateCallback(GroupTranslationUpdateCallback callback);
    GroupTranslationUpdateCallback getGroupTranslationUpdateCallback() const { return m_groupCallback; }

    // ---- Placement (render thread) -------------------------------------------------------------
    VistrelResult startPlacement(const world::EntityId& modelId);
    VistrelResult stopPlacement();
    bool getIsPlacing() const;
    VistrelResult startPlacement(MultiAssetPlacementAreaSelectionMethodType method);
    VistrelResult stopMultiPlacement();
    VistrelResult clearSelection();
    VistrelResult setRectangleSelectionWidth(float width);
    VistrelResult generateAssetDistribution(MultiAssetPlacementDistributionType type,
                                            const std::vector<std::uint32_t>& modelIds, float density,
                                            bool randomRotation, float overlapFactor,
                                            AssetDistributionCallback callback);

    // ---- Editing (render thread) ---------------------------------------------------------------
    VistrelResult startEditing(const world::EntityId& instanceId, PlaceholderEditKind kind);
    VistrelResult stopEditing();
    VistrelResult cancelEditing(const XForm& restore);
    bool getIsInEditMode() const noexcept { return false; }

    // ---- Group translation and rotation marker (render thread) --------------------------------
    VistrelResult startGroupTranslation(int groupId);
    VistrelResult setGroupTranslationDirection(GroupTranslationDirection direction);
    VistrelResult cancelGroupTranslationDragging();
    VistrelResult stopGroupTranslation();
    int getGroupInTransformation() const noexcept { return -1; }
    VistrelResult showGroupRotationMarker(const glm::vec3& position);
    VistrelResult hideGroupRotationMarker();

    // Before the physics step (render thread): nothing runs that would move.
    void updatePrePhysics() {}

private:
    template <typename T>
    class Observer : public world::CollectionObserver<world::EntityId, T> {
    public:
        explicit Observer(PlaceholderManager& manager)
            : m_manager(manager)
        {
        }
        void onStart() override {}
        void onEntityAdded(world::EntityId id, const std::shared_ptr<T>& entity) override { add(id, entity); }
        void onEntityModified(world::EntityId id, const std::shared_ptr<T>& entity) override { add(id, entity); }
        void onEntityRemoved(world::EntityId id) override;
        void onFinished() override {}
        void onClearAll() override { m_manager.clearAll(); }

    private:
        void add(world::EntityId id, const std::shared_ptr<T>& entity);
        PlaceholderManager& m_manager;
    };

    // Logs that a request needs what this renderer does not draw; answers NOT_IMPLEMENTED.
    VistrelResult notDrawn(const char* request) const;

    CVarRegistry& m_registry;
    Observer<world::PlaceholderGeometry> m_models{*this};
    Observer<world::PlaceholderInstance> m_instances{*this};
    mutable std::mutex m_storeMutex;
    std::unordered_map<world::EntityId, std::shared_ptr<world::PlaceholderGeometry>> m_modelMap;
    InstanceMap m_instanceMap;
    std::mutex m_placementMutex;
    PlaceholderPlacedCallback m_placementCallback = nullptr;
    std::atomic<PlaceholderTransformedCallback> m_transformed{nullptr};
    std::atomic<PlaceholderTransformationStatusChangedCallback> m_statusChanged{nullptr};
    AreaSelectionStateChangedCallback m_areaStateCallback = nullptr;
    AreaSelectionChangedCallback m_areaChangedCallback = nullptr;
    GroupTranslationUpdateCallback m_groupCallback = nullptr;
    float m_rectangleSelectionWidth = 0.2f;
};

} // namespace vistrel::renderer::editing::placeholder
