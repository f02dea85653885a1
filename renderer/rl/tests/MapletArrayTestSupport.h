#pragma once

// Test aid of the maplet array tests: a frame test fixture that reads back the words of one layer
// of an unsigned-integer maplet array through a compute pass.

#include "FrameTestSupport.h"

#include "rl/gi/maplets/MapletFormat.h"

#include "rhi/DrawCall.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/tests/VulkanExecutorTestAccess.h"

#include <cstring>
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

    // The words of a layer, row by row (waits for the GPU).
    std::vector<uint32_t> layerWords(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t layer)
    {
        const glm::uvec2 size(array->getWidth(), array->getHeight());
        const auto output = makeBuffer<rhi::SSBO>(nullptr, uint64_t(size.x) * size.y * 4);
        rhi::DrawCall call;
        call.setShader("MapletRead.glsl", rhi::shader::UberParams());
        bindSingleLayerOfMapletArray(array, "Layer", MapletAccessType::ReadOnly, layer, call);
        call.storageBuffer("Output", output, rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE),
                           true, {});
        call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(size, 1), glm::uvec3(8, 8, 1));
        executor().executeDrawCall(call);
        finishGpuWork();
        std::vector<uint32_t> words(size_t(size.x) * size.y);
        const auto resource = vulkan::VulkanExecutorTestAccess::toBufferResource(*output);
        std::memcpy(words.data(), resource->map(), words.size() * 4);
        resource->unmap();
        return words;
    }
};

} // namespace vistrel::renderer::rl::gi::maplets::mapletsupport
