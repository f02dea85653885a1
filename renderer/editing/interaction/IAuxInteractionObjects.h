#pragma once

// What the mouse interaction needs to know of auxiliary objects (placeholders and the like):
// whether a body a ray hit belongs to one, and under which entity id.

#include "world/entities/EntityId.h"

#include <memory>
#include <optional>

namespace vistrel::physics {
class IPhysicsWrappable;
}

namespace vistrel::renderer::input {

class IAuxInteractionObjects {
public:
    virtual ~IAuxInteractionObjects() = default;
    // The id of the auxiliary object that owns `object`; none when it is not one.
    virtual std::optional<world::EntityId>
    getEntityIdForAuxRenderable(const std::shared_ptr<physics::IPhysicsWrappable>& object) const = 0;
};

} // namespace vistrel::renderer::input
