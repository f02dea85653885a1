#pragma once

// A primary command buffer: a thin recorder over the Vulkan commands. It begins itself on first
// use where the table of its operations says so (with SIMULTANEOUS_USE), and knows a few fixed
// barriers. It tracks no resources and no image layouts: barriers are recorded only at the
// caller's request, and image layouts are kept by the caller in the image's layout record.
//
// `begin`, `implicitBegin` and `end` throw. The recording operations throw nothing of their
// own: when the implicit begin fails, the failure is reported to the renderer's error state as a
// graphics-interface error and the command is skipped (only the error state's close exception
// can leave). Operations marked "recording" below must only be called after the buffer began.

#include "vulkan/memory/TypedResource.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::renderer::vulkan {

class BufferResource;
class ImageResource;
class Pipeline;
class QueryPool;

class CommandBuffer : public TypedResource<vk::CommandBuffer> {
public:
    CommandBuffer() = default;
    CommandBuffer(Device* device, vk::CommandBuffer buffer, vk::CommandPool pool) noexcept
        : TypedResource(device, buffer)
        , m_pool(pool)
    {
    }
    CommandBuffer(CommandBuffer&& other) noexcept;
    CommandBuffer& operator=(CommandBuffer&& other) noexcept;
    ~CommandBuffer() override;

    // Recording state.
    void begin(vk::CommandBufferUsageFlags flags);
    void implicitBegin();
    void end();
    void reset() noexcept;
    bool isRecording() const noexcept { return m_recording; }
    // The debug labels opened in this command buffer and not yet closed.
    unsigned openLabels() const noexcept { return m_openLabels; }
    vk::CommandPool pool() const noexcept { return m_pool; }

    // The pipeline stages of the work recorded so far, as the executor accumulates them.
    vk::PipelineStageFlags stageMask() const noexcept { return m_stageMask; }
    void addToStageMask(vk::PipelineStageFlags stages) noexcept { m_stageMask |= stages; }
    void clearStageMask() noexcept { m_stageMask = {}; }

    // Render passes and drawing (the draws record directly: the buffer must be recording).
    void beginRenderPass(vk::RenderPass renderPass, vk::Framebuffer framebuffer, vk::Rect2D renderArea,
                         vk::ArrayProxy<const vk::ClearValue> clearValues);
    void endRenderPass() noexcept;
    void nextSubpass(vk::SubpassContents contents) noexcept;
    void bindPipeline(vk::PipelineBindPoint bindPoint, vk::Pipeline pipeline);
    void bindVertexBuffers(uint32_t firstBinding, uint32_t count, const vk::Buffer* buffers,
                           const uint64_t* offsets) noexcept;
    void bindIndexBuffer(vk::Buffer buffer, uint64_t offset, vk::IndexType type) noexcept;
    // Binds `setCount` sets from the start of `sets` with the pipeline's layout.
    void bindDescriptorSets(vk::PipelineBindPoint bindPoint, const Pipeline& pipeline, uint32_t firstSet,
                            vk::ArrayProxy<const vk::DescriptorSet> sets, uint32_t setCount);
    void pushConstants(vk::PipelineLayout layout, vk::ShaderStageFlags stages, uint32_t size, const void* data,
                       uint32_t offset);
    void setViewport(uint32_t first, uint32_t count, const vk::Viewport* viewports) noexcept;
    void setScissor(uint32_t first, uint32_t count, const vk::Rect2D* scissors) noexcept;
    void draw(uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance) noexcept;
    void drawIndexed(uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t vertexOffset,
                     uint32_t firstInstance) noexcept;
    void drawIndirect(vk::Buffer buffer, uint64_t offset, uint32_t drawCount, uint32_t stride) noexcept;
    void drawIndirect(BufferResource& buffer, uint64_t offset, uint32_t drawCount, uint32_t stride) noexcept;
    void drawIndexedIndirect(vk::Buffer buffer, uint64_t offset, uint32_t drawCount, uint32_t stride) noexcept;
    void drawIndexedIndirect(BufferResource& buffer, uint64_t offset, uint32_t drawCount, uint32_t stride) noexcept;

    // Compute: binds the pipeline at the compute bind point, then dispatches.
    void dispatchCompute(const Pipeline& pipeline, glm::uvec3 groups);
    void dispatchComputeIndirect(const Pipeline& pipeline, const vk::Buffer& buffer, uint64_t offset);

    // Ray tracing with the four shader-binding-table regions (needs the ray-tracing pipeline
    // extension; skipped without it).
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, const vk::StridedDeviceAddressRegionKHR& raygen,
                   const vk::StridedDeviceAddressRegionKHR& miss, const vk::StridedDeviceAddressRegionKHR& hit,
                   const vk::StridedDeviceAddressRegionKHR& callable);
    void traceRaysIndirect(const vk::StridedDeviceAddressRegionKHR& raygen,
                           const vk::StridedDeviceAddressRegionKHR& miss, const vk::StridedDeviceAddressRegionKHR& hit,
                           const vk::StridedDeviceAddressRegionKHR& callable, uint64_t indirectAddress);

    // Acceleration structures. Build flags: PREFER_FAST_TRACE; with allowUpdate also ALLOW_UPDATE
    // and LOW_MEMORY; with allowCompaction ALLOW_COMPACTION. No barrier is recorded.
    using GeometriesAndRanges = std::pair<std::vector<vk::AccelerationStructureGeometryKHR>,
                                          std::vector<vk::AccelerationStructureBuildRangeInfoKHR>>;
    void buildAccelerationStructure(vk::AccelerationStructureKHR destination, vk::AccelerationStructureTypeKHR type,
                                    bool allowUpdate, bool allowCompaction, const GeometriesAndRanges& geometries,
                                    vk::Buffer scratch, uint64_t scratchOffset);
    void updateAccelerationStructure(vk::AccelerationStructureKHR source, vk::AccelerationStructureKHR destination,
                                     vk::AccelerationStructureTypeKHR type,
                                     vk::BuildAccelerationStructureFlagsKHR flags,
                                     const GeometriesAndRanges& geometries, vk::Buffer scratch, uint64_t scratchOffset);
    void writeAccelerationStructuresPropertiesKHR(vk::ArrayProxy<const vk::AccelerationStructureKHR> structures,
                                                  vk::QueryType type, vk::QueryPool pool, uint32_t firstQuery);
    void copyAccelerationStructureKHR(const vk::CopyAccelerationStructureInfoKHR& info);

    // Transfers.
    void fillBuffer(vk::Buffer buffer, uint32_t data, uint64_t offset, uint64_t size);
    void updateBuffer(vk::Buffer buffer, const void* data, uint64_t size, uint64_t offset);
    void copyBuffer(vk::Buffer source, vk::Buffer destination, uint64_t size, uint64_t sourceOffset,
                    uint64_t destinationOffset);
    // One region of min(source size, destination size) bytes from 0 to 0.
    void copyBuffer(BufferResource& source, BufferResource& destination);
    // Mip 0, layer 0, the whole extent, colour aspect, tightly packed.
    void copyBufferToImage(vk::Buffer buffer, ImageResource& image, vk::ImageLayout layout);
    void copyBufferToImage(vk::Buffer buffer, const ImageResource& image, const vk::BufferImageCopy& region,
                           vk::ImageLayout layout);
    // Recording. Layouts are the recorded ones of the first region's subresources.
    void copyImage(const ImageResource& source, const ImageResource& destination,
                   vk::ArrayProxy<const vk::ImageCopy> regions) noexcept;
    void copyImageToBuffer(const ImageResource& image, const BufferResource& buffer,
                           vk::ArrayProxy<const vk::BufferImageCopy> regions) noexcept;
    void blit(const ImageResource& source, const ImageResource& destination,
              vk::ArrayProxy<const vk::ImageBlit> regions, vk::Filter filter) noexcept;
    // Both layouts are the recorded layout of layer 0, mip 0, whatever the regions say.
    void resolve(const ImageResource& source, const ImageResource& destination,
                 vk::ArrayProxy<const vk::ImageResolve> regions) noexcept;
    void clearColorImage(vk::Image image, const vk::ImageSubresourceRange& range, vk::ImageLayout layout,
                         const vk::ClearColorValue& color);
    void clearDepthStencilImage(vk::Image image, const vk::ImageSubresourceRange& range, vk::ImageLayout layout,
                                const vk::ClearDepthStencilValue& value);
    void clearAttachments(vk::ArrayProxy<const vk::ClearAttachment> attachments,
                          vk::ArrayProxy<const vk::ClearRect> rects);

    // Queries and events.
    void resetQueryPool(vk::QueryPool pool, uint32_t first, uint32_t count);
    void resetQueryPool(const QueryPool& pool);
    void writeTimestamp(vk::QueryPool pool, uint32_t query, vk::PipelineStageFlagBits stage);
    void setEvent(vk::Event event, vk::PipelineStageFlags stages);
    void resetEvent(vk::Event event, vk::PipelineStageFlags stages);

    // Debug labels (the name must view zero-terminated text) and diagnostic checkpoints; skipped
    // when the device lacks the extension. Labels stay within one recording: those still open
    // when it ends are closed first, and an end without an open label records nothing.
    void beginNamedSection(std::string_view name);
    void endNamedSection();
    void setCheckpoint(const void* marker);

    // Barriers. Forms with an image array alone record nothing for an empty array; the others
    // record also when empty. Forms without stages use ALL_COMMANDS to ALL_COMMANDS.
    void pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                         vk::ArrayProxy<const vk::ImageMemoryBarrier> imageBarriers);
    void pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                         vk::ArrayProxy<const vk::MemoryBarrier> memoryBarriers,
                         vk::ArrayProxy<const vk::BufferMemoryBarrier> bufferBarriers,
                         vk::ArrayProxy<const vk::ImageMemoryBarrier> imageBarriers);
    void pipelineBarrier(vk::ArrayProxy<const vk::ImageMemoryBarrier> imageBarriers);
    void pipelineBarrier(vk::ArrayProxy<const vk::MemoryBarrier> memoryBarriers);
    void pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                         vk::ArrayProxy<const vk::MemoryBarrier> memoryBarriers);
    void pipelineBarrier(vk::ArrayProxy<const vk::BufferMemoryBarrier> bufferBarriers);
    void pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                         vk::ArrayProxy<const vk::BufferMemoryBarrier> bufferBarriers);
    void pipelineBarrierAllMemoryDebug();
    void accelerationStructureBuildBarrier();
    void accelerationStructureUseBarrier();
    // One image barrier between ALL_COMMANDS stages over the valid range (count 0: all
    // remaining levels or layers). The image's layout record is not changed.
    void transitionImage(ImageResource& image, vk::ImageLayout oldLayout, vk::ImageLayout newLayout, uint32_t baseMip,
                         uint32_t mipCount, uint32_t baseLayer, uint32_t layerCount, vk::AccessFlags sourceAccess,
                         vk::AccessFlags destinationAccess);
    void transitionImage(ImageResource& image, vk::ImageLayout oldLayout, vk::ImageLayout newLayout,
                         vk::AccessFlags sourceAccess, vk::AccessFlags destinationAccess);

    void destroy() noexcept override { destroyResource(); }
    // Frees the buffer back to its pool when device, handle and pool are known.
    void destroyResource() noexcept;

private:
    // Begins a buffer that is not recording; false (after reporting) when that failed.
    bool ensureRecording();
    const vk::DispatchLoaderDynamic& dispatcher() const noexcept;

    vk::CommandPool m_pool;
    bool m_recording = false;
    unsigned m_openLabels = 0;
    vk::PipelineStageFlags m_stageMask;
};

} // namespace vistrel::renderer::vulkan
