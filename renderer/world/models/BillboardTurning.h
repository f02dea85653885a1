#pragma once

// How a billboard model (a model whose billboard flags are set, world::ModelData::isDynamicModel)
// stands for a camera: turned about the world's up axis so that its -y axis (horizontal in its
// placement) points at the camera, its translation and the rest of its placement kept. A UV-atlas
// billboard also picks the one of its atlas's 16 views that matches the angle it was turned by.
// Every pass that draws or traces a billboard places it by the same turn, so that the raster
// views and the traced shadows agree.

#include "world/materials/MaterialTypes.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>

class Frustum;

namespace vistrel::renderer::world {

struct BillboardTurn {
    glm::mat4 transform{1.0f};
    // The angle turned by, radians.
    float angle = 0.0f;
    // The texture coordinates' transform: a 2 x 2 matrix by rows (m00, m01, m10, m11), then the
    // offset; identity unless the billboard is a UV-atlas one.
    std::array<float, 6> uvTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};

// The unit direction from `position` towards the camera; for an orthographic camera the camera's
// own backward axis (the third column of its inverse view), and so also for a position at the eye.
glm::vec3 BillboardTowardsCamera(const Frustum& camera, const glm::vec3& position);

// `transform` turned towards `towardsCamera` (a unit vector); unturned for no billboard type.
BillboardTurn TurnBillboard(const glm::mat4& transform, BillboardTypeFlags type, const glm::vec3& towardsCamera);

} // namespace vistrel::renderer::world
