#pragma once

// The placeholders of the render window: the store of placeholder models and instances that the
// world's two observers fill at each buffer switch, the application's placement, editing and group
// callbacks, the per-frame placement and editing requests, and the pointer input of the world
// input handler. Once the window's auxiliary renderables are attached, every placeholder
// instance is drawn as one of them, hovered, pressed and clicked under the pointer as the others
// are (not while an edit drags it), and so is the placement preview (which takes no clicks).
//
// Single placement (`startPlacement(modelId)`, `sel_mode` 2): a preview of the model follows
// the surface under the pointer, and each left click on a surface reports the placement
// (model id, instance 1, the transform) to the placement callback; the placement runs until
// `stopPlacement`. Editing (`startEditing`: translation, rotation or scale): a gizmo of arrows
// and a ring, of three rings or of three scale handles stands at the instance; dragging its
// handles moves, turns or resizes the instance's renderable, and the transformed and status
// callbacks report the drag. Multi placement (`startPlacement(method)`) draws the strip or disc
// the user clicks on the surfaces, or fills the surface the selection picks. Group translation
// moves a group's placeholders together. The group rotation marker is shown at a point and hidden on request (refused before
// the renderables are attached).
//
// Threads: the observers, the requests and the look-ups run on the render thread; the instance
// map is also read from the application's thread (under `m_storeMutex`). The transformed and
// status callbacks are set from the application's thread directly (atomics). The pointer input
// arrives on the thread that dispatches input, under the render window's gui mutex; the placement
// cursor is guarded by `m_cursorMutex` against the requests of the render thread. The editing
// cursor and the renderables live on the render thread; a release only marks itself for the
// next input update there, which comes after the renderables have had the pointer's events. The placement
// callback is called outside the manager's locks, so it may call the interface again.

#include "api/public/VistrelPlaceholderTypes.h"
#include "api/public/VistrelResult.h"
#include "control/handlers/IPlaceholderInput.h"
#include "editing/interaction/IAuxInteractionObjects.h"
#include "foundation/math/XForm.h"
#include "foundation/signals/SignalContainer.h"
#include "rl/selection/SelectionHighlight.h"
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
namespace vistrel::control {
class CameraControl;
}
namespace vistrel::physics {
class CollisionShape;
class IPhysics;
} // namespace vistrel::physics
namespace vistrel::renderer::input {
class InputBase;
}

namespace vistrel::renderer::world {
class EntityGroupManager;
class ModelEntityManager;
} // namespace vistrel::renderer::world
namespace vistrel::renderer::editing::site {
class GroupRotationMarker;
class GroupTransformation;
} // namespace vistrel::renderer::editing::site
namespace vistrel::renderer::editing::placement {
class AssetScatterer;
}
namespace vistrel::renderer::editing::selection {
class AreaSelectionInteraction;
class SelectionHandler;
} // namespace vistrel::renderer::editing::selection
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderableData;
class AuxRenderablesManager;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::editing::placeholder {

class AssetPlaceholderCursor;
class PlaceholderEditingCursor;

class PlaceholderManager : public input::IPlaceholderInput, public input::IAuxInteractionObjects {
public:
    using InstanceMap = std::unordered_map<world::EntityId, std::shared_ptr<world::PlaceholderInstance>>;

    explicit PlaceholderManager(CVarRegistry& registry);
    ~PlaceholderManager() override;
    PlaceholderManager(const PlaceholderManager&) = delete;
    PlaceholderManager& operator=(const PlaceholderManager&) = delete;

    // What placement needs of the window: its input (may be empty), the physics world its rays
    // go to and the camera control whose screen transformation they follow. Until then
    // placement is refused. All three must outlive the manager's placement. The selection
    // handler's area selection (the surface of a picked model) is reported to the area
    // selection callbacks set at the time of each report.
    void initialize(const std::shared_ptr<input::InputBase>& input, physics::IPhysics& physics,
                    const control::CameraControl& cameraControl,
                    const std::shared_ptr<selection::SelectionHandler>& selection);
    // The entity groups that group translation moves (null: none); they must outlive the manager's
    // group translation.
    void setEntityGroupManager(world::EntityGroupManager* groups) { m_groups = groups; }
    // The scene's model instances, whose picked surface multi placement may fill (null: none);
    // they must outlive the manager's multi placement.
    void setModelEntityManager(const world::ModelEntityManager* models) { m_modelEntities = models; }
    // Ends a running placement and forgets the input, physics world and camera control.
    void uninitialize();
    // The auxiliary renderables the placeholders, the preview and the gizmos are drawn as (render
    // thread; null detaches and takes them away). It must outlive the attachment.
    void attachAuxRenderables(rl::auxrenderables::AuxRenderablesManager* manager);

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
    // The convex hull of the model's geometry, built once per model version; none for a model
    // that is not in the store or has no points (any thread).
    std::shared_ptr<physics::CollisionShape> getPlaceholderModelCollisionShape(const world::EntityId& modelId) const;
    // A copy of the instance map (any thread).
    InstanceMap getPlaceholderInstances() const;
    // The instance's transform as drawn (moved by an edit) or else as stored; none when it is
    // not in the store (any thread).
    std::optional<glm::mat4> getPlaceholderTransform(const world::EntityId& id) const;
    // The world box of the instance's renderable; false without one (render thread).
    bool getPlaceholderBox(const world::EntityId& id, Aabb& box) const;
    // The instance's renderable; none before it is built (any thread).
    std::shared_ptr<rl::auxrenderables::AuxRenderable> getAuxRenderableForPlaceholder(const world::EntityId& id) const;
    // The placeholder instance drawn by `object` (a body a ray hit); none for any other object.
    std::optional<world::EntityId>
    getEntityIdForAuxRenderable(const std::shared_ptr<physics::IPhysicsWrappable>& object) const override;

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
    // INVALID_OPERATION while placing, editing or before `initialize`; MODEL_DOES_NOT_EXIST for a
    // model that is not in the store. Sets `sel_mode` to 2.
    VistrelResult startPlacement(const world::EntityId& modelId);
    VistrelResult stopPlacement();
    bool getIsPlacing() const;
    // Reports instances of placeholder model `modelId` placed at `transforms` to the placement
    // callback, when one is set, as one call with a record per transform.
    void placeInstances(const world::EntityId& modelId, const std::vector<XForm>& transforms);
    // Multi placement: INVALID_PARAMETER for a method above 2, INVALID_OPERATION for a drawn area
    // (0 a strip, 1 a disc) before the renderables and `initialize`. A previous multi placement
    // ends first. Sets `sel_multiAssetAreaMode`; `sel_mode` is the caller's.
    VistrelResult startPlacement(MultiAssetPlacementAreaSelectionMethodType method);
    VistrelResult stopMultiPlacement();
    VistrelResult clearSelection();
    // INVALID_PARAMETER for a negative or not finite width; INVALID_OPERATION (the width kept for
    // the next area) while no area is drawn.
    VistrelResult setRectangleSelectionWidth(float width);
    // The area drawn in multi placement; none outside it (render thread).
    std::shared_ptr<selection::AreaSelectionInteraction> getAreaSelectionInteraction() const;
    // What the area drawn now has highlighted (its outline), while it lasts; none outside multi
    // placement.
    std::shared_ptr<rl::selection::SelectionHighlight::IDataProvider> getAreaSelectionHighlightDataProvider() const;
    // Fills the area with the placeholder models asked for, none overlapping another nor (by
    // their hulls) the scene beside the surfaces they stand on, on the physics worker; the callback hears the placements there. The area is the drawn one, or with
    // method 2 the index collector of the model instance the selection picked first (the
    // placements land only on it). INVALID_OPERATION outside multi placement, before an area is
    // drawn or a surface picked, INVALID_PARAMETER for an unknown distribution type.
    VistrelResult generateAssetDistribution(MultiAssetPlacementDistributionType type,
                                            const std::vector<std::uint32_t>& modelIds, float density,
                                            bool randomRotation, float overlapFactor,
                                            AssetDistributionCallback callback);

    // ---- Editing (render thread) ---------------------------------------------------------------
    // INVALID_OPERATION while placing or editing; INSTANCE_DOES_NOT_EXIST for an instance without
    // renderable (none are built before the renderables are attached); INVALID_PARAMETER for an
    // unknown kind. Sets `sel_singleAssetEditMode` to the kind plus 1.
    VistrelResult startEditing(const world::EntityId& instanceId, PlaceholderEditKind kind);
    VistrelResult stopEditing();
    // The steps of `stopEditing` without its check: an editing cursor must exist.
    void removeEditingCursor();
    // INVALID_OPERATION unless a drag runs.
    VistrelResult cancelEditing(const XForm& restore);
    bool getIsInEditMode() const noexcept { return m_editingCursor != nullptr; }
    const PlaceholderEditingCursor* getEditingCursor() const noexcept { return m_editingCursor.get(); }

    // ---- Group translation and rotation marker (render thread) --------------------------------
    VistrelResult startGroupTranslation(int groupId);
    VistrelResult setGroupTranslationDirection(GroupTranslationDirection direction);
    VistrelResult cancelGroupTranslationDragging();
    VistrelResult stopGroupTranslation();
    // Moving the placeholders of a group by dragging any of them: INVALID_OPERATION while one
    // runs or before the groups and the view are given; the others INVALID_OPERATION without one.
    // The drag reaches the group translation callback set at the time of each report.
    int getGroupInTransformation() const;
    bool getIsInGroupTranslationMode() const;
    // The marker: INVALID_OPERATION when one is shown (showing) or none is (hiding);
    // NOT_IMPLEMENTED before the renderables are attached.
    VistrelResult showGroupRotationMarker(const glm::vec3& position);
    VistrelResult hideGroupRotationMarker();

    // Before the physics step (render thread): the edit's drag takes its transform, and each
    // placeholder's body in the physics world follows its placeholder.
    void updatePrePhysics();
    // Once a frame before the world switch, under the gui mutex: the placement cursor takes the
    // answer of its last ray.
    void preUpdate();
    // The placement cursor's preview: where it stands; none while nothing is placed or the
    // pointer is over no surface.
    std::optional<XForm> getPlacementPreview() const;

    // ---- Pointer input (input dispatch, under the gui mutex) ----------------------------------
    void updateInput(const world::Camera& camera) override;
    void handleMouseMove(const input::InputEvent& event) override;
    void handleMouseRelease(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseClick(const input::InputEvent& event, const world::Camera& camera) override;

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
    // The world's placeholder models and instances reach the store through these two.
    using PlaceholderModelObserver = Observer<world::PlaceholderGeometry>;
    using PlaceholderInstanceObserver = Observer<world::PlaceholderInstance>;

    // Hands `count` placed transforms of model `model` (its short id) to the placement callback.
    void reportPlaced(std::uint32_t model, std::uint32_t count, const PlaceholderTransformation* records);

    // Logs that a request needs what this renderer does not draw; answers NOT_IMPLEMENTED.
    VistrelResult notDrawn(const char* request) const;

    // The renderable of an instance of the given model, placed at its transform; null without
    // drawable data.
    std::shared_ptr<rl::auxrenderables::AuxRenderable> buildRenderable(const world::EntityId& id,
                                                                       const world::PlaceholderInstance& instance);
    void dropRenderable(const world::EntityId& id);
    void showPreview();
    // Ends a multi placement: the drawn area goes.
    void endMultiPlacement();
    // Keeps the drawn transform of the edited instance for other threads.
    void publishEditedTransform();
    // Moves the placeholders' bodies in the physics world to where their renderables stand.
    void keepBodiesInPlace();

    CVarRegistry& m_registry;
    PlaceholderModelObserver m_models{*this};
    PlaceholderInstanceObserver m_instances{*this};
    mutable std::mutex m_storeMutex;
    std::unordered_map<world::EntityId, std::shared_ptr<world::PlaceholderGeometry>> m_modelMap;
    InstanceMap m_instanceMap;
    // Under `m_storeMutex`: the hull per model, made on the first request.
    mutable std::unordered_map<world::EntityId, std::shared_ptr<physics::CollisionShape>> m_modelShapes;
    std::mutex m_placementMutex;
    PlaceholderPlacedCallback m_placementCallback = nullptr;
    std::atomic<PlaceholderTransformedCallback> m_transformed{nullptr};
    std::atomic<PlaceholderTransformationStatusChangedCallback> m_statusChanged{nullptr};
    AreaSelectionStateChangedCallback m_areaStateCallback = nullptr;
    AreaSelectionChangedCallback m_areaChangedCallback = nullptr;
    GroupTranslationUpdateCallback m_groupCallback = nullptr;
    float m_rectangleSelectionWidth = 0.2f;
    mutable std::mutex m_cursorMutex;
    std::shared_ptr<input::InputBase> m_input;
    physics::IPhysics* m_physics = nullptr;
    const control::CameraControl* m_cameraControl = nullptr;
    std::unique_ptr<AssetPlaceholderCursor> m_placementCursor;
    std::shared_ptr<selection::SelectionHandler> m_selection;
    // The connections to the selection handler's area selection signals.
    SignalContainer m_signals;
    rl::auxrenderables::AuxRenderablesManager* m_aux = nullptr;
    // Under `m_storeMutex`: the drawn data per model, the renderable per instance and the drawn
    // transforms of instances moved by an edit.
    std::unordered_map<world::EntityId, std::shared_ptr<rl::auxrenderables::AuxRenderableData>> m_modelData;
    std::unordered_map<world::EntityId, std::shared_ptr<rl::auxrenderables::AuxRenderable>> m_renderables;
    std::unordered_map<world::EntityId, XForm> m_editedTransforms;
    std::shared_ptr<rl::auxrenderables::AuxRenderable> m_preview;
    std::unique_ptr<PlaceholderEditingCursor> m_editingCursor;
    std::atomic<bool> m_releasePending{false};
    // Under `m_cursorMutex` (the pointer's input reaches it): the area of multi placement.
    std::shared_ptr<selection::AreaSelectionInteraction> m_areaInteraction;
    SignalContainer m_areaSignals;
    world::EntityGroupManager* m_groups = nullptr;
    const world::ModelEntityManager* m_modelEntities = nullptr;
    std::unique_ptr<site::GroupTransformation> m_groupTransformation;
    std::unique_ptr<site::GroupRotationMarker> m_rotationMarker;
    // Exists while multi placement runs (render thread).
    std::unique_ptr<placement::AssetScatterer> m_scatterer;
};

} // namespace vistrel::renderer::editing::placeholder
