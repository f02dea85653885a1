// The projected surface areas of meshlets: shapes of known area inside a model whose box is 2 wide
// (a pixel of the measuring grid then covers 4 / 1024^2), the faces hidden behind others counted
// once, faces seen edge-on and the centres on a shared edge counted as a rasterizer counts them,
// meshlets measured once, models without an instance left for later without taking another
// model's results.

#include "rl/gi/ProjectedSurfaceAreaEstimator.h"

#include "FrameTestSupport.h"

#include "rl/bvh/BvhMeshlet.h"

#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gi {
namespace projectedsurfaceareatest {

using Triangle = std::array<glm::vec3, 3>;

// The instances the models were given (each model and its instance hold each other).
std::vector<std::shared_ptr<world::ModelEntity>> placedEntities;

// Two triangles of the square of edge 1 around (1, 1, z), facing z.
std::vector<Triangle> squareAt(float z)
{
    const glm::vec3 a(0.5f, 0.5f, z), b(1.5f, 0.5f, z), c(1.5f, 1.5f, z), d(0.5f, 1.5f, z);
    return {{a, b, c}, {a, c, d}};
}

// The twelve triangles of the unit cube around (1, 1, 1).
std::vector<Triangle> cube()
{
    std::vector<Triangle> faces;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {0.5f, 1.5f}) {
            for (const Triangle& t : squareAt(side)) {
                Triangle turned;
                for (size_t k = 0; k < 3; ++k) {
                    glm::vec3 p = t[k];
                    // Rotate the coordinates so that the square faces `axis`.
                    turned[k] = axis == 2 ? p : axis == 0 ? glm::vec3(p.z, p.x, p.y) : glm::vec3(p.y, p.z, p.x);
                }
                faces.push_back(turned);
            }
        }
    }
    return faces;
}

// The twelve triangles of the cube (0, 0, 0) .. (2, 2, 2): the whole box of the test's models.
std::vector<Triangle> boxCube()
{
    std::vector<Triangle> faces = cube();
    for (Triangle& t : faces) {
        for (glm::vec3& p : t) {
            p = (p - glm::vec3(1.0f)) * 2.0f + glm::vec3(1.0f);
        }
    }
    return faces;
}

std::shared_ptr<bvh::BvhMeshlet> meshletOf(const std::vector<Triangle>& faces)
{
    auto meshlet = std::make_shared<bvh::BvhMeshlet>();
    for (const Triangle& t : faces) {
        for (const glm::vec3& p : t) {
            meshlet->indices.push_back(uint32_t(meshlet->vertices.size()));
            bvh::Vertex v;
            v.position = p;
            meshlet->vertices.push_back(v);
        }
    }
    return meshlet;
}

// A model with the box (0, 0, 0) .. (2, 2, 2), one index group and the given meshlets; placed
// once unless `placed` is false.
std::shared_ptr<world::ModelData> modelOf(uint32_t shortId, const std::vector<std::vector<Triangle>>& meshlets,
                                          bool placed = true)
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, shortId, 0));
    model->getVertices() = {glm::vec3(0.0f), glm::vec3(2.0f)};
    model->updateBounds();
    model->getIndexCollectors().emplace_back();
    world::ModelData::MeshletList list;
    for (const std::vector<Triangle>& faces : meshlets) {
        list.push_back(meshletOf(faces));
    }
    model->setMeshlets(std::move(list));
    if (placed) {
        auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, shortId, 1));
        entity->setModelData(model);
        entity->setModelEntityIndex(1);
        model->addModelEntityUsage(entity);
        // The entity holds its model, and the model its entity: the test breaks the cycle.
        placedEntities.push_back(entity);
    }
    return model;
}

class ProjectedSurfaceAreaTest : public rl::testing::FrameTest {
protected:
    void TearDown() override
    {
        for (const auto& entity : placedEntities) {
            if (entity->getModelData()) {
                entity->getModelData()->removeModelEntityUsage(entity);
            }
        }
        placedEntities.clear();
        estimator.reset();
        FrameTest::TearDown();
    }
    void measure(ProjectedSurfaceAreaEstimator::Models& models)
    {
        if (!estimator) {
            estimator = std::make_unique<ProjectedSurfaceAreaEstimator>(m_allocator);
        }
        estimator->updateModelSurfaceAreas(executor(), models, nullptr);
        finishGpuWork();
    }
    static float area(const std::shared_ptr<world::ModelData>& model, size_t j)
    {
        return model->getMeshlets().at(j)->projectedArea;
    }

    std::unique_ptr<ProjectedSurfaceAreaEstimator> estimator;
};

TEST_F(ProjectedSurfaceAreaTest, ShapesOfKnownAreaMeasureTheirAreaSeenAlongTheThreeAxes)
{
    ASSERT_FLOAT_EQ(ProjectedSurfaceAreaEstimator::PixelArea(2.0f), 4.0f / (1024.0f * 1024.0f));
    ASSERT_FLOAT_EQ(262144.0f * ProjectedSurfaceAreaEstimator::PixelArea(2.0f), 1.0f);

    struct Case {
        const char* shape;
        std::vector<Triangle> faces;
        float area;
    };
    std::vector<Triangle> stacked = squareAt(0.75f);
    for (const Triangle& t : squareAt(1.25f)) {
        stacked.push_back(t);
    }
    // A square tilted by 45 degrees about x: seen along y and along z, each 1 x sqrt(1/2).
    const float r = 0.5f * std::sqrt(0.5f);
    const glm::vec3 a(0.5f, 1.0f - r, 1.0f - r), b(1.5f, 1.0f - r, 1.0f - r), c(1.5f, 1.0f + r, 1.0f + r),
        d(0.5f, 1.0f + r, 1.0f + r);
    // A square of edge 0.5 in a corner of the box, on its edge: each view looks only at the pixels
    // around the meshlet, which must hold all of it.
    const glm::vec3 e(0.0f, 1.5f, 0.25f), f(0.5f, 1.5f, 0.25f), g(0.5f, 2.0f, 0.25f), h(0.0f, 2.0f, 0.25f);
    const std::vector<Case> cases{
        {"a unit square: only the view along z sees it", squareAt(1.0f), 1.0f},
        {"a square in a corner of the box", {{e, f, g}, {e, g, h}}, 0.25f},
        {"two unit squares one behind the other: the hidden one adds nothing", stacked, 1.0f},
        {"a unit cube: its far faces are hidden in all three views", cube(), 3.0f},
        {"a tilted unit square", {{a, b, c}, {a, c, d}}, 2.0f * std::sqrt(0.5f)},
        {"a cube filling the box: its faces on the box's planes (the near and far planes) count", boxCube(), 12.0f},
        {"no faces", {}, 0.0f},
    };
    std::vector<std::vector<Triangle>> meshlets;
    for (const Case& c : cases) {
        meshlets.push_back(c.faces);
    }
    ProjectedSurfaceAreaEstimator::Models models{modelOf(1, meshlets)};
    measure(models);
    for (size_t j = 0; j < cases.size(); ++j) {
        // A pixel row along a slanted edge is the most the raster may differ by.
        EXPECT_NEAR(area(models[0], j), cases[j].area, 0.01f) << cases[j].shape;
    }
    EXPECT_FLOAT_EQ(area(models[0], 0), 1.0f) << "edges on pixel boundaries: exactly 512 x 512 pixels";
    EXPECT_TRUE(log.contains("Updated 7 meshlet surface areas."));
    EXPECT_EQ(validationErrors(), "");
}

TEST(ProjectedSurfaceAreaPixels, CentresOnEdgesCountOnceAndFacesSeenEdgeOnNone)
{
    // Along z on a grid of 2 x 2 units: a pixel is 1/512 unit, pixel centres at (k + 0.5) / 512.
    const glm::mat4 view = ProjectedSurfaceAreaEstimator::ViewProjection(2, glm::vec3(1.0f), 2.0f);
    const float centre = (100.5f / 1024.0f) * 2.0f;
    const float next = (101.5f / 1024.0f) * 2.0f;
    const glm::vec3 a(centre, 0.25f, 1.0f), b(next, 0.25f, 1.0f), c(next, 0.75f, 1.0f), d(centre, 0.75f, 1.0f);
    const struct {
        const char* name;
        std::vector<Triangle> faces;
        uint32_t pixels;
    } cases[] = {
        // One pixel wide between two columns of centres, a column on each edge: the left edge's.
        {"a strip between two columns of centres", {{a, b, c}, {a, c, d}}, 256},
        {"the same strip wound the other way", {{a, c, b}, {a, d, c}}, 256},
        {"a face along the view",
         {{glm::vec3(0.5f, 0.5f, 0.5f), glm::vec3(0.5f, 1.5f, 0.5f), glm::vec3(0.5f, 1.5f, 1.5f)}},
         0},
        {"a face of no area", {{a, a, c}}, 0},
    };
    std::vector<glm::vec2> pixels;
    std::vector<uint8_t> covered;
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectedSurfaceAreaEstimator::CoveredPixels(*meshletOf(c.faces), view, pixels, covered), c.pixels)
            << c.name;
    }
    // Indices past the vertices are passed over.
    const std::shared_ptr<bvh::BvhMeshlet> broken = meshletOf({{a, b, c}});
    broken->indices.back() = 7;
    EXPECT_EQ(ProjectedSurfaceAreaEstimator::CoveredPixels(*broken, view, pixels, covered), 0u);
}

TEST_F(ProjectedSurfaceAreaTest, MeshletsAreMeasuredOnceAndModelsWithoutInstancesWaitWithoutTakingSlots)
{
    // A placed model, a null one, one without an instance, then a placed one again: the last
    // model's meshlets read their own results, not those of the unplaced model before them.
    const auto first = modelOf(1, {squareAt(1.0f)});
    const auto unplaced = modelOf(2, {cube(), cube()}, false);
    const auto last = modelOf(3, {cube(), squareAt(1.0f)});
    ProjectedSurfaceAreaEstimator::Models models{first, nullptr, unplaced, last};
    measure(models);
    EXPECT_FLOAT_EQ(area(first, 0), 1.0f);
    EXPECT_EQ(area(unplaced, 0), -1.0f);
    EXPECT_EQ(area(unplaced, 1), -1.0f);
    EXPECT_NEAR(area(last, 0), 3.0f, 0.01f);
    EXPECT_FLOAT_EQ(area(last, 1), 1.0f);
    EXPECT_TRUE(log.contains("Updated 3 meshlet surface areas."));

    // Measured meshlets keep their areas (even one set by hand); nothing is drawn again.
    last->getMeshlets()[1]->projectedArea = 7.0f;
    log.clear();
    measure(models);
    EXPECT_TRUE(log.contains("Updated 0 meshlet surface areas."));
    EXPECT_EQ(area(last, 1), 7.0f);
    EXPECT_EQ(area(unplaced, 0), -1.0f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ProjectedSurfaceAreaTest, NothingToMeasureAllocatesNothingAndLogsNothing)
{
    ProjectedSurfaceAreaEstimator::Models none;
    ProjectedSurfaceAreaEstimator::Models nulls{nullptr};
    ProjectedSurfaceAreaEstimator::Models withoutMeshlets{modelOf(1, {})};
    for (ProjectedSurfaceAreaEstimator::Models* models : {&none, &nulls, &withoutMeshlets}) {
        ProjectedSurfaceAreaEstimator probe(m_allocator);
        EXPECT_FALSE(probe.initBuffers(*models));
        measure(*models);
    }
    EXPECT_FALSE(log.contains("meshlet surface areas."));
}

} // namespace projectedsurfaceareatest
} // namespace vistrel::renderer::rl::gi
