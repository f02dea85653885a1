/*
 * Stores the application's placeholder models and instances, draws the instances as auxiliary
 * renderables, and runs the pointer-driven modes that place, edit, scatter and group-move them.
 * Entity observers feed the store, which builds and drops renderables as models, instances or the
 * attached renderables manager change. Pointer events go to the active mode, the per-frame updates
 * advance it, and results leave through callbacks the application sets. m_storeMutex guards the
 * store and m_cursorMutex the placement, area and group modes; where both are held, m_cursorMutex
 * is taken first. Modes that need physics or a camera are refused until initialize has supplied
 * them, and editing also needs attachAuxRenderables.
 */
#include "editing/placeholder/PlaceholderManager.h"

#include "editing/placement/AssetScatterer.h"
#include "editing/placeholder/AssetPlaceholderCursor.h"
#include "editing/placeholder/PlaceholderAuxRenderable.h"
#include "editing/placeholder/PlaceholderRenderableData.h"
#include "editing/placeholder/PlaceholderRotationCursor.h"
#include "editing/placeholder/PlaceholderScaleCursor.h"
#include "editing/placeholder/PlaceholderTranslationCursor.h"
#include "editing/selection/AreaSelectionInteraction.h"
#include "editing/selection/AreaSelectionSurface.h"
#include "editing/selection/SelectionHandler.h"
#include "editing/site/GroupRotationMarker.h"
#include "editing/site/GroupTransformation.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "cvars/CVarRegistry.h"
#include "physics/RigidBody.h"
#include "physics/shapes/ConvexHullCollisionShape.h"
#include "foundation/meshes/IndexedMesh.h"
#include "foundation/Log.h"
#include "foundation/math/BoundingBox.h"
#include "input/InputBase.h"
#include "input/InputEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistrel::renderer::editing::placeholder {

namespace {

// `sel_mode` of single asset placement.
constexpr int SingleAssetPlacement = 2;
// clearSelection compares sel_mode with this value; starting an area placement here does not set
// it.
constexpr int MultiAssetPlacement = 3;
// These two are the ends of the accepted range: startEditing refuses a kind outside 0 to 2 and
// treats the value between them, 1, as rotation.
constexpr PlaceholderEditKind TranslationEdit = 0;
constexpr PlaceholderEditKind ScaleEdit = 2;

// A placeholder is drawn in its instance's first colour (blended when that is not opaque), the
// placement preview light grey; both hidden by the scene in front of them.
// A placeholder instance's look: its first colour, lit with its first value as roughness and its
// second colour as the glow, see-through only when its colour is; back faces culled.
rl::auxrenderables::AuxMaterial placeholderMaterial(const world::PlaceholderInstance& instance)
{
    rl::auxrenderables::AuxMaterial material;
    material.color = Color(instance.firstColor);
    material.roughness = instance.firstValue;
    material.emissiveColor = Color(instance.secondColor);
    // Blending depends on the first colour's alpha alone: 0.99 already blends, 1.0 is drawn
    // opaque.
    material.alphaBlending = instance.firstColor.a < 1.0f ? rl::auxrenderables::AuxMaterial::AlphaBlending::Blend
                                                          : rl::auxrenderables::AuxMaterial::AlphaBlending::None;
    material.cullFaceMode = rhi::CullFaceMode::BACK;
    return material;
}

} // namespace

PlaceholderManager::PlaceholderManager(CVarRegistry& registry)
    : m_registry(registry)
{
}

// Defined here because destroying the cursors held by unique_ptr needs their complete types, which
// this file includes.
PlaceholderManager::~PlaceholderManager() = default;

void PlaceholderManager::initialize(const std::shared_ptr<input::InputBase>& input, physics::IPhysics& physics,
                                    const control::CameraControl& cameraControl,
                                    const std::shared_ptr<selection::SelectionHandler>& selection)
{
    std::lock_guard lock(m_cursorMutex);
    m_input = input;
    m_physics = &physics;
    m_cameraControl = &cameraControl;
    m_selection = selection;
    if (m_selection) {
        // Both connections capture this, so their slots are kept in m_signals and uninitialize
        // clears them before it lets go of the selection handler.
        m_selection->areaSelectionStateSignal.create_connection(
            [this](bool selecting) {
                // The pointer is copied once, so the test and the call use the same value even if
                // the setter replaces it in between.
                if (const AreaSelectionStateChangedCallback callback = m_areaStateCallback) {
                    callback(selecting);
                }
            },
            m_signals.obtainSlot());
        m_selection->areaSelectionChangedSignal.create_connection(
            [this] {
                if (const AreaSelectionChangedCallback callback = m_areaChangedCallback) {
                    callback();
                }
            },
            m_signals.obtainSlot());
    }
}

void PlaceholderManager::uninitialize()
{
    // The editing cursor goes first, while the camera control, physics and input it was started
    // with are still set.
    m_editingCursor.reset();
    // This call locks m_cursorMutex itself, so it has to come before the lock taken below.
    endMultiPlacement();
    std::lock_guard lock(m_cursorMutex);
    m_groupTransformation.reset();
    m_signals.clearSlots();
    m_placementCursor.reset();
    m_selection.reset();
    m_input.reset();
    m_physics = nullptr;
    m_cameraControl = nullptr;
}

// ---- Observers ------------------------------------------------------------------------------------

template <>
void PlaceholderManager::Observer<world::PlaceholderGeometry>::add(
    world::EntityId id, const std::shared_ptr<world::PlaceholderGeometry>& mesh)
{
    // Additions and updates share this one path: the manager replaces whatever it already holds
    // under the id.
    m_manager.addOrUpdatePlaceholderModel(id, mesh);
}

template <>
void PlaceholderManager::Observer<world::PlaceholderGeometry>::onEntityRemoved(world::EntityId id)
{
    m_manager.removePlaceholderModel(id);
}

template <>
void PlaceholderManager::Observer<world::PlaceholderInstance>::add(
    world::EntityId id, const std::shared_ptr<world::PlaceholderInstance>& instance)
{
    m_manager.addOrUpdatePlaceholderInstance(id, instance);
}

// Forwards to the manager, which also ends a running edit of that instance.
template <>
void PlaceholderManager::Observer<world::PlaceholderInstance>::onEntityRemoved(world::EntityId id)
{
    m_manager.removePlaceholderInstance(id);
}

// ---- Store ----------------------------------------------------------------------------------------

void PlaceholderManager::addOrUpdatePlaceholderModel(const world::EntityId& id,
                                                     const std::shared_ptr<world::PlaceholderGeometry>& mesh)
{
    std::lock_guard lock(m_storeMutex);
    m_modelMap[id] = mesh;
    // The render data and the collision shape were derived from the old geometry. Erasing both
    // makes the next request build them from the new one.
    m_modelData.erase(id);
    m_modelShapes.erase(id);
    // Without a renderables manager only the store changes; attachAuxRenderables builds the
    // renderables for the stored instances later.
    if (m_aux == nullptr) {
        return;
    }
    // Its instances are drawn with the new geometry.
    for (const auto& [instanceId, instance] : m_instanceMap) {
        // An instance's base id is the key of its model, so every instance of the changed model
        // matches here. Dropping and rebuilding touch m_renderables and not m_instanceMap, which
        // keeps this loop valid.
        if (instanceId.toBaseId() == id) {
            // Dropping also discards a transform left by an edit, so the rebuilt renderable stands
            // at the instance's own transform.
            dropRenderable(instanceId);
            buildRenderable(instanceId, *instance);
        }
    }
}

// Removes the geometry and what was derived from it. Stored instances and their renderables stay
// until their own removal, but no new instance of this model is accepted and none can be rebuilt.
void PlaceholderManager::removePlaceholderModel(const world::EntityId& id)
{
    std::lock_guard lock(m_storeMutex);
    m_modelData.erase(id);
    m_modelShapes.erase(id);
    if (m_modelMap.erase(id) == 0) {
        PLOG_ERROR << "PlaceholderManager didn't find PlaceholderModel " << id.toString() << " to remove.";
    }
}

void PlaceholderManager::addOrUpdatePlaceholderInstance(const world::EntityId& id,
                                                        const std::shared_ptr<world::PlaceholderInstance>& instance)
{
    std::lock_guard lock(m_storeMutex);
    // An instance needs its model to be stored first, because the model supplies the geometry. An
    // instance that arrives earlier is logged and dropped, not kept for later.
    if (m_modelMap.count(id.toBaseId()) == 0) {
        PLOG_ERROR << "PlaceholderManager didn't find PlaceholderModel " << id.toString() << " to add instance to.";
        return;
    }
    m_instanceMap[id] = instance;
    // The application's update wins over a transform left by an earlier edit, so
    // getPlaceholderTransform reads the instance again.
    m_editedTransforms.erase(id);
    // An existing renderable is changed in place instead of rebuilt, so a cursor or caller that
    // holds it keeps the one that is drawn. Its physics body is not moved here; keepBodiesInPlace
    // notices the difference before the next physics step.
    const auto drawn = m_renderables.find(id);
    if (drawn != m_renderables.end()) {
        drawn->second->setXForm(instance->getXForm());
        drawn->second->setMaterialForIndexgroup(placeholderMaterial(*instance), 0);
    } else if (m_aux != nullptr) {
        buildRenderable(id, *instance);
    }
}

void PlaceholderManager::removePlaceholderInstance(const world::EntityId& id)
{
    // An edit of this instance must end first, because the editing cursor works on the renderable
    // dropped below.
    if (m_editingCursor && m_editingCursor->getEntityId() == id) {
        stopEditing();
    }
    std::lock_guard lock(m_storeMutex);
    // Dropped before the instance is looked up, so a renderable or an edited transform under this
    // id goes even when the id turns out to be unknown.
    dropRenderable(id);
    if (m_instanceMap.erase(id) == 0) {
        PLOG_ERROR << "PlaceholderManager didn't find PlaceholdeInstance " << id.toString() << " to remove.";
    }
}

void PlaceholderManager::clearAll()
{
    // The editing cursor holds one of the renderables about to be dropped, so the edit ends before
    // the store is emptied.
    stopEditing();
    std::lock_guard lock(m_storeMutex);
    // The renderables are found through the instance ids, so this loop has to run before
    // m_instanceMap is cleared.
    for (const auto& [id, instance] : m_instanceMap) {
        dropRenderable(id);
    }
    m_modelData.clear();
    m_modelShapes.clear();
    m_instanceMap.clear();
    m_modelMap.clear();
}

// Builds the convex hull of a model on first request and caches it until the model's geometry
// changes. Returns null for an unknown model, for one without geometry or points, and when no hull
// could be made.
std::shared_ptr<physics::CollisionShape>
PlaceholderManager::getPlaceholderModelCollisionShape(const world::EntityId& modelId) const
{
    std::lock_guard lock(m_storeMutex);
    const auto found = m_modelMap.find(modelId);
    if (found == m_modelMap.end() || !found->second || found->second->positions.empty()) {
        return nullptr;
    }
    // The subscript creates an empty slot on first request, and the reference lets the finished
    // hull be stored in place. If the hull has no Bullet shape the slot stays null, so this call
    // returns null and the next one tries again.
    std::shared_ptr<physics::CollisionShape>& shape = m_modelShapes[modelId];
    if (!shape) {
        // The hull copies the points when it is built here, so the mesh may go afterwards.
        auto mesh = std::make_shared<rl::meshes::IndexedMesh>();
        mesh->getVertices() = found->second->positions;
        mesh->getIndices() = found->second->indices;
        auto hull =
            std::make_shared<physics::ConvexHullCollisionShape>(std::weak_ptr<const rl::meshes::IndexedMesh>(mesh));
        // Bullet pads collision shapes with a margin; zero keeps the hull at the model's own
        // points.
        hull->setMargin(0.0f);
        if (hull->getBulletShape()) {
            shape = hull;
        }
    }
    return shape;
}

std::vector<world::EntityId> PlaceholderManager::getPlaceholderModelIds() const
{
    std::lock_guard lock(m_storeMutex);
    std::vector<world::EntityId> ids;
    ids.reserve(m_modelMap.size());
    for (const auto& entry : m_modelMap) {
        ids.push_back(entry.first);
    }
    return ids;
}

PlaceholderManager::InstanceMap PlaceholderManager::getPlaceholderInstances() const
{
    std::lock_guard lock(m_storeMutex);
    // The map is copied under the lock, so the caller can walk it without holding one. The
    // instances in it are shared with the store, not copied.
    return m_instanceMap;
}

// During an edit, and afterwards until the application updates the instance, the transform
// published by the editing cursor takes precedence over the stored one. Empty when the instance is
// unknown.
std::optional<glm::mat4> PlaceholderManager::getPlaceholderTransform(const world::EntityId& id) const
{
    std::lock_guard lock(m_storeMutex);
    const auto found = m_instanceMap.find(id);
    if (found == m_instanceMap.end()) {
        return std::nullopt;
    }
    const auto edited = m_editedTransforms.find(id);
    return edited != m_editedTransforms.end() ? edited->second.getMat4() : found->second->getXForm().getMat4();
}

std::shared_ptr<rl::auxrenderables::AuxRenderable>
PlaceholderManager::getAuxRenderableForPlaceholder(const world::EntityId& id) const
{
    std::lock_guard lock(m_storeMutex);
    const auto found = m_renderables.find(id);
    return found != m_renderables.end() ? found->second : nullptr;
}

// Finds the placeholder a physics query has hit by comparing object identity. The search walks all
// renderables, so its cost grows with their number. Null or an object that is no placeholder gives
// an empty result.
std::optional<world::EntityId>
PlaceholderManager::getEntityIdForAuxRenderable(const std::shared_ptr<physics::IPhysicsWrappable>& object) const
{
    if (!object) {
        return std::nullopt;
    }
    std::lock_guard lock(m_storeMutex);
    for (const auto& [id, renderable] : m_renderables) {
        if (renderable && std::static_pointer_cast<physics::IPhysicsWrappable>(renderable) == object) {
            return id;
        }
    }
    return std::nullopt;
}

bool PlaceholderManager::getPlaceholderBox(const world::EntityId& id, Aabb& box) const
{
    // The getter locks the store only while it looks up the pointer; the shared pointer then keeps
    // the renderable alive for the work below.
    const std::shared_ptr<rl::auxrenderables::AuxRenderable> renderable = getAuxRenderableForPlaceholder(id);
    if (!renderable || !renderable->getData()) {
        return false;
    }
    // The data's box is in model space. It is carried through the renderable's current transform
    // and enclosed in an axis-aligned box again, so a rotated placeholder usually gets a box
    // larger than itself.
    box = BoundingBox(renderable->getData()->getAabb(), renderable->getXForm().getMat4()).getTransformedAabb();
    return true;
}

// ---- Renderables ----------------------------------------------------------------------------------

void PlaceholderManager::attachAuxRenderables(rl::auxrenderables::AuxRenderablesManager* manager)
{
    // Everything that works with the old manager ends first, while m_aux still points to it,
    // because the cursors, the area and the preview have to be taken out of the manager they were
    // added to.
    stopEditing();
    endMultiPlacement();
    {
        std::lock_guard lock(m_cursorMutex);
        m_groupTransformation.reset();
        // The marker stands among the renderables it leaves.
        m_rotationMarker.reset();
    }
    {
        std::lock_guard cursor(m_cursorMutex);
        // The preview has to leave the old manager before m_aux is replaced below.
        if (m_preview && m_aux != nullptr) {
            m_aux->removeRenderableInstance(m_preview, true);
        }
        if (m_aux != nullptr) {
            m_aux->setMouseOverEnabled(true);
            m_aux->resetMouseOverRayCollisionMask();
            m_aux->resetMouseOverRayCollisionGroup();
        }
        m_preview.reset();
    }
    std::lock_guard lock(m_storeMutex);
    for (const auto& [id, instance] : m_instanceMap) {
        dropRenderable(id);
    }
    // The render data is made anew for the next manager. The collision shapes stay, since they
    // depend on the geometry alone.
    m_modelData.clear();
    // Null detaches: nothing is drawn from then on, but models and instances stay stored, and a
    // later manager gets a renderable for each instance whose model has usable geometry.
    m_aux = manager;
    if (m_aux != nullptr) {
        for (const auto& [id, instance] : m_instanceMap) {
            buildRenderable(id, *instance);
        }
    }
}

// Creates and registers the renderable of one instance, sharing the render data among all
// instances of a model. The caller holds m_storeMutex and has checked that m_aux is not null.
// Returns null, with nothing registered, when the model or its data is missing.
std::shared_ptr<rl::auxrenderables::AuxRenderable>
PlaceholderManager::buildRenderable(const world::EntityId& id, const world::PlaceholderInstance& instance)
{
    const world::EntityId modelId = id.toBaseId();
    auto data = m_modelData.find(modelId);
    if (data == m_modelData.end()) {
        const auto model = m_modelMap.find(modelId);
        if (model == m_modelMap.end() || !model->second) {
            return nullptr;
        }
        // The result is cached even when it is null, so unusable geometry is not converted again
        // for each instance; replacing the model clears the entry.
        data = m_modelData.emplace(modelId, makePlaceholderData(*model->second)).first;
    }
    if (!data->second) {
        return nullptr;
    }
    std::shared_ptr<rl::auxrenderables::AuxRenderable> renderable =
        rl::auxrenderables::AuxRenderablesManager::Instantiate<PlaceholderAuxRenderable>(data->second);
    renderable->setMaterialForIndexgroup(placeholderMaterial(instance), 0);
    // The transform is set before addToPhysics below, because the body stands where the renderable
    // is when it is made.
    renderable->setXForm(instance.getXForm());
    renderable->setVisible(true);
    // It takes the pointer as the other renderables do: hovered, pressed and clicked.
    renderable->setIsHighlightable(true);
    renderable->setIsClickable(true);
    m_aux->add(renderable);
    m_aux->addToPhysics(renderable);
    // From here the renderable is found by id for editing, picking and updates, and dropRenderable
    // can take it out again.
    m_renderables[id] = renderable;
    return renderable;
}

// Removes the renderable of an instance along with its edited transform; does nothing more when
// none is drawn. The caller holds m_storeMutex. m_instanceMap is left alone, so callers may use
// this while they iterate over it.
void PlaceholderManager::dropRenderable(const world::EntityId& id)
{
    m_editedTransforms.erase(id);
    const auto found = m_renderables.find(id);
    if (found == m_renderables.end()) {
        return;
    }
    // The manager has to release the renderable before the map forgets it, as the map entry is
    // what leads to it.
    if (m_aux != nullptr) {
        m_aux->removeRenderableInstance(found->second, true);
    }
    m_renderables.erase(found);
}

// Copies the cursor's current transform into the store under the lock, so that
// getPlaceholderTransform sees a drag while it runs. The entry outlives the cursor: it stays until
// the application updates the instance or its renderable is dropped.
void PlaceholderManager::publishEditedTransform()
{
    if (!m_editingCursor) {
        return;
    }
    std::lock_guard lock(m_storeMutex);
    m_editedTransforms[m_editingCursor->getEntityId()] = m_editingCursor->getPlaceholder()->getXForm();
}

// ---- Callbacks --------------------------------------------------------------------------------------

void PlaceholderManager::setPlacementCallback(PlaceholderPlacedCallback callback)
{
    std::lock_guard lock(m_placementMutex);
    m_placementCallback = callback;
}

void PlaceholderManager::setAreaSelectionStateChangedCallback(AreaSelectionStateChangedCallback callback)
{
    m_areaStateCallback = callback;
}

void PlaceholderManager::setAreaSelectionChangedCallback(AreaSelectionChangedCallback callback)
{
    m_areaChangedCallback = callback;
}

VistrelResult PlaceholderManager::setGroupTranslationUpdateCallback(GroupTranslationUpdateCallback callback)
{
    m_groupCallback = callback;
    return OK;
}

// ---- Modes ----------------------------------------------------------------------------------------

VistrelResult PlaceholderManager::notDrawn(const char* request) const
{
    PLOG_WARNING << "PlaceholderManager: " << request
                 << " needs auxiliary renderables, which this renderer does not draw; the request is refused";
    return NOT_IMPLEMENTED;
}

// Starts placing one model with the pointer. All refusals come before any state is changed, so a
// failed call leaves the modes as they were.
VistrelResult PlaceholderManager::startPlacement(const world::EntityId& modelId)
{
    std::lock_guard lock(m_cursorMutex);
    // Placement and editing exclude each other, and a second placement is refused instead of
    // replacing the first.
    if (m_placementCursor || getIsInEditMode()) {
        PLOG_WARNING << "PlaceholderManager: placement of " << modelId.toString()
                     << " refused while placing or editing";
        return INVALID_OPERATION;
    }
    {
        std::lock_guard store(m_storeMutex);
        if (m_modelMap.count(modelId) == 0) {
            PLOG_WARNING << "PlaceholderManager: placement of unknown placeholder model " << modelId.toString();
            return MODEL_DOES_NOT_EXIST;
        }
    }
    // Both are dereferenced for the cursor just below, so placement is refused until initialize
    // has set them.
    if (m_physics == nullptr || m_cameraControl == nullptr) {
        PLOG_ERROR << "PlaceholderManager: placement needs the render window's physics world and camera";
        return INVALID_OPERATION;
    }
    m_placementCursor =
        std::make_unique<AssetPlaceholderCursor>(m_registry, *m_physics, m_input, *m_cameraControl, modelId);
    // Without a manager the placement still works and reports; it only has no preview and no hover
    // handling to switch off.
    if (m_aux != nullptr) {
        std::lock_guard store(m_storeMutex);
        const auto model = m_modelMap.find(modelId);
        // A model whose geometry gives no data is placed without a preview, which is why later
        // code tests m_preview on its own.
        if (const auto data = model->second ? makePlaceholderData(*model->second) : nullptr) {
            m_preview = rl::auxrenderables::AuxRenderablesManager::Instantiate<rl::auxrenderables::AuxRenderable>(data);
            detail::setAuxRenderableMaterial(*m_preview);
            // Hidden until preUpdate finds that the cursor has a spot to show.
            m_preview->setVisible(false);
            m_aux->add(m_preview);
        }
        // What the pointer is over and clicks is the placement's, not the renderables'.
        m_aux->setMouseOverEnabled(false);
        m_aux->setMouseOverRayCollisionMask(physics::CollisionType::GIZMO);
        m_aux->setMouseOverRayCollisionGroup(physics::CollisionType::GIZMO);
    }
    // Set last, once the cursor exists, so that listeners to the mode find a placement that is
    // ready.
    m_registry.sel_mode.set(SingleAssetPlacement, SignalingMode::Emit);
    return OK;
}

// Ends single placement and answers OK even when none is running, so it may be called at any time.
VistrelResult PlaceholderManager::stopPlacement()
{
    {
        std::lock_guard lock(m_cursorMutex);
        const bool placing = m_placementCursor != nullptr;
        m_placementCursor.reset();
        if (m_preview && m_aux != nullptr) {
            m_aux->removeRenderableInstance(m_preview, true);
        }
        // Hovering is given back only if a placement had taken it; otherwise this call would undo
        // the ray mask that an edit or an area being drawn has set.
        if (placing && m_aux != nullptr) {
            m_aux->setMouseOverEnabled(true);
            m_aux->resetMouseOverRayCollisionMask();
            m_aux->resetMouseOverRayCollisionGroup();
        }
        m_preview.reset();
    }
    // The mode is cleared only if it is still single placement. With sel_mode at 3, for example,
    // it stays 3, so a multi-asset placement is not switched off from here.
    if (m_registry.sel_mode.value == SingleAssetPlacement) {
        m_registry.sel_mode.set(0, SignalingMode::Emit);
    }
    return OK;
}

bool PlaceholderManager::getIsPlacing() const
{
    // Answers from the mode variable, not from the cursor, so it needs no lock.
    return m_registry.sel_mode.value == SingleAssetPlacement;
}

// Lets the placement cursor take its step and moves the preview after it. A finished placement is
// carried out of the lock in local copies, so the application's callback runs without
// m_cursorMutex and may call back into the manager.
void PlaceholderManager::preUpdate()
{
    std::optional<PlaceholderTransformation> placed;
    std::uint32_t model = 0;
    {
        std::lock_guard lock(m_cursorMutex);
        if (m_placementCursor) {
            placed = m_placementCursor->preUpdate();
            model = m_placementCursor->getModelId().getShortId();
        }
        // Runs after the cursor's step, so the preview shows this frame's position and not the
        // previous one.
        showPreview();
    }
    if (placed) {
        reportPlaced(model, 1, &*placed);
    }
}

// Makes the preview follow the placement cursor. The caller holds m_cursorMutex.
void PlaceholderManager::showPreview()
{
    if (!m_preview) {
        return;
    }
    // The preview hides when there is no cursor as well as when the cursor has nothing to show;
    // only a shown preview reads the cursor's transform.
    const bool shown = m_placementCursor && m_placementCursor->isPreviewVisible();
    m_preview->setVisible(shown);
    // The transform is written only when it differs, so a resting pointer causes no change to the
    // renderable.
    if (shown && m_preview->getXForm() != m_placementCursor->getPreviewTransform()) {
        m_preview->setXForm(m_placementCursor->getPreviewTransform());
    }
}

std::optional<XForm> PlaceholderManager::getPlacementPreview() const
{
    std::lock_guard lock(m_cursorMutex);
    if (!m_placementCursor || !m_placementCursor->isPreviewVisible()) {
        return std::nullopt;
    }
    return m_placementCursor->getPreviewTransform();
}

// ---- Pointer input --------------------------------------------------------------------------------

void PlaceholderManager::updateInput(const world::Camera& camera)
{
    // The renderables have had this update's presses, drags and releases: a release now ends the
    // drag they moved.
    const bool released = m_releasePending.exchange(false);
    // The release is handed over before the cursor's own update, so that update already sees the
    // drag as ended. The same order holds for the area and the group below.
    if (m_editingCursor) {
        if (released) {
            m_editingCursor->handleMouseRelease(true);
        }
        m_editingCursor->updateInput(camera);
        // Published in the same update, so readers of the transform do not lag behind what is
        // drawn.
        publishEditedTransform();
    }
    std::lock_guard lock(m_cursorMutex);
    if (m_placementCursor) {
        m_placementCursor->updateInput(camera);
    }
    if (m_areaInteraction) {
        if (released) {
            m_areaInteraction->handleMouseRelease();
        }
        m_areaInteraction->update(camera);
    }
    if (m_groupTransformation) {
        if (released) {
            m_groupTransformation->handleMouseRelease();
        }
        m_groupTransformation->update(camera);
    }
    if (m_rotationMarker) {
        m_rotationMarker->update(camera);
    }
}

// Brings edits and group drags to their final positions for this frame before physics runs. The
// bodies are corrected last, since both steps before can move renderables.
void PlaceholderManager::updatePrePhysics()
{
    if (m_editingCursor) {
        m_editingCursor->update();
        publishEditedTransform();
    }
    {
        std::lock_guard lock(m_cursorMutex);
        if (m_groupTransformation) {
            m_groupTransformation->updatePrePhysics();
        }
    }
    keepBodiesInPlace();
}

void PlaceholderManager::keepBodiesInPlace()
{
    if (m_aux == nullptr) {
        return;
    }
    // A body stands where it was made: one whose placeholder has moved since (the application's
    // update, a group's drag or its cancellation) is made anew there. Bodies taken out for an
    // edit's drag are left out until the drag ends.
    std::lock_guard lock(m_storeMutex);
    for (const auto& [id, renderable] : m_renderables) {
        // A renderable without a body is skipped, which covers one whose body has been taken out
        // for a drag.
        const std::shared_ptr<physics::RigidBody>& body = renderable->getRigidBody();
        // Only bodies whose starting transform differs are remade, so placeholders that did not
        // move cost one comparison. Removing and adding again does not change m_renderables, so
        // the loop stays valid.
        if (body && body->getSettings().transform != renderable->getXForm()) {
            m_aux->removeFromPhysics(renderable);
            m_aux->addToPhysics(renderable);
        }
    }
}

void PlaceholderManager::handleMouseMove(const input::InputEvent& event)
{
    std::lock_guard lock(m_cursorMutex);
    if (m_placementCursor) {
        m_placementCursor->handleMouseMove(event);
    }
    if (m_areaInteraction) {
        m_areaInteraction->handleMouseMove(event);
    }
    if (m_groupTransformation) {
        m_groupTransformation->handleMouseMove(event);
    }
}

void PlaceholderManager::handleMouseRelease(const input::InputEvent&, const world::Camera&)
{
    // The bindings give only the left button's releases.
    m_releasePending = true;
}

// Gives the click to a drawn area first and then to the placement cursor. As in preUpdate, a
// finished placement is reported after the lock is released.
void PlaceholderManager::handleMouseClick(const input::InputEvent& event, const world::Camera& camera)
{
    std::optional<PlaceholderTransformation> placed;
    std::uint32_t model = 0;
    {
        std::lock_guard lock(m_cursorMutex);
        if (m_areaInteraction) {
            m_areaInteraction->handleMouseClick(event);
        }
        // Without a placement cursor the click has no further taker here.
        if (!m_placementCursor) {
            return;
        }
        placed = m_placementCursor->handleMouseClick(event, camera);
        model = m_placementCursor->getModelId().getShortId();
    }
    if (placed) {
        // The cursor stays: the user may place again.
        reportPlaced(model, 1, &*placed);
    }
}

// Reports a whole list of transforms as placed in a single callback, without any pointer input. An
// empty list is still reported, with a count of zero.
void PlaceholderManager::placeInstances(const world::EntityId& modelId, const std::vector<XForm>& transforms)
{
    std::vector<PlaceholderTransformation> records(transforms.size());
    // The records are filled by copying raw bytes, so this stops the build if either type changes
    // size. It does not check the order of the fields, which has to be kept the same by hand.
    static_assert(sizeof(PlaceholderTransformation) == sizeof(XForm), "both are twelve floats");
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (!transforms.empty()) {
        std::memcpy(records.data(), transforms.data(), transforms.size() * sizeof(XForm));
    }
    reportPlaced(modelId.getShortId(), std::uint32_t(records.size()), records.data());
}

void PlaceholderManager::reportPlaced(std::uint32_t model, std::uint32_t count,
                                      const PlaceholderTransformation* records)
{
    // The callback runs outside the lock, so it may set another one.
    PlaceholderPlacedCallback callback = nullptr;
    {
        std::lock_guard lock(m_placementMutex);
        // The pointer is copied under its own mutex, so a change made at the same time affects
        // this report or the next one, never half of one.
        callback = m_placementCallback;
    }
    if (callback != nullptr) {
        callback(model, count, records);
    }
}

// Starts an area placement: methods 0 and 1 let the user draw an area, while method 2 fills a
// surface picked through the selection handler and so needs no interaction. A running area
// placement ends first, even if the new method is then refused.
VistrelResult PlaceholderManager::startPlacement(MultiAssetPlacementAreaSelectionMethodType method)
{
    endMultiPlacement();
    if (method < 0 || method > 2) {
        return INVALID_PARAMETER;
    }
    if (method == 0 || method == 1) {
        // All three are dereferenced for the interaction below, so a drawn area is refused until
        // the view is attached and initialized.
        if (m_aux == nullptr || m_physics == nullptr || m_cameraControl == nullptr) {
            PLOG_ERROR << "PlaceholderManager: drawing an area needs the render window's view";
            return INVALID_OPERATION;
        }
        auto interaction = std::make_shared<selection::AreaSelectionInteraction>(*m_physics, *m_aux, *m_cameraControl,
                                                                                 m_rectangleSelectionWidth, m_input);
        interaction->startSelection(selection::AreaSelectionInteraction::AreaType(method));
        // The interaction's signals go to the same two callbacks as those of the selection
        // handler. Their slots live in m_areaSignals, apart from m_signals, so that ending an area
        // does not cut the handler's connections.
        interaction->areaSelectionChangedSignal.create_connection(
            [this] {
                if (const AreaSelectionChangedCallback callback = m_areaChangedCallback) {
                    callback();
                }
            },
            m_areaSignals.obtainSlot());
        interaction->areaSelectionStateSignal.create_connection(
            [this](bool valid) {
                if (const AreaSelectionStateChangedCallback callback = m_areaStateCallback) {
                    callback(valid);
                }
            },
            m_areaSignals.obtainSlot());
        std::lock_guard lock(m_cursorMutex);
        // Published under the lock only when it is fully set up, so input handlers never see an
        // area without its connections.
        m_areaInteraction = std::move(interaction);
        // While the area is drawn, only its handles take clicks.
        m_aux->setMouseOverRayCollisionMask(physics::CollisionType::GIZMO);
        m_aux->setMouseOverRayCollisionGroup(physics::CollisionType::GIZMO);
    }
    // The scatterer is made for each area placement, and generateAssetDistribution uses its
    // presence as the sign that one has been started.
    if (m_physics != nullptr) {
        m_scatterer = std::make_unique<placement::AssetScatterer>(*m_physics);
    }
    // generateAssetDistribution reads this mode to choose between the picked surface and the drawn
    // area, and clearSelection reads it to start the same method again.
    m_registry.sel_multiAssetAreaMode.set(int(method), SignalingMode::Emit);
    return OK;
}

// Ends an area placement of any method; without one it changes nothing of note, so other methods
// call it freely before they start or tear down.
void PlaceholderManager::endMultiPlacement()
{
    std::shared_ptr<selection::AreaSelectionInteraction> interaction;
    {
        std::lock_guard lock(m_cursorMutex);
        // Taken out under the lock but destroyed after it, so the area's cleanup does not run
        // while m_cursorMutex is held and input handlers already see no area.
        interaction = std::move(m_areaInteraction);
    }
    // Disconnected before the area goes, so that nothing its removal signals reaches the
    // application's callbacks.
    m_areaSignals.clearSlots();
    // The ray mask is restored only if an area had been drawn. Method 2 does not change it, and a
    // mask set by an edit has to stay.
    if (interaction && m_aux != nullptr) {
        m_aux->resetMouseOverRayCollisionMask();
        m_aux->resetMouseOverRayCollisionGroup();
    }
    interaction.reset();
    // A run in flight keeps what it needs.
    m_scatterer.reset();
}

VistrelResult PlaceholderManager::stopMultiPlacement()
{
    endMultiPlacement();
    return OK;
}

// Clears a multi-asset selection by restarting the placement with the same method, which gives an
// empty area. In other modes it does nothing and still answers OK.
VistrelResult PlaceholderManager::clearSelection()
{
    if (m_registry.sel_mode.value == MultiAssetPlacement) {
        // Read before the placement ends, since the restart needs it.
        const int method = m_registry.sel_multiAssetAreaMode.value;
        endMultiPlacement();
        startPlacement(MultiAssetPlacementAreaSelectionMethodType(method));
    }
    return OK;
}

// Sets the width for drawn rectangles. Zero is accepted; negative, infinite and NaN widths are
// refused. NaN needs the finite test, because its comparison with zero is false.
VistrelResult PlaceholderManager::setRectangleSelectionWidth(float width)
{
    if (!std::isfinite(width) || width < 0.0f) {
        return INVALID_PARAMETER;
    }
    // Stored even when no area is being drawn and INVALID_OPERATION is returned below: the next
    // area that is started uses it.
    m_rectangleSelectionWidth = width;
    std::lock_guard lock(m_cursorMutex);
    if (!m_areaInteraction) {
        return INVALID_OPERATION;
    }
    m_areaInteraction->updateRectangleWidth(width);
    return OK;
}

std::shared_ptr<selection::AreaSelectionInteraction> PlaceholderManager::getAreaSelectionInteraction() const
{
    std::lock_guard lock(m_cursorMutex);
    // Callers share ownership, so the area outlives the end of the placement for as long as they
    // keep this pointer.
    return m_areaInteraction;
}

namespace {

// The drawn area's highlights while it lasts: holding the area would keep it, and the
// renderables it removes when it goes, beyond the placement.
class AreaHighlightProvider : public rl::selection::SelectionHighlight::IDataProvider {
public:
    explicit AreaHighlightProvider(std::weak_ptr<selection::AreaSelectionInteraction> area)
        : m_area(std::move(area))
    {
    }
    const rl::selection::SelectionHighlight::ModelEffects& getModelsWithEffects() const override
    {
        // The weak pointer is locked only for this call, so the area cannot go while it is read.
        // Once it has ended, the highlights come back empty.
        const std::shared_ptr<selection::AreaSelectionInteraction> area = m_area.lock();
        // The interface returns a reference, so the result is kept in a member. It holds until the
        // next call of the same method, which overwrites it; the members are mutable because the
        // getters are const.
        m_models = area ? area->getModelsWithEffects() : rl::selection::SelectionHighlight::ModelEffects();
        return m_models;
    }
    const rl::selection::SelectionHighlight::AuxRenderableEffects& getAuxRenderablesWithEffects() const override
    {
        const std::shared_ptr<selection::AreaSelectionInteraction> area = m_area.lock();
        m_aux = area ? area->getAuxRenderablesWithEffects() : rl::selection::SelectionHighlight::AuxRenderableEffects();
        return m_aux;
    }

private:
    std::weak_ptr<selection::AreaSelectionInteraction> m_area;
    mutable rl::selection::SelectionHighlight::ModelEffects m_models;
    mutable rl::selection::SelectionHighlight::AuxRenderableEffects m_aux;
};

} // namespace

std::shared_ptr<rl::selection::SelectionHighlight::IDataProvider>
PlaceholderManager::getAreaSelectionHighlightDataProvider() const
{
    std::shared_ptr<selection::AreaSelectionInteraction> area = getAreaSelectionInteraction();
    // Null when no area is being drawn. The provider stores a weak pointer, so the shared one
    // taken here ends with this call.
    return area ? std::make_shared<AreaHighlightProvider>(area) : nullptr;
}

// Collects the area, the spacing and the models' boxes and shapes, and hands them to the
// scatterer. It needs a started area placement and a surface or area to fill. The lists are
// indexed alike, one entry for each requested model in the order given, and a negative position
// limit counts as zero.
VistrelResult PlaceholderManager::generateAssetDistribution(MultiAssetPlacementDistributionType type,
                                                            const std::vector<std::uint32_t>& modelIds, float density,
                                                            bool randomRotation, float overlapFactor,
                                                            AssetDistributionCallback callback)
{
    if (!m_scatterer) {
        return INVALID_OPERATION;
    }
    if (m_modelEntities == nullptr) {
        PLOG_WARNING << "PlaceholderManager: scattering needs the scene's model instances";
        return INVALID_OPERATION;
    }
    selection::AreaSelectionPtr area;
    // Method 2 fills a picked surface; the other methods fill the area the user has drawn.
    if (m_registry.sel_multiAssetAreaMode.value == 2) {
        const std::vector<selection::ModelInstanceElement> picked =
            m_selection ? m_selection->getSelectedModelInstanceElements()
                        : std::vector<selection::ModelInstanceElement>();
        if (picked.empty()) {
            PLOG_WARNING << "PlaceholderManager: no surface is picked to fill";
            return INVALID_OPERATION;
        }
        // Only the first picked element is filled. A negative collector index becomes 0 before the
        // conversion to unsigned, which would otherwise turn -1 into a huge index.
        area = std::make_shared<selection::AreaSelectionSurface>(
            *m_modelEntities, picked.front().entity, std::uint32_t(std::max(0, picked.front().indexCollector)));
    } else {
        const std::shared_ptr<selection::AreaSelectionInteraction> interaction = getAreaSelectionInteraction();
        area = interaction ? interaction->getAreaSelection() : nullptr;
        if (!area) {
            PLOG_WARNING << "PlaceholderManager: no area is drawn to fill";
            return INVALID_OPERATION;
        }
    }
    // Density 0 gives the maximum spacing and 1 the minimum. The square makes the spacing shrink
    // quickly at first and slowly near 1: with limits of 1 and 5, density 0.5 gives u = 0.5 and a
    // spacing of 0.75 * 1 + 0.25 * 5 = 2, not the midpoint 3.
    const float u = 1.0f - density;
    const float spacing = (1.0f - u * u) * m_registry.sel_gridDensityMinSpacing.value
                          + u * u * m_registry.sel_gridDensityMaxSpacing.value;
    glm::vec3 origin;
    glm::vec3 axisU;
    glm::vec3 axisV;
    // The grid is laid out in the area's own plane, so its rows follow the area's axes and not the
    // world's.
    area->getPlane(origin, axisU, axisV);
    placement::ScatterParameters parameters;
    parameters.randomRotation = randomRotation;
    parameters.overlapFactor = overlapFactor;
    // Types 0 and 1 are both grids with the same spacing; type 1 adds the configured jitter, and
    // type 0 passes zero.
    if (type == 0 || type == 1) {
        parameters.operationType = 0;
        parameters.distribution = placement::GridParameters{
            spacing, type == 1 ? m_registry.sel_gridJitter.value : 0.0f, origin, {axisU, axisV}};
    } else if (type == 2) {
        // Random placement takes a count per area instead of a distance: a spacing of 2 becomes 1
        // / (2 * 2) = 0.25, one item for each square a grid of that spacing would have.
        parameters.operationType = 1;
        parameters.distribution = placement::RandomParameters{1.0f / (spacing * spacing)};
    } else {
        return INVALID_PARAMETER;
    }
    std::vector<world::EntityId> ids;
    std::vector<Aabb> boxes;
    placement::AssetScatterer::CollisionShapes shapes;
    // The shapes are fetched before the store is locked below, because the getter takes
    // m_storeMutex itself.
    for (const std::uint32_t id : modelIds) {
        shapes.push_back(getPlaceholderModelCollisionShape(world::EntityId(world::EntityIDType::Api, id, 0)));
    }
    {
        std::lock_guard store(m_storeMutex);
        for (const std::uint32_t id : modelIds) {
            const world::EntityId model(world::EntityIDType::Api, id, 0);
            ids.push_back(model);
            // An unknown model or one without geometry keeps the box as constructed, and its shape
            // is null. It is still added, so that the lists stay aligned by index.
            Aabb box;
            const auto found = m_modelMap.find(model);
            if (found != m_modelMap.end() && found->second) {
                for (const glm::vec3& p : found->second->positions) {
                    box.addPoint(p);
                }
            }
            boxes.push_back(box);
        }
    }
    // The result arrives through the callback only.
    m_scatterer->placeAssetsOnSelection(*m_modelEntities, ids, boxes, shapes, parameters, area,
                                        std::size_t(std::max(0, m_registry.sel_multiAssetPositionsLimit.value)),
                                        callback);
    // OK means that the run was handed over, not that any positions were found.
    return OK;
}

// Starts an edit of one instance with the gizmo for the given kind. Only one edit runs at a time,
// and none during single placement; the checks come before any change, so a refused call has no
// effect.
VistrelResult PlaceholderManager::startEditing(const world::EntityId& instanceId, PlaceholderEditKind kind)
{
    if (kind < TranslationEdit || kind > ScaleEdit) {
        return INVALID_PARAMETER;
    }
    if (m_editingCursor || getIsPlacing()) {
        PLOG_WARNING << "PlaceholderManager: editing of " << instanceId.toString()
                     << " refused while placing or editing";
        return INVALID_OPERATION;
    }
    // The cursor moves the renderable itself, so an instance that is stored but not drawn cannot
    // be edited.
    const std::shared_ptr<rl::auxrenderables::AuxRenderable> placeholder = getAuxRenderableForPlaceholder(instanceId);
    if (!placeholder) {
        PLOG_WARNING << "PlaceholderManager: placeholder instance " << instanceId.toString()
                     << " has no renderable to edit";
        return INSTANCE_DOES_NOT_EXIST;
    }
    if (m_aux == nullptr || m_cameraControl == nullptr) {
        PLOG_ERROR << "PlaceholderManager: editing needs the render window's view";
        return INVALID_OPERATION;
    }
    // The callback is loaded each time the cursor reports, so one set or replaced during the edit
    // takes effect at once.
    auto status = [this](unsigned int id, unsigned int instance, PlaceholderTransformOperationChange change) {
        if (const PlaceholderTransformationStatusChangedCallback callback = m_statusChanged.load()) {
            callback(id, instance, change);
        }
    };
    auto transformed = [this](unsigned int id, unsigned int instance, const glm::mat4& matrix) {
        if (const PlaceholderTransformedCallback callback = m_transformed.load()) {
            // The record is local, so the pointer given to the application is valid only during
            // the callback.
            vistrel::api::Mat<4, 4, float> record{};
            for (int column = 0; column < 4; ++column) {
                for (int row = 0; row < 4; ++row) {
                    // glm indexes by column first and the record by row first, hence the swapped
                    // indices. The translation in matrix[3][0] to matrix[3][2] arrives at rows 0
                    // to 2 of column 3.
                    record.at(size_t(row), size_t(column)) = matrix[column][row];
                }
            }
            callback(id, instance, &record);
        }
    };
    // The two lambdas are moved into whichever cursor is made. Only one branch runs, so each is
    // moved once; the last branch is rotation, the one kind left after the range check.
    if (kind == TranslationEdit) {
        m_editingCursor = std::make_unique<PlaceholderTranslationCursor>(instanceId, placeholder, *m_cameraControl,
                                                                         std::move(transformed), std::move(status),
                                                                         *m_aux, m_registry, m_physics);
    } else if (kind == ScaleEdit) {
        m_editingCursor =
            std::make_unique<PlaceholderScaleCursor>(instanceId, placeholder, m_registry.sel_minimalAssetScale.value,
                                                     std::move(transformed), std::move(status), *m_aux);
    } else {
        m_editingCursor = std::make_unique<PlaceholderRotationCursor>(
            instanceId, placeholder, *m_cameraControl, std::move(transformed), std::move(status), *m_aux, m_registry);
    }
    m_editingCursor->setPhysicsOwner(m_aux);
    // Input is optional: without it the cursor runs with no pointer control.
    if (m_input) {
        m_editingCursor->setPointerControl(m_input->acquirePointerControl(m_editingCursor->getName()));
    }
    // Shown only after the physics owner and the pointer control are set, so the gizmo does not
    // appear on a half-prepared cursor.
    m_editingCursor->displayGizmo();
    // During the edit the mouse-over ray tests only gizmos, so placeholders behind the handles are
    // not hit.
    m_aux->setMouseOverRayCollisionMask(physics::CollisionType::GIZMO);
    m_aux->setMouseOverRayCollisionGroup(physics::CollisionType::GIZMO);
    // The mode is the kind plus one, because 0 means no edit: translation is 1, rotation 2 and
    // scale 3.
    m_registry.sel_singleAssetEditMode.set(kind + 1, SignalingMode::Emit);
    return OK;
}

// Ends the edit and keeps the placeholder where it was moved. Without an edit it answers
// INVALID_OPERATION, which the callers in this class ignore.
VistrelResult PlaceholderManager::stopEditing()
{
    if (!m_editingCursor) {
        return INVALID_OPERATION;
    }
    removeEditingCursor();
    return OK;
}

// Takes down the gizmo and the cursor and undoes what startEditing set. The caller has checked
// that a cursor exists, since it is dereferenced at once.
void PlaceholderManager::removeEditingCursor()
{
    m_editingCursor->hideGizmo();
    m_editingCursor.reset();
    if (m_aux != nullptr) {
        m_aux->resetMouseOverRayCollisionMask();
        m_aux->resetMouseOverRayCollisionGroup();
    }
    m_registry.sel_singleAssetEditMode.set(0, SignalingMode::Emit);
}

// Cancels the change in progress and puts the placeholder at the given transform. It is refused
// unless the cursor is in the middle of an edit, and the cursor itself stays for the next drag.
VistrelResult PlaceholderManager::cancelEditing(const XForm& restore)
{
    if (!m_editingCursor || !m_editingCursor->getIsEditing()) {
        return INVALID_OPERATION;
    }
    m_editingCursor->cancel(restore);
    // Without this, getPlaceholderTransform would give the cancelled position until the next
    // update.
    publishEditedTransform();
    return OK;
}

// Starts moving a whole group with the pointer. One group is handled at a time: a second start is
// refused until stopGroupTranslation, even for the same group.
VistrelResult PlaceholderManager::startGroupTranslation(int groupId)
{
    std::lock_guard lock(m_cursorMutex);
    if (m_groupTransformation) {
        return INVALID_OPERATION;
    }
    if (m_groups == nullptr || m_cameraControl == nullptr) {
        PLOG_ERROR << "PlaceholderManager: group translation needs the render window's groups and view";
        return INVALID_OPERATION;
    }
    m_groupTransformation = std::make_unique<site::GroupTransformation>(
        groupId, *m_groups, [this](const world::EntityId& id) { return getAuxRenderableForPlaceholder(id); },
        *m_cameraControl, m_input ? m_input->acquirePointerControl("GroupTransformation") : nullptr);
    m_groupTransformation->dragSignal.create_connection([this](GroupDragState state, const glm::vec3& offset) {
        if (const GroupTranslationUpdateCallback callback = m_groupCallback) {
            // The offset is copied into a local record, so the application must not keep the
            // pointer after the callback returns.
            vistrel::api::Vec<3, float> record{{offset.x, offset.y, offset.z}};
            callback(state, &record);
        }
    });
    return OK;
}

VistrelResult PlaceholderManager::setGroupTranslationDirection(GroupTranslationDirection direction)
{
    std::lock_guard lock(m_cursorMutex);
    if (!m_groupTransformation) {
        return INVALID_OPERATION;
    }
    m_groupTransformation->setTranslationDirection(direction);
    return OK;
}

// Cancels only the drag; the group mode stays on, and the user can drag again.
VistrelResult PlaceholderManager::cancelGroupTranslationDragging()
{
    std::lock_guard lock(m_cursorMutex);
    if (!m_groupTransformation) {
        return INVALID_OPERATION;
    }
    m_groupTransformation->cancelDragging();
    return OK;
}

VistrelResult PlaceholderManager::stopGroupTranslation()
{
    std::lock_guard lock(m_cursorMutex);
    if (!m_groupTransformation) {
        return INVALID_OPERATION;
    }
    // Destroying the object also ends its drag signal and, with it, the connection to the
    // application's callback.
    m_groupTransformation.reset();
    return OK;
}

int PlaceholderManager::getGroupInTransformation() const
{
    std::lock_guard lock(m_cursorMutex);
    // -1 stands for no group in transformation.
    return m_groupTransformation ? m_groupTransformation->getGroupId() : -1;
}

bool PlaceholderManager::getIsInGroupTranslationMode() const
{
    std::lock_guard lock(m_cursorMutex);
    return m_groupTransformation != nullptr;
}

// Shows the marker at a fixed position. A second call is refused while one is shown, so moving it
// means hiding it and showing it again.
VistrelResult PlaceholderManager::showGroupRotationMarker(const glm::vec3& position)
{
    std::lock_guard lock(m_cursorMutex);
    if (m_rotationMarker) {
        return INVALID_OPERATION;
    }
    // The marker keeps a reference to the renderables manager, so it cannot exist without one; for
    // the same reason attachAuxRenderables removes it before the manager changes.
    if (m_aux == nullptr) {
        return notDrawn("the group rotation marker");
    }
    m_rotationMarker = std::make_unique<site::GroupRotationMarker>(position, *m_aux);
    return OK;
}

VistrelResult PlaceholderManager::hideGroupRotationMarker()
{
    std::lock_guard lock(m_cursorMutex);
    if (!m_rotationMarker) {
        return INVALID_OPERATION;
    }
    // The marker takes its renderables out of the manager as it is destroyed, so no further call
    // is needed.
    m_rotationMarker.reset();
    return OK;
}

} // namespace vistrel::renderer::editing::placeholder
