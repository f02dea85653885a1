// The software tree's face masks, which the GI's rays test to pass through the holes of masked
// faces: a 2 x 2 grid of quads whose left column is drawn with a masked material (slot 5) and
// whose right column with an unmasked one keeps, for each masked face in leaf order, its
// material and its corners' texture coordinates (here the corners' x and y); the unmasked faces
// cover everywhere. A model flagged opaque, or one without a masked run, carries no masks; a
// moving UV-atlas billboard's coordinates address the atlas's first quarter; a meshlet's faces
// take their runs' masks one by one, with the meshlet's own coordinates. The faces of a material
// whose hits take its texels keep it and their coordinates too. Every leaf of the tree carries its
// face's coordinates and that material as its attributes.

#include "rl/bvh/BvhStrategy.h"

#include "rl/bvh/BvhMeshlet.h"
#include "world/models/ModelData.h"

#include <glm/gtc/packing.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace bvhstrategyfacemaskstest {

using bvh::BvhModelInstance;
using bvh::BvhStrategy;

constexpr int32_t MaskedSlot = 5;

// Three coordinates from their half-precision pairs.
std::vector<glm::vec2> unpackHalves(const uint32_t* words)
{
    std::vector<glm::vec2> uvs;
    for (int k = 0; k < 3; ++k) {
        uvs.emplace_back(glm::unpackHalf1x16(uint16_t(words[k])), glm::unpackHalf1x16(uint16_t(words[k] >> 16)));
    }
    return uvs;
}

// Each leaf's attributes, where the scene's materials are not known: opaque white without light
// or maplet, its corners' texture coordinates (here x and y, times `uvScale`) as they are, the
// material of its face's texture record (mask first), and its surface word.
void expectLeavesCarryTheirFaces(const BvhStrategy::Tree& tree, float uvScale = 1.0f)
{
    for (size_t i = 0; i < tree.nodeCount(); ++i) {
        const BvhStrategy::Node& leaf = tree.node(i);
        if (!leaf.isLeaf()) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "leaf " << i << " of face " << leaf.face);
        ASSERT_LT(leaf.face, tree.triangles.size());
        EXPECT_EQ(leaf.materialWord, 0xFFFFFFFFu);
        EXPECT_EQ(std::vector<float>(std::begin(leaf.rightMax), std::end(leaf.rightMax)), std::vector<float>(3, 0.0f));
        EXPECT_EQ(leaf.mapletIndex, 0u);
        EXPECT_EQ(std::vector<uint32_t>(std::begin(leaf.mapletUv), std::end(leaf.mapletUv)),
                  std::vector<uint32_t>(3, 0u));
        const BvhStrategy::Triangle& triangle = tree.triangles[leaf.face];
        const std::vector<glm::vec2> corners = {glm::vec2(triangle[0]) * uvScale, glm::vec2(triangle[1]) * uvScale,
                                                glm::vec2(triangle[2]) * uvScale};
        EXPECT_EQ(unpackHalves(leaf.maskUv), corners);
        EXPECT_EQ(unpackHalves(leaf.albedoUv), corners);
        const BvhStrategy::FaceMask mask = tree.faceMasks.empty() ? BvhStrategy::FaceMask{} : tree.faceMasks[leaf.face];
        const int32_t material = mask.material >= 0 ? mask.material : mask.albedoMaterial;
        EXPECT_EQ(leaf.materialIndex, material >= 0 ? uint32_t(material) : 0xFFFFFFFFu);
        // Its mask is tested where it decides the face's cover; beside it the albedo reference.
        EXPECT_EQ((leaf.surface & BvhStrategy::MaskedFace) != 0, mask.material >= 0);
        EXPECT_EQ(leaf.surface & BvhStrategy::SurfaceReference, tree.faceAlbedo[leaf.face]);
    }
}

MaterialIdIndex materialOf(int32_t slot, bool masked)
{
    MaterialIdIndex material;
    material.materialId = world::EntityId(world::EntityIDType::Api, uint32_t(slot), 0);
    material.materialSlot = slot;
    material.drawType = rhi::DrawType::OPAQUE_DRAW_STD;
    material.shadowDrawType =
        static_cast<rhi::DrawType>(int(masked ? rhi::ShadowDrawType::MASKED : rhi::ShadowDrawType::OPAQUE));
    return material;
}

// The grid over [0, 2] x [0, 2]: the left column's two quads first (12 indices), then the right
// column's; texture coordinates equal to x and y.
std::vector<glm::vec3> gridCorners()
{
    std::vector<glm::vec3> corners;
    for (int y = 0; y <= 2; ++y) {
        for (int x = 0; x <= 2; ++x) {
            corners.emplace_back(float(x), float(y), 0.0f);
        }
    }
    return corners;
}

std::vector<uint32_t> gridIndices()
{
    std::vector<uint32_t> indices;
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            const auto at = [](int cx, int cy) { return uint32_t(cy * 3 + cx); };
            for (const uint32_t index :
                 {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)}) {
                indices.push_back(index);
            }
        }
    }
    return indices;
}

std::shared_ptr<world::ModelData> gridModel(bool leftMasked, world::BillboardTypeFlags billboard)
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 40, 0));
    model->getVertices() = gridCorners();
    for (const glm::vec3& corner : model->getVertices()) {
        model->getUVs().emplace_back(corner.x, corner.y);
    }
    model->getIndices() = gridIndices();
    IndexCollector left(0, 12, materialOf(MaskedSlot, leftMasked).materialId, world::EntityId());
    left.front = materialOf(MaskedSlot, leftMasked);
    IndexCollector right(12, 12, materialOf(2, false).materialId, world::EntityId());
    right.front = materialOf(2, false);
    model->getIndexCollectors() = {left, right};
    model->setBillboardTypeFlags(billboard);
    return model;
}

// The grid as a meshlet of the two runs, and the placed mesh the build takes for it.
BvhModelInstance gridMeshlet()
{
    auto meshlet = std::make_shared<bvh::BvhMeshlet>();
    for (const glm::vec3& corner : gridCorners()) {
        bvh::Vertex vertex;
        vertex.position = corner;
        vertex.uv = glm::vec2(corner.x, corner.y);
        meshlet->vertices.push_back(vertex);
    }
    meshlet->indices = gridIndices();
    const auto range = [](uint32_t first, const MaterialIdIndex& material) {
        IndexCollectorBase run;
        run.firstIndex = first;
        run.indexCount = 12;
        run.material = material;
        return run;
    };
    meshlet->materialRanges = {range(0, materialOf(MaskedSlot, true)), range(12, materialOf(2, false))};
    auto mesh = std::make_shared<meshes::IndexedMesh>();
    mesh->getVertices() = gridCorners();
    mesh->getIndices() = gridIndices();
    BvhModelInstance placed{mesh, glm::mat4(1.0f), {}};
    placed.meshletInstance = 0;
    placed.meshlet = meshlet;
    return placed;
}

struct FaceMaskCase {
    const char* name;
    BvhModelInstance model;
    // Whether the left column's faces keep their masks, and the scale of their coordinates.
    bool masks;
    float uvScale;
};

BvhModelInstance placedModel(bool leftMasked, bool flaggedOpaque, world::BillboardTypeFlags billboard = {})
{
    BvhModelInstance placed{gridModel(leftMasked, billboard), glm::mat4(1.0f), {}};
    placed.opaque = flaggedOpaque;
    return placed;
}

TEST(BvhStrategyFaceMasks, MaskedFacesKeepTheirMaterialAndCornerCoordinatesThroughTheLeafOrder)
{
    const FaceMaskCase cases[] = {
        {"masked run", placedModel(true, false), true, 1.0f},
        {"flagged opaque", placedModel(true, true), false, 1.0f},
        {"no masked run", placedModel(false, false), false, 1.0f},
        {"UV-atlas billboard", placedModel(true, false, world::BillboardTypeFlagBits::UvAtlasBillboard), true, 0.25f},
        {"meshlet", gridMeshlet(), true, 1.0f},
    };
    for (const FaceMaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BvhStrategy::Tree tree = BvhStrategy::BuildTree({c.model});
        ASSERT_EQ(tree.triangles.size(), 8u);
        // (A meshlet's coordinates are its own.)
        expectLeavesCarryTheirFaces(tree, c.model.meshlet ? 1.0f : c.uvScale);
        if (!c.masks) {
            EXPECT_TRUE(tree.faceMasks.empty());
            continue;
        }
        ASSERT_EQ(tree.faceMasks.size(), tree.triangles.size());
        int masked = 0;
        for (size_t t = 0; t < tree.triangles.size(); ++t) {
            const BvhStrategy::Triangle& triangle = tree.triangles[t];
            const BvhStrategy::FaceMask& mask = tree.faceMasks[t];
            const bool left = (triangle[0].x + triangle[1].x + triangle[2].x) / 3.0f < 1.0f;
            if (!left) {
                EXPECT_EQ(mask.material, -1) << "triangle " << t;
                continue;
            }
            ++masked;
            EXPECT_EQ(mask.material, MaskedSlot) << "triangle " << t;
            EXPECT_EQ(mask.a, glm::vec2(triangle[0]) * c.uvScale) << "triangle " << t;
            EXPECT_EQ(mask.b, glm::vec2(triangle[1]) * c.uvScale) << "triangle " << t;
            EXPECT_EQ(mask.c, glm::vec2(triangle[2]) * c.uvScale) << "triangle " << t;
        }
        EXPECT_EQ(masked, 4);
    }
}

TEST(BvhStrategyFaceMasks, FacesOfATexturedMaterialKeepItAndTheirCoordinatesForTheirTexels)
{
    // The right column's material is marked textured in the references: its faces keep it for
    // their texels, even in a model flagged opaque; their albedo references lose the mark.
    constexpr uint32_t Textured = gi::HitAlbedoTable::TexturedReference;
    const auto references = std::make_shared<const bvh::MaterialAlbedoMap>(bvh::MaterialAlbedoMap{
        {materialOf(2, false).materialId, 7u | Textured}, {materialOf(MaskedSlot, true).materialId, 3u}});
    struct Case {
        const char* name;
        BvhModelInstance model;
        int32_t leftMask;
    };
    Case cases[] = {
        {"model flagged opaque", placedModel(false, true), -1},
        {"meshlet", gridMeshlet(), MaskedSlot},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.model.materialAlbedo = references;
        const BvhStrategy::Tree tree = BvhStrategy::BuildTree({c.model});
        ASSERT_EQ(tree.triangles.size(), 8u);
        ASSERT_EQ(tree.faceMasks.size(), tree.triangles.size());
        ASSERT_EQ(tree.faceAlbedo.size(), tree.triangles.size());
        expectLeavesCarryTheirFaces(tree);
        for (size_t t = 0; t < tree.triangles.size(); ++t) {
            const BvhStrategy::Triangle& triangle = tree.triangles[t];
            const BvhStrategy::FaceMask& face = tree.faceMasks[t];
            const bool left = (triangle[0].x + triangle[1].x + triangle[2].x) / 3.0f < 1.0f;
            EXPECT_EQ(tree.faceAlbedo[t], left ? 3u : 7u) << "triangle " << t;
            EXPECT_EQ(face.material, left ? c.leftMask : -1) << "triangle " << t;
            EXPECT_EQ(face.albedoMaterial, left ? -1 : 2) << "triangle " << t;
            if (!left) {
                EXPECT_EQ(face.a, glm::vec2(triangle[0])) << "triangle " << t;
                EXPECT_EQ(face.b, glm::vec2(triangle[1])) << "triangle " << t;
                EXPECT_EQ(face.c, glm::vec2(triangle[2])) << "triangle " << t;
            }
        }
    }
}

} // namespace bvhstrategyfacemaskstest
} // namespace vistrel::renderer::rl::testing
