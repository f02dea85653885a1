/*
 * Turns a press and the moves after it into a drag whose positions come from ray answers that may
 * arrive frames later. The input methods keep the newest pointer position and set flags, while
 * followPointer sends the rays, moves the handle and emits the surface and end signals. A release
 * is therefore only a request, met once no position waits and no ray is in flight. followPointer
 * has to be called while idle too, because it also discards the answer left over from a cancelled
 * drag.
 */
#include "editing/selection/SurfaceDraggableAuxRenderable.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "control/camera/CameraControl.h"
#include "input/InputMapping.h"
#include "input/MousePointerControl.h"

namespace vistrel::renderer::editing::selection {

namespace {

rl::auxrenderables::AuxMaterial recoloured(rl::auxrenderables::AuxMaterial material, const Color& colour)
{
    material.color = colour;
    material.emissiveColor = colour;
    return material;
}

} // namespace

SurfaceDraggableAuxRenderable::SurfaceDraggableAuxRenderable(rl::auxrenderables::AuxRenderableDataPtr data,
                                                             const Color& colour, const Color& highlight,
                                                             const Color& dragged, float screenSize,
                                                             const physics::IPhysics& physics)
    : GizmoHandle(std::move(data), colour, screenSize)
    , m_translator(physics)
    , m_highlightMaterial(recoloured(overlayMaterial(colour), highlight))
    , m_draggedMaterial(recoloured(overlayMaterial(colour), dragged))
{
}

void SurfaceDraggableAuxRenderable::initialize()
{
    // It lights itself: one look throughout, changed by its own material choice.
    const size_t groups = getData() ? getData()->getIndexGroups().size() : 0;
    for (size_t group = 0; group < groups; ++group) {
        setMaterialForIndexgroup(overlayMaterial(getColour()), group);
    }
}

const rl::auxrenderables::AuxMaterial& SurfaceDraggableAuxRenderable::getMainMaterialForIndexgroup(size_t group) const
{
    return m_dragging ? m_draggedMaterial : GizmoHandle::getMainMaterialForIndexgroup(group);
}

const rl::auxrenderables::AuxMaterial&
SurfaceDraggableAuxRenderable::getHighlightMaterialForIndexgroup(size_t /*group*/) const
{
    return m_dragging ? m_draggedMaterial : m_highlightMaterial;
}

void SurfaceDraggableAuxRenderable::onMouseMove(const glm::vec2& /*delta*/, const glm::vec2& pointer)
{
    if (!isClickStarted()) {
        return;
    }
    if (!m_dragging) {
        m_dragging = true;
        m_releaseRequested = false;
        // The last drag may have ended off the surface; a flag left set would swallow the first
        // miss of this one.
        m_offSurface = false;
        holdPointer(true);
        dragStartSignal();
    }
    // Overwrites a position not yet sent: after moves to A, B and C between two frames, only C
    // gets a ray.
    m_pointer = pointer;
    m_lastPointer = pointer;
}

void SurfaceDraggableAuxRenderable::onMouseUp(const glm::vec3& position)
{
    GizmoHandle::onMouseUp(position);
    release();
}

void SurfaceDraggableAuxRenderable::release()
{
    // A press without a move started no drag, so it leaves no request and no dragEndSignal
    // follows.
    if (m_dragging) {
        m_releaseRequested = true;
    }
    holdPointer(false);
}

// A ray in flight is not stopped here; with m_dragging false, followPointer drops its answer.
void SurfaceDraggableAuxRenderable::cancelDrag()
{
    holdPointer(false);
    m_dragging = false;
    m_releaseRequested = false;
    m_pointer.reset();
    endClick();
}

void SurfaceDraggableAuxRenderable::holdPointer(bool held)
{
    if (!m_pointerControl) {
        return;
    }
    if (held) {
        m_pointerControl->setMouseLockMode(input::MouseLockUser::SurfaceHandle);
    } else {
        m_pointerControl->clearMouseLockMode();
    }
}

void SurfaceDraggableAuxRenderable::followPointer(const world::Camera& camera,
                                                  const control::CameraControl& cameraControl)
{
    if (!m_dragging) {
        // The answer of a ray sent for a drag that was forgotten.
        m_translator.retrieveResult();
        return;
    }
    if (m_pointer && !m_translator.isPending()) {
        // The ray takes the pointer's position (one the camera gives no ray for is skipped);
        // moves made while it is in flight are sent after it.
        m_translator.startTranslation(camera, cameraControl.performActiveScreenCoordinatesTransformation(*m_pointer));
        // Emptied even when the camera gave no ray, since the end check below waits for it to be
        // empty.
        m_pointer.reset();
    }
    const detail::MouseToSurfaceTranslator::Result result = m_translator.retrieveResult();
    if (result.ready) {
        if (result.hit) {
            // An unchanged point is not signalled again, except after a miss: hits at P, P, a
            // miss, then P signal P, off, P.
            if (m_offSurface || getPosition() != result.position) {
                m_offSurface = false;
                setPosition(result.position);
                draggedOnSurfaceSignal(result.position);
            }
        } else if (!m_offSurface) {
            // Signals once per run of misses; m_lastPointer may already be newer than the position
            // this ray was cast from.
            m_offSurface = true;
            draggedOffSurfaceSignal(m_lastPointer);
        }
    }
    // Released with the last move's ray answered: the drag ends where it went.
    if (m_releaseRequested && !m_pointer && !m_translator.isPending()) {
        // Cleared before the signal, so a listener asking isDragging gets false.
        m_dragging = false;
        m_releaseRequested = false;
        dragEndSignal(true);
    }
}

} // namespace vistrel::renderer::editing::selection
