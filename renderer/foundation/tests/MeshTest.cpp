#include "foundation/math/Frustum.h"
#include "foundation/math/MathUtils.h"
#include "foundation/meshes/CylinderMesh.h"
#include "foundation/meshes/IcoSphere.h"
#include "foundation/meshes/IndexedMesh.h"
#include "foundation/meshes/IndicatorGeometry.h"
#include "foundation/meshes/SimpleMesh.h"
#include "foundation/meshes/Sphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/geometric.hpp>

namespace {

using namespace vistrel::renderer::rl::meshes;

// Every triangle of a convex shape around `inside` turns its front (counter-clockwise) outwards.
template <typename Index>
void expectOutwardTriangles(const std::vector<glm::vec3>& vertices, const std::vector<Index>& indices,
                            const glm::vec3& inside)
{
    ASSERT_EQ(indices.size() % 3, 0u);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        ASSERT_LT(indices[t], vertices.size());
        ASSERT_LT(indices[t + 1], vertices.size());
        ASSERT_LT(indices[t + 2], vertices.size());
        const glm::vec3 a = vertices[indices[t]];
        const glm::vec3 b = vertices[indices[t + 1]];
        const glm::vec3 c = vertices[indices[t + 2]];
        const glm::vec3 normal = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << t / 3;
    }
}

class IcoSphereLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(IcoSphereLevelTest, UnitVerticesSharedMidpointsAndOutwardFaces)
{
    IcoSphere sphere;
    sphere.initMesh(GetParam());
    const std::size_t faces = 20u << (2 * GetParam());
    EXPECT_EQ(sphere.getIndices().size(), faces * 3);
    // Euler: V = E - F + 2 with E = 3F / 2, so shared midpoints give exactly F / 2 + 2 vertices.
    EXPECT_EQ(sphere.getVertices().size(), faces / 2 + 2);
    for (const glm::vec3& v : sphere.getVertices()) {
        EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
    }
    expectOutwardTriangles(sphere.getVertices(), sphere.getIndices(), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Levels, IcoSphereLevelTest, ::testing::Values(0, 1, 3));

TEST(CylinderMeshTest, ClosedTruncatedConeAlongX)
{
    CylinderMesh cone;
    cone.initMesh(8, 2.0f, 0.5f, 3.0f);
    ASSERT_EQ(cone.getVertices().size(), 2u * 9u + 2u);
    EXPECT_NEAR(cone.getVertices()[0].x, 3.0f, 1e-6f);
    EXPECT_NEAR(glm::length(glm::vec2(cone.getVertices()[0].y, cone.getVertices()[0].z)), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec2(cone.getVertices()[9].y, cone.getVertices()[9].z)), 0.5f, 1e-5f);
    EXPECT_EQ(cone.getVertices()[18], glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(cone.getVertices()[19], glm::vec3(0.0f));
    expectOutwardTriangles(cone.getVertices(), cone.getIndices(), glm::vec3(1.5f, 0.0f, 0.0f));
}

TEST(SimpleMeshTest, SphereAndHemisphereFaceOutwards)
{
    SimpleMesh sphere;
    sphere.initializeSphereVertices(2.0f, 16);
    ASSERT_FALSE(sphere.getVertices().empty());
    EXPECT_EQ(sphere.getVertices().size() % 3, 0u);
    std::vector<std::uint32_t> sequential(sphere.getVertices().size());
    for (std::size_t i = 0; i < sequential.size(); ++i) {
        sequential[i] = static_cast<std::uint32_t>(i);
        EXPECT_NEAR(glm::length(sphere.getVertices()[i]), 2.0f, 1e-5f);
    }
    expectOutwardTriangles(sphere.getVertices(), sequential, glm::vec3(0.0f));

    SimpleMesh dome;
    dome.initializeHemisphereVertices(1.0f, 12);
    for (const glm::vec3& v : dome.getVertices()) {
        EXPECT_GE(v.y, -1e-6f);
    }
    sequential.resize(dome.getVertices().size());
    for (std::size_t i = 0; i < sequential.size(); ++i) {
        sequential[i] = static_cast<std::uint32_t>(i);
    }
    expectOutwardTriangles(dome.getVertices(), sequential, glm::vec3(0.0f, -0.1f, 0.0f));
}

TEST(MeshTest, QuadWithDefaultUvsAndClearKeepsCapacity)
{
    Mesh mesh;
    mesh.addQuadWithDefaultUVs(glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1, 1, 0), glm::vec3(0, 1, 0));
    ASSERT_EQ(mesh.getNumVertices(), 6u);
    EXPECT_EQ(mesh.getVertices()[1], glm::vec3(1, 1, 0));
    EXPECT_EQ(mesh.getUVs()[2], glm::vec2(0, 1));
    EXPECT_EQ(mesh.getUVs()[4], glm::vec2(1, 0));
    const std::size_t capacity = mesh.getVertices().capacity();
    mesh.clearData();
    EXPECT_EQ(mesh.getNumVertices(), 0u);
    EXPECT_EQ(mesh.getVertices().capacity(), capacity);
}

class IndexedMeshTest : public ::testing::Test {
protected:
    // A unit quad in the XY plane facing +Z, as two indexed triangles with UVs along x and y.
    static IndexedMesh quad()
    {
        IndexedMesh mesh;
        mesh.getVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh.getUVs() = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh.getIndices() = {0, 1, 2, 0, 2, 3};
        return mesh;
    }
};

TEST_F(IndexedMeshTest, PreparingBuildsNormalsTangentsAndBounds)
{
    IndexedMesh mesh = quad();
    ASSERT_TRUE(mesh.prepareForUsage());
    EXPECT_EQ(mesh.getAabb(), Aabb(glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 0.0f)));
    ASSERT_EQ(mesh.getNormals().size(), 4u);
    ASSERT_EQ(mesh.getTangents().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(glm::length(mesh.getNormals()[i].unpack() - glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(mesh.getTangents()[i].unpack() - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    }
    EXPECT_EQ(mesh.getNumPolygons(), 2u);
}

TEST_F(IndexedMeshTest, PreparingRefusesBrokenMeshes)
{
    IndexedMesh empty;
    EXPECT_FALSE(empty.prepareForUsage());

    IndexedMesh badIndex = quad();
    badIndex.getIndices().back() = 4;
    EXPECT_FALSE(badIndex.prepareForUsage());

    IndexedMesh nan = quad();
    nan.getVertices()[1].x = std::nanf("");
    EXPECT_FALSE(nan.prepareForUsage());

    // A plain triangle list gets its indices; missing UVs are filled in.
    IndexedMesh list;
    list.getVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(list.prepareForUsage());
    EXPECT_EQ(list.getIndices(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(list.getUVs().size(), 3u);
    EXPECT_NEAR(glm::dot(list.getTangents()[0].unpack(), list.getNormals()[0].unpack()), 0.0f, 1e-4f);
}

TEST_F(IndexedMeshTest, FromSimpleMeshMergesEqualVertices)
{
    SimpleMesh simple;
    simple.addQuadWithDefaultUVs(glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1, 1, 0), glm::vec3(0, 1, 0));
    const IndexedMesh mesh(simple);
    EXPECT_EQ(mesh.getNumVertices(), 4u);
    ASSERT_EQ(mesh.getNumIndices(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mesh.getVertices()[mesh.getIndices()[i]], simple.getVertices()[i]);
        EXPECT_EQ(mesh.getUVs()[mesh.getIndices()[i]], simple.getUVs()[i]);
    }
    EXPECT_EQ(mesh.getAabb(), Aabb(glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 0.0f)));
}

TEST_F(IndexedMeshTest, BacksideUvsAndCollisionShapeCache)
{
    IndexedMesh mesh = quad();
    EXPECT_FALSE(mesh.hasDifferentBacksideUvs());
    mesh.getBacksideUVs() = mesh.getUVs();
    EXPECT_FALSE(mesh.hasDifferentBacksideUvs());
    mesh.getBacksideUVs()[0] = glm::vec2(0.5f);
    EXPECT_TRUE(mesh.hasDifferentBacksideUvs());

    EXPECT_EQ(mesh.getCollisionShapeCache(), nullptr);
    auto shape = std::make_shared<int>(7);
    mesh.setCollisionShapeCache(shape);
    EXPECT_EQ(mesh.getCollisionShape<int>(), shape);
    const IndexedMesh copy(mesh);
    EXPECT_EQ(copy.getCollisionShape<int>(), shape);
    mesh.clearData();
    EXPECT_EQ(mesh.getCollisionShapeCache(), nullptr);
    EXPECT_FALSE(mesh.getAabb().isValid());

    auto owned = std::make_shared<IndexedMesh>(quad());
    EXPECT_EQ(owned->shared_from_this(), owned);
}

TEST(IndicatorGeometryTest, CollectsLinesAndTrianglesUntilCleared)
{
    IndicatorGeometry geometry;
    geometry.initialize();
    geometry.addAabb(Aabb(glm::vec3(0.0f), glm::vec3(1.0f)), Color::RED);
    EXPECT_EQ(geometry.getLineVertices().size(), 24u);
    geometry.addAabb(Aabb(), Color::RED);
    EXPECT_EQ(geometry.getLineVertices().size(), 24u);
    geometry.addSphere(glm::vec3(1.0f), Color::GREEN, 2.0f);
    EXPECT_EQ(geometry.getLineVertices().size(), 24u + 6u * IndicatorGeometry::SPHERE_SEGMENTS);
    for (std::size_t i = 24; i < geometry.getLineVertices().size(); ++i) {
        EXPECT_NEAR(glm::length(geometry.getLineVertices()[i].position - glm::vec3(1.0f)), 2.0f, 1e-5f);
    }
    Frustum frustum(ProjectionType::Perspective, util::math::PerspectiveProjection(1.0f, 1.0f, 1.0f, glm::vec2(1, 10)));
    geometry.addFrustum(&frustum, Color::WHITE, Color::BLUE);
    geometry.addFrustum(nullptr, Color::WHITE, Color::BLUE);
    geometry.addPolygon(glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), Color::YELLOW);
    EXPECT_EQ(geometry.getPolygonVertices().size(), 3u);
    geometry.clearBuffers();
    EXPECT_TRUE(geometry.isEmpty());
}

TEST(SphereTest, ContainsPointsUpToTheRadius)
{
    const Sphere sphere(glm::vec3(1.0f, 0.0f, 0.0f), 2.0f);
    EXPECT_TRUE(sphere.ContainsPoint(glm::vec3(3.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(sphere.ContainsPoint(glm::vec3(3.1f, 0.0f, 0.0f)));
}

} // namespace
