#include "world/models/BillboardTurning.h"

#include "foundation/math/Frustum.h"
#include "world/materials/Material.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <cmath>

namespace vistrel::renderer::world {

glm::vec3 BillboardTowardsCamera(const Frustum& camera, const glm::vec3& position)
{
    const glm::vec3 backward = glm::vec3(camera.getInverseViewMatrix()[2]);
    if (camera.getProjectionType() == ProjectionType::Orthographic) {
        return backward;
    }
    const glm::vec3 towards = camera.getPosition() - position;
    const float length = glm::length(towards);
    return length > 1e-6f && std::isfinite(length) ? towards / length : backward;
}

BillboardTurn TurnBillboard(const glm::mat4& transform, BillboardTypeFlags type, const glm::vec3& towardsCamera)
{
    BillboardTurn turn;
    turn.transform = transform;
    if (type.isEmpty()) {
        return turn;
    }
    // The angle between the placement's -y axis and the camera's direction, both seen from above.
    const glm::vec3 axis = glm::vec3(transform[1]);
    turn.angle = std::atan2(-axis.x, -axis.z) - std::atan2(towardsCamera.x, towardsCamera.z);
    const glm::mat3 turned =
        glm::mat3(glm::rotate(glm::mat4(1.0f), -turn.angle, glm::vec3(0.0f, 1.0f, 0.0f))) * glm::mat3(transform);
    turn.transform = glm::mat4(turned);
    turn.transform[3] = transform[3];
    if (type.isAnySet(BillboardTypeFlagBits::UvAtlasBillboard)) {
        const glm::mat3 atlas = Material::GetBillboardUvAtlasTransformation(turn.angle);
        turn.uvTransform = {atlas[0][0], atlas[1][0], atlas[0][1], atlas[1][1], atlas[2][0], atlas[2][1]};
    }
    return turn;
}

} // namespace vistrel::renderer::world
