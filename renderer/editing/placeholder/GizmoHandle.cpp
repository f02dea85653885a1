#include "editing/placeholder/GizmoHandle.h"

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

GizmoHandle::GizmoHandle(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, float screenSize)
    : AuxRenderable(data, {})
    , m_colour(colour)
    , m_screenSize(screenSize)
{
    const size_t groups = data ? data->getIndexGroups().size() : 0;
    for (size_t group = 0; group < groups; ++group) {
        setMaterialForIndexgroup(overlayMaterial(colour), group);
    }
    const Color light(glm::mix(colour.r, 1.0f, 0.5f), glm::mix(colour.g, 1.0f, 0.5f), glm::mix(colour.b, 1.0f, 0.5f),
                      1.0f);
    m_highlight = overlayMaterial(light);
    setIsClickable(true);
    setIsHighlightable(true);
    setVisible(true);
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

const rl::auxrenderables::AuxMaterial& GizmoHandle::getHighlightMaterialForIndexgroup(size_t /*group*/) const
{
    return m_highlight;
}

void GizmoHandle::setLit(bool lit) noexcept
{
    if (lit != m_lit) {
        m_lit = lit;
        materialPendingUpdate = true;
    }
}

const rl::auxrenderables::AuxMaterial& GizmoHandle::getMainMaterialForIndexgroup(size_t group) const
{
    return m_lit ? m_highlight : AuxRenderable::getMainMaterialForIndexgroup(group);
}

} // namespace vistrel::renderer::editing::placeholder
