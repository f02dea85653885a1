// The cube among the procedural shapes: six subdivided faces of its edge length, normals out.

#include "world/models/ModelLoaderProcedural.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace vistrel::renderer::world {
namespace {

TEST(ModelLoaderProcedural, CubeIsABoxOfSixSubdividedFaces)
{
    const ModelDataRaw cube = ModelLoaderProcedural::CreateCube(glm::vec3(1, 2, 3), 2.0f, 2);
    ASSERT_TRUE(cube.valid);
    EXPECT_EQ(cube.mesh.positions.size(), 54u) << "six faces of 3 x 3 vertices";
    EXPECT_EQ(cube.mesh.indices.size(), 144u);
    glm::vec3 low(1e9f), high(-1e9f);
    for (const glm::vec3& p : cube.mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    EXPECT_EQ(low, glm::vec3(1, 2, 3));
    EXPECT_EQ(high, glm::vec3(3, 4, 5));
    // Every normal points away from the centre.
    const glm::vec3 centre(2, 3, 4);
    for (size_t i = 0; i < cube.mesh.positions.size(); ++i) {
        EXPECT_GT(glm::dot(cube.mesh.normals[i], cube.mesh.positions[i] - centre), 0.0f) << "vertex " << i;
    }
}

} // namespace
} // namespace vistrel::renderer::world
