/*
 * Wraps a VulkanExecutor in a small handle whose methods pass their arguments straight to the
 * executor and hand back what it returns. A test calls `internals(executor)` to get the handle,
 * then calls the wanted member on it. Two macros generate nearly all of the forwards: one calls
 * through the stored reference, the other calls a static or free function and needs no executor. A
 * few functions are written out by hand where a template would not do. The handle keeps no state
 * of its own, so whatever order of calls the executor requires holds for calls made through it
 * too.
 */
#pragma once

// Test aid, used by the tests only: the one way they reach what the executor keeps to itself.
// VulkanExecutor names this class its friend; it forwards to the executor's private members
// (`internals(executor).submitPendingCommands()`), names its private types and limits, and
// offers the helpers of vulkan/executor/VulkanExecutorInternal.h. No code outside the tests
// may include it.

#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/executor/VulkanExecutorInternal.h"

#include <cstdint>
#include <utility>

// Forwards a call of any overload to the executor's member of that name.
#define VISTREL_EXECUTOR_TEST_FORWARD(name)                                                                            \
    template <typename... Args>                                                                                        \
    decltype(auto) name(Args&&... args) const                                                                          \
    {                                                                                                                  \
        return m_executor.name(std::forward<Args>(args)...);                                                           \
    }
// Forwards a call to a static function.
#define VISTREL_EXECUTOR_TEST_STATIC(name, target)                                                                     \
    template <typename... Args>                                                                                        \
    static decltype(auto) name(Args&&... args)                                                                         \
    {                                                                                                                  \
        return target(std::forward<Args>(args)...);                                                                    \
    }

namespace vistrel::renderer::vulkan {

// The generated forwards return `decltype(auto)`, so a member that returns a reference yields that
// reference and not a copy. Overloads are chosen from the argument types at the call, and
// arguments left off take the executor's own defaults. Deduction has limits: a literal 0 meant as
// a null pointer arrives as an int and no longer converts, so pass `nullptr`. Each name listed
// must exist in the executor, so renaming a member there means renaming it here. `isRecording` is
// written by hand because it reads a data member, while the macro always spells a call.
class VulkanExecutorTestAccess {
public:
    // Binds the reference and does nothing else, so creating a handle neither starts a command
    // buffer nor changes the executor. `explicit` keeps an executor from turning into a handle
    // unnoticed in an argument list.
    explicit VulkanExecutorTestAccess(VulkanExecutor& executor) noexcept
        : m_executor(executor)
    {
    }

    // The private types and limits.
    using ResourceGroup = VulkanExecutor::ResourceGroup;
    using DescriptorAllocator = VulkanExecutor::DescriptorAllocator;
    using DescriptorSetState = VulkanExecutor::DescriptorSetState;
    using KnownStableSamplerArray = VulkanExecutor::KnownStableSamplerArray;
    using Quirk = VulkanExecutor::Quirk;
    using CheckedAndPresentQuirks = VulkanExecutor::CheckedAndPresentQuirks;
    using AcquireFunction = VulkanExecutor::AcquireFunction;
    using SplitLayoutUsage = detail::SplitLayoutUsage;
    // The limits are taken from the executor at compile time instead of being written out again,
    // so a test that counts up to InitialRingSize or MaxRingSize follows along when the executor's
    // value changes.
    static constexpr uint32_t InitialRingSize = VulkanExecutor::InitialRingSize;
    static constexpr uint32_t MaxRingSize = VulkanExecutor::MaxRingSize;
    // This limit is an int while the two ring sizes are unsigned, so comparing it with an unsigned
    // counter mixes signedness.
    static constexpr int MaxAcquireRetries = VulkanExecutor::MaxAcquireRetries;

    // The private members.
    VISTREL_EXECUTOR_TEST_FORWARD(acquireNextImage)
    VISTREL_EXECUTOR_TEST_FORWARD(acquireSwapchainImage)
    VISTREL_EXECUTOR_TEST_FORWARD(addDrawCallToPending)
    VISTREL_EXECUTOR_TEST_FORWARD(addResourcesToCurrentCommandBufferReleaseQueue)
    VISTREL_EXECUTOR_TEST_FORWARD(allocateDescriptorSetForLayout)
    VISTREL_EXECUTOR_TEST_FORWARD(bindCurrentDescriptorSetsToPipeline)
    VISTREL_EXECUTOR_TEST_FORWARD(blit)
    VISTREL_EXECUTOR_TEST_FORWARD(buildBarrierForNonShaderResourceAccesses)
    VISTREL_EXECUTOR_TEST_FORWARD(canCopyBufferToImageViaGPU)
    VISTREL_EXECUTOR_TEST_FORWARD(checkQuirkMultilayerBufferToImageCopy)
    VISTREL_EXECUTOR_TEST_FORWARD(clearBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(clearImage)
    VISTREL_EXECUTOR_TEST_FORWARD(clearSingleTextureIfRequired)
    VISTREL_EXECUTOR_TEST_FORWARD(clearTextureInputsIfRequired)
    VISTREL_EXECUTOR_TEST_FORWARD(commandBufferRingSize)
    VISTREL_EXECUTOR_TEST_FORWARD(computePipelineLookup)
    VISTREL_EXECUTOR_TEST_FORWARD(computeScissorDimensions)
    VISTREL_EXECUTOR_TEST_FORWARD(computeViewportDimensions)
    VISTREL_EXECUTOR_TEST_FORWARD(copyBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(copyBufferObjectToTexture)
    VISTREL_EXECUTOR_TEST_FORWARD(copyBufferToImage)
    VISTREL_EXECUTOR_TEST_FORWARD(copyBufferToImageThroughStaging)
    VISTREL_EXECUTOR_TEST_FORWARD(copyImageToBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(createFrameBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(createPipelineBarrierBuilder)
    VISTREL_EXECUTOR_TEST_FORWARD(currentCommandBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(currentCommandBufferIndex)
    VISTREL_EXECUTOR_TEST_FORWARD(currentImageIndex)
    VISTREL_EXECUTOR_TEST_FORWARD(deletePipelineCaches)
    VISTREL_EXECUTOR_TEST_FORWARD(descriptorAllocatorCount)
    VISTREL_EXECUTOR_TEST_FORWARD(descriptorSetState)
    VISTREL_EXECUTOR_TEST_FORWARD(device)
    VISTREL_EXECUTOR_TEST_FORWARD(downloadBufferContents)
    VISTREL_EXECUTOR_TEST_FORWARD(downloadTextureToMemory)
    VISTREL_EXECUTOR_TEST_FORWARD(findDescriptorAllocator)
    VISTREL_EXECUTOR_TEST_FORWARD(flush)
    VISTREL_EXECUTOR_TEST_FORWARD(fullscreenVbo)
    VISTREL_EXECUTOR_TEST_FORWARD(getDriverDescriptionEntries)
    VISTREL_EXECUTOR_TEST_FORWARD(getOrCreatePipeline)
    VISTREL_EXECUTOR_TEST_FORWARD(getOrCreateRenderPass)
    VISTREL_EXECUTOR_TEST_FORWARD(getRendertargetResolution)
    VISTREL_EXECUTOR_TEST_FORWARD(gpuWaitTimeout)
    VISTREL_EXECUTOR_TEST_FORWARD(graphicsPipelineLookup)
    VISTREL_EXECUTOR_TEST_FORWARD(handleBufferResource)
    VISTREL_EXECUTOR_TEST_FORWARD(handleCpuSideBufferResource)
    VISTREL_EXECUTOR_TEST_FORWARD(evictUnusedCacheEntries)
    VISTREL_EXECUTOR_TEST_FORWARD(cachedDescriptorSetCount)
    VISTREL_EXECUTOR_TEST_FORWARD(cachedDataBlockBufferCount)
    VISTREL_EXECUTOR_TEST_FORWARD(isHostVisible)
    VISTREL_EXECUTOR_TEST_FORWARD(keepAliveForCurrentCommandBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(knownStableSamplerArrays)
    VISTREL_EXECUTOR_TEST_FORWARD(logWriteDescriptors)
    VISTREL_EXECUTOR_TEST_FORWARD(makeBufferReuseFence)
    VISTREL_EXECUTOR_TEST_FORWARD(makeGroup)
    VISTREL_EXECUTOR_TEST_FORWARD(makeStagingBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(makeStagingImage)
    VISTREL_EXECUTOR_TEST_FORWARD(makeVulkanSpecificUberParams)
    VISTREL_EXECUTOR_TEST_FORWARD(multilayerCopyIsSafe)
    VISTREL_EXECUTOR_TEST_FORWARD(pendingResourceCount)
    VISTREL_EXECUTOR_TEST_FORWARD(prepareDescriptorSet)
    VISTREL_EXECUTOR_TEST_FORWARD(prepareDescriptorSets)
    VISTREL_EXECUTOR_TEST_FORWARD(prepareResourcesAndRecordCommands)
    VISTREL_EXECUTOR_TEST_FORWARD(quirks)
    VISTREL_EXECUTOR_TEST_FORWARD(raytracingPipelineLookup)
    VISTREL_EXECUTOR_TEST_FORWARD(recordBufferToImageCopy)
    VISTREL_EXECUTOR_TEST_FORWARD(recordCheckpoint)
    VISTREL_EXECUTOR_TEST_FORWARD(recordCommands)
    VISTREL_EXECUTOR_TEST_FORWARD(recordDrawSpecificCommands)
    VISTREL_EXECUTOR_TEST_FORWARD(recordGraphicsCommands)
    VISTREL_EXECUTOR_TEST_FORWARD(recordImageToBufferCopy)
    VISTREL_EXECUTOR_TEST_FORWARD(recordIndexBindCommand)
    VISTREL_EXECUTOR_TEST_FORWARD(recordVertexBufferBindingCommands)
    VISTREL_EXECUTOR_TEST_FORWARD(recording)
    VISTREL_EXECUTOR_TEST_FORWARD(recreateSwapchainTracked)
    VISTREL_EXECUTOR_TEST_FORWARD(renderPassCache)
    VISTREL_EXECUTOR_TEST_FORWARD(requestCommandBufferInternal)
    VISTREL_EXECUTOR_TEST_FORWARD(requestImageBarrier)
    VISTREL_EXECUTOR_TEST_FORWARD(resourceAccess)
    VISTREL_EXECUTOR_TEST_FORWARD(setCorrectPipelineStagesForDrawCall)
    VISTREL_EXECUTOR_TEST_FORWARD(setGpuWaitTimeout)
    VISTREL_EXECUTOR_TEST_FORWARD(setHostMappingAllowed)
    VISTREL_EXECUTOR_TEST_FORWARD(setQuirkTestOverride)
    VISTREL_EXECUTOR_TEST_FORWARD(setupPushConstants)
    VISTREL_EXECUTOR_TEST_FORWARD(startCommandBuffer)
    VISTREL_EXECUTOR_TEST_FORWARD(submitPendingCommands)
    VISTREL_EXECUTOR_TEST_FORWARD(trackResource)
    VISTREL_EXECUTOR_TEST_FORWARD(updateBufferData)
    VISTREL_EXECUTOR_TEST_FORWARD(uploadMemoryToTexture)
    VISTREL_EXECUTOR_TEST_FORWARD(vulkanStatistics)
    VISTREL_EXECUTOR_TEST_FORWARD(waitForFence)

    // Spelled out where callers pass braced lists, which a forwarding template cannot take.
    std::pair<std::shared_ptr<rhi::TextureBase>, std::shared_ptr<ImageResource>>
    handleTextureResource(const std::string& name, const rhi::WeakTextureReference& texture, vk::ImageLayout layout,
                          const glm::uvec2& mipRange, const glm::uvec2& layerRange, std::optional<vk::Format> format,
                          vk::AccessFlags access, std::optional<rhi::SamplerSpecification> sampler,
                          vk::DescriptorImageInfo& info, std::vector<std::string>& errors,
                          PipelineBarrierBuilder& barriers, vk::ShaderStageFlags stages, bool forceArrayView) const
    {
        // With the parameter types written out, a caller can pass `{0, 1}` for mipRange and have
        // it converted to a glm::uvec2, where a deduced `Args&&` would fail to compile. The price
        // is that this signature has to be kept in step with the executor's by hand, and that all
        // thirteen arguments must be given, since no defaults are declared here. `info`, `errors`
        // and `barriers` are passed on as the caller's own objects, so what the executor writes to
        // them is seen by the test. `sampler` is a by-value copy and is therefore moved along.
        return m_executor.handleTextureResource(name, texture, layout, mipRange, layerRange, format, access,
                                                std::move(sampler), info, errors, barriers, stages, forceArrayView);
    }
    // The parameter has the concrete type AcquireFunction, so whatever the test passes is
    // converted at this call and not inside the executor. It is taken by value and moved on, which
    // leaves a caller's named function object untouched unless the caller moves it in.
    void setAcquireFunction(AcquireFunction acquire) const { m_executor.setAcquireFunction(std::move(acquire)); }
    // Whether the executor has started its current command buffer (its slot free and reset).
    bool isRecording() const noexcept { return m_executor.m_isRecording; }
    // Static, because the layout is worked out from the three arguments alone, so a test can check
    // it without creating an executor or a device. The concrete parameter types again allow braced
    // arguments.
    static vk::ImageLayout getSamplerLayoutForPartiallyBoundDepthStencilTarget(const rhi::WeakTextureReference& texture,
                                                                               const rhi::DrawCall::Targets& targets,
                                                                               vk::ImageLayout defaultLayout)
    {
        // The `detail::` qualifier is needed: inside this class the bare name finds this very
        // function, and the call would recurse without end. The same holds for the targets of the
        // static forwards below, which is why calculateWriteDescriptorSetHash is given as
        // `vulkan::calculateWriteDescriptorSetHash`.
        return detail::getSamplerLayoutForPartiallyBoundDepthStencilTarget(texture, targets, defaultLayout);
    }

    // The static members and the internal helpers.
    VISTREL_EXECUTOR_TEST_STATIC(AvailableImageDataConversions, VulkanExecutor::AvailableImageDataConversions)
    VISTREL_EXECUTOR_TEST_STATIC(CanConvertImageData, VulkanExecutor::CanConvertImageData)
    VISTREL_EXECUTOR_TEST_STATIC(CanExecute, VulkanExecutor::CanExecute)
    VISTREL_EXECUTOR_TEST_STATIC(ConvertImageData, VulkanExecutor::ConvertImageData)
    VISTREL_EXECUTOR_TEST_STATIC(CopyImageDataWithRowAlignmentToBuffer,
                                 VulkanExecutor::CopyImageDataWithRowAlignmentToBuffer)
    VISTREL_EXECUTOR_TEST_STATIC(getTexture, detail::getTexture)
    VISTREL_EXECUTOR_TEST_STATIC(getOverrideAspectFlagForSplitLayouts, detail::getOverrideAspectFlagForSplitLayouts)
    VISTREL_EXECUTOR_TEST_STATIC(makeShaderSetFromCommaSeparatedString, detail::makeShaderSetFromCommaSeparatedString)
    VISTREL_EXECUTOR_TEST_STATIC(toBufferResource, detail::toBufferResource)
    VISTREL_EXECUTOR_TEST_STATIC(toAccessFlags, detail::toAccessFlags)
    VISTREL_EXECUTOR_TEST_STATIC(toPipelineStageMask, detail::toPipelineStageMask)
    VISTREL_EXECUTOR_TEST_STATIC(toRect2D, detail::toRect2D)
    VISTREL_EXECUTOR_TEST_STATIC(toOffset3D, detail::toOffset3D)
    VISTREL_EXECUTOR_TEST_STATIC(toExtent3D, detail::toExtent3D)
    VISTREL_EXECUTOR_TEST_STATIC(getOffsetAndExtent, detail::getOffsetAndExtent)
    VISTREL_EXECUTOR_TEST_STATIC(calculateWriteDescriptorSetHash, vulkan::calculateWriteDescriptorSetHash)

private:
    // Not owned: the executor must outlive each handle made for it. Constness of the handle does
    // not reach through a reference, so the const methods above can still call members that change
    // the executor, and this is what lets them work on a const or temporary handle. A reference
    // member also means that a handle can be copied but not assigned to another executor.
    VulkanExecutor& m_executor;
};

// Meant for use within one expression, as the temporary handle costs no more than a reference.
// Taking a non-const lvalue reference rejects a temporary executor, which would be gone before a
// stored handle could be used. `inline` lets several test sources include this definition without
// a clash at link time.
inline VulkanExecutorTestAccess internals(VulkanExecutor& executor) noexcept
{
    // The type has to be named here because the constructor is explicit; `return executor;` would
    // not compile.
    return VulkanExecutorTestAccess(executor);
}

} // namespace vistrel::renderer::vulkan

#undef VISTREL_EXECUTOR_TEST_FORWARD
#undef VISTREL_EXECUTOR_TEST_STATIC
