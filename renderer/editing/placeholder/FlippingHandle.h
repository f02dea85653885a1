#pragma once

// A handle that shows the camera its side: whenever its `facingDirection` (of its shape, as
// turned so far) points away from the camera, it turns by half a turn about its `flipAxis`, and
// stays so until the camera passes to the other side again. An arrow thus points to the camera's
// side of its axis. Render thread only.

#include "editing/placeholder/GizmoHandle.h"

namespace vistrel::renderer::editing::placeholder {

class FlippingHandle : public GizmoHandle {
public:
    // The half turns taken so far (identity for none or an even number).
    const glm::mat3& getFlipRotation() const noexcept { return flipRotation; }
    const glm::vec3& getFacingDirection() const noexcept { return facingDirection; }
    const glm::vec3& getFlipAxis() const noexcept { return flipAxis; }

    // Faces the camera's side, then stands turned by its orientation and its half turns.
    void updateBasedOnCamera(const world::Camera& camera) override;

protected:
    FlippingHandle(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, float screenSize,
                   const glm::vec3& facingDirection, const glm::vec3& flipAxis);

    // Takes half a turn when its facing direction points away from the camera.
    void faceCamera(const world::Camera& camera);
    // Stands turned by its orientation and its half turns, at its size on screen.
    void placeFlipped(const world::Camera& camera) { place(getOrientation() * flipRotation, camera); }

private:
    glm::mat3 flipRotation{1.0f};
    glm::vec3 facingDirection;
    glm::vec3 flipAxis;
};

} // namespace vistrel::renderer::editing::placeholder
