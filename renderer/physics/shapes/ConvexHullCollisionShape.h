#pragma once

// The convex hull of a mesh's triangles (placeholders, group intersection tests). Keeps only a
// weak reference to the mesh; the hull copies the points it needs.

#include "physics/shapes/CollisionShape.h"
#include "physics/shapes/IndexRange.h"
#include "physics/shapes/MeshCollisionShape.h"

#include <vector>

class btConvexHullShape;

namespace vistrel::physics {

class ConvexHullCollisionShape : public CollisionShape {
public:
    explicit ConvexHullCollisionShape(std::weak_ptr<const IndexedMesh> mesh, std::vector<IndexRange> collectors = {},
                                      std::size_t indexCollector = MeshCollisionShape::ALL_COLLECTORS);
    ~ConvexHullCollisionShape() override;

    std::shared_ptr<btCollisionShape> getBulletShape(const glm::vec3& scale) override;
    std::shared_ptr<btConvexHullShape> getBulletShape();
    // The hull's collision margin around the mesh's points (Bullet's default until set); 0 makes
    // the hull's surface the mesh's own, for telling touching from intersecting.
    void setMargin(float margin);
    const glm::vec3& getScale() const noexcept { return m_firstScale; }

private:
    void createShape();

    glm::vec3 m_firstScale{0.0f};
    float m_margin = -1.0f; // below 0: Bullet's default
    std::weak_ptr<const IndexedMesh> m_mesh;
    std::vector<IndexRange> m_collectors;
    std::size_t m_indexCollector;
    std::shared_ptr<btConvexHullShape> m_hull;
};

} // namespace vistrel::physics
