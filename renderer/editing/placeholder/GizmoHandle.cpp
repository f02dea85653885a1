#include "editing/placeholder/GizmoHandle.h"
#include "editing/placeholder/HandleMaterials.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "control/camera/Camera.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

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

GizmoHandle::GizmoHandle(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, float screenSize,
                         Look look)
    : AuxRenderable(data, {})
    , m_colour(colour)
    , m_screenSize(screenSize)
    , m_look(look)
{
    if (look == Look::Overlay) {
        const size_t groups = data ? data->getIndexGroups().size() : 0;
        for (size_t group = 0; group < groups; ++group) {
            setMaterialForIndexgroup(overlayMaterial(colour), group);
        }
    }
    applyLook(false);
    setIsClickable(true);
    setIsHighlightable(true);
    setVisible(true);
}

void GizmoHandle::applyLook(bool lit)
{
    m_drawnLit = lit;
    switch (m_look) {
    case Look::Axis:
        lit ? detail::setAxisMouseOverMaterial(*this, m_colour) : detail::setAxisMouseOutMaterial(*this, m_colour);
        break;
    case Look::RotationAxis:
        lit ? detail::setRotationAxisMouseOverMaterial(*this, m_colour)
            : detail::setRotationAxisMouseOutMaterial(*this, m_colour);
        break;
    case Look::Circle:
        lit ? detail::setCircleMouseOverMaterial(*this) : detail::setCircleMouseOutMaterial(*this);
        break;
    case Look::ScaleHandle:
        lit ? detail::setScaleMouseOverMaterial(*this) : detail::setScaleHandlesMouseOutMaterial(*this);
        break;
    case Look::ScaleCircle:
        lit ? detail::setScaleMouseOverMaterial(*this) : detail::setScaleCircleMouseOutMaterial(*this);
        break;
    case Look::Overlay:
        // It lights itself.
        break;
    }
}

void GizmoHandle::setFlipping(const glm::vec3& facing, const glm::vec3& axis, bool whileDragged) noexcept
{
    m_flips = true;
    m_flipsWhileDragged = whileDragged;
    facingDirection = facing;
    flipAxis = axis;
}

void GizmoHandle::updateBasedOnCamera(const world::Camera& camera)
{
    if (m_flips && (m_flipsWhileDragged || !isClickStarted())
        && glm::dot(flipRotation * facingDirection, camera.getPosition() - m_position) < 0.0f) {
        flipRotation = flipRotation * glm::mat3(glm::rotate(glm::mat4(1.0f), glm::pi<float>(), flipAxis));
    }
    glm::mat3 orientation = m_orientation * flipRotation;
    if (m_facesCamera) {
        // X to the camera's right, Y to its up, Z toward it.
        orientation = glm::mat3(camera.getRight(), camera.getUp(), -camera.getView());
    }
    place(orientation, camera);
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
    m_hovered = true;
    if (!m_drawnLit) {
        applyLook(true);
    }
}

void GizmoHandle::onMouseOut()
{
    m_hovered = false;
    AuxRenderable::onMouseOut();
    if (m_drawnLit && !m_lit) {
        applyLook(false);
    }
}

void GizmoHandle::setLit(bool lit)
{
    m_lit = lit;
    // Only a change is uploaded (and wakes a resting view).
    if ((lit || m_hovered) != m_drawnLit) {
        applyLook(lit || m_hovered);
    }
}

} // namespace vistrel::renderer::editing::placeholder
