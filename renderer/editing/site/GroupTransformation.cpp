#include "editing/site/GroupTransformation.h"

#include "input/MousePointerControl.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "foundation/Log.h"
#include "foundation/math/TPlane.h"
#include "input/InputEvent.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "world/groups/EntityGroupManager.h"

#include <glm/geometric.hpp>

#include <vector>

namespace vistrel::renderer::editing::site {

namespace {

constexpr auto ReportInterval = std::chrono::milliseconds(300);
constexpr float DragRayLength = 10000.0f;
constexpr GroupDragState DragStarted = 0;
constexpr GroupDragState DragRunning = 1;
constexpr GroupDragState DragEnded = 2;

} // namespace

GroupTransformation::GroupTransformation(int groupId, const world::EntityGroupManager& groups,
                                         RenderableLookup renderables, const control::CameraControl& cameraControl,
                                         std::shared_ptr<input::MousePointerControl> pointerControl)
    : m_groupId(groupId)
    , m_groups(groups)
    , m_renderables(std::move(renderables))
    , m_cameraControl(cameraControl)
    , m_pointerControl(std::move(pointerControl))
{
    if (const world::EntityGroupManager::Group* group = m_groups.findGroup(m_groupId)) {
        for (const world::EntityId& id : group->auxInstances) {
            if (!m_renderables(id)) {
                PLOG_ERROR << "No AuxRenderable available for placeholder id " << id.getShortId() << ", instance "
                           << id.getInstanceId() << ".";
            }
        }
    }
    syncMembers();
}

GroupTransformation::~GroupTransformation()
{
    // The slots cut the connections to the renderables' signals.
    m_members.clear();
}

GroupTransformation::InteractionStep GroupTransformation::interactionStepFromDirection(GroupTranslationDirection d)
{
    if (d == 1) {
        return InteractionStep::Vertical;
    }
    if (d != 0) {
        PLOG_ERROR << "unknown direction passed to interactionStepFromDirection";
    }
    return InteractionStep::Horizontal;
}

void GroupTransformation::syncMembers()
{
    const world::EntityGroupManager::Group* group = m_groups.findGroup(m_groupId);
    for (auto it = m_members.begin(); it != m_members.end();) {
        const bool stays = group != nullptr && group->auxInstances.count(it->first) != 0
                           && m_renderables(it->first) == it->second.renderable;
        it = stays ? std::next(it) : m_members.erase(it);
    }
    if (group == nullptr) {
        return;
    }
    for (const world::EntityId& id : group->auxInstances) {
        if (m_members.count(id) != 0) {
            continue;
        }
        std::shared_ptr<rl::auxrenderables::AuxRenderable> renderable = m_renderables(id);
        if (!renderable) {
            continue;
        }
        Member member{renderable, std::make_unique<lsignal::slot>()};
        renderable->setIsClickable(true);
        renderable->mouseDownSignal.create_connection([this](const glm::vec3& hit) { startDrag(hit); },
                                                      member.connections.get());
        renderable->mouseOverSignal.create_connection([this] { setMouseCursorForDirection(m_direction); },
                                                      member.connections.get());
        renderable->mouseOutSignal.create_connection(
            [this] {
                if (m_pointerControl) {
                    m_pointerControl->setCursor(input::CursorRequest());
                }
            },
            member.connections.get());
        m_members.emplace(id, std::move(member));
    }
}

void GroupTransformation::startDrag(const glm::vec3& hit)
{
    m_step = interactionStepFromDirection(m_direction);
    m_dragStart = hit;
    m_planeHit = hit;
    m_baseOffset = glm::vec3(0.0f);
    m_offset = glm::vec3(0.0f);
    m_restorePending = false;
    m_translationChanged = false;
    m_lastReport.reset();
    m_initialTransforms.clear();
    for (const auto& [id, member] : m_members) {
        m_initialTransforms[id] = member.renderable->getXForm();
    }
    dragSignal(DragStarted, glm::vec3(0.0f));
    if (m_pointerControl) {
        m_pointerControl->setMouseLockMode(input::MouseLockUser::PlaceholderTranslation);
        setMouseCursorForDirection(m_direction);
        m_pointerControl->setMouseCursorVisible(true);
    }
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

void GroupTransformation::releasePointer() const
{
    if (m_pointerControl) {
        m_pointerControl->clearMouseLockMode();
        m_pointerControl->clearMouseCursorVisible();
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
    if (!m_translationChanged || (m_lastReport && now - *m_lastReport <= ReportInterval)) {
        return;
    }
    m_lastReport = now;
    m_translationChanged = false;
    dragSignal(DragRunning, m_baseOffset + m_offset);
}

void GroupTransformation::placeMembers(const glm::vec3& offset)
{
    for (const auto& [id, member] : m_members) {
        const auto initial = m_initialTransforms.find(id);
        // A member that joined during the drag moves from where it stood when it joined.
        if (initial == m_initialTransforms.end()) {
            m_initialTransforms[id] = member.renderable->getXForm();
            continue;
        }
        XForm placed = initial->second;
        placed.setTranslation(initial->second.getTranslation() + offset);
        if (member.renderable->getXForm() != placed) {
            member.renderable->setXForm(placed);
        }
    }
}

void GroupTransformation::updatePrePhysics()
{
    if (m_step != InteractionStep::None) {
        placeMembers(m_baseOffset + m_offset);
    }
    if (m_restorePending) {
        placeMembers(glm::vec3(0.0f));
        m_restorePending = false;
    }
}

void GroupTransformation::setTranslationDirection(GroupTranslationDirection direction)
{
    m_direction = direction;
    if (m_step == InteractionStep::None) {
        return;
    }
    const InteractionStep step = interactionStepFromDirection(direction);
    if (step == m_step) {
        return;
    }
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
    placeMembers(m_baseOffset + m_offset);
    releasePointer();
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
    m_restorePending = true;
    releasePointer();
    dragSignal(DragEnded, glm::vec3(0.0f));
}

} // namespace vistrel::renderer::editing::site
