/*
 * Lets the pointer drag a whole group of placeholders. A mouse-down on a member enters
 * `startDrag`, which stores the members' transforms; pointer moves are only noted, `update` turns
 * the latest into an offset once a frame, `updatePrePhysics` places the members by it, and a
 * release or cancel ends the drag. `m_step` says whether a drag runs and on which plane, and the
 * offset is `m_baseOffset + m_offset`, the part made before the last change of direction plus the
 * part since. Membership is kept by `placeholderInstanceAdded` and `placeholderInstanceRemoved`,
 * which the group's listener and the per-frame `syncMembers` both call.
 */
#include "editing/site/GroupTransformation.h"
#include "editing/site/GroupTransformationGroupChangeListener.h"

#include "input/MousePointerControl.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "foundation/Log.h"
#include "foundation/math/TPlane.h"
#include "input/InputEvent.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "world/groups/EntityGroupManager.h"

#include <glm/geometric.hpp>

#include <set>
#include <vector>

namespace vistrel::renderer::editing::site {

namespace {

constexpr auto ReportInterval = std::chrono::milliseconds(300);
constexpr float DragRayLength = 10000.0f;
constexpr GroupDragState DragStarted = 0;
constexpr GroupDragState DragRunning = 1;
constexpr GroupDragState DragEnded = 2;

} // namespace

GroupTransformation::GroupTransformation(int groupId, world::EntityGroupManager& groups, RenderableLookup renderables,
                                         const control::CameraControl& cameraControl,
                                         std::shared_ptr<input::MousePointerControl> pointerControl)
    : m_groupId(groupId)
    , m_groups(groups)
    , m_renderables(std::move(renderables))
    , m_cameraControl(cameraControl)
    , m_pointerControl(std::move(pointerControl))
{
    // A copy: taking a member in may change nothing of the group, but the set is the group's.
    const std::set<world::EntityId> placeholders = m_groups.getGroupPlaceholderEntities(m_groupId);
    for (const world::EntityId& id : placeholders) {
        if (!m_renderables(id)) {
            PLOG_ERROR << "No AuxRenderable available for placeholder id " << id.getShortId() << ", instance "
                       << id.getInstanceId() << ".";
            continue;
        }
        placeholderInstanceAdded(id);
    }
    m_listener = std::make_shared<GroupTransformationGroupChangeListener>(this, m_groupId);
    m_groups.addGroupChangeListener(m_listener);
}

GroupTransformation::~GroupTransformation()
{
    // The listener is a shared object that may outlive this one, so its pointer back is cleared as
    // well as its registration: a copy still held elsewhere then does nothing when called.
    m_groups.removeGroupChangeListener(m_listener);
    m_listener->detach();
    // The slots cut the connections to the renderables' signals.
    m_handlers.clear();
}

GroupTransformation::InteractionStep GroupTransformation::InteractionStepFromDirection(GroupTranslationDirection d)
{
    if (d == 1) {
        return InteractionStep::Vertical;
    }
    if (d != 0) {
        PLOG_ERROR << "unknown direction passed to interactionStepFromDirection";
    }
    return InteractionStep::Horizontal;
}

void GroupTransformation::placeholderInstanceAdded(const world::EntityId& id)
{
    if (!m_groups.isAuxInstanceInGroup(id, m_groupId)) {
        return;
    }
    std::shared_ptr<rl::auxrenderables::AuxRenderable> renderable = m_renderables(id);
    if (!renderable) {
        return;
    }
    // `operator[]` makes an empty entry for a new instance, so a filled one means the member is
    // known already; if its renderable was replaced, the handlers on the old one go first, or they
    // would stay connected with no member leading to them.
    std::shared_ptr<rl::auxrenderables::AuxRenderable>& member = m_members[id];
    if (member && member != renderable) {
        m_handlers.erase(member);
    }
    member = renderable;
    registerMouseEventHandlers(renderable);
}

void GroupTransformation::placeholderInstanceRemoved(const world::EntityId& id)
{
    const auto found = m_members.find(id);
    if (found == m_members.end()) {
        return;
    }
    // The handlers are keyed by the renderable, so they go while `found` is still valid. The
    // stored transform goes too: an instance that comes back during the same drag must not be
    // placed from its old spot.
    m_handlers.erase(found->second);
    m_initialTransforms.erase(id);
    m_members.erase(found);
}

void GroupTransformation::registerMouseEventHandlers(
    const std::shared_ptr<rl::auxrenderables::AuxRenderable>& renderable)
{
    renderable->setIsClickable(true);
    std::unique_ptr<lsignal::slot>& connections = m_handlers[renderable];
    if (connections) {
        return;
    }
    connections = std::make_unique<lsignal::slot>();
    // Held weakly, because the handler lives in the renderable's own signal: a strong pointer
    // there would make the renderable keep itself alive for as long as the connection lasts.
    const std::weak_ptr<rl::auxrenderables::AuxRenderable> pressed = renderable;
    renderable->mouseDownSignal.create_connection(
        [this, pressed](const glm::vec3& hit) { startDrag(pressed.lock(), hit); }, connections.get());
    renderable->mouseOverSignal.create_connection([this](const glm::vec3&) { setMouseCursorForDirection(m_direction); },
                                                  connections.get());
    renderable->mouseOutSignal.create_connection(
        [this] {
            if (m_pointerControl) {
                m_pointerControl->setCursor(input::CursorRequest());
            }
        },
        connections.get());
}

void GroupTransformation::syncMembers()
{
    // Collected first and removed afterwards, as `placeholderInstanceRemoved` erases from
    // `m_members`, which would invalidate the iterator of the loop over it.
    std::vector<world::EntityId> gone;
    for (const auto& [id, renderable] : m_members) {
        if (!m_groups.isAuxInstanceInGroup(id, m_groupId) || m_renderables(id) != renderable) {
            gone.push_back(id);
        }
    }
    for (const world::EntityId& id : gone) {
        placeholderInstanceRemoved(id);
    }
    for (const world::EntityId& id : m_groups.getGroupPlaceholderEntities(m_groupId)) {
        if (m_members.count(id) == 0) {
            placeholderInstanceAdded(id);
        }
    }
}

void GroupTransformation::saveInitialPlaceholderPositions()
{
    m_initialTransforms.clear();
    for (const auto& [id, renderable] : m_members) {
        m_initialTransforms[id] = renderable->getXForm();
    }
}

void GroupTransformation::startDrag(const std::shared_ptr<rl::auxrenderables::AuxRenderable>& pressed,
                                    const glm::vec3& hit)
{
    m_step = InteractionStepFromDirection(m_direction);
    m_dragStart = hit;
    m_planeHit = hit;
    m_baseOffset = glm::vec3(0.0f);
    m_offset = glm::vec3(0.0f);
    m_restorePending = false;
    m_translationChanged = false;
    m_lastReport.reset();
    saveInitialPlaceholderPositions();
    dragSignal(DragStarted, glm::vec3(0.0f));
    // The press itself is counted by the renderable's mouse-down: the manager hands it the
    // pointer's moves until the release or `releasePointer`.
    if (m_pointerControl) {
        m_pointerControl->setMouseLockMode(input::MouseLockUser::PlaceholderTranslation);
        setMouseCursorForDirection(m_direction);
        m_pointerControl->setMouseCursorVisible(true);
    }
    m_pressedRenderable = pressed;
}

void GroupTransformation::setMouseCursorForDirection(GroupTranslationDirection direction) const
{
    if (direction != 0 && direction != 1) {
        PLOG_ERROR << "unknown direction passed to setMouseCursorForDirection";
        return;
    }
    if (m_pointerControl) {
        m_pointerControl->setCursor(direction == 0 ? input::CursorRequest(OpenHandCursor)
                                                   : input::CursorRequest(input::OsCursor::Hand));
    }
}

void GroupTransformation::releasePointer()
{
    if (m_pointerControl) {
        m_pointerControl->clearMouseLockMode();
        m_pointerControl->clearMouseCursorVisible();
    }
    if (m_pressedRenderable) {
        m_pressedRenderable->releaseMouseCapture();
        m_pressedRenderable.reset();
    }
}

void GroupTransformation::handleMouseMove(const input::InputEvent& event)
{
    if (event.action == input::InputAction::Leave) {
        m_pointerMoved = false;
    } else if (const auto* data = event.getData<input::MouseAxisEventData>()) {
        m_pointer = data->position;
        m_pointerMoved = true;
    }
}

void GroupTransformation::update(const world::Camera& camera)
{
    syncMembers();
    if (m_step == InteractionStep::None) {
        return;
    }
    if (m_pointerMoved) {
        glm::vec3 origin(0.0f);
        glm::vec3 direction(0.0f);
        if (camera.getRayOriginAndDirection(m_cameraControl.performActiveScreenCoordinatesTransformation(m_pointer),
                                            origin, direction)) {
            glm::vec3 normal(0.0f, 1.0f, 0.0f);
            // An upright plane facing the camera: with the camera at (0, 5, 10) and the drag begun
            // at (0, 0, 0) the normal is (0, 0, 10), made (0, 0, 1), and a hit at y = 3 gives the
            // offset (0, 3, 0). Straight above the point nothing is left of the normal, so the
            // length test below skips the move rather than normalise zero.
            if (m_step == InteractionStep::Vertical) {
                normal = origin - m_dragStart;
                normal.y = 0.0f;
            }
            glm::vec3 hit(0.0f);
            if (glm::length(normal) > 1e-6f
                && TPlane<float>::fromPointNormal(m_dragStart, glm::normalize(normal))
                       .lineHitsPlane(origin, origin + direction * DragRayLength, hit)) {
                m_planeHit = hit;
                m_offset = m_step == InteractionStep::Vertical ? glm::vec3(0.0f, hit.y - m_dragStart.y, 0.0f)
                                                               : hit - m_dragStart;
                m_translationChanged = true;
            }
        }
        m_pointerMoved = false;
    }
    const auto now = std::chrono::steady_clock::now();
    // A change inside the interval keeps its flag and goes out at a later frame even if the
    // pointer rests: after a report at 0 ms, a change at 100 ms is sent by the first `update` past
    // 300 ms, with the offset as it is by then.
    if (!m_translationChanged || (m_lastReport && now - *m_lastReport <= ReportInterval)) {
        return;
    }
    m_lastReport = now;
    m_translationChanged = false;
    dragSignal(DragRunning, m_baseOffset + m_offset);
}

void GroupTransformation::placeMembers(const glm::vec3& offset)
{
    for (const auto& [id, renderable] : m_members) {
        const auto initial = m_initialTransforms.find(id);
        // A member that joined during the drag moves from where it stood when it joined.
        if (initial == m_initialTransforms.end()) {
            m_initialTransforms[id] = renderable->getXForm();
            continue;
        }
        // Placed from the stored transform, not the current one, so repeated calls do not add up:
        // a member from x = 10 stands at 12 for an offset of 2 and at 13 for the next of 3.
        // Rotation and scale stay as stored.
        XForm placed = initial->second;
        placed.setTranslation(initial->second.getTranslation() + offset);
        if (renderable->getXForm() != placed) {
            renderable->setXForm(placed);
        }
    }
}

void GroupTransformation::updateGroupPlaceholderPositions()
{
    placeMembers(m_baseOffset + m_offset);
}

void GroupTransformation::restoreInitialPlaceholderPositions()
{
    placeMembers(glm::vec3(0.0f));
}

void GroupTransformation::updatePrePhysics()
{
    if (m_step != InteractionStep::None) {
        updateGroupPlaceholderPositions();
    }
    if (m_restorePending) {
        restoreInitialPlaceholderPositions();
        m_restorePending = false;
    }
}

void GroupTransformation::setTranslationDirection(GroupTranslationDirection direction)
{
    m_direction = direction;
    if (m_step == InteractionStep::None) {
        return;
    }
    const InteractionStep step = InteractionStepFromDirection(direction);
    if (step == m_step) {
        return;
    }
    // The new plane goes through where the point was dragged to, and what was reached so far moves
    // into the base, so the members do not jump: after (4, 0, 2) on the level, going up 3 gives
    // (4, 3, 2). `m_offset` is read here before it is cleared below.
    if (step == InteractionStep::Horizontal) {
        m_dragStart.y += m_offset.y;
    } else {
        m_dragStart = m_planeHit;
    }
    m_step = step;
    m_baseOffset += m_offset;
    m_offset = glm::vec3(0.0f);
    setMouseCursorForDirection(direction);
}

void GroupTransformation::handleMouseRelease()
{
    if (m_step == InteractionStep::None) {
        return;
    }
    // The last offset counts even when its report is held back.
    updateGroupPlaceholderPositions();
    releasePointer();
    // Cleared before the signal, so a handler sees no drag running, and after the placing above,
    // which `updatePrePhysics` no longer does from here on.
    m_step = InteractionStep::None;
    m_translationChanged = false;
    dragSignal(DragEnded, m_baseOffset + m_offset);
}

void GroupTransformation::cancelDragging()
{
    if (m_step == InteractionStep::None) {
        return;
    }
    m_step = InteractionStep::None;
    m_translationChanged = false;
    // The members go back at the next `updatePrePhysics`, from the transforms stored at the press,
    // so those must not be cleared here.
    m_restorePending = true;
    releasePointer();
    dragSignal(DragEnded, glm::vec3(0.0f));
}

} // namespace vistrel::renderer::editing::site
