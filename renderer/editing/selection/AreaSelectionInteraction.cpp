/*
 * Runs the selection as a small state machine: clicks lead from PlacingStart through PlacingEnd to
 * Complete, and a handle's drag signals switch between Complete and Dragging. Mouse events merely
 * store the pointer or advance the step; update does the per-frame work, moving the active handle
 * to the latest ray hit, then rebuilding the area from both handles, then reporting changes. A
 * handle's onSurface flag, not its visibility, decides whether the area is shown. Nothing can be
 * placed before startSelection, since until then no handle is active.
 */
#include "editing/selection/AreaSelectionInteraction.h"

#include "editing/selection/AreaRenderableLook.h"
#include "editing/selection/SurfaceDraggableAuxRenderable.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "input/InputEvent.h"
#include "input/InputMapping.h"
#include "input/MousePointerControl.h"
#include "physics/IPhysics.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

namespace vistrel::renderer::editing::selection {

namespace {

constexpr auto ChangeInterval = std::chrono::milliseconds(500);
constexpr float HandleScreenSize = 15.0f;

} // namespace

// The members are initialised in the order the class declares them, so m_pointerControl is
// acquired through the m_input member, which already holds the pointer moved out of the parameter.
// Without an input mapping there is no pointer control, and cursor states are recorded but not
// applied.
AreaSelectionInteraction::AreaSelectionInteraction(const physics::IPhysics& physics,
                                                   rl::auxrenderables::AuxRenderablesManager& aux,
                                                   const control::CameraControl& cameraControl, float widthFactor,
                                                   std::shared_ptr<input::InputMapping> input)
    : m_physics(physics)
    , m_aux(aux)
    , m_cameraControl(cameraControl)
    , m_input(std::move(input))
    , m_pointerControl(m_input ? m_input->acquirePointerControl("AreaSelectionInteraction") : nullptr)
    , m_translator(physics)
{
    m_depthSphere = createDepthVisualizationRenderable();
    m_aux.add(m_depthSphere);
    for (size_t i = 0; i < m_handles.size(); ++i) {
        // The callbacks capture this object and the index by value, so one set of handlers serves
        // both handles. They ignore the position passed by the signal and read the handle itself
        // where they need it.
        std::shared_ptr<SurfaceDraggableAuxRenderable> handle = createHandleRenderable(
            [this, i](const glm::vec3&) { onHandleDraggedOnSurface(i); },
            [this, i](const glm::vec2&) { onHandleDraggedOffSurface(i); }, [this, i] { onHandleDragStart(i); },
            [this, i](bool released) { onHandleDragEnd(i, released); });
        if (m_input) {
            handle->setPointerControl(m_input->acquirePointerControl("SurfaceDraggableAuxRenderable"));
        }
        m_aux.add(handle);
        m_handles[i].renderable = std::move(handle);
    }
    // No area exists yet, so this merely stores the width that startSelection passes to a new
    // rectangle.
    updateRectangleWidth(widthFactor);
}

std::shared_ptr<rl::auxrenderables::AuxRenderable> AreaSelectionInteraction::createDepthVisualizationRenderable() const
{
    rl::auxrenderables::AuxMaterial depth;
    depth.color = Color(SELECTION_COLOR.r, SELECTION_COLOR.g, SELECTION_COLOR.b, 0.2f);
    depth.alphaBlending = rl::auxrenderables::AuxMaterial::AlphaBlending::Blend;
    std::shared_ptr<rl::auxrenderables::AuxRenderable> sphere =
        rl::auxrenderables::AuxRenderablesManager::Instantiate<rl::auxrenderables::AuxRenderable>(
            detail::createSphereRenderableGeometry(2.0f, 2));
    sphere->setMaterialForIndexgroup(depth, 0);
    sphere->setVisible(false);
    return sphere;
}

std::shared_ptr<SurfaceDraggableAuxRenderable> AreaSelectionInteraction::createHandleRenderable(
    std::function<void(const glm::vec3&)> onSurface, std::function<void(const glm::vec2&)> offSurface,
    std::function<void()> dragStart, std::function<void(bool)> dragEnd) const
{
    std::shared_ptr<SurfaceDraggableAuxRenderable> handle =
        rl::auxrenderables::AuxRenderablesManager::Instantiate<SurfaceDraggableAuxRenderable>(
            detail::createSphereRenderableGeometry(1.0f, 1), Color(HANDLE_COLOR_DEFAULT), Color(HANDLE_COLOR_HIGHLIGHT),
            Color(HANDLE_COLOR_DRAGGED), HandleScreenSize, m_physics);
    handle->dragStartSignal.create_connection(std::move(dragStart));
    handle->draggedOnSurfaceSignal.create_connection(std::move(onSurface));
    handle->draggedOffSurfaceSignal.create_connection(std::move(offSurface));
    handle->dragEndSignal.create_connection(std::move(dragEnd));
    handle->setVisible(false);
    return handle;
}

AreaSelectionInteraction::~AreaSelectionInteraction()
{
    m_aux.removeRenderableInstance(m_depthSphere, true);
    for (Handle& handle : m_handles) {
        m_aux.removeRenderableInstance(handle.renderable, true);
    }
    // Withdraws a hidden or not-allowed pointer that a selection ended midway would otherwise
    // leave behind.
    setMouseCursorState(MouseCursorState::Default);
    if (m_area) {
        m_aux.removeRenderableInstance(m_area, true);
    }
}

void AreaSelectionInteraction::setMouseCursorState(MouseCursorState state)
{
    if (state == m_cursorState) {
        return;
    }
    // Recorded even without a pointer control, so that getMouseCursorState still reports the
    // wanted look.
    m_cursorState = state;
    if (!m_pointerControl) {
        return;
    }
    switch (state) {
    case MouseCursorState::NotAllowed: {
        m_pointerControl->setCursor(input::CursorRequest(NotAllowedCursor));
        // The state before may have been Hidden, so the new cursor must also be made visible
        // again.
        m_pointerControl->setMouseCursorVisible(true);
        break;
    }
    case MouseCursorState::Hidden:
        m_pointerControl->setMouseCursorVisible(false);
        break;
    case MouseCursorState::Default:
        // Both requests are taken back, because Hidden leaves an earlier NotAllowed cursor request
        // in place.
        m_pointerControl->setCursor(input::CursorRequest());
        m_pointerControl->clearMouseCursorVisible();
        break;
    }
}

void AreaSelectionInteraction::startSelection(AreaType type)
{
    m_type = type;
    // May be called at any step and starts over. The step changes before the drags are cancelled,
    // so that a drag end signalled meanwhile is ignored by onHandleDragEnd instead of moving the
    // handle back and reporting a valid area.
    m_step = SelectionStep::PlacingStart;
    // Clicks have no effect until update has retrieved a hit.
    m_surfaceHitState = 0;
    setMouseCursorState(MouseCursorState::Default);
    for (Handle& handle : m_handles) {
        handle.renderable->cancelDrag();
        handle.renderable->setVisible(false);
        // The handles stay out of picking while they are being placed; the second click turns this
        // on again.
        handle.renderable->setIsClickable(false);
        handle.renderable->setIsHighlightable(false);
        handle.onSurface = false;
    }
    m_depthSphere->setVisible(false);
    m_activeHandle = 0;
    m_draggedHandle = -1;
    // The renderable's class depends on the area type, so it is replaced rather than reshaped, and
    // the highlight entry of the old one is dropped with it.
    if (m_area) {
        m_aux.removeRenderableInstance(m_area, true);
        m_auxEffects.clear();
    }
    if (type == AreaType::Circle) {
        m_area = rl::auxrenderables::AuxRenderablesManager::Instantiate<AreaRenderableCircle>(
            std::make_shared<AreaRenderableCircleGeometry>());
    } else {
        m_area = rl::auxrenderables::AuxRenderablesManager::Instantiate<AreaRenderableRectangle>(
            std::make_shared<AreaRenderableRectangleGeometry>(m_width));
    }
    m_area->setVisible(false);
    m_aux.add(m_area);
    detail::setAuxRenderableHighlightEffectForAreaRenderable(m_area, m_auxEffects);
}

glm::vec3 AreaSelectionInteraction::getHandlePosition(size_t index) const
{
    // An index other than 0 or 1 throws std::out_of_range.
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
        // With the hit state unknown, a click is ignored until the pointer is back and a new ray
        // has hit. The handles stay where they are.
        m_surfaceHitState = 0;
        setMouseCursorState(MouseCursorState::Default);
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
    // A frame without a ready result enters neither branch below, so the handle, the hit state and
    // the cursor keep their last values until the next answer.
    const detail::MouseToSurfaceTranslator::Result result = m_translator.retrieveResult();
    if (result.ready && result.hit) {
        m_surfaceHitState = 1;
        if (m_step != SelectionStep::Complete && m_step != SelectionStep::Dragging && m_activeHandle >= 0) {
            Handle& handle = m_handles[size_t(m_activeHandle)];
            // A pointer at rest gives the same position again, which must not count as a change,
            // or the changed signal would repeat at every interval.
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
            setMouseCursorState(MouseCursorState::Hidden);
        }
    } else if (result.ready && m_activeHandle >= 0 && m_surfaceHitState != 2) {
        // Entered once on leaving the surfaces, as the state is then 2; a later hit sets it back
        // to 1. With no active handle the branch is skipped, so a finished area is not affected by
        // the pointer passing over empty space.
        m_surfaceHitState = 2;
        Handle& handle = m_handles[size_t(m_activeHandle)];
        handle.renderable->setVisible(false);
        handle.onSurface = false;
        if (m_step == SelectionStep::PlacingStart) {
            m_depthSphere->setVisible(false);
        }
        setMouseCursorState(MouseCursorState::NotAllowed);
        changed = true;
    }
    for (Handle& handle : m_handles) {
        handle.renderable->followPointer(camera, m_cameraControl);
    }
    if (m_area) {
        // Evaluated after the handles have followed the pointer, so the geometry uses this frame's
        // positions. One handle off the surfaces is enough to hide the area.
        const bool shown = m_handles[0].onSurface && m_handles[1].onSurface;
        m_area->setVisible(shown);
        if (shown) {
            m_area->updateGeometry({getHandlePosition(0), getHandlePosition(1)});
        }
    }
    // While the start point is sought there is no area to report, and moves of the first handle
    // are dropped here rather than kept pending.
    if (m_step != SelectionStep::PlacingStart) {
        emitThrottled(changed);
    }
}

void AreaSelectionInteraction::emitThrottled(bool changed)
{
    // A change that comes too early is remembered, and update calls this with false as well, so it
    // goes out later without a further move. For example, after an emission at 0 ms a change at
    // 200 ms waits for the first call later than 500 ms. The first change of all goes out at once.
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
    // The click carries no position of its own: it confirms where update last put the active
    // handle, so it counts only while the pointer is known to be on a surface.
    if (m_surfaceHitState != 1) {
        return;
    }
    if (m_step == SelectionStep::PlacingStart) {
        // The second handle starts on top of the first, so both are on a surface and the area
        // exists from the next update on, with no size until the pointer moves.
        moveHandle(m_handles[1], getHandlePosition(0));
        m_handles[1].renderable->setVisible(true);
        m_handles[1].onSurface = true;
        m_activeHandle = 1;
        m_step = SelectionStep::PlacingEnd;
        m_depthSphere->setVisible(false);
    } else if (m_step == SelectionStep::PlacingEnd) {
        // With no active handle, update stops moving handles to the pointer's hits; from here on
        // they move by dragging.
        m_activeHandle = -1;
        m_step = SelectionStep::Complete;
        for (Handle& handle : m_handles) {
            handle.renderable->setIsClickable(true);
            handle.renderable->setIsHighlightable(true);
        }
        setMouseCursorState(MouseCursorState::Default);
        areaSelectionStateSignal(true);
    }
}

void AreaSelectionInteraction::onHandleDragStart(size_t index)
{
    // A drag can start only on a finished area. The position is kept for onHandleDragEnd to go
    // back to, and the index lets the other handlers ignore signals of the handle that is not
    // dragged.
    if (m_step == SelectionStep::Complete) {
        m_handles[index].dragStart = getHandlePosition(index);
        m_draggedHandle = int(index);
        m_step = SelectionStep::Dragging;
        setMouseCursorState(MouseCursorState::Hidden);
    }
}

void AreaSelectionInteraction::onHandleDraggedOnSurface(size_t index)
{
    if (m_step != SelectionStep::Dragging || m_draggedHandle != int(index)) {
        return;
    }
    Handle& handle = m_handles[index];
    // The state signal marks the return to a surface, not each move; moves go through the throttle
    // below.
    if (!handle.onSurface) {
        areaSelectionStateSignal(true);
        handle.renderable->setVisible(true);
        handle.onSurface = true;
        setMouseCursorState(MouseCursorState::Hidden);
    }
    emitThrottled(true);
}

void AreaSelectionInteraction::onHandleDraggedOffSurface(size_t index)
{
    Handle& handle = m_handles[index];
    if (m_step != SelectionStep::Dragging || m_draggedHandle != int(index) || !handle.onSurface) {
        return;
    }
    // Clearing the flag makes the next update hide the area and keeps this handler quiet until the
    // handle is on a surface again.
    handle.onSurface = false;
    areaSelectionStateSignal(false);
    handle.renderable->setVisible(false);
    setMouseCursorState(MouseCursorState::NotAllowed);
}

void AreaSelectionInteraction::handleMouseRelease()
{
    if (m_step == SelectionStep::Dragging && m_draggedHandle >= 0) {
        // The step is not changed here: onHandleDragEnd does that when the handle signals the end
        // of its drag.
        m_handles[size_t(m_draggedHandle)].renderable->release();
    }
}

void AreaSelectionInteraction::onHandleDragEnd(size_t index, bool released)
{
    if (m_step != SelectionStep::Dragging || m_draggedHandle != int(index)) {
        return;
    }
    Handle& handle = m_handles[index];
    // Both a drop off the surfaces and a drag ended without a release restore the start position,
    // and these signals bypass the throttle. A normal drop sends nothing here; a last move still
    // held back goes out from a later update.
    if (!handle.onSurface || !released) {
        moveHandle(handle, handle.dragStart);
        handle.renderable->setVisible(true);
        handle.onSurface = true;
        areaSelectionStateSignal(true);
        areaSelectionChangedSignal();
    }
    m_draggedHandle = -1;
    m_step = SelectionStep::Complete;
    setMouseCursorState(MouseCursorState::Default);
}

void AreaSelectionInteraction::updateRectangleWidth(float widthFactor)
{
    m_width = widthFactor;
    // The cast gives null for a circle and before the first selection; the width is then just kept
    // for the next rectangle. A hidden rectangle is resized without a signal.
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
