#pragma once

// A region of the scene that multi-asset placement fills: a flat shape spanned by an origin and
// two unit axes, whose candidate points (u, v), standing for origin + u * axisU + v * axisV, are
// dropped onto the scene's geometry. Areas are immutable once built and may be shared; their
// queries run on the caller's thread with the physics world's synchronous ray tests.

#include "world/entities/EntityId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer::editing::selection {

class AreaSelection {
public:
    // Minimum u, minimum v, maximum u, maximum v.
    using Bounds = std::array<float, 4>;

    virtual ~AreaSelection() = default;

    virtual void getPlane(glm::vec3& origin, glm::vec3& axisU, glm::vec3& axisV) const = 0;
    virtual Bounds getProjectedBounds() const = 0;
    // Whether a ray's hit on that part of that entity may carry a placed asset.
    virtual bool isValidHostGeometry(const world::EntityId& /*entity*/, int /*partIndex*/, int /*triangleIndex*/) const
    {
        return true;
    }
    // The accepted candidates' points on the geometry, in candidate order (missed, outside or
    // invalid ones are dropped); the model instances they landed on go into `hostEntities`.
    virtual std::vector<glm::vec3>
    projectCandidatePointsOntoGeometry(const std::vector<glm::vec2>& candidates, const physics::IPhysics& physics,
                                       std::unordered_set<world::EntityId>& hostEntities) const = 0;
};

using AreaSelectionPtr = std::shared_ptr<AreaSelection>;

} // namespace vistrel::renderer::editing::selection
