// The dilation of a maplet on this machine's device: a chart of packed words in the middle of a
// small maplet spreads two texels into the empty texels of the maplet's square, no farther, and
// the neighbouring maplet's texels are neither changed nor let in. The validation layer stays
// silent.

#include "rl/gi/maplets/MapletDilation.h"

#include "MapletArrayTestSupport.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/tests/VulkanExecutorTestAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vistrel::renderer::rl::gi::maplets {
namespace mapletdilationtest {

// A maplet of level n is 64 >> n texels wide here: 16 at level 2 and 4 at level 4, the two levels
// the tests use.
constexpr glm::uvec2 LayerSize{64, 64};
// This word and the neighbour's differ from each other and from 0, which stands for an empty
// texel, so a texel tells where its content came from. An average of a word and 0 would equal none
// of the three and fail the comparison.
constexpr uint32_t Chart = 0xC0FFEEu;
constexpr uint32_t Neighbour = 0xBEEFu;

// Calls MapletDilation directly, so the fixture has to supply the scratch texture itself, in the
// array's format and size and with a full mip chain.
class MapletDilationTest : public mapletsupport::MapletArrayTest {
protected:
    void SetUp() override
    {
        MapletArrayTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const rhi::TextureUsageFlags usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                                             | rhi::TextureUsageFlagBits::STORAGE
                                             | rhi::TextureUsageFlagBits::TRANSFER_DEST;
        // Nearest filtering, since Vulkan offers no linear filtering for integer formats such as
        // R_32UI.
        const rhi::SamplerSpecification nearest(
            rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST, rhi::TextureWrapMode::CLAMP_TO_EDGE,
            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
        array = makeMapletArray(rhi::TextureFormat::R_32UI, LayerSize, 2);
        // Allocated without an initial clear, so the dilation gets no promise of zeroes in its
        // scratch.
        temporary = allocator().allocate2DTexture(
            "MapletDilationTest", "DilateTemporary", rhi::TextureFormat::R_32UI, LayerSize, nearest,
            rhi::InitialClearState::NONE, usage, rhi::MipMapLevels::FULL_CHAIN,
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
        ASSERT_TRUE(array);
        ASSERT_TRUE(temporary);
        // The box includes its lower corner and excludes its upper one. Texels outside it are not
        // written at all, which lets two fills of one layer stand side by side.
        writeShader("MapletFill.glsl", R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, r32ui) uniform writeonly uimage2D Layer;
layout(std140, set = 0, binding = 1) uniform FillParamsBlock { uvec4 box; uvec4 value; } FillParams;
void main()
{
    uvec2 p = gl_GlobalInvocationID.xy;
    if (all(greaterThanEqual(p, FillParams.box.xy)) && all(lessThan(p, FillParams.box.zw))) {
        imageStore(Layer, ivec2(p), FillParams.value);
    }
}
#endif
)");
    }
    void TearDown() override
    {
        array.reset();
        temporary.reset();
        FrameTest::TearDown();
    }

    // Writes `value` into the texels [box.xy, box.zw) of a layer.
    void fill(uint32_t layer, glm::uvec4 box, uint32_t value)
    {
        rhi::DrawCall call;
        call.setShader("MapletFill.glsl", rhi::shader::UberParams());
        bindSingleLayerOfMapletArray(array, "Layer", MapletAccessType::WriteOnly, layer, call);
        // Matches the shader's std140 block byte for byte: each uvec4 takes 16 bytes, so box lies
        // at offset 0 and value at 16 with no padding between. A smaller member such as a uvec2
        // would need padding by hand.
        struct {
            glm::uvec4 box;
            glm::uvec4 value;
        } params{box, glm::uvec4(value)};
        call.attachResource("FillParams", rhi::DataBlock<64>::fromValue(params));
        // 64 x 64 items in groups of 8 x 8 make 8 x 8 groups. The group size has to equal the
        // local_size in the shader.
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(LayerSize, 1), glm::uvec3(8, 8, 1));
        executor().executeDrawCall(call);
    }
    // Hides the base's function of the same name, which is why the call is qualified.
    std::vector<uint32_t> layerWords(uint32_t layer) { return MapletArrayTest::layerWords(array, layer); }

    std::shared_ptr<rhi::Texture2DArray> array;
    std::shared_ptr<rhi::Texture2D> temporary;
};

TEST_F(MapletDilationTest, AChartSpreadsTwoTexelsInsideItsSquareAndNoFarther)
{
    // Level 2 of a 64-texel layer: 16-texel squares. Position 3 is the square at (16, 16).
    const MapletIndex maplet(1, 2, 3);
    // The expectations below have these numbers written out, so the square is confirmed first.
    ASSERT_EQ(MapletDilation::SquareOffset(maplet, LayerSize), glm::uvec2(16, 16));
    ASSERT_EQ(MapletDilation::SquareEdge(maplet, LayerSize), 16u);
    // The chart: 4 x 4 texels at (22, 22) .. (25, 25); a neighbour's content right of the square,
    // touching it.
    fill(1, glm::uvec4(22, 22, 26, 26), Chart);
    // If the neighbour were let in, its word would spread to columns 30 and 31 of the square. The
    // chart's own spread ends at column 27, so those texels are expected to stay 0.
    fill(1, glm::uvec4(32, 16, 34, 32), Neighbour);
    MapletDilation::dilateMaplet(executor(), array, maplet, MapletFormat::R32Uint, temporary, false);
    const std::vector<uint32_t> words = layerWords(1);
    int wrong = 0;
    for (uint32_t y = 0; y < LayerSize.y; ++y) {
        for (uint32_t x = 0; x < LayerSize.x; ++x) {
            const bool inSquare = x >= 16 && x < 32 && y >= 16 && y < 32;
            // Two texels around 22 .. 25 give 20 .. 27 on both axes, corners included. The 2 is
            // added to x instead of being taken from it, because x is unsigned and x - 2 would
            // wrap at 0 and 1.
            const bool nearChart = x + 2 >= 22 && x < 28 && y + 2 >= 22 && y < 28;
            const bool neighbour = x >= 32 && x < 34 && y >= 16 && y < 32;
            const uint32_t expected = inSquare && nearChart ? Chart : neighbour ? Neighbour : 0u;
            if (words[y * LayerSize.x + x] != expected) {
                ADD_FAILURE() << "texel (" << x << ", " << y << ") holds " << words[y * LayerSize.x + x]
                              << ", expected " << expected;
                // Leaves the test at the sixth wrong texel, so a broken dilation does not print
                // thousands of lines.
                if (++wrong > 5) {
                    return;
                }
            }
        }
    }
    EXPECT_EQ(layerWords(0), std::vector<uint32_t>(LayerSize.x * LayerSize.y, 0u)) << "the other layer stays";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MapletDilationTest, AChartAtTheSquaresEdgeStaysInsideItAndInvalidIndicesChangeNothing)
{
    // Level 4 gives a square of 4 x 4 texels in the layer's corner, so the chart of one texel at
    // (0, 0) can spread only to the right and down.
    const MapletIndex maplet(0, 4, 0);
    fill(0, glm::uvec4(0, 0, 1, 1), Chart);
    // Runs before the valid call, so anything it wrote into this corner would still be there for
    // the check below.
    MapletDilation::dilateMaplet(executor(), array, MapletIndex::Invalid(), MapletFormat::R32Uint, temporary, false);
    // Passes true for the last argument where the other test passes false; the spread of two
    // texels is expected either way.
    MapletDilation::dilateMaplet(executor(), array, maplet, MapletFormat::R32Uint, temporary, true);
    const std::vector<uint32_t> words = layerWords(0);
    // Six texels a side take in the 4-texel square and two texels beyond it.
    for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t x = 0; x < 6; ++x) {
            // From (0, 0) the chart reaches columns and rows 0 to 2. Index 3 is inside the square
            // but too far, and 4 and 5 lie outside it.
            EXPECT_EQ(words[y * LayerSize.x + x], x <= 2 && y <= 2 ? Chart : 0u) << x << ", " << y;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace mapletdilationtest
} // namespace vistrel::renderer::rl::gi::maplets
