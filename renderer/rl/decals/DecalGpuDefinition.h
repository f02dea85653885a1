#pragma once

// The per-instance record of one decal (24 bytes): its first placement point and the inverse of
// the 2x2 matrix whose columns are P2 - P0 and P1 - P0, so that the shader maps a texture-space
// point of the model into the decal's unit square.

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <optional>

namespace vistrel::renderer::rl::meshes {

struct DecalGpuDefinition {
    glm::vec2 origin{0.0f};
    // Column-major: (m00, m10, m01, m11).
    glm::mat2 inverseBasis{1.0f};

    // The definition of a decal's first three placement points; none when they lie on one line
    // (the basis has no inverse).
    static std::optional<DecalGpuDefinition> FromPoints(const std::array<glm::vec2, 4>& points) noexcept;
};

static_assert(sizeof(DecalGpuDefinition) == 24, "the decal record is 24 bytes");

} // namespace vistrel::renderer::rl::meshes
