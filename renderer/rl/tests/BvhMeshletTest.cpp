// Meshlets, their builder, their placements and ids.
#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/bvh/MeshletId.h"

#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

namespace vistrel::renderer::rl::bvh::meshlet_test {

// Builds small meshlets by hand and checks what the builder, the placed instances and the text and
// hash forms of the ids make of them. The builder cases share one path: findVertexOrAdd gives out
// vertex indices, addFace joins three of them under a material, and
// normalizeNormalsAndOrderIndicesAndReturnMeshlet hands over the finished meshlet, which a
// BvhMeshletInstance can place in the world. Vertices have to be added before a face names them,
// since an unknown index throws.
MaterialIdIndex material(std::uint32_t shortId, std::int32_t slot = 0)
{
    MaterialIdIndex m;
    m.materialId = world::EntityId(world::EntityIDType::Api, shortId, 0);
    m.materialSlot = slot;
    return m;
}

TEST(BvhMeshletVertex, MergesOnlyEqualHashesWhoseNormalsAgree)
{
    struct Case {
        glm::vec3 first;
        glm::vec3 second;
        bool merged;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 1}, true},
        // The dot product 0.436 passes the normal test, but the half-precision hashes differ.
        {{0, 0, 1}, {0, 0.9f, 0.436f}, false},
        {{0, 0, 1}, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case makes the vertex count 1 after a merge and 2 otherwise.
        // Position and texture coordinates are the same in both calls, so the normal alone
        // decides.
        BvhMeshletBuilder builder;
        const auto a = builder.findVertexOrAdd({1, 2, 3}, c.first, {0.5f, 0.5f});
        const auto b = builder.findVertexOrAdd({1, 2, 3}, c.second, {0.5f, 0.5f});
        EXPECT_EQ(a == b, c.merged) << c.second.y;
        EXPECT_EQ(builder.getMeshlet().vertices.size(), c.merged ? 1u : 2u);
    }
}

TEST(BvhMeshletVertex, EqualityNormalisesOnlyTheLeftNormalAndRejectsNaN)
{
    // The normals differ only in length, so the result depends on which operand is normalised:
    // swapping the sides of the comparison can change the answer.
    Vertex a{{0, 0, 0}, {0, 0, 10}, {0, 0}, {0, 0}};
    Vertex b = a;
    b.normal = {0, 0, 0.3f};
    EXPECT_FALSE(a == b) << "normalize(a) . b = 0.3, not above 0.35";
    EXPECT_TRUE(b == a) << "normalize(b) . a = 10";
    Vertex nan = a;
    nan.position.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
}

TEST(BvhMeshletBuilder, MergedNormalIsTheNormalisedSumAndDegenerateFacesAreDropped)
{
    BvhMeshletBuilder builder;
    const auto v0 = builder.findVertexOrAdd({0, 0, 0}, {0, 0, 1}, {0, 0});
    const auto v1 = builder.findVertexOrAdd({1, 0, 0}, {0, 0, 1}, {0, 0});
    const auto v2 = builder.findVertexOrAdd({0, 1, 0}, {0, 0, 1}, {0, 0});
    const auto v3 = builder.findVertexOrAdd({2, 0, 0}, {0, 0, 1}, {0, 0});
    // 1.0004 rounds to 1 in half precision: same hash, so the two merge and their normals add.
    EXPECT_EQ(builder.findVertexOrAdd({0, 0, 0}, {0, 0, 1.0004f}, {0, 0}), v0);
    // Until the meshlet is finished a merged vertex holds the plain sum of its normals, 1 +
    // 1.0004; the scaling to length 1 comes only with the final call.
    EXPECT_FLOAT_EQ(builder.getMeshlet().vertices[v0].normal.z, 2.0004f);
    builder.addFace({v0, v1, v2}, material(1));
    builder.addFace({v0, v1, v3}, material(1)); // collinear
    builder.addFace({v0, v0, v2}, material(1)); // two corners coincide
    EXPECT_EQ(builder.getFaceCount(), 1u);
    EXPECT_THROW(builder.addFace({v0, v1, 99}, material(1)), std::out_of_range);
    const auto meshlet = builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();
    EXPECT_EQ(meshlet->getFaceCount(), 1u);
    EXPECT_EQ(meshlet->vertices.size(), 4u) << "a dropped face keeps its vertices";
    EXPECT_FLOAT_EQ(meshlet->vertices[v0].normal.z, 1.0f);
    // x reaches 2 only through v3, whose one face was dropped: the box is taken over the vertices,
    // not over the remaining faces.
    EXPECT_EQ(meshlet->aabb.getMax(), glm::vec3(2, 1, 0));
}

TEST(BvhMeshletBuilder, FacesAreGroupedByMaterialIdInIdOrder)
{
    BvhMeshletBuilder builder;
    std::uint32_t v[6];
    for (std::uint32_t i = 0; i < 6; ++i) {
        // Points on the parabola y = x * x: no three lie on one line, so no face below is dropped
        // as degenerate.
        v[i] = builder.findVertexOrAdd({float(i), float(i * i), 0}, {0, 0, 1}, {0, 0});
    }
    builder.addFace({v[0], v[1], v[2]}, material(2, 7));
    builder.addFace({v[1], v[2], v[3]}, material(1));
    builder.addFace({v[2], v[3], v[4]}, material(2, 9)); // same id: joins the first group
    const auto meshlet = builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();
    ASSERT_EQ(meshlet->materialRanges.size(), 2u);
    EXPECT_EQ(meshlet->materialRanges[0].firstIndex, 0u);
    EXPECT_EQ(meshlet->materialRanges[0].indexCount, 3u);
    EXPECT_EQ(meshlet->materialRanges[0].material.materialId.getShortId(), 1u);
    EXPECT_EQ(meshlet->materialRanges[1].firstIndex, 3u);
    EXPECT_EQ(meshlet->materialRanges[1].indexCount, 6u);
    EXPECT_EQ(meshlet->materialRanges[1].material.materialSlot, 7) << "the first material under the id is kept";
    // The face of id 1 moves to the front although it was added second; within id 2 the faces keep
    // the order in which they were added.
    EXPECT_EQ(meshlet->indices, (std::vector<std::uint32_t>{v[1], v[2], v[3], v[0], v[1], v[2], v[2], v[3], v[4]}));

    builder.reset();
    EXPECT_EQ(builder.getFaceCount(), 0u);
    EXPECT_TRUE(builder.getMeshlet().vertices.empty());
    EXPECT_EQ(meshlet->getFaceCount(), 3u) << "the caller's meshlet outlives the reset";
}

TEST(BvhMeshlet, DefaultQuadHasTwoTinyUnwrappedFaces)
{
    const auto quad = BvhMeshlet::GetDefaultQuad();
    EXPECT_EQ(quad->getFaceCount(), 2u);
    EXPECT_EQ(quad->vertices.size(), 4u);
    EXPECT_EQ(quad->unwrapState, MESHLET_UNWRAPPED);
    EXPECT_EQ(quad->aabb.getMin(), glm::vec3(0.0f));
    EXPECT_EQ(quad->aabb.getMax(), glm::vec3(0.00001f, 0.00001f, 0.0f));
    ASSERT_EQ(quad->materialRanges.size(), 1u);
    EXPECT_EQ(quad->materialRanges[0].indexCount, 6u);
    EXPECT_EQ(quad->materialRanges[0].material.drawType, rhi::DrawType::INVALID_DRAW_TYPE);
}

TEST(BvhMeshletInstance, WorldDataFollowsTheTransformAndMapletDensityIsAnAreaRatio)
{
    BvhMeshletBuilder builder;
    const auto a = builder.findVertexOrAdd(Vertex{{0, 0, 0}, {0, 0, 1}, {0, 0}, {0, 0}});
    const auto b = builder.findVertexOrAdd(Vertex{{1, 0, 0}, {0, 0, 1}, {0, 0}, {0.5f, 0}});
    const auto c = builder.findVertexOrAdd(Vertex{{0, 1, 0}, {0, 0, 1}, {0, 0}, {0, 0.5f}});
    builder.addFace({a, b, c}, material(1));
    const auto meshlet = builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();

    // The scale acts first, then the translation: corner (1, 0, 0) goes to (2, 0, 0) and on to
    // (12, 0, 0). The other order would put it at x = 22.
    const glm::mat4 transform = glm::scale(glm::translate(glm::mat4(1.0f), {10, 0, 0}), glm::vec3(2.0f));
    const BvhMeshletInstance instance(meshlet, transform, glm::mat3(1.0f));
    EXPECT_EQ(instance.getAabb().getMin(), glm::vec3(10, 0, 0));
    EXPECT_EQ(instance.getAabb().getMax(), glm::vec3(12, 2, 0));
    EXPECT_EQ(instance.getFaceBounds(0), instance.getAabb());
    EXPECT_EQ(instance.getTransformedVertices()[b].position, glm::vec3(12, 0, 0));
    // Maplet area 0.125 over world area 2.
    EXPECT_FLOAT_EQ(instance.getMaxMapletUvPerWorldSpace(), 0.0625f);
    // With a single face the average equals the maximum. The maplet triangle has legs of 0.5, the
    // placed one legs of 2, so the areas are 0.125 and 2; a ratio of lengths would give 0.25
    // instead.
    EXPECT_FLOAT_EQ(instance.getAverageMapletUvPerWorldSpace(), 0.0625f);

    BvhMeshletBuilder flat;
    // This overload takes no maplet coordinates, so the face covers no maplet area and both
    // densities are exactly 0.
    const auto p = flat.findVertexOrAdd({0, 0, 0}, {0, 0, 1}, {0, 0});
    const auto q = flat.findVertexOrAdd({1, 0, 0}, {0, 0, 1}, {0, 0});
    const auto r = flat.findVertexOrAdd({0, 1, 0}, {0, 0, 1}, {0, 0});
    flat.addFace({p, q, r}, material(1));
    const BvhMeshletInstance notUnwrapped(flat.normalizeNormalsAndOrderIndicesAndReturnMeshlet());
    EXPECT_EQ(notUnwrapped.getMaxMapletUvPerWorldSpace(), 0.0f);
    EXPECT_EQ(notUnwrapped.getAverageMapletUvPerWorldSpace(), 0.0f);
}

TEST(BvhMeshletInstance, UserDataConstLookupOfAMissingKeyGivesZeroAndAddsNothing)
{
    BvhMeshletInstance instance(BvhMeshlet::GetDefaultQuad());
    const BvhMeshletInstance& constInstance = instance;
    // std::any_cast throws on an empty any, so the const lookup has to return one that holds an
    // int 0.
    EXPECT_EQ(std::any_cast<int>(constInstance[5]), 0);
    EXPECT_FALSE(instance.contains(5));
    // The non-const lookup inserts the key with an empty value, so the check that nothing was
    // added must come before it.
    EXPECT_FALSE(instance[5].has_value());
    EXPECT_TRUE(instance.contains(5));
    instance[5] = 42;
    EXPECT_EQ(std::any_cast<int>(constInstance[5]), 42);
}

TEST(MeshletId, TextFormsRoundTripAndMalformedTextsGiveTheInvalidId)
{
    MeshletId id{world::EntityId(world::EntityIDType::Meshlet, 17, 0), 4};
    // The parts are type, short id, instance and, after the dot, meshlet index. The friendly form
    // drops the type, which leaves it in the shape of the rejected text "3/17.4", so only the full
    // form can be read back.
    EXPECT_EQ(id.toString(), "3/17/0.4");
    EXPECT_EQ(id.toFriendlyString(), "17/0.4");
    EXPECT_EQ(MeshletId::FromString("3/17/0.4"), id);
    for (const char* text : {"3/17.4", "3/17/0", "", "3/17/0.4.5"}) {
        const MeshletId parsed = MeshletId::FromString(text);
        EXPECT_TRUE(parsed.entityId.isInvalid()) << text;
        EXPECT_EQ(parsed.meshletIndex, 0u) << text;
    }
    // The separators are right but one part is not a number, and that throws: a caller has to
    // expect both an invalid id and an exception.
    EXPECT_THROW(MeshletId::FromString("3/x/0.4"), std::invalid_argument);
    std::ostringstream stream;
    stream << MeshletInstanceId{world::EntityId(world::EntityIDType::Meshlet, 17, 2), 4, 99};
    EXPECT_EQ(stream.str(), "17/2.4");
}

TEST(MeshletId, HashAndEqualityIgnoreTheReservedWord)
{
    const world::EntityId entity(world::EntityIDType::Meshlet, 17, 2);
    const MeshletInstanceId a{entity, 4, 0};
    const MeshletInstanceId b{entity, 4, 7};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.getHash(), b.getHash());
    const std::uint64_t h = entity.getFullId();
    // Pins the exact mixing: the entity's full id is the seed and the meshlet index 4 is folded
    // in, with unsigned wraparound. MeshletId must use the same formula, as its hash is compared
    // below.
    EXPECT_EQ(a.getHash(), h ^ (4 + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)));
    EXPECT_LT((MeshletId{entity, 3}), (MeshletId{entity, 4}));
    EXPECT_EQ((MeshletId{entity, 4}).getHash(), a.getHash());
}

} // namespace vistrel::renderer::rl::bvh::meshlet_test
