/*
 * Copies one layer of an unsigned-integer maplet array into a storage buffer with the compute
 * shader that the fixture writes in SetUp, then returns its words to the test.
 */
#include "MapletArrayTestSupport.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/tests/VulkanExecutorTestAccess.h"

namespace vistrel::renderer::rl::gi::maplets::mapletsupport {

std::vector<uint32_t> MapletArrayTest::layerWords(const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t layer)
{
    const glm::uvec2 size(array->getWidth(), array->getHeight());
    // Four bytes for each texel, packed row by row without padding, as the shader indexes them.
    const auto output = makeBuffer<rhi::SSBO>(nullptr, uint64_t(size.x) * size.y * 4);
    rhi::DrawCall call;
    call.setShader("MapletRead.glsl", rhi::shader::UberParams());
    bindSingleLayerOfMapletArray(array, "Layer", MapletAccessType::ReadOnly, layer, call);
    call.storageBuffer("Output", output, rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE),
                       true, {});
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(size, 1), glm::uvec3(8, 8, 1));
    executor().executeDrawCall(call);
    // The dispatch must have finished before the buffer is mapped, or the copy could read words
    // not yet written.
    finishGpuWork();
    std::vector<uint32_t> words(size_t(size.x) * size.y);
    const auto resource = vulkan::VulkanExecutorTestAccess::toBufferResource(*output);
    std::memcpy(words.data(), resource->map(), words.size() * 4);
    resource->unmap();
    return words;
}

} // namespace vistrel::renderer::rl::gi::maplets::mapletsupport
