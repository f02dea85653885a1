#pragma once

// The GPU half of the sun-shadow culling: each candidate box, grown by its margin, is drawn
// against the sun's shadow map (depth test greater-or-equal, no writes), and every box with a
// fragment that passes, so that lies in the map's reach before the shadow casters it holds,
// marks its byte in a visibility texture that is read back. When the sun's view volume is more
// than four texels of map per world unit wide, the sun's map is too coarse: the boxes are tested
// instead against a map of our own moved across the volume in tiles, and the tiles' marks are
// combined.
//
// Threads: readSun and test run on a build thread; what they need of the sun's generator and all
// GPU work go as jobs of the tagged scheduler to the render thread, which may move the sun's map
// at any time. Both throw rhi::IJobScheduler::JobAbortException when those jobs are aborted.

#include "rl/bvh/nextgen/SunShadowCullingData.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TaggedJobScheduler.h"

#include <cstdint>
#include <vector>

namespace vistrel::renderer::rl {
class ISceneRenderingManager;
}

namespace vistrel::renderer::rl::bvh {

class SunShadowBoxCulling : public rhi::GPUResourceAllocatorUser {
public:
    // Boxes a test holds at most: a 4096 x 4096 visibility texture.
    static constexpr std::size_t VisibilityWidth = 4096;
    static constexpr std::size_t MaxBoxes = VisibilityWidth * VisibilityWidth;
    // Beyond this many tiles the test is skipped and every box passes.
    static constexpr std::uint32_t MaxTiles = 9999;

    SunShadowBoxCulling(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                        rhi::IJobScheduler& scheduler, unsigned long tag, const CVarRegistry& registry,
                        const ShadowGeneratorDirectional& sunShadowGenerator, ISceneRenderingManager& scene);
    ~SunShadowBoxCulling() override;

    // The tiles per axis the sun's view volume needs: ceil(4 x extent / resolution).
    static glm::uvec2 tileCount(const glm::vec2& frustumExtents, const glm::uvec2& resolution);

    // The sun's map as it stands, read on the render thread (a job): the parameters the boxes of
    // the next test are made with. Throws rhi::IJobScheduler::JobAbortException when aborted.
    const nextgen::detail::ShadowMapParams& readSun();

    // After readSun: one byte per box (rounded up to whole rows of the visibility texture), not 0 where the box
    // passed. Every box passes without GPU work when the sun has no shadow map yet, the tiles
    // would be too many or the boxes more than MaxBoxes; none when the volume has no extent on an
    // axis.
    std::vector<std::uint8_t> test(const nextgen::detail::SunShadowCullingData& data,
                                   const nextgen::detail::ShadowMapParams& params);

private:
    struct GpuData;
    // Render thread: the box test of `boxCount` boxes against `target` seen through `camera`,
    // read back into `visibility`.
    void drawBoxes(const GpuData& gpu, const rhi::RenderTarget& target, const world::Camera& camera, glm::uvec2 size,
                   std::uint32_t boxCount, std::vector<std::uint8_t>& visibility);

    rhi::RenderExecutor& m_executor;
    rhi::TaggedJobScheduler m_scheduler;
    const CVarRegistry& m_registry;
    const ShadowGeneratorDirectional& m_sunShadowGenerator;
    // Used only for the tiled test.
    ShadowGeneratorDirectional m_tileShadowGenerator;
    // What readSun took from the sun's generator, which the render thread may move at any time.
    struct SunState {
        world::Camera camera{1.0f, CameraParams::HORIZONTAL, glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f)};
        Aabb sceneBox;
        glm::uvec2 resolution{0};
        nextgen::detail::ShadowMapParams params;
    };
    SunState m_sun;
};

} // namespace vistrel::renderer::rl::bvh
