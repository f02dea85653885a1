#pragma once

// Test aid of the maplet array tests: a frame test fixture that makes small maplet arrays, runs a
// compute shader of the test's over one layer and reads back the words of one layer of an
// unsigned-integer array; and what a maplet renderer under test is built with.

#include "FrameTestSupport.h"
#include "MapletTestSupport.h"

#include "rl/gi/maplets/MapletFormat.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gi::maplets::mapletsupport {

class MapletArrayTest : public rl::testing::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        writeShader("MapletRead.glsl", R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, r32ui) uniform readonly uimage2D Layer;
layout(std430, set = 0, binding = 1) writeonly buffer Output { uint words[]; };
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(Layer);
    if (all(lessThan(p, size))) {
        words[p.y * size.x + p.x] = imageLoad(Layer, p).x;
    }
}
#endif
)");
    }

    // Sampled, storage and transfer destination, cleared, one mip level.
    std::shared_ptr<rhi::Texture2DArray> makeMapletArray(rhi::TextureFormat format, glm::uvec2 size, uint32_t layers)
    {
        const rhi::TextureUsageFlags usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                                             | rhi::TextureUsageFlagBits::STORAGE
                                             | rhi::TextureUsageFlagBits::TRANSFER_DEST;
        return allocator().allocate2DArray(
            "MapletArrayTest", "maplets", format, size, layers, rhi::SamplerSpecification::NearestClampToEdge,
            rhi::InitialClearState::CLEAR, usage, static_cast<rhi::MipMapLevels>(1),
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    }
    // A compute shader of 8 x 8 groups over the whole layer, bound write-only as "Layer".
    void runOnLayer(const char* shader, const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t layer)
    {
        rhi::DrawCall call;
        call.setShader(shader, rhi::shader::UberParams());
        bindSingleLayerOfMapletArray(array, "Layer", MapletAccessType::WriteOnly, layer, call);
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(array->getWidth(), array->getHeight(), 1),
                                                       glm::uvec3(8, 8, 1));
        executor().executeDrawCall(call);
    }
    // The words of a layer, row by row (waits for the GPU).
    std::vector<uint32_t> layerWords(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t layer);
};

// The inline jobs behind a tagged scheduler and the one-quad scene a maplet renderer is made with.
struct RendererRig {
    RendererRig(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator)
        : jobs(executor)
        , tagged(jobs, 0x53)
        , scene(executor, allocator, std::vector<rl::testing::QuadScene::Quad>{{}})
    {
    }
    size_t jobsNamed(const std::string& name) const
    {
        return size_t(std::count(jobs.names.begin(), jobs.names.end(), name));
    }

    InlineJobs jobs;
    rhi::TaggedJobScheduler tagged;
    rl::testing::QuadScene scene;
};

} // namespace vistrel::renderer::rl::gi::maplets::mapletsupport
