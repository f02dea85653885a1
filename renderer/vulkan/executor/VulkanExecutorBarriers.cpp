// VulkanExecutor, section "Access tracking and barriers" (see the banners in VulkanExecutor.h).
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/executor/VulkanExecutorInternal.h"

#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/memory/ImageResource.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/TextureBase.h"
#include "rhi/TypedBuffers.h"

namespace vistrel::renderer::vulkan {

namespace detail {

// Any value other than plain READ or WRITE falls to the default and gets both bits, so an access
// this switch does not name is synchronised too broadly rather than too narrowly.
vk::AccessFlags toAccessFlags(rhi::ImageAccessType access) noexcept
{
    switch (access) {
    case rhi::ImageAccessType::READ:
        return vk::AccessFlagBits::eShaderRead;
    case rhi::ImageAccessType::WRITE:
        return vk::AccessFlagBits::eShaderWrite;
    default:
        return vk::AccessFlagBits::eShaderRead | vk::AccessFlagBits::eShaderWrite;
    }
}

// The whole flag set is compared, not single bits: READ together with WRITE equals neither
// constant and gets both access bits, and an empty set ends up there too.
vk::AccessFlags toAccessFlags(rhi::BufferAccessDirectionFlags direction) noexcept
{
    if (direction == rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)) {
        return vk::AccessFlagBits::eShaderRead;
    }
    if (direction == rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE)) {
        return vk::AccessFlagBits::eShaderWrite;
    }
    return vk::AccessFlagBits::eShaderRead | vk::AccessFlagBits::eShaderWrite;
}

// A stage with no row in the table and no place in the ray tracing group adds nothing, so an empty
// input gives an empty mask. For example, eVertex | eFragment becomes eVertexShader |
// eFragmentShader.
vk::PipelineStageFlags toPipelineStageMask(vk::ShaderStageFlags stages) noexcept
{
    using S = vk::ShaderStageFlagBits;
    using P = vk::PipelineStageFlagBits;
    vk::PipelineStageFlags mask;
    const std::pair<S, P> direct[] = {
        {S::eVertex, P::eVertexShader},
        {S::eTessellationControl, P::eTessellationControlShader},
        {S::eTessellationEvaluation, P::eTessellationEvaluationShader},
        {S::eGeometry, P::eGeometryShader},
        {S::eFragment, P::eFragmentShader},
        {S::eCompute, P::eComputeShader},
        {S::eTaskNV, P::eTaskShaderNV},
        {S::eMeshNV, P::eMeshShaderNV},
    };
    for (const auto& [stage, pipelineStage] : direct) {
        if (stages & stage) {
            mask |= pipelineStage;
        }
    }
    // Vulkan has a single pipeline stage for all ray tracing shaders, so these six shader stages
    // are tested together and add one bit.
    const vk::ShaderStageFlags rayTracing =
        S::eRaygenKHR | S::eAnyHitKHR | S::eClosestHitKHR | S::eMissKHR | S::eIntersectionKHR | S::eCallableKHR;
    if (stages & rayTracing) {
        mask |= P::eRayTracingShaderKHR;
    }
    return mask;
}

// The z and w components are width and height, not a far corner: (10, 20, 100, 50) covers x from
// 10 to 109 and y from 20 to 69.
vk::Rect2D toRect2D(const glm::uvec4& rect) noexcept
{
    return vk::Rect2D(vk::Offset2D(static_cast<int32_t>(rect.x), static_cast<int32_t>(rect.y)),
                      vk::Extent2D(rect.z, rect.w));
}

// Vulkan extents are unsigned but offsets are signed, so each dimension has to fit into int32_t to
// keep its value.
vk::Offset3D toOffset3D(const vk::Extent3D& extent) noexcept
{
    return vk::Offset3D(static_cast<int32_t>(extent.width), static_cast<int32_t>(extent.height),
                        static_cast<int32_t>(extent.depth));
}

// Components must not be negative: -1 would turn into an extent of 4294967295.
vk::Extent3D toExtent3D(const vk::Offset3D& offset) noexcept
{
    return vk::Extent3D(static_cast<uint32_t>(offset.x), static_cast<uint32_t>(offset.y),
                        static_cast<uint32_t>(offset.z));
}

} // namespace detail

// The CVar is read on each call, so a changed setting takes effect with the next builder and not
// with one already in use.
PipelineBarrierBuilder VulkanExecutor::createPipelineBarrierBuilder()
{
    return PipelineBarrierBuilder(getRegistry().r_vkPreferGlobalBarriers.value, m_statistics.pipelineBarriers);
}

// Declares one use of a buffer. The barrier leads from the last recorded use to this one, and this
// one then becomes the start of the next barrier, so calls have to come in the order in which the
// GPU work is recorded. A null buffer is skipped without a message.
void VulkanExecutor::resourceAccess(const std::shared_ptr<BufferResource>& buffer, vk::PipelineStageFlags stages,
                                    vk::AccessFlags access, PipelineBarrierBuilder& barriers)
{
    if (!buffer) {
        return;
    }
    // The old state has to be read before it is overwritten below, otherwise the barrier would
    // name the new use as its own source.
    const auto [lastStage, lastAccess] = buffer->lastStageAndAccess();
    // Stage and access are kept per buffer and not per byte range, so the barrier spans the whole
    // buffer even for a small read.
    barriers.requestBufferMemoryBarrier(lastStage, stages, lastAccess, access, *buffer, 0, VK_WHOLE_SIZE);
    buffer->setLastStageAndAccess(stages, access);
    buffer->setLastUseSubmission(m_recordingSubmission);
    m_currentCommandBufferResources.push_back(buffer);
}

// Works like the buffer overload, except that layouts are tracked per subresource while stage and
// access are tracked for the image as a whole. A rejected range leaves everything as it was: no
// barrier, no new state and no entry in the resource list.
void VulkanExecutor::resourceAccess(const std::shared_ptr<ImageResource>& image, vk::PipelineStageFlags stages,
                                    vk::AccessFlags access, vk::ImageLayout layout,
                                    const vk::ImageSubresourceRange& range, PipelineBarrierBuilder& barriers)
{
    if (!image) {
        return;
    }
    // The layout record only covers the image's own subresources.
    if (range.levelCount == 0 || range.layerCount == 0 || range.baseMipLevel >= image->mipLevels()
        || range.levelCount > image->mipLevels() - range.baseMipLevel || range.baseArrayLayer >= image->arrayLayers()
        || range.layerCount > image->arrayLayers() - range.baseArrayLayer) {
        // The checks subtract the base instead of adding the count, so a huge count cannot wrap
        // around and pass. With 5 mip levels and base level 3, a count of 2 is accepted and a
        // count of 3 ends here. VK_REMAINING_MIP_LEVELS is rejected too, so callers must pass real
        // counts.
        PLOG_ERROR << "Access to mip levels " << range.baseMipLevel << " (" << range.levelCount << ") and layers "
                   << range.baseArrayLayer << " (" << range.layerCount << ") lies outside the image of "
                   << image->mipLevels() << " mip levels and " << image->arrayLayers()
                   << " layers; the access is not declared.";
        return;
    }
    // Each entry pairs a part of the range with the layout recorded for it, which then serves as
    // the old layout of its transition.
    SmallVector<ImageResource::LayoutRange, 16> differing;
    image->getNonMatchingSubresourceRanges(layout, range, differing);
    // A nonzero tag is the address of a stable sampler array stored as an integer. It is only
    // compared with the known keys, not dereferenced. Descriptors name the layout an image is read
    // in, so a layout change means that the array's descriptors have to be written again.
    if (!differing.empty() && image->executorTag() != 0) {
        const auto* owner = reinterpret_cast<const void*>(static_cast<uintptr_t>(image->executorTag()));
        for (KnownStableSamplerArray& known : m_knownStableSamplerArrays) {
            if (known.arrayKey == owner) {
                known.needsRewrite = true;
                break;
            }
        }
    }
    const auto [lastStage, lastAccess] = image->lastStageAndAccess();
    // When the whole range is in one other layout, a single transition carries both the layout
    // change and the memory dependency. Otherwise each differing part gets its own transition: if
    // only mip 2 of mips 0 to 3 differs, that is one request for mip 2 and then the one below for
    // the whole range.
    if (differing.size() == 1 && differing.front().first == range) {
        barriers.requestImageMemoryBarrier(lastStage, stages, lastAccess, access, differing.front().second, layout,
                                           *image, range);
    } else {
        for (const ImageResource::LayoutRange& part : differing) {
            barriers.requestImageMemoryBarrier(lastStage, stages, lastAccess, access, part.second, layout, *image,
                                               part.first);
        }
        // Old and new layout are equal here, so this request adds only the memory dependency. It
        // is the sole request when no part differs.
        barriers.requestImageMemoryBarrier(lastStage, stages, lastAccess, access, layout, layout, *image, range);
    }
    image->setLastStageAndAccess(stages, access);
    // Only the given range takes the new layout; the record of the other subresources stays as it
    // is.
    image->setCurrentLayout(layout, range);
    m_currentCommandBufferResources.push_back(image);
}

// One barrier and one state record stand for the whole hierarchy, but all its sub-resources go
// into the list of the current command buffer, since the GPU reaches them through it.
void VulkanExecutor::resourceAccess(const std::shared_ptr<AccelerationStructureHierarchy>& hierarchy,
                                    vk::PipelineStageFlags stages, vk::AccessFlags access,
                                    PipelineBarrierBuilder& barriers)
{
    if (!hierarchy) {
        return;
    }
    const auto [lastStage, lastAccess] = hierarchy->lastStageAndAccess();
    barriers.requestAccelerationStructureMemoryBarrier(lastStage, stages, lastAccess, access, hierarchy.get());
    hierarchy->setLastStageAndAccess(stages, access);
    hierarchy->addAllSubResourcesToList(m_currentCommandBufferResources);
}

// For a single image whose barrier must be in the command buffer before the next command. To cover
// several resources with one command, pass a shared builder to resourceAccess and record it once.
void VulkanExecutor::requestImageBarrier(CommandBuffer& commandBuffer, const std::shared_ptr<ImageResource>& image,
                                         vk::PipelineStageFlags stages, vk::AccessFlags access, vk::ImageLayout layout,
                                         const vk::ImageSubresourceRange& range)
{
    PipelineBarrierBuilder barriers = createPipelineBarrierBuilder();
    resourceAccess(image, stages, access, layout, range, barriers);
    barriers.recordPipelineBarrierCommand(commandBuffer);
}

// Declares the uses that do not come from shader bindings. Attachments and vertex input count only
// for calls with a primitive type, while the indirect buffer is checked for every call, because a
// call without primitives can read its arguments from a buffer too.
void VulkanExecutor::buildBarrierForNonShaderResourceAccesses(const rhi::DrawCall& drawCall,
                                                              PipelineBarrierBuilder& barriers)
{
    if (drawCall.getPrimitiveType() != rhi::PrimitiveType::NONE) {
        const size_t targetCount = drawCall.numRenderTargets();
        for (size_t i = 0; i < targetCount; ++i) {
            const rhi::RenderTarget& target = drawCall.targets[i];
            if (!target.isTexture()) {
                continue;
            }
            const std::shared_ptr<rhi::TextureBase> texture = target.getTexture();
            if (!texture || !texture->getImage()) {
                continue;
            }
            const std::shared_ptr<ImageResource>& image = texture->getImage();
            const vk::ImageSubresourceRange range = toSubresourceRange(target);
            const vk::ImageLayout layout = getFinalRenderPassImageLayout(image->format(), target.attachHint());
            if (isDepthFormat(image->format()) || isDepthStencilFormat(image->format())) {
                const rhi::DepthStencilState& state = drawCall.pipelineState.depthStencil;
                // The mask starts empty and can stay empty when all tests and writes are off; the
                // access is still declared, so the layout and the stage order remain correct. A
                // nonzero stencil write mask counts as a write even if the stencil test is
                // disabled.
                vk::AccessFlags access;
                if (state.depth.depthTestEnable || state.stencil.stencilTestEnable) {
                    access |= vk::AccessFlagBits::eDepthStencilAttachmentRead;
                }
                if (state.depth.depthWriteEnable || state.stencil.front.writeMask != 0
                    || state.stencil.back.writeMask != 0) {
                    access |= vk::AccessFlagBits::eDepthStencilAttachmentWrite;
                }
                // Depth and stencil may be tested and written before or after the fragment shader,
                // so both test stages are named.
                resourceAccess(image,
                               vk::PipelineStageFlagBits::eEarlyFragmentTests
                                   | vk::PipelineStageFlagBits::eLateFragmentTests,
                               access, layout, range, barriers);
            } else {
                vk::AccessFlags access = vk::AccessFlagBits::eColorAttachmentWrite;
                // Loading the previous contents reads the attachment, so earlier writes have to be
                // made visible to that read as well.
                if (drawCall.targetFlags[i].loadOp == rhi::AttachmentLoadOp::LOAD) {
                    access |= vk::AccessFlagBits::eColorAttachmentRead;
                }
                resourceAccess(image, vk::PipelineStageFlagBits::eColorAttachmentOutput, access, layout, range,
                               barriers);
            }
        }
        if (drawCall.vertexInput) {
            for (const auto& binding : drawCall.vertexInput->bindings) {
                if (binding.buffer) {
                    resourceAccess(detail::toBufferResource(*binding.buffer), vk::PipelineStageFlagBits::eVertexInput,
                                   vk::AccessFlagBits::eVertexAttributeRead, barriers);
                }
            }
            // Vulkan fetches indices in the vertex input stage, so only the access bit differs
            // from that of the vertex buffers.
            if (drawCall.vertexInput->indexBuffer) {
                resourceAccess(detail::toBufferResource(*drawCall.vertexInput->indexBuffer),
                               vk::PipelineStageFlagBits::eVertexInput, vk::AccessFlagBits::eIndexRead, barriers);
            }
        }
        // The fullscreen vertex buffer belongs to the executor, so it is declared here in addition
        // to whatever the draw call's own vertex input names.
        if (std::holds_alternative<rhi::FullscreenDrawInfo>(drawCall.draw) && m_fullscreenVbo) {
            resourceAccess(detail::toBufferResource(*m_fullscreenVbo), vk::PipelineStageFlagBits::eVertexInput,
                           vk::AccessFlagBits::eVertexAttributeRead, barriers);
        }
    }
    const rhi::IndirectBufferInfo& indirect = drawCall.getIndirectBufferInfo();
    if (indirect.buffer) {
        resourceAccess(detail::toBufferResource(indirect.buffer), vk::PipelineStageFlagBits::eDrawIndirect,
                       vk::AccessFlagBits::eIndirectCommandRead, barriers);
    }
}

// The kind of call is told by the position of the active alternative in the draw variant: 15 and
// 16 are ray tracing, 11 to 14 compute. Inserting or reordering alternatives shifts these numbers
// without a compile error, so this switch has to be changed along with the variant.
void VulkanExecutor::setCorrectPipelineStagesForDrawCall(const rhi::DrawCall& drawCall,
                                                         CommandBuffer& commandBuffer) const
{
    switch (drawCall.draw.index()) {
    case 15:
    case 16:
        commandBuffer.addToStageMask(vk::PipelineStageFlagBits::eRayTracingShaderKHR);
        return;
    case 11:
    case 12:
    case 13:
    case 14:
        commandBuffer.addToStageMask(vk::PipelineStageFlagBits::eComputeShader);
        return;
    default:
        break;
    }
    // A call that is neither ray tracing nor compute and has no primitives leaves the stage mask
    // unchanged.
    if (drawCall.getPrimitiveType() != rhi::PrimitiveType::NONE) {
        commandBuffer.addToStageMask(vk::PipelineStageFlagBits::eAllGraphics);
    }
}

} // namespace vistrel::renderer::vulkan
