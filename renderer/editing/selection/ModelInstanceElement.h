#pragma once

// What the selection picks: a model instance, one of its index collectors and one face; -1
// stands for the whole instance (or collector).

#include "world/entities/EntityId.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vistrel::physics {
struct RayTestResult;
}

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

// The model instance, index collector and face a ray hit: the collector is the hit body's own
// when the model's physics is split by collectors, else the hit part of the whole model's mesh
// (one part per collector); the face is -1 for the first triangle (or none). Empty for a miss or
// a body that is no model instance.
ModelInstanceElement getModelInstanceElementForHit(const physics::RayTestResult& result);

} // namespace vistrel::renderer::editing::selection
