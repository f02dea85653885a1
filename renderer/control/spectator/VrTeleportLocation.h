#pragma once

// Where a headset controller's laser may teleport the viewer: the aimed point with its surface
// normal and, when valid, the standing point on the ground found for it.

#include <glm/vec3.hpp>

namespace vistrel::renderer::world {

struct VrTeleportLocation {
    bool isValid = false;
    glm::vec3 hitPosition{0.0f};
    glm::vec3 hitNormal{0.0f};
    glm::vec3 location{0.0f};
};

} // namespace vistrel::renderer::world
