// The shared model buffers: which streams a set of vertex attributes binds at which locations,
// where uploads land, and that a range past a buffer's end is refused before anything is written.

#include "FrameTestSupport.h"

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
        std::vector<uint32_t> locations;
        for (uint32_t i = 0; i < info.numBindings; ++i) {
            locations.push_back(info.bindings[i].location);
        }
        EXPECT_EQ(locations, c.locations) << c.name;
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

} // namespace vertexdatatest
} // namespace vistrel::renderer::rl::testing
