/*
 * Keeps which model elements are hovered and selected, fed by pointer events, ray tests, registry
 * variables and host calls. These edit two pending effect maps; update() copies them into
 * snapshots, then polls the ray in flight and may queue the next. A ray result sets the hovered
 * element, and a click makes that element the selection. In mode 0 the click casts the ray itself,
 * and the element found is kept for a later switch to mode 1. One mutex guards this state; methods
 * holding it call activate, which locks it again, so it must be recursive. Host callbacks and
 * signals run with it held.
 */
#include "editing/selection/SelectionHandler.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "input/InputEvent.h"
#include "input/InputMapping.h"
#include "physics/IPhysics.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/geometric.hpp>

#include <any>
#include <chrono>
#include <string_view>

namespace vistrel::renderer::editing::selection {

namespace {

constexpr int Ok = 0;
constexpr int InstanceDoesNotExist = 10;
// The pointer may travel this far with a button held before a click no longer selects.
constexpr float DragThreshold = 10.0f;
constexpr float RayLength = 100000.0f;
constexpr SelectionStatusChange Hovered = 0;
constexpr SelectionStatusChange Selected = 1;
constexpr SelectionStatusChange Unselected = 2;
constexpr std::wstring_view BucketCursor = L"Vistrel\\Standard\\icons\\bucketFill.cur";

// Usage types of models that the surface picking of multi-asset placement never takes.
bool isRefusedInFloodFill(std::uint64_t usage)
{
    // The same set that isValidModelEntity spells out as a range: 21 and 24 to 26 are refused,
    // while 22 and 23 pass.
    return usage == 21 || usage == 24 || usage == 25 || usage == 26;
}

world::EntityId modelInstance(glm::ivec2 pair)
{
    return world::EntityId(world::EntityIDType::Api, static_cast<std::uint32_t>(pair.x),
                           static_cast<std::uint32_t>(pair.y));
}

} // namespace

// The two effects differ only in the last colour component, 0.2 for hover against 0.4 for
// selection.
const SelectionEffect SelectionHandler::HoverEffect{1, glm::vec4(1.0f, 0.47f, 0.0f, 0.2f), 2};
const SelectionEffect SelectionHandler::SelectedEffect{1, glm::vec4(1.0f, 0.47f, 0.0f, 0.4f), 2};

// The input mapping must not be null: the initialiser list already calls it to acquire the pointer
// control that later carries the bucket cursor.
SelectionHandler::SelectionHandler(const control::CameraControl& cameraControl, const physics::IPhysics& physics,
                                   CVarRegistry& registry, const std::shared_ptr<input::InputMapping>& input)
    : m_cameraControl(cameraControl)
    , m_physics(physics)
    , m_registry(registry)
    , m_input(input)
    , m_pointerControl(input->acquirePointerControl("SelectionHandler"))
{
    registry.sel_mode.valueChangedSignal.create_connection([this](int, int mode) { onModeChanged(mode); },
                                                           m_signals.obtainSlot());
    registry.sel_hover.valueChangedSignal.create_connection(
        [this](const glm::ivec2&, const glm::ivec2& pair) {
            std::lock_guard lock(m_mutex);
            // An x of -1 means that no instance is named. Any other value pins the hover to that
            // instance, and tryQueueSelectionRaycast then casts no rays that could replace it.
            if (pair.x == -1) {
                m_hovered.reset();
                m_pendingHover.clear();
                return;
            }
            const ModelInstanceElement element{modelInstance(pair), -1, -1};
            m_pendingHover.try_emplace(applySelectionSettings(element), HoverEffect);
            m_hovered = element;
        },
        m_signals.obtainSlot());
    registry.sel_select.valueChangedSignal.create_connection(
        [this](const glm::ivec2&, const glm::ivec2& pair) {
            std::lock_guard lock(m_mutex);
            if (pair.x == -1) {
                m_pendingSelection.clear();
                return;
            }
            // Pairs set one after another add up, since an entry leaves this map only by a clear
            // or an explicit deactivation. An x of -1 empties the selection.
            m_pendingSelection.try_emplace(applySelectionSettings({modelInstance(pair), -1, -1}), SelectedEffect);
        },
        m_signals.obtainSlot());
}

SelectionHandler::~SelectionHandler() = default;

// ---- Effects --------------------------------------------------------------------------------

namespace detail {

bool isFloodFillSelectionActive(const CVarRegistry& registry)
{
    return registry.sel_mode.value == 3 && registry.sel_multiAssetAreaMode.value == 2;
}

bool isSelectionActive(const CVarRegistry& registry)
{
    return registry.sel_mode.value != 0;
}

bool selectIndexCollector(const CVarRegistry& registry)
{
    // Flood fill works on single collectors, so it turns collector picking on whatever the setting
    // says.
    return registry.sel_indexCollectors.value || isFloodFillSelectionActive(registry);
}

} // namespace detail

// Makes the key under which effects are stored, by dropping the parts that the settings do not
// distinguish. With collectors and faces both off, collector 3 with face 17 and collector 4 with
// face 2 of one entity both become -1, -1 and share one entry. Inserting, erasing and comparing
// all go through here, because an unreduced element would not find its entry.
ModelInstanceElement SelectionHandler::applySelectionSettings(ModelInstanceElement element) const
{
    if (!detail::selectIndexCollector(m_registry)) {
        element.indexCollector = -1;
    }
    if (!m_registry.sel_faces.value) {
        element.face = -1;
    }
    return element;
}

bool SelectionHandler::isValidModelEntity(const ModelInstanceElement& element) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_modelEntityLookup.find(element.entity);
    if (found == m_modelEntityLookup.end()) {
        return false;
    }
    const std::uint64_t usage = found->second;
    // Outside flood fill every known entity is valid; within it, usage 23 passes and usage 24 does
    // not.
    return !detail::isFloodFillSelectionActive(m_registry) || usage < 21 || usage > 26 || usage == 22 || usage == 23;
}

// Adds an effect to one of the pending maps, provided the entity is in the lookup and flood fill
// does not refuse its usage type. The lookup must therefore have been filled by
// updateModelEntityLookup first, or every call answers 10.
int SelectionHandler::activate(EffectMap& effects, const ModelInstanceElement& element, const SelectionEffect& effect)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_modelEntityLookup.find(element.entity);
    if (found == m_modelEntityLookup.end()
        || (detail::isFloodFillSelectionActive(m_registry) && isRefusedInFloodFill(found->second))) {
        return InstanceDoesNotExist;
    }
    // An element that already has an entry keeps it, and the answer is still 0, so repeated
    // activation is harmless.
    effects.try_emplace(applySelectionSettings(element), effect);
    return Ok;
}

int SelectionHandler::deactivate(EffectMap& effects, const ModelInstanceElement& element)
{
    std::lock_guard lock(m_mutex);
    // The count of erased entries decides the answer: an element without an effect gives 10, even
    // if its entity exists.
    return effects.erase(applySelectionSettings(element)) != 0 ? Ok : InstanceDoesNotExist;
}

int SelectionHandler::activateModelHoverEffect(const ModelInstanceElement& element)
{
    return activate(m_pendingHover, element, HoverEffect);
}

int SelectionHandler::activateModelSelectionEffect(const ModelInstanceElement& element)
{
    return activate(m_pendingSelection, element, SelectedEffect);
}

int SelectionHandler::deactivateModelHoverEffect(const ModelInstanceElement& element)
{
    return deactivate(m_pendingHover, element);
}

int SelectionHandler::deactivateModelSelectionEffect(const ModelInstanceElement& element)
{
    return deactivate(m_pendingSelection, element);
}

int SelectionHandler::activateModelHoverEffect(const world::EntityId& entity)
{
    return activateModelHoverEffect(ModelInstanceElement{entity, -1, -1});
}

int SelectionHandler::deactivateModelHoverEffect(const world::EntityId& entity)
{
    return deactivateModelHoverEffect(ModelInstanceElement{entity, -1, -1});
}

int SelectionHandler::activateModelSelectionEffect(const world::EntityId& entity)
{
    return activateModelSelectionEffect(ModelInstanceElement{entity, -1, -1});
}

int SelectionHandler::deactivateModelSelectionEffect(const world::EntityId& entity)
{
    return deactivateModelSelectionEffect(ModelInstanceElement{entity, -1, -1});
}

void SelectionHandler::deactivateAllHoverEffects()
{
    std::lock_guard lock(m_mutex);
    m_pendingHover.clear();
}

void SelectionHandler::deactivateAllSelectionEffects()
{
    std::lock_guard lock(m_mutex);
    m_pendingSelection.clear();
}

// Empties only the pending maps; the snapshots keep the old effects until the next update(). The
// cursor request is withdrawn at once.
void SelectionHandler::stopSelection()
{
    std::lock_guard lock(m_mutex);
    m_pendingHover.clear();
    m_pendingSelection.clear();
    requestBucketCursor(false);
}

void SelectionHandler::registerModelSelectionStatusChangeCallback(EntitySelectionStatusChangeCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_statusCallback = callback;
}

void SelectionHandler::registerContextMenuOpenCallback(ContextMenuOpenCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_contextMenuCallback = callback;
}

// Reads the snapshot, not the pending map, so a change made since the last update() does not show
// here yet.
std::vector<ModelInstanceElement> SelectionHandler::getSelectedModelInstanceElements() const
{
    std::lock_guard lock(m_mutex);
    std::vector<ModelInstanceElement> elements;
    elements.reserve(m_selectionSnapshot.size());
    for (const auto& [element, effect] : m_selectionSnapshot) {
        elements.push_back(element);
    }
    return elements;
}

// The element may carry a collector and face from the ray even when the settings ignore them,
// since it is stored before being reduced.
std::optional<ModelInstanceElement> SelectionHandler::getHoveredElement() const
{
    std::lock_guard lock(m_mutex);
    return m_hovered;
}

std::optional<ModelInstanceElement> SelectionHandler::getLastSelectedElement() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSelected;
}

// Rebuilds the whole lookup from the given list, so an entity left out of it is unknown to
// activate from then on. Null entries and entities without model data are skipped.
void SelectionHandler::updateModelEntityLookup(const std::vector<std::shared_ptr<world::ModelEntity>>& entities)
{
    std::lock_guard lock(m_mutex);
    m_modelEntityLookup.clear();
    for (const std::shared_ptr<world::ModelEntity>& entity : entities) {
        if (entity && entity->getModelData()) {
            m_modelEntityLookup.try_emplace(entity->getEntityId(), entity->getModelData()->getModelUsageType());
        }
    }
}

// ---- Callbacks ------------------------------------------------------------------------------

void SelectionHandler::notify(const world::EntityId& entity, SelectionStatusChange status,
                              const glm::vec3& position) const
{
    // Status changes reach the host in mode 1 only; flood fill, which needs mode 3, reports
    // through the area signals instead.
    if (m_registry.sel_mode.value != 1 || m_statusCallback == nullptr) {
        return;
    }
    m_statusCallback(static_cast<std::int32_t>(entity.getShortId()), static_cast<std::int32_t>(entity.getInstanceId()),
                     0, status, vistrel::api::Vec<3, float>{{position.x, position.y, position.z}});
}

void SelectionHandler::notifyHoverLost() const
{
    if (m_registry.sel_mode.value != 1 || m_statusCallback == nullptr) {
        return;
    }
    // A lost hover is reported as a Hovered status with the id -1, which sets it apart from a
    // hover on a real entity.
    m_statusCallback(-1, 0, 0, Hovered, vistrel::api::Vec<3, float>{{0.0f, 0.0f, 0.0f}});
}

void SelectionHandler::requestBucketCursor(bool on)
{
    m_pointerControl->setCursor(on ? input::CursorRequest(BucketCursor) : input::CursorRequest());
}

// ---- Per frame ------------------------------------------------------------------------------

void SelectionHandler::update()
{
    std::lock_guard lock(m_mutex);
    m_hoverSnapshot = m_pendingHover;
    m_selectionSnapshot = m_pendingSelection;
    // Selections are copied first, and insert does not overwrite an existing key. An element both
    // hovered and selected thus keeps the stronger selection colour.
    m_modelsWithEffects = m_selectionSnapshot;
    for (const auto& entry : m_hoverSnapshot) {
        m_modelsWithEffects.insert(entry);
    }
    // Runs after the copies, so a hover found by the ray in this call enters the snapshot with the
    // next update().
    updateEntitySelection();
}

void SelectionHandler::updateEntitySelection()
{
    // The zero timeout polls without blocking. With no ray stored or its answer still outstanding,
    // this step is left for a later frame.
    if (m_pendingRay && m_pendingRay->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        physics::RayTestResult result;
        try {
            result = m_pendingRay->get();
        } catch (const std::exception&) {
            // The physics worker went away: the ray counts as a miss.
        }
        m_pendingRay.reset();
        takeRayResult(result);
        // Cleared only after takeRayResult, which reads the flag to tell a ray cast by a click
        // from a hover ray.
        m_selectionRayPending = false;
    }
    if (detail::isSelectionActive(m_registry)) {
        tryQueueSelectionRaycast();
    }
}

void SelectionHandler::takeRayResult(const physics::RayTestResult& result)
{
    if (!result.hit) {
        m_lastHitPosition = glm::vec3(0.0f);
        // A click's ray that hits nothing forgets the last pick, so a later switch to mode 1
        // selects nothing. A hover ray that misses ends the hover instead.
        if (m_selectionRayPending) {
            m_lastSelected.reset();
        } else if (m_hovered) {
            loseHover();
        }
        if (detail::isFloodFillSelectionActive(m_registry)) {
            requestBucketCursor(false);
        }
        return;
    }
    m_lastHitPosition = result.position;
    const ModelInstanceElement element = getModelInstanceElementForRayCastResult(result);
    // Comparing reduced keys keeps the hover stable: with faces off, moving from face 5 to face 9
    // of the same collector sends no new notification.
    const ModelInstanceElement key = applySelectionSettings(element);
    if (!element.entity.isInvalid()) {
        if (m_selectionRayPending) {
            m_lastSelected = element;
        } else if (!m_hovered || applySelectionSettings(*m_hovered) != key) {
            notify(element.entity, Hovered, glm::vec3(0.0f));
            // The old hover's effect must go before m_hovered is overwritten, as its key is
            // derived from that element.
            if (m_hovered) {
                m_pendingHover.erase(applySelectionSettings(*m_hovered));
            }
            if (detail::isSelectionActive(m_registry)) {
                activate(m_pendingHover, element, HoverEffect);
            }
            // Stored unreduced, so that each later use applies the settings in force at that
            // moment.
            m_hovered = element;
        }
    }
    if (detail::isFloodFillSelectionActive(m_registry)) {
        requestBucketCursor(true);
    }
}

ModelInstanceElement
SelectionHandler::getModelInstanceElementForRayCastResult(const physics::RayTestResult& result) const
{
    return getModelInstanceElementForHit(result);
}

// Queues the next hover or click ray, at most one at a time. True means the request was taken up,
// which includes an unsteady pointer, where the hover is dropped and no ray is cast.
bool SelectionHandler::tryQueueSelectionRaycast()
{
    // A hover pinned through sel_hover, with x other than -1, takes precedence over the pointer.
    if (m_pendingRay || m_registry.sel_hover.value.x != -1) {
        return false;
    }
    if (!m_pointerSteady) {
        if (m_hovered) {
            loseHover();
        }
        return true;
    }
    const world::Camera& camera = m_cameraControl.getCurrentMainCamera();
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f);
    if (!camera.getRayOriginAndDirection(
            m_cameraControl.performActiveScreenCoordinatesTransformation(m_lastPointerPosition), origin, direction)) {
        return false;
    }
    // The mask leaves out the spectator's own body, which would otherwise be able to stop a ray
    // that starts at the camera.
    m_pendingRay = m_physics.rayTestAsync(origin, origin + direction * RayLength, physics::CollisionType::SPECTATOR,
                                          ~physics::CollisionType::SPECTATOR);
    return true;
}

// Requires m_hovered to be set, as it is dereferenced unchecked; the callers test it. The reset
// comes last because the erased key is built from it.
void SelectionHandler::loseHover()
{
    notifyHoverLost();
    m_pendingHover.erase(applySelectionSettings(*m_hovered));
    m_hovered.reset();
}

// ---- Pointer --------------------------------------------------------------------------------

void SelectionHandler::handleMouseMove(const input::InputEvent& event)
{
    std::lock_guard lock(m_mutex);
    if (event.action == input::InputAction::Leave) {
        m_lastPointerPosition = glm::vec2(0.0f);
        // Outside the view there is nothing to point at: an unsteady pointer makes the next ray
        // request drop the hover rather than cast.
        m_pointerSteady = false;
        return;
    }
    // The reference form of any_cast throws when the event carries another type, so move events
    // other than Leave must hold MouseAxisEventData.
    const auto& data = std::any_cast<const input::MouseAxisEventData&>(event.data);
    m_lastPointerPosition = data.position;
    // Sums the length of the path, not the distance from the press: 6 to the right and 6 back make
    // 12, past the threshold of 10, and count as a drag. Without a button held the pointer is
    // steady whatever the sum.
    m_pointerTravel += glm::length(data.axis);
    m_pointerSteady = m_pointerTravel < DragThreshold || (!data.leftButton && !data.rightButton);
}

void SelectionHandler::handleMouseDown(const input::InputEvent& event)
{
    std::lock_guard lock(m_mutex);
    // A press begins steady where it is: only the moves after it make a drag of it. The window
    // system may bring the pointer into the view with one motion, which reaches no handler (a
    // loaded machine's window system folds the motions into one), and a click there was dropped;
    // a dropped right click left the pointer unsteady for every right click after it.
    m_pointerTravel = 0.0f;
    m_pointerSteady = true;
    if (const auto* data = std::any_cast<input::MouseEventData>(&event.data)) {
        m_lastPointerPosition = data->position;
    }
}

void SelectionHandler::handleMouseClick(const input::InputEvent& event)
{
    std::lock_guard lock(m_mutex);
    const auto& data = std::any_cast<const input::MouseEventData&>(event.data);
    const bool right = event.code == input::MouseCode::Right;
    if (!m_pointerSteady || (event.code != input::MouseCode::Left && !right)) {
        // A click that ends a drag selects nothing. The pointer becomes steady again only once
        // neither button is held.
        m_pointerSteady = !data.leftButton && !data.rightButton;
        return;
    }
    if (right && m_contextMenuCallback != nullptr) {
        m_contextMenuCallback();
    }
    if (!detail::isSelectionActive(m_registry)) {
        // In mode 0 update() casts no rays, so the click queues its own. The flag directs the
        // answer to m_lastSelected, from where a switch to mode 1 selects it.
        m_selectionRayPending = tryQueueSelectionRaycast();
        return;
    }
    // A right click on an element that is already selected leaves the selection alone, since
    // selecting anew would first report it as unselected.
    if (right && m_hovered && m_selectionSnapshot.contains(applySelectionSettings(*m_hovered))) {
        return;
    }
    selectHoveredModelEntity();
}

// Replaces the selection with the hovered element, or clears it when nothing is hovered. The
// caller holds the mutex.
void SelectionHandler::selectHoveredModelEntity()
{
    if (!m_hovered) {
        for (const auto& [element, effect] : m_hoverSnapshot) {
            notify(element.entity, Unselected, glm::vec3(0.0f));
        }
        m_pendingSelection.clear();
        if (detail::isFloodFillSelectionActive(m_registry)) {
            areaSelectionStateSignal(false);
        }
        return;
    }
    const ModelInstanceElement hovered = *m_hovered;
    bool inHover = false;
    for (const auto& [element, effect] : m_hoverSnapshot) {
        // The hovered entity must also be in the hover snapshot, so its effect must have been
        // accepted by activate and have passed through an update(). Otherwise the old selection is
        // cleared and nothing replaces it.
        inHover = inHover || element.entity == hovered.entity;
        notify(element.entity, Unselected, glm::vec3(0.0f));
    }
    bool alreadySelected = false;
    // Has to be worked out before the clear below. The stored collector can be compared with the
    // raw one because the result matters in flood fill only, where keys keep the collector.
    for (const auto& [element, effect] : m_pendingSelection) {
        alreadySelected =
            alreadySelected || (element.entity == hovered.entity && element.indexCollector == hovered.indexCollector);
    }
    m_pendingSelection.clear();
    if (!inHover) {
        return;
    }
    notify(hovered.entity, Selected, m_lastHitPosition);
    // Clicking the collector that is already selected does not announce the area again, though its
    // effect is put back below.
    if (detail::isFloodFillSelectionActive(m_registry) && !alreadySelected) {
        areaSelectionStateSignal(true);
        areaSelectionChangedSignal();
    }
    activate(m_pendingSelection, hovered, SelectedEffect);
}

// ---- Mode -----------------------------------------------------------------------------------

void SelectionHandler::onModeChanged(int mode)
{
    std::lock_guard lock(m_mutex);
    // Mode 1 keeps the present hover and selection and adds what a click picked beforehand.
    // Switching to any other mode starts empty, and since the last pick is dropped too, it cannot
    // return on a later switch to mode 1.
    if (mode == 1) {
        setLastSelectedEntitySelected();
        return;
    }
    m_hovered.reset();
    m_lastSelected.reset();
    m_pendingHover.clear();
    m_pendingSelection.clear();
}

void SelectionHandler::setLastSelectedEntitySelected()
{
    if (!m_lastSelected) {
        return;
    }
    // Uses the position of the latest ray hit. The host hears of the selection before activate
    // checks the entity against the lookup.
    notify(m_lastSelected->entity, Selected, m_lastHitPosition);
    if (detail::isFloodFillSelectionActive(m_registry)) {
        areaSelectionStateSignal(true);
    }
    activate(m_pendingSelection, *m_lastSelected, SelectedEffect);
}

} // namespace vistrel::renderer::editing::selection
