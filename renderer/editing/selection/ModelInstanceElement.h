#pragma once

// What the selection picks: a model instance, one of its index collectors and one face; -1
// stands for the whole instance (or collector).

#include "world/entities/EntityId.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vistrel::renderer::editing::selection {

struct ModelInstanceElement {
    world::EntityId entity;
    std::int32_t indexCollector = -1;
    std::int32_t face = -1;

    bool operator==(const ModelInstanceElement&) const = default;
};

struct ModelInstanceElementHash {
    std::size_t operator()(const ModelInstanceElement& e) const noexcept
    {
        const std::size_t h = std::hash<std::uint64_t>()(e.entity.getFullId());
        return h ^ (std::hash<std::int64_t>()((std::int64_t(e.indexCollector) << 32) ^ std::uint32_t(e.face)) << 1);
    }
};

} // namespace vistrel::renderer::editing::selection
