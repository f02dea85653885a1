#pragma once

// The size a meshlet instance's maplet should have, asked by a maplet maintainer when it gives
// the instance a maplet. The calculation reads only what MapletInstanceGeometry holds of the
// instance (its oriented box, its world-space vertices as a triangle list and its maplet-
// coordinate densities), so that any meshlet instance can hand it over.

#include "rl/gi/maplets/MapletIndex.h"

#include "foundation/math/BoundingBox.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl::gi::maplets {

struct MapletInstanceGeometry {
    BoundingBox boundingBox;
    // Consecutive triples are the triangles (the index list is not used).
    std::span<const glm::vec3> worldVertices;
    // Over the triangles whose world and maplet-coordinate areas are both at least 2^-23: the
    // largest and the mean maplet-coordinate area per square metre (0 when none counts).
    float maxMapletUvPerWorldSpace = 0.0f;
    float averageMapletUvPerWorldSpace = 0.0f;
};

class IMapletSizeCalculator {
public:
    virtual ~IMapletSizeCalculator() = default;
    // The level (0 the whole layer of edge `layerEdge`, at most 4), `bias` added before the floor.
    virtual MapletSizeLevel calculateMapletSize(const MapletInstanceGeometry& instance, uint64_t layerEdge, float bias,
                                                const world::Camera& camera) = 0;
    virtual void resetCaches() = 0;
};

} // namespace vistrel::renderer::rl::gi::maplets
