/*
 * Adds half turns to a handle so that it keeps showing the camera one side; the turns collect in
 * `flipRotation`, which persists between updates.
 */
#include "editing/placeholder/FlippingHandle.h"

#include "control/camera/Camera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <utility>

namespace vistrel::renderer::editing::placeholder {

FlippingHandle::FlippingHandle(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, float screenSize,
                               const glm::vec3& facing, const glm::vec3& axis)
    : GizmoHandle(std::move(data), colour, screenSize)
    , facingDirection(facing)
    , flipAxis(axis)
{
}

void FlippingHandle::faceCamera(const world::Camera& camera)
{
    // With the side along +X and the camera 5 away along -X, the dot is -5 and the handle turns.
    // Edge-on, 0 keeps the last side.
    if (glm::dot(flipRotation * facingDirection, camera.getPosition() - getPosition()) < 0.0f) {
        flipRotation = flipRotation * glm::mat3(glm::rotate(glm::mat4(1.0f), glm::pi<float>(), flipAxis));
    }
}

void FlippingHandle::updateBasedOnCamera(const world::Camera& camera)
{
    faceCamera(camera);
    placeFlipped(camera);
}

} // namespace vistrel::renderer::editing::placeholder
