#include "vulkan/executor/CommandBuffer.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/device/Device.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/pipelines/Pipeline.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/memory/ResourceDetail.h"

#include <algorithm>

namespace vistrel::renderer::vulkan {

CommandBuffer::CommandBuffer(CommandBuffer&& other) noexcept
    : TypedResource(std::move(other))
    , m_pool(std::exchange(other.m_pool, vk::CommandPool()))
    , m_recording(std::exchange(other.m_recording, false))
    , m_stageMask(std::exchange(other.m_stageMask, vk::PipelineStageFlags()))
{
}

CommandBuffer& CommandBuffer::operator=(CommandBuffer&& other) noexcept
{
    if (this != &other) {
        destroyResource();
        TypedResource::operator=(std::move(other));
        m_pool = std::exchange(other.m_pool, vk::CommandPool());
        m_recording = std::exchange(other.m_recording, false);
        m_stageMask = std::exchange(other.m_stageMask, vk::PipelineStageFlags());
    }
    return *this;
}

CommandBuffer::~CommandBuffer()
{
    destroyResource();
}

const vk::DispatchLoaderDynamic& CommandBuffer::dispatcher() const noexcept
{
    return m_device->getDispatcher();
}

void CommandBuffer::destroyResource() noexcept
{
    if (m_device != nullptr && m_handle && m_pool) {
        m_device->getLogicalDevice().freeCommandBuffers(m_pool, vk::ArrayProxy<const vk::CommandBuffer>(m_handle),
                                                        dispatcher());
    }
    m_handle = nullptr;
    m_recording = false;
    m_openLabels = 0;
}

void CommandBuffer::begin(vk::CommandBufferUsageFlags flags)
{
    m_handle.begin(vk::CommandBufferBeginInfo(flags, nullptr), dispatcher());
    m_recording = true;
}

void CommandBuffer::implicitBegin()
{
    if (!m_recording) {
        begin(vk::CommandBufferUsageFlagBits::eSimultaneousUse);
    }
}

void CommandBuffer::end()
{
    for (; m_openLabels > 0; --m_openLabels) {
        m_handle.endDebugUtilsLabelEXT(dispatcher());
    }
    m_handle.end(dispatcher());
    m_recording = false;
}

void CommandBuffer::reset() noexcept
{
    if (m_device == nullptr || !m_handle) {
        return;
    }
    const auto result = static_cast<vk::Result>(dispatcher().vkResetCommandBuffer(m_handle, 0));
    if (result != vk::Result::eSuccess) {
        PLOG_ERROR << "vk::CommandBuffer::reset failed: " << vk::to_string(result);
    }
    m_recording = false;
    m_openLabels = 0;
}

bool CommandBuffer::ensureRecording()
{
    if (m_recording) {
        return true;
    }
    if (m_device == nullptr || !m_handle) {
        return false;
    }
    try {
        implicitBegin();
        return true;
    } catch (const std::exception& e) {
        m_device->reportGraphicsApiError(std::string("Command buffer could not begin recording: ") + e.what());
        return false;
    }
}

void CommandBuffer::beginRenderPass(vk::RenderPass renderPass, vk::Framebuffer framebuffer, vk::Rect2D renderArea,
                                    vk::ArrayProxy<const vk::ClearValue> clearValues)
{
    if (!ensureRecording()) {
        return;
    }
    const vk::RenderPassBeginInfo info(renderPass, framebuffer, renderArea, clearValues.size(), clearValues.data());
    m_handle.beginRenderPass(info, vk::SubpassContents::eInline, dispatcher());
}

void CommandBuffer::endRenderPass() noexcept
{
    m_handle.endRenderPass(dispatcher());
}

void CommandBuffer::nextSubpass(vk::SubpassContents contents) noexcept
{
    m_handle.nextSubpass(contents, dispatcher());
}

void CommandBuffer::bindPipeline(vk::PipelineBindPoint bindPoint, vk::Pipeline pipeline)
{
    if (ensureRecording()) {
        m_handle.bindPipeline(bindPoint, pipeline, dispatcher());
    }
}

void CommandBuffer::bindVertexBuffers(uint32_t firstBinding, uint32_t count, const vk::Buffer* buffers,
                                      const uint64_t* offsets) noexcept
{
    dispatcher().vkCmdBindVertexBuffers(m_handle, firstBinding, count, reinterpret_cast<const VkBuffer*>(buffers),
                                        offsets);
}

void CommandBuffer::bindIndexBuffer(vk::Buffer buffer, uint64_t offset, vk::IndexType type) noexcept
{
    m_handle.bindIndexBuffer(buffer, offset, type, dispatcher());
}

void CommandBuffer::bindDescriptorSets(vk::PipelineBindPoint bindPoint, const Pipeline& pipeline, uint32_t firstSet,
                                       vk::ArrayProxy<const vk::DescriptorSet> sets, uint32_t setCount)
{
    if (ensureRecording()) {
        dispatcher().vkCmdBindDescriptorSets(m_handle, static_cast<VkPipelineBindPoint>(bindPoint),
                                             pipeline.getPipelineLayout(), firstSet, setCount,
                                             reinterpret_cast<const VkDescriptorSet*>(sets.data()), 0, nullptr);
    }
}

void CommandBuffer::pushConstants(vk::PipelineLayout layout, vk::ShaderStageFlags stages, uint32_t size,
                                  const void* data, uint32_t offset)
{
    if (ensureRecording()) {
        dispatcher().vkCmdPushConstants(m_handle, layout, static_cast<VkShaderStageFlags>(stages), offset, size, data);
    }
}

void CommandBuffer::setViewport(uint32_t first, uint32_t count, const vk::Viewport* viewports) noexcept
{
    dispatcher().vkCmdSetViewport(m_handle, first, count, reinterpret_cast<const VkViewport*>(viewports));
}

void CommandBuffer::setScissor(uint32_t first, uint32_t count, const vk::Rect2D* scissors) noexcept
{
    dispatcher().vkCmdSetScissor(m_handle, first, count, reinterpret_cast<const VkRect2D*>(scissors));
}

void CommandBuffer::draw(uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex,
                         uint32_t firstInstance) noexcept
{
    m_handle.draw(vertexCount, instanceCount, firstVertex, firstInstance, dispatcher());
}

void CommandBuffer::drawIndexed(uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t vertexOffset,
                                uint32_t firstInstance) noexcept
{
    m_handle.drawIndexed(indexCount, instanceCount, firstIndex, vertexOffset, firstInstance, dispatcher());
}

void CommandBuffer::drawIndirect(vk::Buffer buffer, uint64_t offset, uint32_t drawCount, uint32_t stride) noexcept
{
    m_handle.drawIndirect(buffer, offset, drawCount, stride, dispatcher());
}

void CommandBuffer::drawIndirect(BufferResource& buffer, uint64_t offset, uint32_t drawCount, uint32_t stride) noexcept
{
    drawIndirect(buffer.handle(), offset, drawCount, stride);
}

void CommandBuffer::drawIndexedIndirect(vk::Buffer buffer, uint64_t offset, uint32_t drawCount,
                                        uint32_t stride) noexcept
{
    m_handle.drawIndexedIndirect(buffer, offset, drawCount, stride, dispatcher());
}

void CommandBuffer::drawIndexedIndirect(BufferResource& buffer, uint64_t offset, uint32_t drawCount,
                                        uint32_t stride) noexcept
{
    drawIndexedIndirect(buffer.handle(), offset, drawCount, stride);
}

void CommandBuffer::dispatchCompute(const Pipeline& pipeline, glm::uvec3 groups)
{
    if (!ensureRecording()) {
        return;
    }
    m_handle.bindPipeline(vk::PipelineBindPoint::eCompute, pipeline.handle(), dispatcher());
    m_handle.dispatch(groups.x, groups.y, groups.z, dispatcher());
}

void CommandBuffer::dispatchComputeIndirect(const Pipeline& pipeline, const vk::Buffer& buffer, uint64_t offset)
{
    if (!ensureRecording()) {
        return;
    }
    m_handle.bindPipeline(vk::PipelineBindPoint::eCompute, pipeline.handle(), dispatcher());
    m_handle.dispatchIndirect(buffer, offset, dispatcher());
}

void CommandBuffer::traceRays(uint32_t width, uint32_t height, uint32_t depth,
                              const vk::StridedDeviceAddressRegionKHR& raygen,
                              const vk::StridedDeviceAddressRegionKHR& miss,
                              const vk::StridedDeviceAddressRegionKHR& hit,
                              const vk::StridedDeviceAddressRegionKHR& callable)
{
    if (dispatcher().vkCmdTraceRaysKHR == nullptr || !ensureRecording()) {
        return;
    }
    m_handle.traceRaysKHR(raygen, miss, hit, callable, width, height, depth, dispatcher());
}

void CommandBuffer::traceRaysIndirect(const vk::StridedDeviceAddressRegionKHR& raygen,
                                      const vk::StridedDeviceAddressRegionKHR& miss,
                                      const vk::StridedDeviceAddressRegionKHR& hit,
                                      const vk::StridedDeviceAddressRegionKHR& callable, uint64_t indirectAddress)
{
    if (dispatcher().vkCmdTraceRaysIndirectKHR == nullptr || !ensureRecording()) {
        return;
    }
    m_handle.traceRaysIndirectKHR(raygen, miss, hit, callable, indirectAddress, dispatcher());
}

void CommandBuffer::buildAccelerationStructure(vk::AccelerationStructureKHR destination,
                                               vk::AccelerationStructureTypeKHR type, bool allowUpdate,
                                               bool allowCompaction, const GeometriesAndRanges& geometries,
                                               vk::Buffer scratch, uint64_t scratchOffset)
{
    if (dispatcher().vkCmdBuildAccelerationStructuresKHR == nullptr || !ensureRecording()) {
        return;
    }
    const uint64_t scratchAddress = BufferResource::getDeviceAddress(m_device, scratch) + scratchOffset;
    vk::AccelerationStructureBuildGeometryInfoKHR info(
        type, detail::getAccelerationStructureBuildFlags(allowUpdate, allowCompaction),
        vk::BuildAccelerationStructureModeKHR::eBuild, nullptr, destination, geometries.first, {},
        vk::DeviceOrHostAddressKHR(scratchAddress));
    const vk::AccelerationStructureBuildRangeInfoKHR* ranges = geometries.second.data();
    dispatcher().vkCmdBuildAccelerationStructuresKHR(
        m_handle, 1, reinterpret_cast<const VkAccelerationStructureBuildGeometryInfoKHR*>(&info),
        reinterpret_cast<const VkAccelerationStructureBuildRangeInfoKHR* const*>(&ranges));
}

void CommandBuffer::updateAccelerationStructure(vk::AccelerationStructureKHR source,
                                                vk::AccelerationStructureKHR destination,
                                                vk::AccelerationStructureTypeKHR type,
                                                vk::BuildAccelerationStructureFlagsKHR flags,
                                                const GeometriesAndRanges& geometries, vk::Buffer scratch,
                                                uint64_t scratchOffset)
{
    if (dispatcher().vkCmdBuildAccelerationStructuresKHR == nullptr || !ensureRecording()) {
        return;
    }
    const uint64_t scratchAddress = BufferResource::getDeviceAddress(m_device, scratch) + scratchOffset;
    vk::AccelerationStructureBuildGeometryInfoKHR info(type, flags, vk::BuildAccelerationStructureModeKHR::eUpdate,
                                                       source, destination, geometries.first, {},
                                                       vk::DeviceOrHostAddressKHR(scratchAddress));
    const vk::AccelerationStructureBuildRangeInfoKHR* ranges = geometries.second.data();
    dispatcher().vkCmdBuildAccelerationStructuresKHR(
        m_handle, 1, reinterpret_cast<const VkAccelerationStructureBuildGeometryInfoKHR*>(&info),
        reinterpret_cast<const VkAccelerationStructureBuildRangeInfoKHR* const*>(&ranges));
}

void CommandBuffer::writeAccelerationStructuresPropertiesKHR(
    vk::ArrayProxy<const vk::AccelerationStructureKHR> structures, vk::QueryType type, vk::QueryPool pool,
    uint32_t firstQuery)
{
    if (dispatcher().vkCmdWriteAccelerationStructuresPropertiesKHR == nullptr || !ensureRecording()) {
        return;
    }
    m_handle.writeAccelerationStructuresPropertiesKHR(structures, type, pool, firstQuery, dispatcher());
}

void CommandBuffer::copyAccelerationStructureKHR(const vk::CopyAccelerationStructureInfoKHR& info)
{
    if (dispatcher().vkCmdCopyAccelerationStructureKHR == nullptr || !ensureRecording()) {
        return;
    }
    m_handle.copyAccelerationStructureKHR(info, dispatcher());
}

void CommandBuffer::fillBuffer(vk::Buffer buffer, uint32_t data, uint64_t offset, uint64_t size)
{
    if (ensureRecording()) {
        m_handle.fillBuffer(buffer, offset, size, data, dispatcher());
    }
}

void CommandBuffer::updateBuffer(vk::Buffer buffer, const void* data, uint64_t size, uint64_t offset)
{
    if (ensureRecording()) {
        dispatcher().vkCmdUpdateBuffer(m_handle, buffer, offset, size, data);
    }
}

void CommandBuffer::copyBuffer(vk::Buffer source, vk::Buffer destination, uint64_t size, uint64_t sourceOffset,
                               uint64_t destinationOffset)
{
    if (ensureRecording()) {
        const vk::BufferCopy region(sourceOffset, destinationOffset, size);
        m_handle.copyBuffer(source, destination, region, dispatcher());
    }
}

void CommandBuffer::copyBuffer(BufferResource& source, BufferResource& destination)
{
    copyBuffer(source.handle(), destination.handle(), std::min(source.size(), destination.size()), 0, 0);
}

void CommandBuffer::copyBufferToImage(vk::Buffer buffer, ImageResource& image, vk::ImageLayout layout)
{
    const vk::BufferImageCopy region(0, 0, 0, vk::ImageSubresourceLayers(vk::ImageAspectFlagBits::eColor, 0, 0, 1),
                                     vk::Offset3D(0, 0, 0), image.extent());
    copyBufferToImage(buffer, image, region, layout);
}

void CommandBuffer::copyBufferToImage(vk::Buffer buffer, const ImageResource& image, const vk::BufferImageCopy& region,
                                      vk::ImageLayout layout)
{
    if (ensureRecording()) {
        m_handle.copyBufferToImage(buffer, image.handle(), layout, region, dispatcher());
    }
}

void CommandBuffer::copyImage(const ImageResource& source, const ImageResource& destination,
                              vk::ArrayProxy<const vk::ImageCopy> regions) noexcept
{
    if (regions.empty()) {
        return;
    }
    const vk::ImageCopy& first = *regions.begin();
    const vk::ImageLayout sourceLayout =
        source.getCurrentLayout(first.srcSubresource.mipLevel, first.srcSubresource.baseArrayLayer);
    const vk::ImageLayout destinationLayout =
        destination.getCurrentLayout(first.dstSubresource.mipLevel, first.dstSubresource.baseArrayLayer);
    m_handle.copyImage(source.handle(), sourceLayout, destination.handle(), destinationLayout, regions, dispatcher());
}

void CommandBuffer::copyImageToBuffer(const ImageResource& image, const BufferResource& buffer,
                                      vk::ArrayProxy<const vk::BufferImageCopy> regions) noexcept
{
    if (regions.empty()) {
        return;
    }
    const vk::BufferImageCopy& first = *regions.begin();
    const vk::ImageLayout layout =
        image.getCurrentLayout(first.imageSubresource.mipLevel, first.imageSubresource.baseArrayLayer);
    m_handle.copyImageToBuffer(image.handle(), layout, buffer.handle(), regions, dispatcher());
}

void CommandBuffer::blit(const ImageResource& source, const ImageResource& destination,
                         vk::ArrayProxy<const vk::ImageBlit> regions, vk::Filter filter) noexcept
{
    if (regions.empty()) {
        return;
    }
    const vk::ImageBlit& first = *regions.begin();
    const vk::ImageLayout sourceLayout =
        source.getCurrentLayout(first.srcSubresource.mipLevel, first.srcSubresource.baseArrayLayer);
    const vk::ImageLayout destinationLayout =
        destination.getCurrentLayout(first.dstSubresource.mipLevel, first.dstSubresource.baseArrayLayer);
    m_handle.blitImage(source.handle(), sourceLayout, destination.handle(), destinationLayout, regions, filter,
                       dispatcher());
}

void CommandBuffer::resolve(const ImageResource& source, const ImageResource& destination,
                            vk::ArrayProxy<const vk::ImageResolve> regions) noexcept
{
    m_handle.resolveImage(source.handle(), source.getCurrentLayout(0, 0), destination.handle(),
                          destination.getCurrentLayout(0, 0), regions, dispatcher());
}

void CommandBuffer::clearColorImage(vk::Image image, const vk::ImageSubresourceRange& range, vk::ImageLayout layout,
                                    const vk::ClearColorValue& color)
{
    if (ensureRecording()) {
        m_handle.clearColorImage(image, layout, color, range, dispatcher());
    }
}

void CommandBuffer::clearDepthStencilImage(vk::Image image, const vk::ImageSubresourceRange& range,
                                           vk::ImageLayout layout, const vk::ClearDepthStencilValue& value)
{
    if (ensureRecording()) {
        m_handle.clearDepthStencilImage(image, layout, value, range, dispatcher());
    }
}

void CommandBuffer::clearAttachments(vk::ArrayProxy<const vk::ClearAttachment> attachments,
                                     vk::ArrayProxy<const vk::ClearRect> rects)
{
    if (ensureRecording()) {
        m_handle.clearAttachments(attachments, rects, dispatcher());
    }
}

void CommandBuffer::resetQueryPool(vk::QueryPool pool, uint32_t first, uint32_t count)
{
    if (ensureRecording()) {
        m_handle.resetQueryPool(pool, first, count, dispatcher());
    }
}

void CommandBuffer::resetQueryPool(const QueryPool& pool)
{
    resetQueryPool(pool.handle(), 0, pool.count());
}

void CommandBuffer::writeTimestamp(vk::QueryPool pool, uint32_t query, vk::PipelineStageFlagBits stage)
{
    if (ensureRecording()) {
        m_handle.writeTimestamp(stage, pool, query, dispatcher());
    }
}

void CommandBuffer::setEvent(vk::Event event, vk::PipelineStageFlags stages)
{
    if (ensureRecording()) {
        m_handle.setEvent(event, stages, dispatcher());
    }
}

void CommandBuffer::resetEvent(vk::Event event, vk::PipelineStageFlags stages)
{
    if (ensureRecording()) {
        m_handle.resetEvent(event, stages, dispatcher());
    }
}

void CommandBuffer::beginNamedSection(std::string_view name)
{
    if (dispatcher().vkCmdBeginDebugUtilsLabelEXT == nullptr || !ensureRecording()) {
        return;
    }
    const vk::DebugUtilsLabelEXT label(name.data(), {0.0f, 0.0f, 0.0f, 0.0f});
    m_handle.beginDebugUtilsLabelEXT(label, dispatcher());
    ++m_openLabels;
}

void CommandBuffer::endNamedSection()
{
    if (dispatcher().vkCmdEndDebugUtilsLabelEXT == nullptr || !m_recording || m_openLabels == 0) {
        return;
    }
    m_handle.endDebugUtilsLabelEXT(dispatcher());
    --m_openLabels;
}

void CommandBuffer::setCheckpoint(const void* marker)
{
    if (dispatcher().vkCmdSetCheckpointNV == nullptr || !ensureRecording()) {
        return;
    }
    m_handle.setCheckpointNV(marker, dispatcher());
}

void CommandBuffer::pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                                    vk::ArrayProxy<const vk::ImageMemoryBarrier> imageBarriers)
{
    if (imageBarriers.empty()) {
        return;
    }
    pipelineBarrier(source, destination, nullptr, nullptr, imageBarriers);
}

void CommandBuffer::pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                                    vk::ArrayProxy<const vk::MemoryBarrier> memoryBarriers,
                                    vk::ArrayProxy<const vk::BufferMemoryBarrier> bufferBarriers,
                                    vk::ArrayProxy<const vk::ImageMemoryBarrier> imageBarriers)
{
    if (ensureRecording()) {
        m_handle.pipelineBarrier(source, destination, {}, memoryBarriers, bufferBarriers, imageBarriers, dispatcher());
    }
}

void CommandBuffer::pipelineBarrier(vk::ArrayProxy<const vk::ImageMemoryBarrier> imageBarriers)
{
    pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eAllCommands, imageBarriers);
}

void CommandBuffer::pipelineBarrier(vk::ArrayProxy<const vk::MemoryBarrier> memoryBarriers)
{
    pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eAllCommands, memoryBarriers);
}

void CommandBuffer::pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                                    vk::ArrayProxy<const vk::MemoryBarrier> memoryBarriers)
{
    pipelineBarrier(source, destination, memoryBarriers, nullptr, nullptr);
}

void CommandBuffer::pipelineBarrier(vk::ArrayProxy<const vk::BufferMemoryBarrier> bufferBarriers)
{
    pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eAllCommands, bufferBarriers);
}

void CommandBuffer::pipelineBarrier(vk::PipelineStageFlags source, vk::PipelineStageFlags destination,
                                    vk::ArrayProxy<const vk::BufferMemoryBarrier> bufferBarriers)
{
    pipelineBarrier(source, destination, nullptr, bufferBarriers, nullptr);
}

void CommandBuffer::pipelineBarrierAllMemoryDebug()
{
    const auto access = static_cast<vk::AccessFlags>(0x00607FFFu);
    const vk::MemoryBarrier barrier(access, access);
    pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eAllCommands, barrier);
}

void CommandBuffer::accelerationStructureBuildBarrier()
{
    const vk::AccessFlags access =
        vk::AccessFlagBits::eAccelerationStructureReadKHR | vk::AccessFlagBits::eAccelerationStructureWriteKHR;
    const vk::MemoryBarrier barrier(access, access);
    pipelineBarrier(vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR,
                    vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR, barrier);
}

void CommandBuffer::accelerationStructureUseBarrier()
{
    const vk::MemoryBarrier barrier(vk::AccessFlagBits::eAccelerationStructureReadKHR
                                        | vk::AccessFlagBits::eAccelerationStructureWriteKHR,
                                    vk::AccessFlagBits::eAccelerationStructureReadKHR);
    pipelineBarrier(vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR,
                    vk::PipelineStageFlagBits::eAccelerationStructureBuildKHR
                        | vk::PipelineStageFlagBits::eRayTracingShaderKHR,
                    barrier);
}

void CommandBuffer::transitionImage(ImageResource& image, vk::ImageLayout oldLayout, vk::ImageLayout newLayout,
                                    uint32_t baseMip, uint32_t mipCount, uint32_t baseLayer, uint32_t layerCount,
                                    vk::AccessFlags sourceAccess, vk::AccessFlags destinationAccess)
{
    const vk::ImageSubresourceRange range =
        image.getValidSubresourceRange(image.format(), baseMip, mipCount, baseLayer, layerCount);
    const vk::ImageMemoryBarrier barrier(sourceAccess, destinationAccess, oldLayout, newLayout, VK_QUEUE_FAMILY_IGNORED,
                                         VK_QUEUE_FAMILY_IGNORED, image.handle(), range);
    pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands, vk::PipelineStageFlagBits::eAllCommands, barrier);
}

void CommandBuffer::transitionImage(ImageResource& image, vk::ImageLayout oldLayout, vk::ImageLayout newLayout,
                                    vk::AccessFlags sourceAccess, vk::AccessFlags destinationAccess)
{
    transitionImage(image, oldLayout, newLayout, 0, 0, 0, 0, sourceAccess, destinationAccess);
}

} // namespace vistrel::renderer::vulkan
