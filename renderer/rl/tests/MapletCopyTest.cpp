// The maplet renderer's copying and dilation on this machine's device: a maplet copied into a
// smaller and into a larger maplet of another layer carries its texels resampled into the
// target's square and nowhere else; the copy jobs are cut by the budget; the dilation prepares
// its scratch texture after the array and queues one job per maplet. The validation layer stays
// silent.

#include "rl/gi/maplets/MapletRendererBase.h"

#include "MapletArrayTestSupport.h"
#include "MapletTestSupport.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/tests/VulkanExecutorTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vistrel::renderer::rl::gi::maplets {
namespace mapletcopytest {

using namespace mapletsupport;
// The levels follow from this edge: a maplet of level n is 32 >> n texels wide, so 16 at level 1
// and 8 at level 2. The fill shader repeats the 32 as a literal, and the mip count the dilation
// test expects follows from it too, so a new size has to be changed in those places as well.
constexpr glm::uvec2 LayerSize{32, 32};

// The base's copying and dilation; rendering is not asked for here.
class CopyingRenderer : public MapletRendererBase {
public:
    using MapletRendererBase::MapletRendererBase;
    // Left empty because the tests below enter the base through its copy, dilation and option
    // calls, none of which need anything drawn.
    void onGenerateDrawCalls(const std::shared_ptr<rhi::Texture2DArray>&, uint32_t, uint32_t) override {}
};

// The word a source texel holds: its place in the layer, never 0.
uint32_t sourceWord(uint32_t x, uint32_t y)
{
    // Row by row plus one: (0, 0) gives 1 and (31, 31) gives 1 + 31 + 31 * 32 = 1024. As no two
    // texels share a word, a texel fetched from the wrong place is noticed, and 0 is left to mean
    // "not written".
    return 1u + x + y * LayerSize.x;
}

// Layer 0 serves as the source and layer 1 as the target. The copy test expects 0 outside the
// target squares, so it relies on the array starting out zeroed.
class MapletCopyTest : public MapletArrayTest {
protected:
    void SetUp() override
    {
        MapletArrayTest::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, so this one has to ask
        // before it builds on the executor and allocator.
        if (HasFatalFailure()) {
            return;
        }
        array = makeMapletArray(rhi::TextureFormat::R_32UI, LayerSize, 2);
        ASSERT_TRUE(array);
        // Built before the renderer, whose constructor takes the rig's scene.
        rig = std::make_unique<RendererRig>(executor(), m_allocator);
        renderer =
            std::make_unique<CopyingRenderer>("Test", context->registry, rig->scene, executor(), m_allocator, Slot);
        // The option has to name the same format as the array. The dilation test changes both
        // together when it moves on to RGBA_16F.
        renderer->setOption("mapletFormat", std::any(MapletFormat::R32Uint));
        // Has to write the same words as sourceWord(), since the test computes its expected values
        // there and compares them with what came through the copy.
        writeShader("MapletCopyFill.glsl", R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, r32ui) uniform writeonly uimage2D Layer;
void main()
{
    uvec2 p = gl_GlobalInvocationID.xy;
    imageStore(Layer, ivec2(p), uvec4(1u + p.x + p.y * 32u));
}
#endif
)");
    }
    void TearDown() override
    {
        // The renderer goes before the rig whose scene it was given, and all three go before the
        // base's own teardown.
        renderer.reset();
        rig.reset();
        array.reset();
        FrameTest::TearDown();
    }

    void fillLayer(uint32_t layer) { runOnLayer("MapletCopyFill.glsl", array, layer); }
    size_t jobsNamed(const std::string& name) const { return rig->jobsNamed(name); }

    std::shared_ptr<rhi::Texture2DArray> array;
    std::unique_ptr<RendererRig> rig;
    std::unique_ptr<CopyingRenderer> renderer;
};

// One pair shrinks and the other enlarges, so both directions of resampling are checked in a
// single readback. The expected layer is computed here on the CPU, texel by texel.
TEST_F(MapletCopyTest, ACopiedMapletIsResampledIntoTheTargetsSquareOnly)
{
    fillLayer(0);
    // Level 1 at the top left (16 texels) into level 2 position 12 of layer 1 (8 texels at 16,
    // 16), and level 2 at the top left (8 texels) into level 1 position 1 (16 texels at 16, 0).
    const IMapletRenderer::MapletPairs pairs{{MapletIndex(0, 1, 0), MapletIndex(1, 2, 12)},
                                             {MapletIndex(0, 2, 0), MapletIndex(1, 1, 1)}};
    renderer->scaleAndCopyMaplets(array, pairs, std::chrono::microseconds(150), rig->tagged);
    const std::vector<uint32_t> words = layerWords(array, 1);
    size_t wrong = 0;
    for (uint32_t y = 0; y < LayerSize.y; ++y) {
        for (uint32_t x = 0; x < LayerSize.x; ++x) {
            // Stays 0 for a texel in neither target square, which makes a write outside the
            // squares count as wrong too.
            uint32_t expected = 0;
            for (const auto& [source, target] : pairs) {
                const uint32_t edge = LayerSize.x >> target.level();
                const uint32_t sourceEdge = LayerSize.x >> source.level();
                // Position 12 of level 2 is column 2, row 2, so its origin is (2, 2) * 8 = (16,
                // 16).
                const glm::uvec2 origin = glm::uvec2(target.intraLevelPos()) * edge;
                if (x >= origin.x && x < origin.x + edge && y >= origin.y && y < origin.y + edge) {
                    // Nearest texel by integer division. Shrinking, the target's local x of 1
                    // reads 1 * 16 / 8 = 2; enlarging, local x of 5 reads 5 * 8 / 16 = 2. The
                    // multiplication has to come first, as 8 / 16 alone would be 0. No source
                    // origin is added because both sources start at (0, 0).
                    expected = sourceWord((x - origin.x) * sourceEdge / edge, (y - origin.y) * sourceEdge / edge);
                }
            }
            // Counted rather than expected per texel, so a broken copy gives one failure instead
            // of up to 1024.
            wrong += words[y * LayerSize.x + x] != expected;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MapletCopyTest, CopyJobsAreCutByTheBudgetOnlyOnceTheirCostIsKnown)
{
    struct Case {
        int64_t budget;
        size_t jobs;
    };
    // Unmeasured jobs cost nothing: a positive budget takes every pair, a budget of 0 one each.
    const Case cases[] = {{150, 1}, {0, 3}};
    // Layer 0 is not filled here: what the texels hold does not matter, as the test counts jobs by
    // name.
    const IMapletRenderer::MapletPairs pairs{{MapletIndex(0, 2, 0), MapletIndex(1, 2, 0)},
                                             {MapletIndex(0, 2, 1), MapletIndex(1, 2, 1)},
                                             {MapletIndex(0, 2, 2), MapletIndex(1, 2, 2)}};
    // The rig keeps collecting job names across calls, so they are cleared before each call whose
    // jobs are counted.
    rig->jobs.names.clear();
    renderer->scaleAndCopyMaplets(array, {}, std::chrono::microseconds(150), rig->tagged);
    EXPECT_EQ(jobsNamed("ScaleAndCopyPrepare"), 1u) << "an empty first list still prepares";
    // The prefix is the name "Test" that SetUp gave the renderer.
    EXPECT_EQ(jobsNamed("Test_Copy"), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        rig->jobs.names.clear();
        renderer->scaleAndCopyMaplets(array, pairs, std::chrono::microseconds(c.budget), rig->tagged);
        EXPECT_EQ(jobsNamed("ScaleAndCopyPrepare"), 1u);
        EXPECT_EQ(jobsNamed("Test_Copy"), c.jobs);
    }
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MapletCopyTest, DilationPreparesItsScratchAfterTheArrayAndRunsAJobPerMaplet)
{
    renderer->dilateMaplets(array, {{MapletIndex(0, 4, 3), false}, {MapletIndex(1, 1, 2), true}},
                            std::chrono::microseconds(150), rig->tagged);
    EXPECT_EQ(jobsNamed("DilatePrepare"), 1u);
    EXPECT_EQ(jobsNamed("Test_Dilate"), 2u);
    ASSERT_TRUE(renderer->dilateTemporary());
    // Kept as a shared pointer through the rest of the test: while the old texture lives, a new
    // one cannot get its address, so the comparison after the array is replaced cannot match by
    // chance.
    const std::shared_ptr<rhi::Texture2D> first = renderer->dilateTemporary();
    EXPECT_EQ(first->getWidth(), LayerSize.x);
    EXPECT_EQ(first->getMipLevelCount(), 6u) << "32 down to 1";

    rig->jobs.names.clear();
    renderer->dilateMaplets(array, {}, std::chrono::microseconds(150), rig->tagged);
    EXPECT_EQ(jobsNamed("DilatePrepare"), 1u) << "an empty list still prepares";
    EXPECT_EQ(renderer->dilateTemporary(), first) << "the same array keeps its scratch";

    // The size stays the same and the format changes, so the scratch has to be replaced even
    // though its extent would still fit.
    array = makeMapletArray(rhi::TextureFormat::RGBA_16F, LayerSize, 2);
    renderer->setOption("mapletFormat", std::any(MapletFormat::Rgba16F));
    renderer->dilateMaplets(array, {{MapletIndex(0, 2, 0), false}}, std::chrono::microseconds(150), rig->tagged);
    EXPECT_NE(renderer->dilateTemporary(), first);
    EXPECT_EQ(renderer->dilateTemporary()->getGpuFormat(), rhi::TextureFormat::RGBA_16F);
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MapletCopyTest, OptionsOfOtherNamesReadEmptyAndAWrongTypeThrows)
{
    EXPECT_FALSE(renderer->getOption("brightness").has_value());
    EXPECT_FALSE(renderer->setOption("brightness", std::any(1.0f)));
    // std::any_cast wants the exact type: the any holds an int, which is not a MapletFormat,
    // whatever its value.
    EXPECT_THROW(renderer->setOption("mapletFormat", std::any(3)), std::bad_any_cast);
    EXPECT_EQ(renderer->mapletFormat(), MapletFormat::R32Uint) << "a refused value leaves the option";
    renderer->setOption("debugForceContinous", std::any(true));
    EXPECT_TRUE(std::any_cast<bool>(renderer->getOption("debugForceContinous")));
}

} // namespace mapletcopytest
} // namespace vistrel::renderer::rl::gi::maplets
