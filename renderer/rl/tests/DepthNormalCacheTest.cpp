// The depth-normal cache: the packed copy of depth and normal words, and the depth hierarchy
// whose every level holds the nearest depth (largest reversed depth) of its region, built by a
// first dispatch of three levels and then batches of at most six levels per dispatch.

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
    if (Size.size.z != 0.0) {
        uint h = uint(p.x) * 73856093u ^ uint(p.y) * 19349663u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        color = vec4(float(h & 0xFFFFu) / 65536.0, 0.0, 0.0, 1.0);
        return;
    }
    color = vec4(float(p.x + p.y * int(Size.size.x)) / (Size.size.x * Size.size.y), 0.0, 0.0, 1.0);
}
#endif
)";

// An R_32UI target whose texel (x, y) holds a word of a hash of (x, y) (a normal word's stand-in).
constexpr const char* WordsShader = R"(
#ifdef _VERTEX_
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = vec4(inPosition.xy, 0.0, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(location = 0) out uint word;
void main()
{
    uvec2 p = uvec2(gl_FragCoord.xy);
    uint h = p.x * 2654435761u ^ p.y * 40503u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    word = h ^ (h >> 15);
}
#endif
)";

class DepthNormalCacheTest : public FrameTest {
protected:
    // An R_32F source whose texel (x, y) holds (x + y w) / (w h), or with `hashed` a value of a
    // hash of (x, y), so that every corner of a texel's footprint can be the nearest.
    rhi::RenderTarget gradient(glm::uvec2 size, bool hashed = false)
    {
        writeShader("Gradient.glsl", GradientShader);
        const rhi::RenderTarget target = makeTarget(size, rhi::TextureFormat::R_32F);
        rhi::DrawCall call = plainDrawCall("Gradient.glsl", target);
        call.attachResource("Size",
                            rhi::DataBlock<64>::fromValue(glm::vec4(glm::vec2(size), hashed ? 1.0f : 0.0f, 0.0f)));
        executor().executeDrawCall(call);
        return target;
    }
    rhi::RenderTarget words(glm::uvec2 size)
    {
        writeShader("Words.glsl", WordsShader);
        const rhi::RenderTarget target = makeTarget(size, rhi::TextureFormat::R_32UI);
        rhi::DrawCall call = plainDrawCall("Words.glsl", target);
        executor().executeDrawCall(call);
        return target;
    }
    static uint32_t word(glm::uvec2 p)
    {
        uint32_t h = p.x * 2654435761u ^ p.y * 40503u;
        h ^= h >> 16;
        h *= 0x7feb352du;
        return h ^ (h >> 15);
    }
    static float texel(glm::uvec2 size, glm::ivec2 p, bool hashed = false)
    {
        if (hashed) {
            uint32_t h = uint32_t(p.x) * 73856093u ^ uint32_t(p.y) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            return float(h & 0xFFFFu) / 65536.0f;
        }
        return float(p.x + p.y * int(size.x)) / float(size.x * size.y);
    }
};

TEST(DepthHierarchy, SizesAndBatches)
{
    using Cache = DepthNormalCacheWithDepthHierarchy;
    EXPECT_EQ(Cache::HierarchyExtent(1920), 1024u);
    EXPECT_EQ(Cache::HierarchyExtent(1024), 512u);
    EXPECT_EQ(Cache::HierarchyExtent(1025), 1024u);
    EXPECT_EQ(Cache::DispatchBatches(11), (std::vector<int>{3, 2, 6}));
    EXPECT_EQ(Cache::DispatchBatches(15), (std::vector<int>{3, 6, 6}));
    EXPECT_EQ(Cache::DispatchBatches(4), (std::vector<int>{3, 1}));
    EXPECT_EQ(Cache::DispatchBatches(2), (std::vector<int>{2}));
    EXPECT_EQ(Cache::GetThreadGroupLayout({1920, 1080}), glm::uvec2(30, 17));
    EXPECT_EQ(Cache::GetThreadGroupCount({1920, 1080}), 510u);
}

// The gradient's nearest texel of a footprint is its last corner; the hashed source's can be any
// corner. The sizes give footprints of one and two texels in each direction (a 1920 x 1080 view's
// at a smaller scale among them), a hierarchy narrower than a group's tile, and one of fewer
// levels than the first dispatch writes.
TEST_F(DepthNormalCacheTest, EveryHierarchyLevelHoldsTheNearestDepthOfItsRegion)
{
    struct Case {
        glm::uvec2 size;
        bool hashed;
        glm::uvec2 extent;
        int levels;
    };
    for (const Case& c :
         {Case{{200, 130}, false, {128, 128}, 8}, Case{{200, 130}, true, {128, 128}, 8},
          Case{{240, 135}, true, {128, 128}, 8}, Case{{45, 70}, true, {32, 64}, 7}, Case{{3, 2}, true, {2, 1}, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.size.x << " x " << c.size.y << (c.hashed ? " hashed" : " gradient"));
        const rhi::RenderTarget source = gradient(c.size, c.hashed);
        DepthNormalCacheWithDepthHierarchy cache(context->registry, executor(), m_renderTargets, m_allocator);
        world::Camera camera(1.5f, CameraParams::HORIZONTAL, c.size, {0.05f, 100.0f});
        world::CameraUbo::CameraBuffer buffer(camera);
        cache.buildDepthHierarchy(buffer, source);
        ASSERT_EQ(cache.getMipCount(), c.levels);
        const rhi::RenderTarget& hierarchy = cache[DepthNormal::DEPTH_HIERARCHY];
        ASSERT_EQ(hierarchy.getTextureResolution(0), c.extent);

        // The reference: level 0 from the corners of each texel's footprint, then 2 x 2 maxima
        // (a texel beyond a narrower level's edge repeats the edge).
        glm::uvec2 extent = c.extent;
        std::vector<float> level(size_t(extent.x) * extent.y);
        const glm::vec2 scale = glm::vec2(c.size) / glm::vec2(extent);
        for (uint32_t y = 0; y < extent.y; ++y) {
            for (uint32_t x = 0; x < extent.x; ++x) {
                const glm::ivec2 first = glm::ivec2(glm::vec2(x, y) * scale);
                const glm::ivec2 last = glm::max(glm::ivec2(glm::vec2(x + 1, y + 1) * scale) - 1, first);
                level[y * extent.x + x] =
                    std::max({texel(c.size, first, c.hashed), texel(c.size, last, c.hashed),
                              texel(c.size, {first.x, last.y}, c.hashed), texel(c.size, {last.x, first.y}, c.hashed)});
            }
        }
        for (int mip = 0; mip < c.levels; ++mip) {
            const std::vector<glm::vec4> read = readColours(hierarchy, uint32_t(mip));
            ASSERT_EQ(read.size(), level.size()) << "level " << mip;
            for (size_t i = 0; i < read.size(); ++i) {
                ASSERT_EQ(read[i].x, level[i]) << "level " << mip << " texel " << i;
            }
            const glm::uvec2 next = glm::max(extent / 2u, glm::uvec2(1));
            std::vector<float> reduced(size_t(next.x) * next.y);
            const auto at = [&](uint32_t x, uint32_t y) {
                return level[std::min(y, extent.y - 1) * extent.x + std::min(x, extent.x - 1)];
            };
            for (uint32_t y = 0; y < next.y; ++y) {
                for (uint32_t x = 0; x < next.x; ++x) {
                    reduced[y * next.x + x] = std::max(
                        {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1)});
                }
            }
            level = reduced;
            extent = next;
        }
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
    ASSERT_EQ(packed.size(), depth.size());
    for (size_t i = 0; i < packed.size(); ++i) {
        ASSERT_EQ(packed[i].x, glm::floatBitsToUint(depth[i].x)) << i;
        // The shading-normal word as it is: the direction with the roughness above it.
        ASSERT_EQ(packed[i].y, normals[i]) << i;
    }
    EXPECT_GT(glm::uintBitsToFloat(packed[7 * 16 + 8].x), 0.0f);
    EXPECT_EQ(validationErrors(), "");
}

// Every texel of the copy holds the depth and the word of its own source texels, at even and odd
// sizes, from sources whose neighbouring texels all differ.
TEST_F(DepthNormalCacheTest, EveryTexelOfTheCopyHoldsItsOwnDepthAndWord)
{
    for (const glm::uvec2 size : {glm::uvec2(16, 16), glm::uvec2(17, 9), glm::uvec2(1, 1), glm::uvec2(2, 3)}) {
        SCOPED_TRACE(::testing::Message() << size.x << " x " << size.y);
        m_renderTargets->resizeRelativeFramebufferTextures(size, nullptr);
        const rhi::RenderTarget depth = gradient(size, true);
        const rhi::RenderTarget normals = words(size);
        DepthNormalCache cache(context->registry, executor(), m_renderTargets);
        cache.copyDepthNormals(depth, normals);
        ASSERT_EQ(cache[DepthNormal::LAST_DEPTH_NORMAL].getTextureResolution(0), size);
        const std::vector<glm::uvec4> packed = readTexels(cache[DepthNormal::LAST_DEPTH_NORMAL], true);
        ASSERT_EQ(packed.size(), size_t(size.x) * size.y);
        for (uint32_t y = 0; y < size.y; ++y) {
            for (uint32_t x = 0; x < size.x; ++x) {
                const glm::uvec4& read = packed[y * size.x + x];
                ASSERT_EQ(read.x, glm::floatBitsToUint(texel(size, glm::ivec2(x, y), true))) << x << ", " << y;
                ASSERT_EQ(read.y, word({x, y})) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace depthcachetest
} // namespace vistrel::renderer::rl::testing
