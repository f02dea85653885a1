#pragma once

// The sky box's radiance at the seven points of the cone around the sun and the points'
// directions, found once a frame ("Vistrel/Sky/CircumsolarSamples.glsl") into a small buffer that
// the passes over every pixel that add the cone's light under the sun's shadow or leave it out of
// the sky box's light read as a uniform block (Circumsolar.glsl): values the same at every pixel,
// instead of filtering the cube map seven times, or fetching seven texels and building the seven
// directions, at every pixel. The radiances and directions are those the passes would find
// themselves, to the last bit: the pictures stay the same. The next measure rewrites the buffer;
// the executor orders the passes recorded between the two after the first. Render thread only.

#include "rl/base/RendererSubclass.h"

#include "rhi/GPUResourceAllocatorUser.h"

#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class Cubemap;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::sky {

class CircumsolarSamples : public RendererSubclass, public rhi::GPUResourceAllocatorUser {
public:
    CircumsolarSamples(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& manager,
                       std::shared_ptr<rhi::GPUResourceAllocator> allocator);
    ~CircumsolarSamples() override;

    // Reads the radiances of `sky` around `sun` (a unit vector towards the sun) and answers the
    // buffer that holds them and their directions; empty without a sky.
    std::shared_ptr<rhi::UniformBuffer> measure(const std::shared_ptr<rhi::Cubemap>& sky, const glm::vec3& sun);

private:
    std::shared_ptr<rhi::UniformBuffer> m_samples;
};

} // namespace vistrel::renderer::rl::sky
