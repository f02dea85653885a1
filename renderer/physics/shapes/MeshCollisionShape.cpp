#include "physics/shapes/MeshCollisionShape.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace vistrel::physics {

namespace {

// A Bullet shape over the mesh's arrays handed out with the mesh itself: whoever holds the shape
// (a body in the world, a query under way) keeps the arrays it reads, though the mesh's owner
// may let the mesh go meanwhile (a switch that removes a model while the worker still steps or
// answers a query queued before the body's removal).
template <typename Shape>
std::shared_ptr<Shape> holdingMesh(std::shared_ptr<Shape> shape, std::shared_ptr<const IndexedMesh> mesh)
{
    struct Held {
        std::shared_ptr<Shape> shape;
        std::shared_ptr<const IndexedMesh> mesh;
    };
    auto held = std::make_shared<Held>(Held{std::move(shape), std::move(mesh)});
    return std::shared_ptr<Shape>(held, held->shape.get());
}

} // namespace

MeshCollisionShape::MeshCollisionShape(std::weak_ptr<const IndexedMesh> mesh, std::vector<IndexRange> collectors,
                                       std::size_t indexCollector)
    : m_mesh(std::move(mesh))
    , m_collectors(std::move(collectors))
    , m_indexCollector(indexCollector)
{
}

MeshCollisionShape::~MeshCollisionShape() = default;

bool MeshCollisionShape::canQuantize() const
{
    const std::shared_ptr<const IndexedMesh> mesh = m_mesh.lock();
    const std::size_t collectors = m_collectors.empty() ? 1 : m_collectors.size();
    return collectors <= 1023 && mesh && mesh->getIndices().size() < 6291456u;
}

void MeshCollisionShape::createShape()
{
    const std::shared_ptr<const IndexedMesh> mesh = m_mesh.lock();
    if (!mesh || m_bvhShape) {
        return;
    }
    const std::vector<IndexRange> ranges = IndexRange::Select(m_collectors, m_indexCollector, mesh->getNumIndices());
    if (ranges.empty()) {
        return;
    }
    auto meshInterface = std::make_shared<btTriangleIndexVertexArray>();
    const std::uint32_t indexCount = mesh->getNumIndices();
    for (const IndexRange& range : ranges) {
        // A range beyond the index list would let Bullet read past it.
        if (range.firstIndex > indexCount || range.indexCount > indexCount - range.firstIndex) {
            continue;
        }
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(range.indexCount / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->getIndices().data() + range.firstIndex);
        part.m_triangleIndexStride = 12;
        part.m_indexType = PHY_INTEGER;
        part.m_numVertices = static_cast<int>(mesh->getNumVertices());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->getVertices().data());
        part.m_vertexStride = 12;
        part.m_vertexType = PHY_FLOAT;
        meshInterface->addIndexedMesh(part, PHY_INTEGER);
    }
    if (meshInterface->getNumSubParts() == 0) {
        return;
    }
    m_meshInterface = meshInterface;
    // The tree keeps its mesh interface alive: bodies may hold the tree longer than this shape.
    m_bvhShape =
        std::shared_ptr<btBvhTriangleMeshShape>(new btBvhTriangleMeshShape(meshInterface.get(), canQuantize(), true),
                                                [meshInterface](btBvhTriangleMeshShape* shape) { delete shape; });
}

std::shared_ptr<btBvhTriangleMeshShape> MeshCollisionShape::getBulletShape()
{
    createShape();
    // A tree whose mesh is gone points at freed arrays.
    std::shared_ptr<const IndexedMesh> mesh = m_mesh.lock();
    if (!m_bvhShape || !mesh) {
        return {};
    }
    return holdingMesh(m_bvhShape, std::move(mesh));
}

std::shared_ptr<btCollisionShape> MeshCollisionShape::getBulletShape(const glm::vec3& scale)
{
    createShape();
    std::shared_ptr<const IndexedMesh> mesh = m_mesh.lock();
    if (!m_bvhShape || !mesh) {
        return {};
    }
    if (m_firstScale == glm::vec3(0.0f)) {
        m_firstScale = scale;
        m_bvhShape->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
        return holdingMesh<btCollisionShape>(m_bvhShape, std::move(mesh));
    }
    const glm::vec3 d = glm::abs(scale - m_firstScale);
    if (d.x < 0.001f && d.y < 0.001f && d.z < 0.001f) {
        return holdingMesh<btCollisionShape>(m_bvhShape, std::move(mesh));
    }
    const glm::vec3 relative = scale / m_firstScale;
    // The scaled view keeps the shared tree alive for as long as it exists.
    auto tree = m_bvhShape;
    auto* scaled = new btScaledBvhTriangleMeshShape(tree.get(), btVector3(relative.x, relative.y, relative.z));
    return holdingMesh(std::shared_ptr<btCollisionShape>(scaled, [tree](btCollisionShape* shape) { delete shape; }),
                       std::move(mesh));
}

} // namespace vistrel::physics
