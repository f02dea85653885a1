#pragma once

// The keys of meshlets and of their placements. A `MeshletId` names meshlet `meshletIndex` of a
// model's meshlet list by the model's meshlet group (id type 3, the model's short id, instance 0);
// a `MeshletInstanceId` names the same meshlet as placed by one model entity (type 3 with the
// entity's short and instance ids). Plain values; hashed, compared and ordered on the entity id
// and the index (the reserved word takes part in none of it).

#include "world/entities/EntityId.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace plog {
class Record;
}

namespace vistrel::renderer::rl::bvh {

namespace detail {
// h XOR (i + 0x9e3779b97f4a7c15 + (h << 6) + (h >> 2)) over the entity's full id h.
std::uint64_t hashMeshletKey(const world::EntityId& entityId, std::uint32_t meshletIndex) noexcept;
} // namespace detail

struct MeshletId {
    world::EntityId entityId;
    std::uint32_t meshletIndex = 0;

    // "type/short/instance.index", all unsigned decimal.
    std::string toString() const;
    // "short/instance.index".
    std::string toFriendlyString() const;
    // The text form of toString(); a text of another shape gives the invalid id with index 0. A
    // field that is no number throws std::invalid_argument or std::out_of_range.
    static MeshletId FromString(const std::string& text);

    std::uint64_t getHash() const noexcept { return detail::hashMeshletKey(entityId, meshletIndex); }
    bool operator==(const MeshletId& other) const noexcept
    {
        return entityId == other.entityId && meshletIndex == other.meshletIndex;
    }
    bool operator!=(const MeshletId& other) const noexcept { return !(*this == other); }
    bool operator<(const MeshletId& other) const noexcept
    {
        return entityId != other.entityId ? entityId < other.entityId : meshletIndex < other.meshletIndex;
    }
};

struct MeshletInstanceId {
    world::EntityId entityId;
    std::uint32_t meshletIndex = 0;
    std::uint32_t reserved = 0;

    std::uint64_t getHash() const noexcept { return detail::hashMeshletKey(entityId, meshletIndex); }
    bool operator==(const MeshletInstanceId& other) const noexcept
    {
        return entityId == other.entityId && meshletIndex == other.meshletIndex;
    }
    bool operator!=(const MeshletInstanceId& other) const noexcept { return !(*this == other); }
    bool operator<(const MeshletInstanceId& other) const noexcept
    {
        return entityId != other.entityId ? entityId < other.entityId : meshletIndex < other.meshletIndex;
    }
};

std::ostream& operator<<(std::ostream& stream, const MeshletId& id);
std::ostream& operator<<(std::ostream& stream, const MeshletInstanceId& id);
plog::Record& operator<<(plog::Record& record, const MeshletId& id);
plog::Record& operator<<(plog::Record& record, const MeshletInstanceId& id);

} // namespace vistrel::renderer::rl::bvh

template <>
struct std::hash<vistrel::renderer::rl::bvh::MeshletId> {
    std::size_t operator()(const vistrel::renderer::rl::bvh::MeshletId& id) const noexcept
    {
        return static_cast<std::size_t>(id.getHash());
    }
};

template <>
struct std::hash<vistrel::renderer::rl::bvh::MeshletInstanceId> {
    std::size_t operator()(const vistrel::renderer::rl::bvh::MeshletInstanceId& id) const noexcept
    {
        return static_cast<std::size_t>(id.getHash());
    }
};
