#pragma once

// Gathers the barrier requests of one batch of work (a draw call or dispatch with its resources,
// or one transfer, clear, blit or present) and records them as a single vkCmdPipelineBarrier in
// front of that batch. Stage masks are unions of all requests; memory barriers are merged when
// an earlier one covers a request, image barriers when image and range are the same. With
// "prefer global barriers" a request that needs no layout transition becomes a global memory
// barrier instead of a buffer or image barrier.
//
// A value on the stack of the code that fills it, on the render thread. It refers to resources by
// their Vulkan handles and keeps none of them alive.

#include "vulkan/executor/SmallVector.h"

#include <vulkan/vulkan.hpp>

#include <cstdint>

namespace vistrel::renderer::vulkan {

class AccelerationStructureHierarchy;
class BufferResource;
class CommandBuffer;
class ImageResource;

namespace detail {
// Any write bit of mask 0x0A455540 (shader, attachment, transfer, host, memory, command
// preprocess, acceleration-structure and transform-feedback writes).
bool isWriteAccess(vk::AccessFlags access) noexcept;
} // namespace detail

class PipelineBarrierBuilder {
public:
    // `barrierCounter` is the executor's count of recorded barrier commands.
    PipelineBarrierBuilder(bool preferGlobalBarriers, uint32_t& barrierCounter) noexcept
        : m_preferGlobalBarriers(preferGlobalBarriers)
        , m_barrierCounter(&barrierCounter)
    {
    }

    // A global memory barrier, unless one already gathered covers both accesses.
    void requestMemoryBarrier(vk::PipelineStageFlags srcStages, vk::PipelineStageFlags dstStages,
                              vk::AccessFlags srcAccess, vk::AccessFlags dstAccess);
    void addExecutionBarrier(vk::PipelineStageFlags srcStages, vk::PipelineStageFlags dstStages) noexcept;
    void requestBufferMemoryBarrier(vk::PipelineStageFlags srcStages, vk::PipelineStageFlags dstStages,
                                    vk::AccessFlags srcAccess, vk::AccessFlags dstAccess, const BufferResource& buffer,
                                    uint64_t offset, uint64_t size);
    void requestImageMemoryBarrier(vk::PipelineStageFlags srcStages, vk::PipelineStageFlags dstStages,
                                   vk::AccessFlags srcAccess, vk::AccessFlags dstAccess, vk::ImageLayout oldLayout,
                                   vk::ImageLayout newLayout, const ImageResource& image,
                                   const vk::ImageSubresourceRange& range);
    // Acceleration structures only ever get memory barriers; the set is not consulted.
    void requestAccelerationStructureMemoryBarrier(vk::PipelineStageFlags srcStages, vk::PipelineStageFlags dstStages,
                                                   vk::AccessFlags srcAccess, vk::AccessFlags dstAccess,
                                                   const AccelerationStructureHierarchy* hierarchy);
    // Adds what needs no resource of its own (nothing, an execution dependency or a global
    // barrier) and answers true when a buffer or image barrier is still needed.
    bool selectBarrierTypeAndAddNonResourceSpecificBarriers(vk::PipelineStageFlags srcStages,
                                                            vk::PipelineStageFlags dstStages, vk::AccessFlags srcAccess,
                                                            vk::AccessFlags dstAccess);
    // Records everything gathered as one command and counts it; nothing when no stage was asked for.
    void recordPipelineBarrierCommand(CommandBuffer& commandBuffer);

    bool hasStages() const noexcept { return m_srcStages || m_dstStages; }
    bool preferGlobalBarriers() const noexcept { return m_preferGlobalBarriers; }
    vk::PipelineStageFlags srcStages() const noexcept { return m_srcStages; }
    vk::PipelineStageFlags dstStages() const noexcept { return m_dstStages; }
    const SmallVectorImpl<vk::MemoryBarrier, 8>& memoryBarriers() const noexcept { return m_memoryBarriers; }
    const SmallVectorImpl<vk::BufferMemoryBarrier, 8>& bufferBarriers() const noexcept { return m_bufferBarriers; }
    const SmallVectorImpl<vk::ImageMemoryBarrier, 8>& imageBarriers() const noexcept { return m_imageBarriers; }

private:
    bool m_preferGlobalBarriers;
    uint32_t* m_barrierCounter;
    vk::PipelineStageFlags m_srcStages;
    vk::PipelineStageFlags m_dstStages;
    SmallVector<vk::MemoryBarrier, 5, 8> m_memoryBarriers;
    SmallVector<vk::BufferMemoryBarrier, 1, 8> m_bufferBarriers;
    SmallVector<vk::ImageMemoryBarrier, 8, 8> m_imageBarriers;
};

} // namespace vistrel::renderer::vulkan
