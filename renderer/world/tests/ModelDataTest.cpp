/*
 * Exercises model data on small hand-made quad models: how index collectors are grouped, merged
 * and dropped, which collision group and collision shape a model yields, and how raw meshes are
 * joined. Many tests build their model with quads() or placedQuads(), change one property and read
 * the result back through the model's getters. The shape tests depend on call order, because the
 * model caches its shapes and its physics type, and an earlier request changes what a later one
 * finds.
 */
#include "WorldFixture.h"

#include "world/models/ConnectivityInformation.h"
#include "world/models/ModelData.h"
#include "world/models/ModelDataRaw.h"
#include "world/models/ModelEntity.h"

#include "physics/shapes/BoxCollisionShape.h"
#include "physics/shapes/MeshCollisionShape.h"
#include "physics/shapes/SphereCollisionShape.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace vistrel::renderer::world {
namespace {

using testing::api;

// A model of unit quads along x (two triangles each); quad q spans x = q to q + 1 plus `gap`
// times q, and collector q draws it with material `materials[q]`.
std::shared_ptr<ModelData> quads(const std::vector<std::uint32_t>& materials, float gap = 0.0f)
{
    auto model = std::make_shared<ModelData>(api(1));
    auto& positions = model->getVertices();
    auto& indices = model->getIndices();
    for (std::size_t q = 0; q < materials.size(); ++q) {
        const float x = float(q) * (1.0f + gap);
        // Taken before the insert below, so it names this quad's first vertex: quad 1 gets base 4
        // and the indices 4, 5, 6, 4, 6, 7. Neighbouring quads share positions but no vertex
        // indices, so contact between them cannot be read from the indices.
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        // Six indices per quad make the ranges adjoin without overlap, for instance 12 to 17 for
        // quad 2. The default id at the end leaves the back side without a material, which the
        // setMaterial test relies on.
        rl::IndexCollector collector(static_cast<std::uint32_t>(q * 6), 6, api(materials[q]), EntityId());
        collector.bounds = Aabb(glm::vec3(x, 0, 0), glm::vec3(x + 1, 1, 0));
        model->getIndexCollectors().push_back(collector);
    }
    model->setPhysProxyType(PhysProxyType::Triangles);
    model->updateBounds();
    return model;
}

// The quads sit edge to edge, so position alone would link all four; the material is what
// separates the last one. Connection carries over within a group and also holds for a collector
// with itself, even where it is alone in its material. A model id that was never calculated yields
// an empty list and no error.
TEST(ConnectivityInformation, TouchingCollectorsOfEqualMaterialsFormOneGroup)
{
    const auto model = quads({7, 7, 7, 8});
    ConnectivityInformation connectivity;
    connectivity.calculateConnectivity(model);
    EXPECT_TRUE(connectivity.areIndexCollectorsConnected(api(1), 0, 1));
    EXPECT_TRUE(connectivity.areIndexCollectorsConnected(api(1), 0, 2)) << "joined through the middle one";
    EXPECT_FALSE(connectivity.areIndexCollectorsConnected(api(1), 2, 3)) << "another material";
    EXPECT_TRUE(connectivity.areIndexCollectorsConnected(api(1), 3, 3));
    EXPECT_TRUE(connectivity.getConnectedFaces(api(2), 0).empty());
}

TEST(ConnectivityInformation, ModelsWithoutSharedMaterialsOrExtentGetNoEntries)
{
    ConnectivityInformation connectivity;
    // Three materials used once each leave no pair of collectors that could join.
    connectivity.calculateConnectivity(quads({1, 2, 3}));
    EXPECT_TRUE(connectivity.getConnectedFaces(api(1), 0).empty());
    auto point = std::make_shared<ModelData>(api(1));
    // The three vertices coincide at (2, 2, 2), so the model's box has size zero on every axis.
    // Both collectors use material 5, which rules out the material as the reason for the empty
    // result.
    point->getVertices().assign(3, glm::vec3(2.0f));
    point->getIndices() = {0, 1, 2, 0, 1, 2};
    point->getIndexCollectors() = {rl::IndexCollector(0, 3, api(5), EntityId()),
                                   rl::IndexCollector(3, 3, api(5), EntityId())};
    point->setPhysProxyType(PhysProxyType::Triangles);
    point->updateBounds();
    connectivity.calculateConnectivity(point);
    EXPECT_TRUE(connectivity.getConnectedFaces(api(1), 0).empty())
        << "a model without extent is skipped, not divided by zero";
}

// The triangle starts come from the collector's range alone, as the model here has no vertices or
// indices. Stepping by 3 from 12 while below 12 + 7 = 19 gives 12, 15 and 18; the start at 18 is
// listed although just one index of that triangle is in range. A collector number past the list
// gives an empty result.
TEST(ConnectivityInformation, FloodFillListsEveryStartedTriangle)
{
    auto model = std::make_shared<ModelData>(api(1));
    model->getIndexCollectors() = {rl::IndexCollector(12, 7, api(1), EntityId())};
    ConnectivityInformation connectivity;
    EXPECT_EQ(connectivity.getFloodFillFaces(model, 0), (std::vector<std::size_t>{12, 15, 18}));
    EXPECT_TRUE(connectivity.getFloodFillFaces(model, 1).empty());
}

// Merging tolerates a small gap between the boxes of collectors with the same material: 0.2 is
// still joined, 0.3 is not. Joined ranges add up, here 6 + 6 = 12 indices.
TEST(ModelData, MergingJoinsNearCollectorsOfEqualMaterials)
{
    ConnectivityInformation connectivity;
    auto close = quads({7, 7}, 0.2f);
    close->mergeIndexCollectors(connectivity);
    ASSERT_EQ(close->getIndexCollectors().size(), 1u);
    EXPECT_EQ(close->getIndexCollectors()[0].indexCount, 12u);
    auto apart = quads({7, 7}, 0.3f);
    apart->mergeIndexCollectors(connectivity);
    EXPECT_EQ(apart->getIndexCollectors().size(), 2u);
    auto bridged = quads({7, 7, 7}, 0.3f);
    // Replaces just the box; the vertices stay at x = 2.6 to 3.6. The new box from 0.5 to 2.5
    // overlaps both quad 0 (0 to 1) and quad 1 (1.3 to 2.3), which are too far apart to join
    // directly. As the bridge comes last in the list, merging must still unite collectors it has
    // already found to be apart.
    bridged->getIndexCollectors()[2].bounds = Aabb(glm::vec3(0.5f, 0, 0), glm::vec3(2.5f, 1, 0));
    bridged->mergeIndexCollectors(connectivity);
    EXPECT_EQ(bridged->getIndexCollectors().size(), 1u) << "a third collector bridges the gap";
}

TEST(ModelData, SetMaterialNamesTheFrontMaterialOfOneCollector)
{
    auto model = quads({7, 8});
    model->setMaterial(1, api(9));
    // With two collectors, number 2 is one past the end. The call is expected to return without
    // throwing and to leave both materials alone.
    model->setMaterial(2, api(10));
    EXPECT_EQ(model->getIndexCollectors()[0].front.materialId, api(7));
    EXPECT_EQ(model->getIndexCollectors()[1].front.materialId, api(9));
    EXPECT_EQ(model->getIndexCollectors()[1].back.materialId, EntityId()) << "the back stays";
}

// A unit quad whose texture coordinates span half a unit each way (a UV area of 1/4): its world
// area per UV unit is 4 times the quad's scaled area; the back-side coordinates, where present,
// give the back's.
TEST(ModelData, WorldSpaceAreaPerUvFollowsTheScaleAndEachSidesCoordinates)
{
    struct Case {
        const char* name;
        glm::vec3 scale;
        bool backsideUvs;
        float front;
        float back;
    };
    // The expected value is the scaled quad area divided by the UV area. Stretching x by 3 gives 3
    // / 0.25 = 12, while a scale of 5 along z does not change the area of a quad in the xy plane.
    // In the last case the quad covers 2 x 2 = 4, so the front gets 4 / 0.25 = 16 and the back,
    // whose coordinates span a full unit, 4 / 1 = 4.
    const Case cases[] = {
        {"unscaled", glm::vec3(1.0f), false, 4.0f, 4.0f},
        {"stretched along x", glm::vec3(3.0f, 1.0f, 1.0f), false, 12.0f, 12.0f},
        {"scaled along the normal", glm::vec3(1.0f, 1.0f, 5.0f), false, 4.0f, 4.0f},
        {"own back coordinates", glm::vec3(2.0f), true, 16.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = quads({7});
        model->getUVs() = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
        // Without a list of its own the back is measured with the front's coordinates, which is
        // why the other cases expect equal numbers.
        if (c.backsideUvs) {
            model->getBacksideUVs() = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        }
        model->updateWorldSpaceAreaPerUv(c.scale);
        EXPECT_FLOAT_EQ(model->getIndexCollectors()[0].maxWorldSpaceAreaPerUvFront, c.front);
        EXPECT_FLOAT_EQ(model->getIndexCollectors()[0].maxWorldSpaceAreaPerUvBack, c.back);
    }
}

// Two indices cannot form a triangle, so merging removes the collector. The index list is not
// compacted along with it, so a dropped range does not shift the offsets of others.
TEST(ModelData, RunsOfTwoIndicesAreDroppedButKeepTheirIndices)
{
    auto model = std::make_shared<ModelData>(api(1));
    model->getVertices().assign(3, glm::vec3(0.0f));
    model->getIndices() = {0, 1};
    model->getIndexCollectors() = {rl::IndexCollector(0, 2, api(1), EntityId())};
    ConnectivityInformation connectivity;
    model->mergeIndexCollectors(connectivity);
    EXPECT_TRUE(model->getIndexCollectors().empty());
    EXPECT_EQ(model->getIndices().size(), 2u);
}

TEST(ModelData, CollisionGroupsFollowTheUsageType)
{
    auto model = quads({7});
    model->setModelUsageType(22);
    EXPECT_EQ(model->getCollisionGroupForModel(), 0u);
    model->setModelUsageType(31);
    EXPECT_EQ(model->getCollisionGroupForModel(), 2u);
    model->setModelUsageType(5);
    // The front stays emissive for the rest of the test, so the 0 expected for type 99 also shows
    // that the draw type makes no difference there.
    model->getIndexCollectors()[0].front.drawType = rhi::DrawType::EMISSIVE_DRAW;
    EXPECT_EQ(model->getCollisionGroupForModel(), 32u);
    model->setModelUsageType(99);
    EXPECT_EQ(model->getCollisionGroupForModel(), 0u) << "an unknown usage type behaves like 22";
    // Usage type 99 is still set, so the change from 0 to 128 comes from the vegetation colours
    // and parameters. There is one colour for each of the quad's four vertices.
    model->getVegetationColors().assign(4, glm::u16vec4(1));
    model->setVegetationParameters({0.5f, 1, 1, 0});
    EXPECT_EQ(model->getCollisionGroupForModel(), 128u);
}

TEST(ModelData, UnplacedModelsAreSimplifiedToABox)
{
    auto model = quads({7});
    model->setPhysProxyType(PhysProxyType::Triangles);
    model->simplifyPhysProxyType();
    EXPECT_EQ(model->getPhysProxyType(), PhysProxyType::Box) << "every scale is 0 without instances";
}

// The stamp passed in is compared with the stored one: 5 against 5 keeps the cache, 6 against 5
// drops it and resets the stamp to 0. The cache pointer is null throughout, so the stamp is what
// shows the outcome.
TEST(ModelData, BlasCacheIsKeptUntilAnOlderStamp)
{
    ModelData model(api(1));
    model.setBLASCache(nullptr, 5);
    model.checkAndClearBLASCache(5);
    EXPECT_EQ(model.getBLASCacheStamp(), 5u);
    model.checkAndClearBLASCache(6);
    EXPECT_EQ(model.getBLASCacheStamp(), 0u);
}

// Joining uses two different offsets. Vertex indices move by the 4 vertices already there, so 0,
// 1, 2 become 4, 5, 6, while a group's firstIndex moves by the 6 indices already there. The
// unequal counts make a mix-up of the two visible.
TEST(ModelDataRaw, AddingShiftsIndicesAndGroups)
{
    ModelDataRaw first;
    first.mesh.positions.assign(4, glm::vec3(0.0f));
    first.mesh.indices.assign(6, 0);
    ModelDataRaw second;
    second.mesh.positions.assign(3, glm::vec3(1.0f));
    second.mesh.indices = {0, 1, 2};
    second.mesh.materialIndexGroups = {MaterialIndexGroup{0, 3, false, "m", {0, 2}}};
    first.add(second);
    EXPECT_EQ(first.mesh.positions.size(), 7u);
    EXPECT_EQ(std::vector<std::uint32_t>(first.mesh.indices.end() - 3, first.mesh.indices.end()),
              (std::vector<std::uint32_t>{4, 5, 6}));
    ASSERT_EQ(first.mesh.materialIndexGroups.size(), 1u);
    EXPECT_EQ(first.mesh.materialIndexGroups[0].firstIndex, 6u);
    const ModelDataRaw defaults;
    EXPECT_EQ(defaults.proxyType, 1);
    EXPECT_EQ(defaults.usageType, 21u);
}

// ---- Collision shapes ------------------------------------------------------------------------

// Two quads of 2 x 2 units, glass and wall, shown by one instance at scale 1 (too large to be
// simplified to a box).
struct PlacedModel {
    std::shared_ptr<ModelData> model;
    // Held here so that a test can hand the same pointer to removeModelEntityUsage().
    std::shared_ptr<ModelEntity> instance;
};

PlacedModel placedQuads(PhysProxyType proxy)
{
    PlacedModel placed;
    placed.model = quads({7, 8});
    for (glm::vec3& position : placed.model->getVertices()) {
        position *= 2.0f;
    }
    // Sets the glass apart from the wall, so that the two collectors differ in draw type as well
    // as in material. The test on per-collector shapes expects such a model to be split.
    placed.model->getIndexCollectors()[0].front.drawType = rhi::DrawType::TRANSPARENT_DRAW;
    placed.model->setPhysProxyType(proxy);
    // quads() computed the bounds for unit quads. After the positions are doubled they have to be
    // computed again, before the instance and the shapes come into play.
    placed.model->updateBounds();
    placed.instance = std::make_shared<ModelEntity>(api(1, 1));
    placed.model->addModelEntityUsage(placed.instance);
    return placed;
}

// One row of the table below. The expected shape has to be one of the words the test derives from
// the shape's class.
struct ShapeCase {
    const char* name;
    PhysProxyType proxy;
    const char* shape;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModelShapeByProxy : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ModelShapeByProxy, IsBuiltOnceFromTheProxyType)
{
    const ShapeCase& c = GetParam();
    PlacedModel placed = placedQuads(c.proxy);
    const auto shape = placed.model->getCollisionShapeForModel();
    // The null check comes first because a null pointer fails every cast below and would end up as
    // "other".
    const std::string kind = !shape                                                            ? "none"
                             : std::dynamic_pointer_cast<physics::BoxCollisionShape>(shape)    ? "box"
                             : std::dynamic_pointer_cast<physics::SphereCollisionShape>(shape) ? "sphere"
                             : std::dynamic_pointer_cast<physics::MeshCollisionShape>(shape)   ? "mesh"
                                                                                               : "other";
    EXPECT_EQ(kind, c.shape);
    EXPECT_EQ(placed.model->getCollisionShapeForModel(), shape) << "cached";
    // Physics type 1 marks one shape for the whole model, 0 a model that has none.
    EXPECT_EQ(placed.model->getPhysicsType(), shape ? 1 : 0);
}

// These names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Proxies, ModelShapeByProxy,
                         ::testing::Values(ShapeCase{"None", PhysProxyType::None, "none"},
                                           ShapeCase{"Box", PhysProxyType::Box, "box"},
                                           ShapeCase{"Sphere", PhysProxyType::Sphere, "sphere"},
                                           ShapeCase{"Triangles", PhysProxyType::Triangles, "mesh"},
                                           ShapeCase{"ProxyMesh", PhysProxyType::ProxyMesh, "mesh"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModelCollisionShapes, PerCollectorShapesGiveWayToOneModelShapeAndGoWithTheLastInstance)
{
    PlacedModel placed = placedQuads(PhysProxyType::Triangles);
    ASSERT_TRUE(placed.model->shouldPhysicsBeSplitBasedOnIndexCollectors());
    // Asking for collector 0 builds the shapes of both collectors at once, hence the size of 2.
    // Physics type 2 stands for shapes per collector, and a number past the collectors throws
    // instead of returning null.
    const auto first = placed.model->getCollisionShapeForIndexCollector(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(placed.model->getCollisionShapes().size(), 2u);
    EXPECT_EQ(placed.model->getPhysicsType(), 2);
    EXPECT_THROW(placed.model->getCollisionShapeForIndexCollector(2), std::out_of_range);

    // The request for the whole model finds entry 0 present, keeps it and drops the rest. It does
    // not set the physics type to 1, as it does on a model without shapes: 2 is still read further
    // down.
    EXPECT_EQ(placed.model->getCollisionShapeForModel(), first) << "entry 0 is reused";
    EXPECT_EQ(placed.model->getCollisionShapes().size(), 1u);

    placed.model->removeModelEntityUsage(placed.instance);
    EXPECT_TRUE(placed.model->getCollisionShapes().empty());
    EXPECT_EQ(placed.model->getPhysicsType(), 2) << "the physics type stays";
    // Clearing explicitly goes further than losing the last instance: both leave the list empty,
    // but this call also resets the physics type.
    placed.model->clearCollisionShapes();
    EXPECT_EQ(placed.model->getPhysicsType(), 0);
}

TEST(ModelCollisionShapes, AMeshShapeNeedsAModelOwnedByASharedPointer)
{
    // A model on the stack has no owning shared pointer, so obtaining one from within it throws
    // std::bad_weak_ptr. Code that asks for mesh shapes has to create its model with
    // std::make_shared or hand it to a shared pointer first.
    ModelData model(api(1));
    model.getVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    model.getIndices() = {0, 1, 2};
    model.getIndexCollectors().emplace_back(0, 3, api(2), api(2));
    model.setPhysProxyType(PhysProxyType::Triangles);
    EXPECT_THROW(model.getCollisionShapeForIndexCollector(0), std::bad_weak_ptr);
}

TEST(ModelEntity, WithoutModelItHasNoBoxAndNoPhysics)
{
    ModelEntity entity(api(1, 1));
    EXPECT_FALSE(entity.getBoundingBox().isValid());
    EXPECT_EQ(entity.getPhysicsType(), 0);
    entity.setMeshletCount(3);
    // Meshlet 5 lies past the 3 set above; its count reads as 0, with no error.
    EXPECT_EQ(entity.getMeshletHitCount(5), 0u);
    auto billboard = quads({7});
    billboard->setBillboardTypeFlags(BillboardTypeFlagBits::Billboard);
    entity.setModelData(billboard);
    // The entity has not been placed, so its box equals the model's billboard box directly. The
    // plain model box is not what a billboard reports.
    EXPECT_EQ(entity.getBoundingBox().getAabb(), billboard->getAabb().getBillboardBoundingBox());
}

} // namespace
} // namespace vistrel::renderer::world
