#include "rl/sky/CircumsolarSamples.h"

#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TypedBuffers.h"

namespace vistrel::renderer::rl::sky {

namespace {

// "CircumsolarSamplesParams".
struct Parameters {
    glm::vec3 sun{0.0f};
    float unused = 0.0f;
};

constexpr unsigned Points = 7;
// A radiance and a direction (vec4 each) per point.
constexpr unsigned SamplesSize = Points * 2u * 16u;

} // namespace

CircumsolarSamples::CircumsolarSamples(rhi::RenderExecutor& executorToUse,
                                       const std::shared_ptr<rhi::RenderTargetManager>& manager,
                                       std::shared_ptr<rhi::GPUResourceAllocator> allocator)
    : RendererSubclass(executorToUse, manager)
    , rhi::GPUResourceAllocatorUser("CircumsolarSamples", std::move(allocator))
{
}

CircumsolarSamples::~CircumsolarSamples() = default;

std::shared_ptr<rhi::UniformBuffer> CircumsolarSamples::measure(const std::shared_ptr<rhi::Cubemap>& sky,
                                                                const glm::vec3& sun)
{
    if (!sky) {
        return nullptr;
    }
    if (!m_samples) {
        m_samples = allocateBufferPtr<rhi::UniformBuffer>("CircumsolarSamples", SamplesSize, nullptr,
                                                          rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE)
                                                              | rhi::BufferUsageFlagBits::UNIFORM,
                                                          rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Sky/CircumsolarSamples.glsl", {});
    call.uniformSampler("SkyboxShading", std::static_pointer_cast<rhi::TextureBase>(sky), sky->getSamplingParameters());
    call.storageBuffer("CircumsolarSamplesOut", m_samples, rhi::BufferAccessDirectionFlagBits::WRITE, true, {});
    call.attachResource("CircumsolarSamplesParams", rhi::DataBlock<64>::fromValue(Parameters{sun, 0.0f}));
    call.setupComputeDispatchGroups(glm::uvec3(1));
    executor.executeDrawCall(call);
    return m_samples;
}

} // namespace vistrel::renderer::rl::sky
