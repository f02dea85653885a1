#include "editing/placeholder/GizmoHandle.h"

#include "control/camera/Camera.h"

#include <utility>

namespace vistrel::renderer::editing::placeholder {

rl::auxrenderables::AuxMaterial GizmoHandle::overlayMaterial(const Color& colour, bool translucent)
{
    rl::auxrenderables::AuxMaterial material;
    material.color = colour;
    material.emissiveColor = colour;
    material.alphaBlending = translucent ? rl::auxrenderables::AuxMaterial::AlphaBlending::Blend
                                         : rl::auxrenderables::AuxMaterial::AlphaBlending::None;
    material.depthTest = false;
    material.depthWrite = !translucent;
    return material;
}

GizmoHandle::GizmoHandle(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, float screenSize)
    : BillboardAuxRenderable(std::move(data))
    , m_colour(colour)
    , m_screenSize(screenSize)
{
    setIsClickable(true);
    setIsHighlightable(true);
    setVisible(true);
    // A press is counted until its release: the moves between them drag it.
    setCountsPresses(true);
}

void GizmoHandle::updateBasedOnCamera(const world::Camera& camera)
{
    place(m_orientation, camera);
}

void GizmoHandle::place(const glm::mat3& orientation, const world::Camera& camera)
{
    // Only a change is uploaded (and wakes a resting view).
    const XForm placed(orientation * camera.getConstantScreenSizeMatrix(m_position, m_screenSize), m_position);
    if (placed != getXForm()) {
        setXForm(placed);
    }
}

void GizmoHandle::onMouseMove(const glm::vec2& delta, const glm::vec2& pointer)
{
    if (isClickStarted()) {
        dragSignal(delta, pointer);
    }
}

void GizmoHandle::onMouseOver(const glm::vec3& position, bool changed)
{
    // The gizmo may light it first, from the signal.
    AuxRenderable::onMouseOver(position, changed);
    if (!isMouseOver()) {
        // The pointer left it: its mouse-out has put it back.
        return;
    }
    m_hovered = true;
    if (!m_drawnLit) {
        m_drawnLit = true;
        applyLook(true);
    }
}

void GizmoHandle::onMouseOut()
{
    m_hovered = false;
    AuxRenderable::onMouseOut();
    if (m_drawnLit && !m_lit) {
        m_drawnLit = false;
        applyLook(false);
    }
}

void GizmoHandle::setLit(bool lit)
{
    m_lit = lit;
    // Only a change is uploaded (and wakes a resting view).
    if ((lit || m_hovered) != m_drawnLit) {
        m_drawnLit = lit || m_hovered;
        applyLook(m_drawnLit);
    }
}

} // namespace vistrel::renderer::editing::placeholder
