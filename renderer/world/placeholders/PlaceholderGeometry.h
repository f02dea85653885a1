#pragma once

// The geometry of a placeholder model: positions, normals (one per position, or none) and a
// triangle list whose indices all name a position; its bounds over the positions.

#include "foundation/math/Aabb.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer::world {

struct PlaceholderGeometry {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    Aabb bounds;
};

} // namespace vistrel::renderer::world
