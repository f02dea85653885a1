/*
 * Inverts the 2x2 basis spanned by a decal's placement points, giving up when no finite inverse
 * exists.
 */
#include "rl/decals/DecalGpuDefinition.h"

#include <cmath>

namespace vistrel::renderer::rl::meshes {

std::optional<DecalGpuDefinition> DecalGpuDefinition::FromPoints(const std::array<glm::vec2, 4>& points) noexcept
{
    const glm::vec2 p0 = points[0];
    const float a = points[2].x - p0.x;
    const float b = points[2].y - p0.y;
    const float c = points[1].x - p0.x;
    const float d = points[1].y - p0.y;
    const float det = a * d - b * c;
    const float inverse = 1.0f / det;
    // A zero determinant is caught here after the division, and isfinite also rejects one so small
    // that its reciprocal overflows.
    if (det == 0.0f || !std::isfinite(inverse)) {
        return std::nullopt;
    }
    DecalGpuDefinition definition;
    definition.origin = p0;
    // With P0 = (0,0), P2 = (2,0) and P1 = (0,4), det is 8 and the diagonal becomes 0.5 and 0.25,
    // so P2 maps to (1,0) and P1 to (0,1).
    definition.inverseBasis = glm::mat2(d * inverse, -b * inverse, -c * inverse, a * inverse);
    return definition;
}

} // namespace vistrel::renderer::rl::meshes
