// The maplet renderer base's rendering on this machine's device, with a renderer of the test's
// own whose draws write one word per instance: an instance's triangles land at their maplet
// coordinates in its maplet's square and nowhere else, every rendered maplet is cleared first, the
// draws are cut into jobs only between instances, and instances without a maplet index keep their
// place in the results. The validation layer stays silent.

#include "rl/gi/maplets/MapletRendererBase.h"

#include "MapletArrayTestSupport.h"
#include "MapletTestSupport.h"

#include "rl/bvh/BvhMeshletInstance.h"

#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vistrel::renderer::rl::gi::maplets {
namespace mapletrendertest {

using namespace mapletsupport;
// Checks maplet rendering by reading texels back and comparing each with a computed word. The
// fixture builds a two-layer integer array, a rig and a WordRenderer, and writes the two shaders
// that they use. A test builds meshlets with triangle(), whose maplet index sits in user data slot
// Slot, and passes pointers to them to renderMaplets, which calls back into WordRenderer for draws
// and results. expectedWord() then predicts on the CPU what the draw shader should have left in a
// texel.
constexpr glm::uvec2 LayerSize{32, 32};
// Repeated as a literal in the fragment shader below, as Stale is in the fill shader, so each pair
// has to change together. Written, Stale and the cleared value 0 differ, which lets one texel tell
// drawn, untouched and cleared apart.
constexpr uint32_t Written = 0xA000u;
constexpr uint32_t Stale = 0x5A5Au;

// Draws every instance's triangles into its maplet, each texel the word Written + ordinal; the
// result of an instance is its ordinal.
class WordRenderer : public MapletRendererBase {
public:
    using MapletRendererBase::MapletRendererBase;
    // Runs once per job, so `jobs` shows how the draws were cut. The range is handed on unchanged
    // to finalizeAndExecute.
    void onGenerateDrawCalls(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t firstDraw,
                             uint32_t drawCount) override
    {
        ++jobs;
        rhi::shader::UberParams params;
        params.setConstant("MAPLETFORMAT", int(m_mapletFormat));
        rhi::DrawCall call;
        call.setShader("MapletWordDraw.glsl", params);
        finalizeAndExecute(array, call, firstDraw, drawCount);
    }
    // The result must hold exactly a uint32_t, because the test reads it with
    // std::any_cast<uint32_t>, which throws on another type. The instance is left unread, as list
    // entries may be null.
    MapletRenderResult onGenerateResult(uint32_t ordinal, const bvh::BvhMeshletInstance*) override { return ordinal; }
    int jobs = 0;
};

class MapletRenderTest : public MapletArrayTest {
protected:
    void SetUp() override
    {
        MapletArrayTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would carry on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // R_32UI has to agree with the renderer's R32Uint option and with the r32ui image layouts
        // in both shaders.
        array = makeMapletArray(rhi::TextureFormat::R_32UI, LayerSize, 2);
        ASSERT_TRUE(array);
        rig = std::make_unique<RendererRig>(executor(), m_allocator);
        renderer = std::make_unique<WordRenderer>("Test", context->registry, rig->scene, executor(), m_allocator, Slot);
        renderer->setOption("mapletFormat", std::any(MapletFormat::R32Uint));
        // The ordinal looks up the maplet index and also forms the written word. The colour goes
        // out through imageStore at gl_FragCoord, so the viewport has to match the layer texel for
        // texel.
        writeShader("MapletWordDraw.glsl", R"(
#include "Vistrel/Maplets/MapletPlacement.glsl"
#if defined(_VERTEX_)
layout(location = 3) in vec2 inMapletUv;
layout(location = 5) in uint inOrdinal;
layout(std430, set = 0, binding = 0) readonly buffer MapletIndicesBlock { uint indices[]; } MapletIndices;
layout(location = 0) flat out uint outOrdinal;
layout(location = 1) flat out uint outMaplet;
void main()
{
    uint maplet = MapletIndices.indices[inOrdinal];
    gl_Position = vec4(mapletToLayer(maplet, inMapletUv) * 2.0 - 1.0, 0.0, 1.0);
    outOrdinal = inOrdinal;
    outMaplet = maplet;
}
#endif
#if defined(_FRAGMENT_)
layout(location = 0) flat in uint inOrdinal;
layout(location = 1) flat in uint inMaplet;
layout(set = 0, binding = 1, r32ui) uniform uimage2DArray TargetMapletArray;
void main()
{
    imageStore(TargetMapletArray, ivec3(ivec2(gl_FragCoord.xy), int(mapletLayer(inMaplet))), uvec4(0xA000u + inOrdinal));
}
#endif
)");
        writeShader("MapletStaleFill.glsl", R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, r32ui) uniform writeonly uimage2D Layer;
void main()
{
    imageStore(Layer, ivec2(gl_GlobalInvocationID.xy), uvec4(0x5A5Au));
}
#endif
)");
    }
    // The renderer goes first because it was built on the rig's scene. After a SetUp that stopped
    // early the pointers are null and the resets do nothing.
    void TearDown() override
    {
        renderer.reset();
        rig.reset();
        array.reset();
        MapletArrayTest::TearDown();
    }
    void fillStale(uint32_t layer) { runOnLayer("MapletStaleFill.glsl", array, layer); }
    // A meshlet whose one triangle covers the lower left half of its maplet square (maplet
    // coordinates (0, 0), (1, 0), (0, 1)), or, with `groups` 0, no triangles at all.
    static bvh::BvhMeshletInstance triangle(MapletIndex maplet, int groups = 1)
    {
        auto meshlet = std::make_shared<bvh::BvhMeshlet>();
        for (const glm::vec2 uv : {glm::vec2(0.0f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 1.0f)}) {
            bvh::Vertex vertex;
            vertex.position = glm::vec3(uv, 0.0f);
            // Position and maplet coordinate are the same here, so the triangle has the same shape
            // in both spaces.
            vertex.mapletUv = uv;
            meshlet->vertices.push_back(vertex);
            meshlet->aabb.addPoint(vertex.position);
        }
        meshlet->indices = {0, 1, 2};
        // With 0 groups the vertices and indices stay, but no material range refers to them, which
        // leaves nothing to draw.
        if (groups > 0) {
            meshlet->materialRanges.push_back({0, 3, {}});
        }
        bvh::BvhMeshletInstance instance(meshlet);
        // An invalid index leaves the slot unset, which gives the test an instance without a
        // maplet.
        if (maplet.isValid()) {
            instance[Slot] = MapletUserData(maplet);
        }
        return instance;
    }
    // The word expected at (x, y) of the layer for an instance of `ordinal` drawn into `maplet`:
    // Written + ordinal on and below the triangle's diagonal inside the square, 0 above it (cleared).
    static std::optional<uint32_t> expectedWord(MapletIndex maplet, uint32_t ordinal, uint32_t x, uint32_t y)
    {
        // The edge halves with each level: 16 texels at level 1, 8 at level 2.
        const uint32_t edge = LayerSize.x >> maplet.level();
        const glm::uvec2 origin = glm::uvec2(maplet.intraLevelPos()) * edge;
        if (x < origin.x || y < origin.y || x >= origin.x + edge || y >= origin.y + edge) {
            // No value means outside the square, which differs from the 0 of a cleared texel
            // inside it.
            return std::nullopt;
        }
        const float u = (float(x - origin.x) + 0.5f) / float(edge);
        const float v = (float(y - origin.y) + 0.5f) / float(edge);
        // Judged at texel centres, and a centre exactly on the diagonal counts as cleared. With an
        // edge of 16, offset (7, 7) sums to 0.9375 and is written, while (8, 7) sums to 1.0 and
        // gives 0.
        return u + v < 1.0f ? Written + ordinal : 0u;
    }

    std::shared_ptr<rhi::Texture2DArray> array;
    std::unique_ptr<RendererRig> rig;
    std::unique_ptr<WordRenderer> renderer;
};

TEST_F(MapletRenderTest, EachInstanceIsDrawnIntoItsClearedMapletAndNowhereElse)
{
    fillStale(0);
    fillStale(1);
    const MapletIndex first(0, 1, 0);
    const MapletIndex second(1, 2, 5);
    std::vector<bvh::BvhMeshletInstance> placed{triangle(first), triangle(MapletIndex()), triangle(second)};
    // Ordinals count list entries, including the null one and the one without a maplet, so
    // `second` is drawn as ordinal 3 and its word is 0xA003. The pointers go into `placed`, which
    // must not grow after this.
    std::vector<bvh::BvhMeshletInstance*> instances{&placed[0], nullptr, &placed[1], &placed[2]};
    const std::vector<MapletRenderResult> results =
        renderer->renderMaplets(array, instances, std::chrono::microseconds(150), rig->tagged);
    ASSERT_EQ(results.size(), 4u);
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(std::any_cast<uint32_t>(results[j]), j) << "every entry keeps its place";
    }
    EXPECT_TRUE(log.contains("Invalid data in maplet index, skipping maplet rendering"));
    EXPECT_EQ(renderer->jobs, 1) << "unmeasured draws fit one job";
    EXPECT_EQ(rig->jobsNamed("Prepare buffers"), 1u);
    EXPECT_EQ(rig->jobsNamed("PostProc"), 1u);

    const std::pair<MapletIndex, uint32_t> drawn[] = {{first, 0}, {second, 3}};
    for (uint32_t layer = 0; layer < 2; ++layer) {
        const std::vector<uint32_t> words = layerWords(array, layer);
        // Mismatches are summed so that a bad layer gives one failure instead of up to 1024.
        size_t wrong = 0;
        for (uint32_t y = 0; y < LayerSize.y; ++y) {
            for (uint32_t x = 0; x < LayerSize.x; ++x) {
                std::optional<uint32_t> expected;
                for (const auto& [maplet, ordinal] : drawn) {
                    if (maplet.layer() == layer) {
                        expected = expected ? expected : expectedWord(maplet, ordinal, x, y);
                    }
                }
                // Only a texel outside both maplets falls back to Stale; an expected 0 is a
                // present value and is compared as 0.
                wrong += words[y * LayerSize.x + x] != expected.value_or(Stale);
            }
        }
        EXPECT_EQ(wrong, 0u) << "layer " << layer;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MapletRenderTest, ABudgetOfZeroCutsAJobAtEveryInstanceAndAnEmptyListStillPrepares)
{
    std::vector<bvh::BvhMeshletInstance> placed{triangle(MapletIndex(0, 2, 0)), triangle(MapletIndex(0, 2, 1)),
                                                triangle(MapletIndex(0, 2, 2), 0)};
    std::vector<bvh::BvhMeshletInstance*> instances{&placed[0], &placed[1], &placed[2]};
    renderer->renderMaplets(array, instances, std::chrono::microseconds(0), rig->tagged);
    EXPECT_EQ(renderer->jobs, 2) << "the instance without triangles has no draw";
    EXPECT_EQ(rig->jobsNamed("Test_Render"), 2u);

    // Both counters restart so that the checks below see the second call alone.
    rig->jobs.names.clear();
    renderer->jobs = 0;
    EXPECT_TRUE(renderer->renderMaplets(array, {}, std::chrono::microseconds(150), rig->tagged).empty());
    EXPECT_EQ(renderer->jobs, 0);
    EXPECT_EQ(rig->jobsNamed("Prepare buffers"), 1u);
    EXPECT_EQ(rig->jobsNamed("PostProc"), 1u);
    // No layer is read back in this test, so the GPU work is finished explicitly before the
    // validation messages are checked.
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

} // namespace mapletrendertest
} // namespace vistrel::renderer::rl::gi::maplets
