#include "editing/placeholder/RotationRenderable.h"

#include "editing/placeholder/HandleMaterials.h"

#include "control/camera/Camera.h"

#include <glm/geometric.hpp>

#include <utility>

namespace vistrel::renderer::editing::placeholder {

namespace {

// Closer to the camera than this the ring's centre takes the nudge.
constexpr float CentreDistance = 1e-5f;
// Looking along the axis within this sine of the angle the ring keeps its turn.
constexpr float AlongAxis = 1e-4f;

} // namespace

RotationRenderable::RotationRenderable(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour,
                                       const glm::vec3& axis, const glm::vec3& nudge, Gizmo gizmo)
    : GizmoHandle(std::move(data), colour, ScreenSize)
    , m_gizmo(gizmo)
    , m_axis(axis)
    , m_nudge(nudge)
{
}

void RotationRenderable::applyLook(bool lit)
{
    if (m_gizmo == Gizmo::Translation) {
        lit ? detail::setAxisMouseOverMaterial(*this, getColour())
            : detail::setAxisMouseOutMaterial(*this, getColour());
    } else {
        lit ? detail::setRotationAxisMouseOverMaterial(*this, getColour())
            : detail::setRotationAxisMouseOutMaterial(*this, getColour());
    }
}

glm::mat3 RotationRenderable::facingTurn(const glm::mat3& orientation, const glm::vec3& axis, const glm::vec3& nudge,
                                         glm::vec3 toCamera, const glm::mat3& last)
{
    const glm::vec3 n = glm::normalize(orientation * axis);
    if (!(glm::length(toCamera) > CentreDistance)) {
        toCamera += CentreDistance * (orientation * nudge);
    }
    const glm::vec3 across = glm::cross(n, glm::normalize(toCamera));
    if (!(glm::length(across) > AlongAxis)) {
        const bool sameAxis = glm::dot(glm::normalize(last * axis), n) > 1.0f - AlongAxis;
        return sameAxis ? last : orientation;
    }
    // t lies in the ring's plane across the camera's side, u toward it.
    const glm::vec3 t = glm::normalize(across);
    const glm::vec3 u = glm::normalize(glm::cross(t, n));
    if (axis.x > 0.5f) {
        // Its shape's Y across, Z toward the camera; -t keeps the turn a rotation.
        return glm::mat3(n, -t, u);
    }
    if (axis.y > 0.5f) {
        return glm::mat3(t, n, u);
    }
    return glm::mat3(u, t, n);
}

void RotationRenderable::updateBasedOnCamera(const world::Camera& camera)
{
    m_turn = facingTurn(getOrientation(), m_axis, m_nudge, camera.getPosition() - getPosition(), m_turn);
    place(m_turn, camera);
}

void RotationRenderable::onMouseMove(const glm::vec2& delta, const glm::vec2& pointer)
{
    if (isClickStarted()) {
        dragSignal(rotationDelta(delta), pointer);
    }
}

} // namespace vistrel::renderer::editing::placeholder
