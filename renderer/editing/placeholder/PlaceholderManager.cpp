#include "editing/placeholder/PlaceholderManager.h"

#include "editing/placeholder/AssetPlaceholderCursor.h"
#include "editing/selection/SelectionHandler.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "input/InputBase.h"
#include "input/InputEvent.h"

namespace vistrel::renderer::editing::placeholder {

namespace {

// `sel_mode` of single asset placement.
constexpr int SingleAssetPlacement = 2;

} // namespace

PlaceholderManager::PlaceholderManager(CVarRegistry& registry)
    : m_registry(registry)
{
}

PlaceholderManager::~PlaceholderManager() = default;

void PlaceholderManager::initialize(const std::shared_ptr<input::InputBase>& input, const physics::IPhysics& physics,
                                    const control::CameraControl& cameraControl,
                                    const std::shared_ptr<selection::SelectionHandler>& selection)
{
    std::lock_guard lock(m_cursorMutex);
    m_input = input;
    m_physics = &physics;
    m_cameraControl = &cameraControl;
    m_selection = selection;
    if (m_selection) {
        m_selection->areaSelectionStateSignal.create_connection(
            [this](bool selecting) {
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
    std::lock_guard lock(m_cursorMutex);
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
}

void PlaceholderManager::removePlaceholderModel(const world::EntityId& id)
{
    std::lock_guard lock(m_storeMutex);
    if (m_modelMap.erase(id) == 0) {
        PLOG_ERROR << "PlaceholderManager didn't find PlaceholderModel " << id.toString() << " to remove.";
    }
}

void PlaceholderManager::addOrUpdatePlaceholderInstance(const world::EntityId& id,
                                                        const std::shared_ptr<world::PlaceholderInstance>& instance)
{
    std::lock_guard lock(m_storeMutex);
    if (m_modelMap.count(id.toBaseId()) == 0) {
        PLOG_ERROR << "PlaceholderManager didn't find PlaceholderModel " << id.toString() << " to add instance to.";
        return;
    }
    m_instanceMap[id] = instance;
}

void PlaceholderManager::removePlaceholderInstance(const world::EntityId& id)
{
    std::lock_guard lock(m_storeMutex);
    if (m_instanceMap.erase(id) == 0) {
        PLOG_ERROR << "PlaceholderManager didn't find PlaceholdeInstance " << id.toString() << " to remove.";
    }
}

void PlaceholderManager::clearAll()
{
    std::lock_guard lock(m_storeMutex);
    m_instanceMap.clear();
    m_modelMap.clear();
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
    return m_instanceMap;
}

std::optional<glm::mat4> PlaceholderManager::getPlaceholderTransform(const world::EntityId& id) const
{
    std::lock_guard lock(m_storeMutex);
    const auto found = m_instanceMap.find(id);
    if (found == m_instanceMap.end()) {
        return std::nullopt;
    }
    return found->second->getXForm().getMat4();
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

VistrelResult PlaceholderManager::startPlacement(const world::EntityId& modelId)
{
    std::lock_guard lock(m_cursorMutex);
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
    if (m_physics == nullptr || m_cameraControl == nullptr) {
        PLOG_ERROR << "PlaceholderManager: placement needs the render window's physics world and camera";
        return INVALID_OPERATION;
    }
    m_placementCursor =
        std::make_unique<AssetPlaceholderCursor>(m_registry, *m_physics, m_input, *m_cameraControl, modelId);
    m_registry.sel_mode.set(SingleAssetPlacement, SignalingMode::Emit);
    return OK;
}

VistrelResult PlaceholderManager::stopPlacement()
{
    {
        std::lock_guard lock(m_cursorMutex);
        m_placementCursor.reset();
    }
    if (m_registry.sel_mode.value == SingleAssetPlacement) {
        m_registry.sel_mode.set(0, SignalingMode::Emit);
    }
    return OK;
}

bool PlaceholderManager::getIsPlacing() const
{
    return m_registry.sel_mode.value == SingleAssetPlacement;
}

void PlaceholderManager::preUpdate()
{
    std::lock_guard lock(m_cursorMutex);
    if (m_placementCursor) {
        m_placementCursor->preUpdate();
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
    std::lock_guard lock(m_cursorMutex);
    if (m_placementCursor) {
        m_placementCursor->updateInput(camera);
    }
}

void PlaceholderManager::handleMouseMove(const input::InputEvent& event)
{
    std::lock_guard lock(m_cursorMutex);
    if (m_placementCursor) {
        m_placementCursor->handleMouseMove(event);
    }
}

void PlaceholderManager::handleMouseRelease(const input::InputEvent&, const world::Camera&)
{
    // Releases end gizmo drags and group drags, neither of which runs here.
}

void PlaceholderManager::handleMouseClick(const input::InputEvent& event, const world::Camera& camera)
{
    std::optional<PlaceholderTransformation> placed;
    std::uint32_t model = 0;
    {
        std::lock_guard lock(m_cursorMutex);
        if (!m_placementCursor) {
            return;
        }
        placed = m_placementCursor->handleMouseClick(event, camera);
        model = m_placementCursor->getModelId().getShortId();
    }
    if (!placed) {
        return;
    }
    // The cursor stays: the user may place again. The callback runs outside the locks.
    PlaceholderPlacedCallback callback = nullptr;
    {
        std::lock_guard lock(m_placementMutex);
        callback = m_placementCallback;
    }
    if (callback != nullptr) {
        const PlaceholderTransformation record = *placed;
        callback(model, 1, &record);
    }
}

VistrelResult PlaceholderManager::startPlacement(MultiAssetPlacementAreaSelectionMethodType method)
{
    if (method < 0 || method > 2) {
        return INVALID_PARAMETER;
    }
    return notDrawn("multi asset placement");
}

VistrelResult PlaceholderManager::stopMultiPlacement()
{
    return OK;
}

VistrelResult PlaceholderManager::clearSelection()
{
    return OK;
}

VistrelResult PlaceholderManager::setRectangleSelectionWidth(float width)
{
    // Kept for the next area selection; none runs now.
    m_rectangleSelectionWidth = width;
    return INVALID_OPERATION;
}

VistrelResult PlaceholderManager::generateAssetDistribution(MultiAssetPlacementDistributionType,
                                                            const std::vector<std::uint32_t>&, float, bool, float,
                                                            AssetDistributionCallback)
{
    // No multi placement runs, so there is no area to fill.
    return INVALID_OPERATION;
}

VistrelResult PlaceholderManager::startEditing(const world::EntityId& instanceId, PlaceholderEditKind)
{
    // An instance is edited through its renderable, and none has one here.
    PLOG_WARNING << "PlaceholderManager: placeholder instance " << instanceId.toString()
                 << " has no renderable to edit";
    return INSTANCE_DOES_NOT_EXIST;
}

VistrelResult PlaceholderManager::stopEditing()
{
    return INVALID_OPERATION;
}

VistrelResult PlaceholderManager::cancelEditing(const XForm&)
{
    return INVALID_OPERATION;
}

VistrelResult PlaceholderManager::startGroupTranslation(int)
{
    return notDrawn("group translation");
}

VistrelResult PlaceholderManager::setGroupTranslationDirection(GroupTranslationDirection)
{
    return INVALID_OPERATION;
}

VistrelResult PlaceholderManager::cancelGroupTranslationDragging()
{
    return INVALID_OPERATION;
}

VistrelResult PlaceholderManager::stopGroupTranslation()
{
    return INVALID_OPERATION;
}

VistrelResult PlaceholderManager::showGroupRotationMarker(const glm::vec3&)
{
    return notDrawn("the group rotation marker");
}

VistrelResult PlaceholderManager::hideGroupRotationMarker()
{
    return INVALID_OPERATION;
}

} // namespace vistrel::renderer::editing::placeholder
