#pragma once

// A meshlet placed in the world: the shared meshlet, its object-to-world transform, its id and
// the attributes other subsystems attach (`userData`, unique keys). World-space vertices and
// bounds and the maplet coordinate density are computed on first use by const operations
// without locks and never refreshed (a moved placement is a new instance), so one thread uses an
// instance at a time, or its caches are filled before it is shared.

#include "foundation/math/Aabb.h"
#include "foundation/math/BoundingBox.h"
#include "rl/bvh/BvhMeshlet.h"
#include "rl/bvh/MeshletId.h"

#include <any>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace vistrel::renderer::rl::bvh {

namespace detail {
// What the const lookup of a missing user-data key returns: an any holding the int 0.
extern const std::any DUMMY_USER_DATA_PAYLOAD;
} // namespace detail

class BvhMeshletInstance {
public:
    explicit BvhMeshletInstance(std::shared_ptr<BvhMeshlet> meshlet);
    BvhMeshletInstance(std::shared_ptr<BvhMeshlet> meshlet, const glm::mat4& transform, const glm::mat3& normalMatrix);

    const std::shared_ptr<BvhMeshlet>& getMeshlet() const noexcept { return m_meshlet; }
    const glm::mat4& getTransform() const noexcept { return m_transform; }
    const glm::mat3& getNormalMatrix() const noexcept { return m_normalMatrix; }

    const std::vector<Vertex>& getTransformedVertices() const;
    // World-space bounds of face i (indices 3i .. 3i + 2).
    Aabb getFaceBounds(std::size_t faceIndex) const;
    const Aabb& getAabb() const;
    const BoundingBox& getBoundingBox() const;
    // Maplet coordinate area per world-space area: largest and mean over the faces.
    float getMaxMapletUvPerWorldSpace() const;
    float getAverageMapletUvPerWorldSpace() const;

    std::any& operator[](std::uint32_t key);
    const std::any& operator[](std::uint32_t key) const;
    bool contains(std::uint32_t key) const noexcept;

    // One entry per face: the leaf of the last SAH hierarchy built over this instance.
    std::vector<std::int32_t> leafNodeIndices;
    std::uint32_t modelEntityIndex = 0;
    MeshletInstanceId id;

private:
    void calculateTransformationIfNecessary() const;
    void calculateMapletUvStatisticsIfNecessary() const;

    std::shared_ptr<BvhMeshlet> m_meshlet;
    std::vector<std::pair<std::uint32_t, std::any>> m_userData;
    glm::mat4 m_transform;
    glm::mat3 m_normalMatrix;
    mutable bool m_mapletUvStatisticsValid = false;
    mutable float m_maxMapletUvPerWorldSpace = 0.0f;
    mutable float m_averageMapletUvPerWorldSpace = 0.0f;
    mutable bool m_transformationValid = false;
    mutable std::vector<Vertex> m_transformedVertices;
    mutable Aabb m_aabb;
    mutable BoundingBox m_boundingBox;
};

} // namespace vistrel::renderer::rl::bvh
