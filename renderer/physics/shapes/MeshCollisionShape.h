#pragma once

// A static triangle mesh (Bullet's bounding-volume tree, quantised when the mesh allows it). It
// points into the mesh's own position and index arrays without copying them, and holds the mesh
// only weakly (its owner may own this shape): the Bullet shapes it hands out hold the mesh, so a
// body in the world or a query under way keeps the arrays it reads after the owner let the mesh
// go; once the mesh is gone no shape is handed out. The owner keeps the arrays unchanged while
// the mesh lives. All scales share one tree (scaled views over the first).

#include "foundation/meshes/IndexedMesh.h"
#include "physics/shapes/CollisionShape.h"
#include "physics/shapes/IndexRange.h"

#include <cstddef>
#include <limits>
#include <vector>

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace vistrel::physics {

using IndexedMesh = vistrel::renderer::rl::meshes::IndexedMesh;

class MeshCollisionShape : public CollisionShape {
public:
    static constexpr std::size_t ALL_COLLECTORS = IndexRange::ALL_COLLECTORS;

    // `collectors` are the mesh's index collectors (the whole index list when empty);
    // `indexCollector` picks one of them, or all.
    explicit MeshCollisionShape(std::weak_ptr<const IndexedMesh> mesh, std::vector<IndexRange> collectors = {},
                                std::size_t indexCollector = ALL_COLLECTORS);
    ~MeshCollisionShape() override;

    std::shared_ptr<btCollisionShape> getBulletShape(const glm::vec3& scale) override;
    // The shared shape as built (empty when it cannot be built).
    std::shared_ptr<btBvhTriangleMeshShape> getBulletShape();
    const glm::vec3& getScale() const noexcept { return m_firstScale; }
    bool canQuantize() const;

private:
    void createShape();

    glm::vec3 m_firstScale{0.0f};
    std::weak_ptr<const IndexedMesh> m_mesh;
    std::vector<IndexRange> m_collectors;
    std::size_t m_indexCollector;
    std::shared_ptr<btTriangleIndexVertexArray> m_meshInterface;
    std::shared_ptr<btBvhTriangleMeshShape> m_bvhShape;
};

} // namespace vistrel::physics
