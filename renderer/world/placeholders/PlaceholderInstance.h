#pragma once

// One placed placeholder: an entity of its own kind with the colours and values of its drawing
// material, kept as the application gave them.

#include "world/entities/Entity.h"

#include <cstdint>

#include <glm/vec4.hpp>

namespace vistrel::renderer::world {

class PlaceholderInstance final : public Entity {
public:
    explicit PlaceholderInstance(EntityId id);

    EntityType getType() const override { return EntityType::PlaceholderInstance; }

    glm::vec4 firstColor{1.0f};
    glm::vec4 secondColor{1.0f};
    float firstValue = 0.5f;
    std::uint32_t secondValue;
};

} // namespace vistrel::renderer::world
