#pragma once

// The key of one meshlet: the id of its model's meshlet group (type 3, the model's short id,
// instance 0) and the meshlet's number inside it. A plain value, 16 bytes.

#include "world/entities/EntityId.h"

#include <cstdint>

namespace vistrel::renderer::world {

struct MeshletId {
    EntityId groupId;
    std::uint64_t index = 0;

    bool operator==(const MeshletId& other) const noexcept = default;
};

static_assert(sizeof(MeshletId) == 16, "a meshlet id is 16 bytes");

} // namespace vistrel::renderer::world
