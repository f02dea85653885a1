// The depth-normal cache: the packed copy of depth and normal words, and the depth hierarchy
// whose every level holds the nearest depth (largest reversed depth) of its region, built in
// batches of at most six levels per dispatch.

#include "FrameTestSupport.h"

#include "rl/caches/DepthNormalCacheWithDepthHierarchy.h"
#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace vistrel::renderer::rl::testing {
namespace depthcachetest {

constexpr const char* GradientShader = R"(
#ifdef _VERTEX_
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = vec4(inPosition.xy, 0.0, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(location = 0) out vec4 color;
layout(std140, set = 0, binding = 0) uniform SizeBlock { vec4 size; } Size;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    color = vec4(float(p.x + p.y * int(Size.size.x)) / (Size.size.x * Size.size.y), 0.0, 0.0, 1.0);
}
#endif
)";

class DepthNormalCacheTest : public FrameTest {
protected:
    // An R_32F source whose texel (x, y) holds (x + y w) / (w h).
    rhi::RenderTarget gradient(glm::uvec2 size)
    {
        writeShader("Gradient.glsl", GradientShader);
        const rhi::RenderTarget target = makeTarget(size, rhi::TextureFormat::R_32F);
        rhi::DrawCall call;
        call.setShader("Gradient.glsl", {});
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.pipelineState.depthStencil.depth.depthTestEnable = false;
        call.setRenderTargets(target);
        call.attachResource("Size", rhi::DataBlock<64>::fromValue(glm::vec4(glm::vec2(size), 0.0f, 0.0f)));
        executor().executeDrawCall(call);
        return target;
    }
    static float texel(glm::uvec2 size, glm::ivec2 p)
    {
        return float(p.x + p.y * int(size.x)) / float(size.x * size.y);
    }
};

TEST(DepthHierarchy, SizesAndBatches)
{
    using Cache = DepthNormalCacheWithDepthHierarchy;
    EXPECT_EQ(Cache::HierarchyExtent(1920), 1024u);
    EXPECT_EQ(Cache::HierarchyExtent(1024), 512u);
    EXPECT_EQ(Cache::HierarchyExtent(1025), 1024u);
    EXPECT_EQ(Cache::DispatchBatches(11), (std::vector<int>{5, 6}));
    EXPECT_EQ(Cache::DispatchBatches(12), (std::vector<int>{6, 6}));
    EXPECT_EQ(Cache::DispatchBatches(4), (std::vector<int>{4}));
    EXPECT_EQ(Cache::GetThreadGroupLayout({1920, 1080}), glm::uvec2(30, 17));
    EXPECT_EQ(Cache::GetThreadGroupCount({1920, 1080}), 510u);
}

TEST_F(DepthNormalCacheTest, EveryHierarchyLevelHoldsTheNearestDepthOfItsRegion)
{
    const glm::uvec2 size{200, 130};
    const rhi::RenderTarget source = gradient(size);
    DepthNormalCacheWithDepthHierarchy cache(context->registry, executor(), m_renderTargets, m_allocator);
    world::Camera camera(1.5f, CameraParams::HORIZONTAL, size, {0.05f, 100.0f});
    world::CameraUbo::CameraBuffer buffer(camera);
    cache.buildDepthHierarchy(buffer, source);
    EXPECT_EQ(cache.getMipCount(), 8) << "128 x 128";
    const rhi::RenderTarget& hierarchy = cache[DepthNormal::DEPTH_HIERARCHY];
    ASSERT_EQ(hierarchy.getTextureResolution(0), glm::uvec2(128, 128));

    // The reference: level 0 from the corners of each texel's footprint, then 2 x 2 maxima.
    std::vector<float> level(128 * 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const glm::vec2 scale = glm::vec2(size) / 128.0f;
            const glm::ivec2 first = glm::ivec2(glm::vec2(x, y) * scale);
            const glm::ivec2 last = glm::max(glm::ivec2(glm::vec2(x + 1, y + 1) * scale) - 1, first);
            level[y * 128 + x] = texel(size, last);
        }
    }
    uint32_t extent = 128;
    for (uint32_t mip = 0; mip < 8; ++mip) {
        const std::vector<glm::vec4> read = readColours(hierarchy, mip);
        ASSERT_EQ(read.size(), size_t(extent) * extent) << "level " << mip;
        for (uint32_t i = 0; i < read.size(); ++i) {
            ASSERT_FLOAT_EQ(read[i].x, level[i]) << "level " << mip << " texel " << i;
        }
        const uint32_t next = std::max(extent / 2, 1u);
        std::vector<float> reduced(next * next);
        for (uint32_t y = 0; y < next; ++y) {
            for (uint32_t x = 0; x < next; ++x) {
                reduced[y * next + x] =
                    std::max({level[2 * y * extent + 2 * x], level[2 * y * extent + 2 * x + 1],
                              level[(2 * y + 1) * extent + 2 * x], level[(2 * y + 1) * extent + 2 * x + 1]});
            }
        }
        level = reduced;
        extent = next;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DepthNormalCacheTest, ParametersAreWrittenOnlyWhenTheSizesChange)
{
    const rhi::RenderTarget source = gradient({70, 70});
    DepthNormalCacheWithDepthHierarchy cache(context->registry, executor(), m_renderTargets, m_allocator);
    world::Camera camera(1.5f, CameraParams::HORIZONTAL, {70, 70}, {0.05f, 100.0f});
    world::CameraUbo::CameraBuffer buffer(camera);
    cache.buildDepthHierarchy(buffer, source);
    const auto params = cache.getParamsBuffer();
    EXPECT_EQ(cache.getParamsStride() % executor().minUniformBufferOffsetAlignment(), 0u);
    cache.buildDepthHierarchy(buffer, source);
    EXPECT_EQ(cache.getParamsBuffer(), params) << "unchanged sizes reuse the parameters";
    cache.buildDepthHierarchy(buffer, gradient({140, 140}));
    EXPECT_NE(cache.getParamsBuffer(), params);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DepthNormalCacheTest, TheCachePacksDepthAndTheNormalOfTheGBuffer)
{
    const glm::uvec2 size{16, 16};
    QuadScene scene(executor(), m_allocator, {{}});
    RenderingMode mode(context->registry);
    RenderInstance instance(executor(), m_renderTargets, scene, m_allocator, context->registry, mode, nullptr);
    instance.initialize(size);
    instance.setCamera(frontCamera(size), nullptr, 1.0f, 1.0f);
    GBuffer gBuffer = instance.fillGBuffer();
    DepthNormalCache cache(context->registry, executor(), m_renderTargets);
    cache.copyDepthNormals(gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::NORMAL]);
    const std::vector<glm::uvec4> packed = readTexels(cache[DepthNormal::LAST_DEPTH_NORMAL], true);
    const std::vector<glm::vec4> depth = readColours(gBuffer[GBufferTarget::DEPTH]);
    const std::vector<uint32_t> normals = readWords(gBuffer[GBufferTarget::NORMAL]);
    for (size_t i : {size_t(0), size_t(7 * 16 + 8)}) {
        EXPECT_EQ(packed[i].x, glm::floatBitsToUint(depth[i].x)) << i;
        // The shading-normal word as it is: the direction with the roughness above it.
        EXPECT_EQ(packed[i].y, normals[i]) << i;
    }
    EXPECT_GT(glm::uintBitsToFloat(packed[7 * 16 + 8].x), 0.0f);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace depthcachetest
} // namespace vistrel::renderer::rl::testing
