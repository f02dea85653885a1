#include "editing/selection/AreaSelectionInteraction.h"

#include "editing/placeholder/GizmoHandle.h"
#include "editing/selection/AreaRenderableLook.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "foundation/Log.h"
#include "input/InputEvent.h"
#include "physics/IPhysics.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

namespace vistrel::renderer::editing::selection {

namespace {

using physics::CollisionType;

constexpr float SurfaceRayLength = 10000.0f;
// The surfaces are everything but the viewer and the editing objects themselves (the handles lie
// under the pointer); as for single placement, decorations count.
constexpr CollisionType SurfaceMask =
    ~(CollisionType::SPECTATOR | CollisionType::AUX_RENDERABLE | CollisionType::GIZMO);
constexpr auto ChangeInterval = std::chrono::milliseconds(500);
constexpr float HandleScreenSize = 15.0f;

} // namespace

namespace detail {

void MouseToSurfaceTranslator::startTranslation(const world::Camera& camera, const glm::vec2& screenPosition)
{
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f);
    if (m_pending || !camera.getRayOriginAndDirection(screenPosition, origin, direction)) {
        return;
    }
    m_pending =
        m_physics.rayTestAsync(origin, origin + direction * SurfaceRayLength, CollisionType::SPECTATOR, SurfaceMask);
}

MouseToSurfaceTranslator::Result MouseToSurfaceTranslator::retrieveResult()
{
    if (!m_pending || m_pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return {};
    }
    physics::RayTestResult result;
    try {
        result = m_pending->get();
    } catch (const std::exception& error) {
        // The physics worker went away: the ray counts as a miss.
        PLOG_WARNING << "AreaSelectionInteraction: a surface ray was lost: " << error.what();
    }
    m_pending.reset();
    return {true, result.hit, result.position};
}

} // namespace detail

AreaSelectionInteraction::AreaSelectionInteraction(const physics::IPhysics& physics,
                                                   rl::auxrenderables::AuxRenderablesManager& aux,
                                                   const control::CameraControl& cameraControl, float widthFactor)
    : m_physics(physics)
    , m_aux(aux)
    , m_cameraControl(cameraControl)
    , m_translator(physics)
    , m_dragTranslator(physics)
{
    rl::auxrenderables::AuxMaterial depth;
    depth.color = Color(SELECTION_COLOR.r, SELECTION_COLOR.g, SELECTION_COLOR.b, 0.2f);
    depth.alphaBlending = rl::auxrenderables::AuxMaterial::AlphaBlending::Blend;
    m_depthSphere = std::make_shared<rl::auxrenderables::AuxRenderable>(detail::createSphereRenderableGeometry(2.0f, 2),
                                                                        std::vector{depth});
    m_depthSphere->setVisible(false);
    m_aux.add(m_depthSphere);
    const auto sphere = detail::createSphereRenderableGeometry(1.0f, 1);
    for (size_t i = 0; i < m_handles.size(); ++i) {
        auto handle = std::make_shared<placeholder::GizmoHandle>(sphere, Color(HANDLE_COLOR_DEFAULT), HandleScreenSize);
        handle->dragSignal.create_connection(
            [this, i](const glm::vec2& /*delta*/, const glm::vec2& pointer) { onHandleDragged(i, pointer); });
        handle->setVisible(false);
        m_aux.add(handle);
        m_handles[i].renderable = std::move(handle);
    }
    updateRectangleWidth(widthFactor);
}

AreaSelectionInteraction::~AreaSelectionInteraction()
{
    m_aux.removeRenderableInstance(m_depthSphere, true);
    for (Handle& handle : m_handles) {
        m_aux.removeRenderableInstance(handle.renderable, true);
    }
    if (m_area) {
        m_aux.removeRenderableInstance(m_area, true);
    }
}

void AreaSelectionInteraction::startSelection(AreaType type)
{
    m_type = type;
    m_step = SelectionStep::PlacingStart;
    m_surfaceHitState = 0;
    for (Handle& handle : m_handles) {
        handle.renderable->setVisible(false);
        handle.renderable->setIsClickable(false);
        handle.renderable->setIsHighlightable(false);
        handle.onSurface = false;
    }
    m_depthSphere->setVisible(false);
    m_activeHandle = 0;
    m_draggedHandle = -1;
    m_dragPointer.reset();
    m_releaseRequested = false;
    if (m_area) {
        m_aux.removeRenderableInstance(m_area, true);
        m_auxEffects.clear();
    }
    if (type == AreaType::Circle) {
        m_area = std::make_shared<AreaRenderableCircle>(std::make_shared<AreaRenderableCircleGeometry>());
    } else {
        m_area = std::make_shared<AreaRenderableRectangle>(std::make_shared<AreaRenderableRectangleGeometry>(m_width));
    }
    m_area->setVisible(false);
    m_aux.add(m_area);
    detail::setAuxRenderableHighlightEffectForAreaRenderable(m_area, m_auxEffects);
}

glm::vec3 AreaSelectionInteraction::getHandlePosition(size_t index) const
{
    return m_handles.at(index).renderable->getPosition();
}

void AreaSelectionInteraction::moveHandle(Handle& handle, const glm::vec3& position)
{
    handle.renderable->setPosition(position);
}

void AreaSelectionInteraction::handleMouseMove(const input::InputEvent& event)
{
    if (event.action == input::InputAction::Leave) {
        m_pointer = glm::vec2(0.0f);
        m_pointerInside = false;
        m_surfaceHitState = 0;
        return;
    }
    if (const auto* data = event.getData<input::MouseAxisEventData>()) {
        m_pointer = data->position;
        m_pointerInside = true;
    }
}

void AreaSelectionInteraction::update(const world::Camera& camera)
{
    if (m_pointerInside) {
        m_translator.startTranslation(camera, m_cameraControl.performActiveScreenCoordinatesTransformation(m_pointer));
    }
    bool changed = false;
    const detail::MouseToSurfaceTranslator::Result result = m_translator.retrieveResult();
    if (result.ready && result.hit) {
        m_surfaceHitState = 1;
        if (m_step != SelectionStep::Complete && m_step != SelectionStep::Dragging && m_activeHandle >= 0) {
            Handle& handle = m_handles[size_t(m_activeHandle)];
            if (handle.renderable->getPosition() != result.position) {
                moveHandle(handle, result.position);
                changed = true;
            }
            handle.renderable->setVisible(true);
            handle.onSurface = true;
            if (m_step == SelectionStep::PlacingStart) {
                m_depthSphere->setXForm(XForm(glm::mat3(1.0f), result.position));
                m_depthSphere->setVisible(true);
            }
        }
    } else if (result.ready && m_activeHandle >= 0 && m_surfaceHitState != 2) {
        m_surfaceHitState = 2;
        Handle& handle = m_handles[size_t(m_activeHandle)];
        handle.renderable->setVisible(false);
        handle.onSurface = false;
        if (m_step == SelectionStep::PlacingStart) {
            m_depthSphere->setVisible(false);
        }
        changed = true;
    }
    updateDrag(camera);
    if (m_area) {
        const bool shown = m_handles[0].onSurface && m_handles[1].onSurface;
        m_area->setVisible(shown);
        if (shown) {
            m_area->updateGeometry({getHandlePosition(0), getHandlePosition(1)});
        }
    }
    if (m_step != SelectionStep::PlacingStart) {
        emitThrottled(changed);
    }
}

void AreaSelectionInteraction::emitThrottled(bool changed)
{
    m_changePending = m_changePending || changed;
    const auto now = std::chrono::steady_clock::now();
    if (m_changePending && (!m_lastEmission || now - *m_lastEmission > ChangeInterval)) {
        areaSelectionChangedSignal();
        m_lastEmission = now;
        m_changePending = false;
    }
}

void AreaSelectionInteraction::handleMouseClick(const input::InputEvent& /*event*/)
{
    if (m_surfaceHitState != 1) {
        return;
    }
    if (m_step == SelectionStep::PlacingStart) {
        moveHandle(m_handles[1], getHandlePosition(0));
        m_handles[1].renderable->setVisible(true);
        m_handles[1].onSurface = true;
        m_activeHandle = 1;
        m_step = SelectionStep::PlacingEnd;
        m_depthSphere->setVisible(false);
    } else if (m_step == SelectionStep::PlacingEnd) {
        m_activeHandle = -1;
        m_step = SelectionStep::Complete;
        for (Handle& handle : m_handles) {
            handle.renderable->setIsClickable(true);
            handle.renderable->setIsHighlightable(true);
        }
        areaSelectionStateSignal(true);
    }
}

void AreaSelectionInteraction::onHandleDragged(size_t index, const glm::vec2& pointer)
{
    if (m_step == SelectionStep::Complete) {
        m_handles[index].dragStart = getHandlePosition(index);
        m_draggedHandle = int(index);
        m_step = SelectionStep::Dragging;
    }
    if (m_step == SelectionStep::Dragging && m_draggedHandle == int(index)) {
        m_dragPointer = pointer;
    }
}

void AreaSelectionInteraction::updateDrag(const world::Camera& camera)
{
    if (m_step != SelectionStep::Dragging || m_draggedHandle < 0) {
        return;
    }
    if (m_dragPointer && !m_dragTranslator.isPending()) {
        m_dragTranslator.startTranslation(camera,
                                          m_cameraControl.performActiveScreenCoordinatesTransformation(*m_dragPointer));
        // A pointer the camera gives no ray for is skipped.
        if (!m_dragTranslator.isPending()) {
            m_dragPointer.reset();
        }
    }
    const detail::MouseToSurfaceTranslator::Result result = m_dragTranslator.retrieveResult();
    if (!result.ready) {
        // Released with the last move's ray answered: the drag ends where it went.
        if (m_releaseRequested && !m_dragPointer && !m_dragTranslator.isPending()) {
            endDrag();
        }
        return;
    }
    m_dragPointer.reset();
    Handle& handle = m_handles[size_t(m_draggedHandle)];
    if (result.hit) {
        if (!handle.onSurface) {
            areaSelectionStateSignal(true);
            handle.renderable->setVisible(true);
            handle.onSurface = true;
        }
        if (handle.renderable->getPosition() != result.position) {
            moveHandle(handle, result.position);
            emitThrottled(true);
        }
    } else if (handle.onSurface) {
        handle.onSurface = false;
        areaSelectionStateSignal(false);
        handle.renderable->setVisible(false);
    }
    if (m_releaseRequested && !m_dragPointer && !m_dragTranslator.isPending()) {
        endDrag();
    }
}

void AreaSelectionInteraction::handleMouseRelease()
{
    // The drag ends once the ray of its last move has answered.
    if (m_step == SelectionStep::Dragging && m_draggedHandle >= 0) {
        m_releaseRequested = true;
    }
}

void AreaSelectionInteraction::endDrag()
{
    Handle& handle = m_handles[size_t(m_draggedHandle)];
    if (!handle.onSurface) {
        moveHandle(handle, handle.dragStart);
        handle.renderable->setVisible(true);
        handle.onSurface = true;
        areaSelectionStateSignal(true);
        areaSelectionChangedSignal();
    }
    m_draggedHandle = -1;
    m_dragPointer.reset();
    m_releaseRequested = false;
    m_step = SelectionStep::Complete;
}

void AreaSelectionInteraction::updateRectangleWidth(float widthFactor)
{
    m_width = widthFactor;
    if (auto rectangle = std::dynamic_pointer_cast<AreaRenderableRectangle>(m_area)) {
        rectangle->updateWidth(widthFactor);
        if (rectangle->isVisible()) {
            areaSelectionChangedSignal();
        }
    }
}

AreaSelectionPtr AreaSelectionInteraction::getAreaSelection() const
{
    if (!m_area) {
        return nullptr;
    }
    return m_area->getAreaSelection();
}

} // namespace vistrel::renderer::editing::selection
