// The shared model buffers: which streams a set of vertex attributes binds at which locations,
// where uploads land, and that a range past a buffer's end is refused before anything is written.
// The batched and instanced kinds: where their transform indices are bound (per vertex, per
// instance), which index buffer they draw, and that an instanced kind built on another's streams
// shares them.

#include "FrameTestSupport.h"

#include "rl/geometry/DrawBatchVertexData.h"
#include "rl/geometry/InstancedDrawVertexData.h"
#include "rl/geometry/ModelsVertexData.h"

#include <stdexcept>

namespace vistrel::renderer::rl::testing {
namespace vertexdatatest {

using Bits = rhi::VertexAttributeBits;

struct LayoutCase {
    const char* name;
    rhi::VertexAttribute flags;
    bool instanced;
    std::vector<uint32_t> locations;
};

class ModelsVertexDataTest : public FrameTest {};

// The shader locations of a layout's slots, in slot order.
std::vector<uint32_t> locationsOf(const rhi::DrawCall::VertexInputInfo& info)
{
    std::vector<uint32_t> locations;
    for (uint32_t i = 0; i < info.numBindings; ++i) {
        locations.push_back(info.bindings[i].location);
    }
    return locations;
}

TEST_F(ModelsVertexDataTest, AttributeSetsBindTheirStreamsAtFixedLocations)
{
    ModelsVertexData data(m_allocator, 16, 32);
    const auto instances = makeBuffer<rhi::VBO>(nullptr, 64);
    const LayoutCase table[] = {
        {"position uv backside", rhi::VertexAttribute(Bits::Position) | Bits::Uv | Bits::BacksideUv, false, {2, 3}},
        {"position normal uv colour",
         rhi::VertexAttribute(Bits::Position) | Bits::Normal | Bits::Uv | Bits::Color,
         false,
         {2, 4, 3, 9}},
        {"backside colour", rhi::VertexAttribute(Bits::BacksideUv) | Bits::Color, false, {3}},
        {"instanced position", Bits::Position, true, {2, 0}},
        {"instanced position normal", rhi::VertexAttribute(Bits::Position) | Bits::Normal, true, {2, 4, 0, 1}},
    };
    for (const LayoutCase& c : table) {
        const rhi::DrawCall::VertexInputInfo info =
            c.instanced ? getVertexInputInfoForAttributeFlagsInstanced(data, instances, c.flags)
                        : getVertexInputInfoForAttributeFlags(data, c.flags);
        EXPECT_EQ(locationsOf(info), c.locations) << c.name;
        EXPECT_EQ(info.indexBuffer, data.indices) << c.name;
    }
    const rhi::DrawCall::VertexInputInfo colour =
        getVertexInputInfoForAttributeFlags(data, rhi::VertexAttribute(Bits::Position) | Bits::Color);
    EXPECT_EQ(colour.bindings[1].buffer, data.backsideUvs);
    EXPECT_EQ(colour.bindings[1].format, rhi::VertexFormat::RGBA16_UNORM);
    const rhi::DrawCall::VertexInputInfo instanced =
        getVertexInputInfoForAttributeFlagsInstanced(data, instances, rhi::VertexAttribute(Bits::Position) | Bits::Uv);
    EXPECT_EQ(instanced.bindings[3].offset, 4u);
    EXPECT_EQ(instanced.bindings[3].divisor, 1u);
}

TEST_F(ModelsVertexDataTest, BackFacesReadTheBacksideUvs)
{
    EXPECT_EQ(
        ModelsVertexData::GetBacksideVertexAttributes(rhi::VertexAttribute(Bits::Position) | Bits::Normal | Bits::Uv),
        rhi::VertexAttribute(Bits::Position) | Bits::Normal | Bits::BacksideUv);
    EXPECT_EQ(ModelsVertexData::GetBacksideVertexAttributes(Bits::Position), rhi::VertexAttribute(Bits::Position));
    // Vegetation colours fill the back side's buffer: its back faces keep the front coordinates
    // and still read their colours.
    const rhi::VertexAttribute vegetation = rhi::VertexAttribute(Bits::Position) | Bits::Uv | Bits::Color;
    EXPECT_EQ(ModelsVertexData::GetBacksideVertexAttributes(vegetation), vegetation);
}

TEST_F(ModelsVertexDataTest, UploadsLandAtTheirFirstElementAndOverlongRangesAreRefused)
{
    ModelsVertexData data(m_allocator, 110, 8);
    std::vector<glm::vec3> positions(10, glm::vec3(1.0f, 2.0f, 3.0f));
    data.uploadVertexData(executor(), 100, 10, positions.data());
    const std::vector<uint8_t> bytes = readBuffer(*data.vertices);
    ASSERT_EQ(bytes.size(), 110u * 12);
    float first = 0.0f;
    std::memcpy(&first, bytes.data() + 1200, 4);
    EXPECT_EQ(first, 1.0f);

    EXPECT_THROW(data.uploadVertexData(executor(), 101, 10, positions.data()), std::out_of_range);
    const uint32_t indices[9] = {};
    EXPECT_THROW(data.uploadIndexData(executor(), 0, 9, indices), std::out_of_range);
    EXPECT_NO_THROW(data.uploadIndexData(executor(), 0, 8, indices));

    ModelsVertexData empty(m_allocator);
    EXPECT_NO_THROW(empty.uploadVertexData(executor(), 0, 10, positions.data())) << "no buffer, nothing written";
    EXPECT_EQ(validationErrors(), "");
}

// The transform-index slot of a layout (location 0), or null.
const rhi::DrawCall::VertexInputInfo::BindingInfo* transformSlot(const rhi::DrawCall::VertexInputInfo& info)
{
    for (uint32_t i = 0; i < info.numBindings; ++i) {
        if (info.bindings[i].location == 0) {
            return &info.bindings[i];
        }
    }
    return nullptr;
}

TEST_F(ModelsVertexDataTest, BatchedAndInstancedKindsBindTheirTransformIndices)
{
    DrawBatchVertexData batches(m_allocator, 16, 32);
    InstancedDrawVertexData instances(m_allocator, 16, 32, 3);
    InstancedDrawVertexData mirrored(m_allocator, instances, 32, 2);
    InstancedDrawVertexData none(m_allocator, 16, 32, 0);
    DrawBatchVertexData emptyBatches(m_allocator);
    ASSERT_TRUE(batches.transformIndices);
    EXPECT_EQ(batches.transformIndices->getSize(), 16u * 4);
    EXPECT_EQ(instances.transformIndices->getSize(), 3u * 4);
    EXPECT_FALSE(none.transformIndices) << "no instances, no buffer";

    struct KindCase {
        const char* name;
        rhi::DrawCall::VertexInputInfo info;
        std::vector<uint32_t> locations;
        std::shared_ptr<rhi::VBO> transforms; // null: no transform slot
        uint32_t divisor;
        std::shared_ptr<rhi::IBO> indices;
    };
    const rhi::VertexAttribute positions(Bits::Position);
    const rhi::VertexAttribute withTransform = positions | Bits::TransformIndex;
    const KindCase table[] = {
        {"batch with transform index",
         getVertexInputInfoForAttributeFlags(batches, withTransform | Bits::Uv),
         {2, 3, 0},
         batches.transformIndices,
         0,
         batches.indices},
        {"batch without transform index",
         getVertexInputInfoForAttributeFlags(batches, positions),
         {2},
         nullptr,
         0,
         batches.indices},
        {"batch without buffers",
         getVertexInputInfoForAttributeFlags(emptyBatches, withTransform),
         {},
         nullptr,
         0,
         nullptr},
        {"instanced whatever the flags",
         getVertexInputInfoForAttributeFlags(instances, positions),
         {2, 0},
         instances.transformIndices,
         1,
         instances.indices},
        {"mirrored instances on shared streams",
         getVertexInputInfoForAttributeFlags(mirrored, positions | Bits::Normal),
         {2, 4, 0},
         mirrored.transformIndices,
         1,
         mirrored.indices},
        {"instanced without instances",
         getVertexInputInfoForAttributeFlags(none, positions),
         {2},
         nullptr,
         0,
         none.indices},
    };
    for (const KindCase& c : table) {
        EXPECT_EQ(locationsOf(c.info), c.locations) << c.name;
        EXPECT_EQ(c.info.indexBuffer, c.indices) << c.name;
        const rhi::DrawCall::VertexInputInfo::BindingInfo* slot = transformSlot(c.info);
        ASSERT_EQ(slot != nullptr, c.transforms != nullptr) << c.name;
        if (slot) {
            EXPECT_EQ(slot->buffer, c.transforms) << c.name;
            EXPECT_EQ(slot->format, rhi::VertexFormat::R32_UINT) << c.name;
            EXPECT_EQ(slot->stride, 4u) << c.name;
            EXPECT_EQ(slot->divisor, c.divisor) << c.name;
        }
    }
    EXPECT_EQ(mirrored.vertices, instances.vertices) << "the same position buffer, not a copy";
    EXPECT_EQ(mirrored.backsideUvs, instances.backsideUvs);
    EXPECT_NE(mirrored.indices, instances.indices) << "an index list of its own";
    EXPECT_NE(mirrored.transformIndices, instances.transformIndices);

    const uint32_t entities[4] = {7, 8, 9, 10};
    batches.uploadTransformIndices(executor(), 14, 2, entities);
    EXPECT_THROW(batches.uploadTransformIndices(executor(), 15, 2, entities), std::out_of_range);
    instances.uploadTransformIndices(executor(), 3, entities);
    EXPECT_THROW(instances.uploadTransformIndices(executor(), 4, entities), std::out_of_range);
    EXPECT_NO_THROW(none.uploadTransformIndices(executor(), 0, entities)) << "nothing to write";
    const std::vector<uint8_t> perVertex = readBuffer(*batches.transformIndices);
    const std::vector<uint8_t> perInstance = readBuffer(*instances.transformIndices);
    ASSERT_EQ(perVertex.size(), 64u);
    ASSERT_EQ(perInstance.size(), 12u);
    uint32_t value = 0;
    std::memcpy(&value, perVertex.data() + 14 * 4, 4);
    EXPECT_EQ(value, 7u) << "vertex 14's entity";
    std::memcpy(&value, perInstance.data() + 2 * 4, 4);
    EXPECT_EQ(value, 9u) << "instance 2's entity";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace vertexdatatest
} // namespace vistrel::renderer::rl::testing
