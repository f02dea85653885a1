// VulkanExecutor, section "Draw-call recording" (see the banners in VulkanExecutor.h).
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/executor/VulkanExecutorInternal.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/pipelines/ComputePipeline.h"
#include "vulkan/pipelines/ComputePipelineLookup.h"
#include "vulkan/pipelines/DescriptorSet.h"
#include "vulkan/device/Device.h"
#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/pipelines/Framebuffer.h"
#include "vulkan/pipelines/GraphicsPipeline.h"
#include "vulkan/pipelines/GraphicsPipelineLookup.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/memory/ImageView.h"
#include "vulkan/raytracing/RaytracingPipeline.h"
#include "vulkan/raytracing/RaytracingPipelineLookup.h"
#include "vulkan/pipelines/RenderPass.h"
#include "vulkan/pipelines/RenderPassCache.h"
#include "vulkan/pipelines/StateMapping.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/surfaces/SwapchainImageResource.h"
#include "vulkan/shader/ShaderManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/RendererErrorInstantCloseException.h"
#include "rhi/RendererErrorState.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TextureBase.h"
#include "rhi/TypedBuffers.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>

namespace vistrel::renderer::vulkan {

namespace drawcalls {

using ErrorType = rhi::RendererErrorState::ErrorStateType;

// True for a valid target that holds no texture, which is wider than holding a ScreenRenderTarget.
// createFrameBuffer() tests for that alternative itself and refuses the rest, so a true result
// here does not promise that the target can be drawn to.
bool isScreenTarget(const rhi::RenderTarget& target) noexcept
{
    return target.isValid() && !target.isTexture();
}

// Decided by the primitive type rather than by the variant index, unlike the two tests below.
// getOrCreatePipeline() asks those two first, so this one settles what is left over.
bool isGraphicsDraw(const rhi::DrawCall& drawCall)
{
    return drawCall.getPrimitiveType() != rhi::PrimitiveType::NONE;
}

// The indices 11 to 14 are positions in the `draw` variant and must agree with the cases of
// recordCommands(). Inserting an alternative before them shifts all of these numbers, and the
// compiler does not report it.
bool isComputeDraw(const rhi::DrawCall& drawCall) noexcept
{
    const size_t kind = drawCall.draw.index();
    return kind >= 11 && kind <= 14;
}

// 15 is the direct ray-tracing dispatch and 16 the indirect one, again as variant positions shared
// with recordCommands().
bool isRaytracingDraw(const rhi::DrawCall& drawCall) noexcept
{
    const size_t kind = drawCall.draw.index();
    return kind == 15 || kind == 16;
}

// Signed counts and offsets of the draw descriptions, as the device expects them.
uint32_t toCount(int value) noexcept
{
    return static_cast<uint32_t>(value);
}

// Neither conversion checks its range, so callers have to pass values of zero or more: a count of
// -1 would turn into 4294967295, and an offset of -4 into 2^64 - 4.
VkDeviceSize toDeviceSize(int value) noexcept
{
    return static_cast<VkDeviceSize>(static_cast<int64_t>(value));
}

// Groups covering `items` work items per axis: ceil(items / size), 0 for 0 items.
glm::uvec3 groupsForWorkItems(const glm::uvec3& items, const glm::uvec3& size) noexcept
{
    glm::uvec3 groups(0);
    // The numerator is n rounded up to a multiple of s, so the division leaves no remainder. For n
    // = 10 and s = 4 it is 10 + 3 - (9 % 4) = 12, giving 3 groups; for n = 8 it is 8 + 3 - (7 % 4)
    // = 8, giving 2. A group size of 0 is raised to 1 to keep the divisor valid, and 0 items are
    // answered first so that n - 1 cannot wrap.
    for (int axis = 0; axis < 3; ++axis) {
        const uint32_t n = items[axis];
        const uint32_t s = std::max(size[axis], 1u);
        groups[axis] = n == 0 ? 0 : (n + s - 1 - ((n - 1) % s)) / s;
    }
    return groups;
}

// The attached entries of a draw call (the first `numResources` of its table).
std::span<const rhi::ResourceEntry> attachedEntries(const rhi::DrawCall& drawCall) noexcept
{
    // Clamped while still signed: a count of -1 becomes 0 instead of a huge size_t, and a count
    // above MaxResources stops at the end of the table. The returned span points into the draw
    // call and is valid only as long as that object.
    const auto count = static_cast<size_t>(
        std::clamp<int32_t>(drawCall.numResources, 0, static_cast<int32_t>(rhi::DrawCall::MaxResources)));
    return std::span<const rhi::ResourceEntry>(drawCall.resources.data(), count);
}

// Records the gathered barriers once, also when the draw call is abandoned: the images' layout
// records were already advanced when the accesses were declared.
class PendingBarriers {
public:
    // Keeps references, so the builder and the command buffer must outlive this object. Barriers
    // added to the builder after construction are still included, up to the call of record().
    PendingBarriers(PipelineBarrierBuilder& builder, CommandBuffer& commandBuffer) noexcept
        : m_builder(builder)
        , m_commandBuffer(commandBuffer)
    {
    }
    // There is no destructor that does this, so each way out of the caller has to call it. Later
    // calls do nothing, and a builder without stages records no command.
    void record()
    {
        if (m_recorded) {
            return;
        }
        m_recorded = true;
        if (m_builder.hasStages()) {
            m_builder.recordPipelineBarrierCommand(m_commandBuffer);
        }
    }

private:
    PipelineBarrierBuilder& m_builder;
    CommandBuffer& m_commandBuffer;
    bool m_recorded = false;
};

// Ends a begun render pass when recording inside it is abandoned by an exception.
class RenderPassScope {
public:
    // Construct it only after the render pass has really begun, because the destructor ends the
    // pass unconditionally, on normal return as well as on an exception.
    explicit RenderPassScope(CommandBuffer& commandBuffer) noexcept
        : m_commandBuffer(commandBuffer)
    {
    }
    ~RenderPassScope() { m_commandBuffer.endRenderPass(); }
    // A copy would end the same render pass a second time.
    RenderPassScope(const RenderPassScope&) = delete;
    RenderPassScope& operator=(const RenderPassScope&) = delete;

private:
    CommandBuffer& m_commandBuffer;
};

} // namespace drawcalls

namespace detail {

// A missing buffer is logged and the draw dropped, without an exception, so the rest of the draw
// call carries on. The resource is held here just for the duration of the call; the caller has to
// add it to the command buffer's resource list, as keepIndirect in recordDrawSpecificCommands()
// does.
void recordSafeDrawIndirect(std::string_view name, CommandBuffer& commandBuffer,
                            const std::shared_ptr<rhi::BufferObject>& buffer, VkDeviceSize offset, uint32_t drawCount,
                            uint32_t stride)
{
    if (!buffer) {
        PLOG_ERROR << "Null command buffer attached to indirect draw " << name;
        return;
    }
    const std::shared_ptr<BufferResource> resource = toBufferResource(*buffer);
    if (!resource) {
        PLOG_ERROR << "Missing vulkan buffer in indirect draw command buffer " << name;
        return;
    }
    commandBuffer.drawIndirect(*resource, offset, drawCount, stride);
}

// Same contract as recordSafeDrawIndirect(), for draws that read indices. The index buffer must
// already be bound when this is called.
void recordSafeDrawIndexedIndirect(std::string_view name, CommandBuffer& commandBuffer,
                                   const std::shared_ptr<rhi::BufferObject>& buffer, VkDeviceSize offset,
                                   uint32_t drawCount, uint32_t stride)
{
    if (!buffer) {
        PLOG_ERROR << "Null command buffer attached to indexed indirect draw " << name;
        return;
    }
    const std::shared_ptr<BufferResource> resource = toBufferResource(*buffer);
    if (!resource) {
        PLOG_ERROR << "Missing vulkan buffer in indexed indirect draw command buffer " << name;
        return;
    }
    commandBuffer.drawIndexedIndirect(*resource, offset, drawCount, stride);
}

} // namespace detail

// Has to run before the first draw call: the compute and graphics lookups and the render pass
// cache are used without a null check. The ray-tracing lookup is the exception. It stays null on a
// device without hardware ray tracing, and getOrCreatePipeline() tests for that.
void VulkanExecutor::createPipelineLookups()
{
    if (m_device.isUsingHardwareAcceleratedRaytracing()) {
        m_raytracingPipelineLookup = std::make_unique<RaytracingPipelineLookup>(m_device, m_shaderManager);
    }
    m_computePipelineLookup = std::make_unique<ComputePipelineLookup>(m_device, m_shaderManager);
    m_renderPassCache = std::make_unique<RenderPassCache>(m_device);
    m_graphicsPipelineLookup = std::make_unique<GraphicsPipelineLookup>(m_device, m_shaderManager);
}

void VulkanExecutor::setGlobalUberParams(const rhi::shader::UberParams& params)
{
    m_shaderManager.setGlobalUberParams(params);
}

void VulkanExecutor::executeDrawCallApi(const rhi::DrawCall& drawCall)
{
    addDrawCallToPending(drawCall);
}

// Answers from the kind of the attached resources alone; neither the draw type nor the targets are
// looked at. One entry whose variant index is 0 to 12 or 20 is enough for a refusal, and a draw
// call without attached entries is accepted. The numbers are positions in the entry's value
// variant and move if its alternatives are reordered.
bool VulkanExecutor::CanExecute(const rhi::DrawCall& drawCall)
{
    for (const rhi::ResourceEntry& entry : drawcalls::attachedEntries(drawCall)) {
        const size_t kind = entry.value.index();
        if (kind <= 12 || kind == 20) {
            return false;
        }
    }
    return true;
}

// Turns failures while recording into the renderer's last error, so the caller gets no return
// value or exception for an ordinary runtime error. Exceptions that are not derived from
// std::runtime_error, such as std::bad_alloc, still leave this method.
void VulkanExecutor::addDrawCallToPending(const rhi::DrawCall& drawCall)
{
    try {
        startCommandBuffer();
        prepareResourcesAndRecordCommands(drawCall, currentCommandBuffer());
        // Reached whenever recording returns normally. That includes draw calls which were skipped
        // for want of a pipeline or a swapchain image, while those that threw are not counted.
        m_statistics.drawCalls += 1;
        m_statistics.drawCallsInCommandBuffer += 1;
        m_statistics.maxDrawCallsPerCommandBuffer =
            std::max(m_statistics.maxDrawCallsPerCommandBuffer, m_statistics.drawCallsInCommandBuffer);
        if (drawCall.submitAfterRecording) {
            submitPendingCommands();
        }
    } catch (const rhi::RendererErrorInstantCloseException&) {
        throw;
    } catch (const std::runtime_error& error) {
        m_device.getRendererErrorState().setLastError(drawcalls::ErrorType::GraphicsApiError,
                                                      "Failed to execute draw call '" + std::string(drawCall.getName())
                                                          + "': " + error.what());
    }
}

// Runs one draw call in a fixed order: input clears, collection of barriers, render pass and
// pipeline, descriptor sets, the barriers themselves, then bindings, push constants and the draw.
// The barriers are written last of the preparations because prepareDescriptorSets() still adds to
// them, yet before recordCommands(), which begins the render pass for graphics draws.
void VulkanExecutor::prepareResourcesAndRecordCommands(const rhi::DrawCall& drawCall, CommandBuffer& commandBuffer)
{
    const bool toScreen = drawcalls::isScreenTarget(drawCall.targets[0]);
    // Without an acquired swapchain image the draw call is dropped silently. This happens before
    // anything is recorded and before pending clears or layout records are touched, so nothing has
    // to be undone.
    if (toScreen && m_currentImageIndex < 0) {
        return;
    }
    setCorrectPipelineStagesForDrawCall(drawCall, commandBuffer);
    PipelineBarrierBuilder barriers = createPipelineBarrierBuilder();
    // Vulkan does not allow image clear commands inside a render pass, so inputs with a pending
    // clear are dealt with here, well before recordGraphicsCommands() begins one.
    clearTextureInputsIfRequired(drawCall, commandBuffer);
    drawcalls::PendingBarriers pending(barriers, commandBuffer);
    std::shared_ptr<Pipeline> pipeline;
    std::shared_ptr<RenderPass> renderPass;
    std::vector<std::shared_ptr<DescriptorSet>> sets;
    try {
        buildBarrierForNonShaderResourceAccesses(drawCall, barriers);
        renderPass = getOrCreateRenderPass(drawCall);
        pipeline = getOrCreatePipeline(drawCall, renderPass);
        // A missing pipeline is not treated as an exception: getOrCreatePipeline() has already
        // stored the error, so the call is logged, counted and skipped. The barriers are still
        // recorded, since accesses were declared above.
        if (!pipeline) {
            PLOG_ERROR << "No pipeline for draw call '" << drawCall.getName() << "', skipping.";
            countDrawCallWithoutPipeline();
            pending.record();
            return;
        }
        // The list shares ownership of what the recorded commands refer to; the local pointer
        // alone would release its reference when this method returns.
        m_currentCommandBufferResources.push_back(pipeline);
        if (toScreen && m_device.getSwapchain()) {
            m_currentCommandBufferResources.push_back(m_device.getSwapchain());
        }
        sets = prepareDescriptorSets(pipeline->getSetLayoutDescriptions(), drawCall, barriers);
    } catch (...) {
        // Whatever was collected before the failure is recorded first, then the exception goes on
        // to addDrawCallToPending().
        pending.record();
        throw;
    }
    pending.record();
    // A pipeline whose layout yields no descriptor sets has nothing to bind, so the bind command
    // is left out.
    if (!sets.empty()) {
        bindCurrentDescriptorSetsToPipeline(commandBuffer, *pipeline, sets);
    }
    setupPushConstants(drawCall, *pipeline, commandBuffer);
    recordCheckpoint(drawCall, commandBuffer);
    recordCommands(drawCall, renderPass.get(), *pipeline, commandBuffer);
}

// Only sampler and image bindings are examined. A resource of another kind with a pending clear is
// not noticed here.
void VulkanExecutor::clearTextureInputsIfRequired(const rhi::DrawCall& drawCall, CommandBuffer& commandBuffer)
{
    for (const rhi::ResourceEntry& entry : drawcalls::attachedEntries(drawCall)) {
        if (const auto* sampler = std::get_if<rhi::SamplerBindingDescription>(&entry.value)) {
            clearSingleTextureIfRequired(sampler->texture, commandBuffer);
        } else if (const auto* image = std::get_if<rhi::TextureImageBinding>(&entry.value)) {
            clearSingleTextureIfRequired(image->texture, commandBuffer);
        }
    }
}

// Carries out a postponed clear when the texture is about to be read instead of drawn to. For
// targets that are drawn to, getOrCreateRenderPass() turns the same flag into a clearing load
// operation.
void VulkanExecutor::clearSingleTextureIfRequired(const rhi::WeakTextureReference& texture,
                                                  CommandBuffer& commandBuffer)
{
    const auto* weakTarget = std::get_if<rhi::WeakRenderTarget>(&texture);
    // A reference that holds something other than a WeakRenderTarget carries no clear flag, so
    // there is nothing to do.
    if (weakTarget == nullptr) {
        return;
    }
    // The locked target holds a slot reference only for this scope.
    const rhi::RenderTarget target = weakTarget->lock();
    if (!target.isTexture() || !target.needsClear()) {
        return;
    }
    const std::shared_ptr<rhi::TextureBase> cleared = target.getTexture();
    // Returns with the flag still set, so the clear stays pending for a later use of the target.
    if (!cleared) {
        return;
    }
    // The flag must go together with the clear. Left set, it would make the next render pass on
    // this target load with CLEAR and wipe what had been drawn in the meantime. The clear value is
    // zero in all four channels.
    target.setNeedsClear(false);
    clearImage(commandBuffer, cleared, TextureClearValue(glm::vec4(0.0f)), 0, 0, 0, 0);
}

// Yields null for compute and ray-tracing calls, which run outside a render pass. With takeClears
// false the same load operations are chosen but the targets keep their flags; preparePipeline()
// relies on this to look up the matching pass without using up a clear that the real draw still
// needs.
std::shared_ptr<RenderPass> VulkanExecutor::getOrCreateRenderPass(const rhi::DrawCall& drawCall, bool takeClears) const
{
    if (!drawcalls::isGraphicsDraw(drawCall)) {
        return nullptr;
    }
    // Works on a copy, so the overrides below do not change the draw call. Colour or depth and
    // stencil are decided separately: a target with just a pending stencil clear keeps the load
    // operation the draw call asked for.
    RenderPassCache::LoadStoreFlags flags = drawCall.targetFlags;
    for (size_t i = 0; i < drawCall.targets.size(); ++i) {
        const rhi::RenderTarget& target = drawCall.targets[i];
        if (!target.isValid()) {
            continue;
        }
        if (target.needsClear()) {
            flags[i].loadOp = rhi::AttachmentLoadOp::CLEAR;
        }
        if (target.needsStencilClear()) {
            flags[i].stencilLoadOp = rhi::AttachmentLoadOp::CLEAR;
        }
        // The pass that clears takes the target's pending clears.
        if (takeClears && flags[i].loadOp == rhi::AttachmentLoadOp::CLEAR) {
            target.setNeedsClear(false);
        }
        if (takeClears && flags[i].stencilLoadOp == rhi::AttachmentLoadOp::CLEAR) {
            target.setNeedsStencilClear(false);
        }
    }
    const std::string name(drawCall.getName());
    // For a screen draw the pass is built from the acquired swapchain image and the flags of
    // target 0. The index is tested for being negative before it is converted to size_t for the
    // bounds check.
    if (drawcalls::isScreenTarget(drawCall.targets[0])) {
        const std::shared_ptr<Swapchain>& swapchain = m_device.getSwapchain();
        if (!swapchain || m_currentImageIndex < 0
            || static_cast<size_t>(m_currentImageIndex) >= swapchain->images().size()) {
            throw std::runtime_error("no acquired swapchain image to draw into");
        }
        return m_renderPassCache->getSuitableRenderpass(name, *swapchain->images()[m_currentImageIndex], flags[0]);
    }
    return m_renderPassCache->getSuitableRenderpass(name, drawCall.targets, flags);
}

// Decides whether the shader is built with push constants. In order of strength: the forced names,
// the disabled names, the call's FORCE_PUSH_CONSTANTS flag, then the console variable unless
// NO_PUSH_CONSTANTS is set. So a disabled name stays off even with the force flag, a name in both
// sets is on, and a call carrying both flags is on.
rhi::shader::UberParams VulkanExecutor::makeVulkanSpecificUberParams(const rhi::DrawCall& drawCall) const
{
    const std::string name(drawCall.getName());
    bool forced = false;
    bool disabled = false;
    {
        // The lock covers the two set lookups and nothing else; the results are copied into locals
        // so that the decision is made without holding it.
        std::lock_guard lock(m_pushConstantShadersMutex);
        forced = m_forcePushConstantShaders.count(name) != 0;
        disabled = m_disablePushConstantShaders.count(name) != 0;
    }
    const bool requested = (drawCall.callFlags & rhi::DrawCall::FORCE_PUSH_CONSTANTS) != 0;
    const bool refused = (drawCall.callFlags & rhi::DrawCall::NO_PUSH_CONSTANTS) != 0;
    const bool enabledByDefault = getRegistry().r_vkEnablePushConstants.value;
    rhi::shader::UberParams params;
    if (forced || (!disabled && (requested || (enabledByDefault && !refused)))) {
        params.setEmptyMacro("ENABLE_PUSH_CONSTANTS", true);
    }
    return params;
}

// Creates or finds the pipeline ahead of the draw and reports whether it is there, recording no
// commands. Runtime errors become a warning and false, whereas the instant-close exception passes
// through as in addDrawCallToPending().
bool VulkanExecutor::preparePipeline(const rhi::DrawCall& drawCall)
{
    try {
        // A screen draw needs the acquired image to determine its render pass, so before
        // acquisition the answer is false. Compute and ray-tracing calls are exempt because they
        // get no render pass.
        const bool toScreen = drawcalls::isGraphicsDraw(drawCall) && drawcalls::isScreenTarget(drawCall.targets[0]);
        if (toScreen && m_currentImageIndex < 0) {
            return false;
        }
        return getOrCreatePipeline(drawCall, getOrCreateRenderPass(drawCall, false)) != nullptr;
    } catch (const rhi::RendererErrorInstantCloseException&) {
        throw;
    } catch (const std::runtime_error& error) {
        PLOG_WARNING << "The pipeline of draw call '" << drawCall.getName()
                     << "' could not be prepared: " << error.what();
        return false;
    }
}

// Selects the lookup by draw type and returns null if there is no suitable lookup or the lookup
// yields nothing; callers have to check. The failure is stored as the renderer's last error here,
// so callers need not do so. The render pass matters to graphics pipelines alone.
std::shared_ptr<Pipeline> VulkanExecutor::getOrCreatePipeline(const rhi::DrawCall& drawCall,
                                                              std::shared_ptr<RenderPass> renderPass)
{
    const rhi::shader::UberParams extra = makeVulkanSpecificUberParams(drawCall);
    const uint32_t created = m_device.getPipelinesCreated();
    const auto started = std::chrono::steady_clock::now();
    std::shared_ptr<Pipeline> pipeline;
    if (drawcalls::isRaytracingDraw(drawCall)) {
        if (m_raytracingPipelineLookup) {
            pipeline = m_raytracingPipelineLookup->getOrCreatePipeline(drawCall, extra);
        }
    } else if (drawcalls::isComputeDraw(drawCall)) {
        pipeline = m_computePipelineLookup->getOrCreatePipeline(drawCall, extra);
    } else if (drawcalls::isGraphicsDraw(drawCall)) {
        pipeline = m_graphicsPipelineLookup->getOrCreatePipeline(drawCall, extra, std::move(renderPass));
    }
    // A lookup that finds an existing pipeline leaves the device's counter as it was, so such
    // calls add nothing to the creation statistics. If the counter goes from 41 to 42, one
    // pipeline and the whole time of the lookup are added.
    if (m_device.getPipelinesCreated() != created) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        m_pipelineCreations.pipelines += m_device.getPipelinesCreated() - created;
        m_pipelineCreations.seconds += seconds;
        PLOG_DEBUG << "Pipeline made for " << drawCall.getName() << " (" << drawCall.uberParams.getDescriptiveLine()
                   << ") in " << int(seconds * 1000.0) << " ms";
    }
    if (!pipeline) {
        m_device.getRendererErrorState().setLastError(drawcalls::ErrorType::GraphicsApiError,
                                                      "Could not create pipeline for draw call '"
                                                          + std::string(drawCall.getName()) + "'.");
    }
    return pipeline;
}

// The case labels are positions in the `draw` variant, matching isComputeDraw() and
// isRaytracingDraw(). If they drift apart from the variant, std::get throws
// std::bad_variant_access, which the std::runtime_error handler of addDrawCallToPending() does not
// catch.
void VulkanExecutor::recordCommands(const rhi::DrawCall& drawCall, const RenderPass* renderPass, Pipeline& pipeline,
                                    CommandBuffer& commandBuffer)
{
    switch (drawCall.draw.index()) {
    case 11: {
        const auto& info = std::get<rhi::ComputeDispatchWorkgroupsInfo>(drawCall.draw);
        commandBuffer.dispatchCompute(pipeline, info.groups);
        return;
    }
    case 12: {
        const auto& info = std::get<rhi::ComputeDispatchGroupSizeInfo>(drawCall.draw);
        commandBuffer.dispatchCompute(pipeline, info.groups);
        return;
    }
    // The call gives work items, while Vulkan dispatches groups, so the size is divided by the
    // pipeline's group size. 1920 x 1080 x 1 items with groups of 8 x 8 x 1 become 240 x 135 x 1
    // groups. If the pipeline is not a ComputePipeline, a size of 1 is assumed, which means one
    // group per item.
    case 13: {
        const auto& info = std::get<rhi::ComputeDispatchWorkitemsInfo>(drawCall.draw);
        const auto* compute = dynamic_cast<const ComputePipeline*>(&pipeline);
        const glm::uvec3 size = compute != nullptr ? compute->getWorkGroupSize() : glm::uvec3(1);
        commandBuffer.dispatchCompute(pipeline, drawcalls::groupsForWorkItems(info.workItems, size));
        return;
    }
    case 14: {
        const auto& info = std::get<rhi::IndirectComputeDispatchInfo>(drawCall.draw);
        const std::shared_ptr<BufferResource> buffer = detail::toBufferResource(info.indirect.buffer);
        // Thrown before the dispatch is recorded. The message ends up in the renderer's last error
        // through addDrawCallToPending().
        if (!buffer) {
            throw std::runtime_error("no Vulkan buffer behind the dispatch-indirect buffer");
        }
        commandBuffer.dispatchComputeIndirect(pipeline, buffer->handle(),
                                              drawcalls::toDeviceSize(info.indirect.offset));
        m_currentCommandBufferResources.push_back(buffer);
        return;
    }
    case 15:
    // Both ray-tracing forms need the four shader binding table regions, which only a
    // RaytracingPipeline can supply; hence the cast and the exception if it fails. Unlike the
    // compute dispatches, which hand the pipeline to the command buffer, these bind it explicitly
    // before tracing.
    case 16: {
        auto* raytracing = dynamic_cast<RaytracingPipeline*>(&pipeline);
        if (raytracing == nullptr) {
            throw std::runtime_error("the pipeline of a ray-tracing dispatch is no ray-tracing pipeline");
        }
        vk::StridedDeviceAddressRegionKHR raygen, miss, hit, callable;
        raytracing->getShaderBindingTableInformation(raygen, miss, hit, callable);
        if (drawCall.draw.index() == 15) {
            const auto& info = std::get<rhi::RaytracingDispatchInfo>(drawCall.draw);
            commandBuffer.bindPipeline(vk::PipelineBindPoint::eRayTracingKHR, raytracing->handle());
            // The size has two dimensions, so the depth of the launch is fixed at 1; a depth of 0
            // would trace nothing.
            commandBuffer.traceRays(info.size.x, info.size.y, 1, raygen, miss, hit, callable);
            return;
        }
        const auto& info = std::get<rhi::RaytracingIndirectDispatchInfo>(drawCall.draw);
        const std::shared_ptr<BufferResource> buffer = detail::toBufferResource(info.indirect.buffer);
        if (!buffer) {
            throw std::runtime_error("no Vulkan buffer behind the dispatch-indirect buffer");
        }
        commandBuffer.bindPipeline(vk::PipelineBindPoint::eRayTracingKHR, raytracing->handle());
        commandBuffer.traceRaysIndirect(raygen, miss, hit, callable, buffer->getDeviceAddress());
        m_currentCommandBufferResources.push_back(buffer);
        return;
    }
    default:
        break;
    }
    // Graphics draws arrive here because their variant positions have no case above. Without a
    // render pass they count as unsupported, which is stored as an error and not thrown.
    if (drawcalls::isGraphicsDraw(drawCall) && renderPass != nullptr) {
        recordGraphicsCommands(commandBuffer, *renderPass, pipeline, drawCall);
        return;
    }
    m_device.getRendererErrorState().setLastError(drawcalls::ErrorType::GraphicsApiError,
                                                  "Failed to create commands, draw type is not supported.");
}

// Everything that can fail for lack of a target is done before the render pass begins. From then
// on an exception, for example from the vertex buffer binding, still closes the pass through
// RenderPassScope.
void VulkanExecutor::recordGraphicsCommands(CommandBuffer& commandBuffer, const RenderPass& renderPass,
                                            const Pipeline& pipeline, const rhi::DrawCall& drawCall)
{
    const std::string name(drawCall.getName());
    const vk::Rect2D viewportRect = computeViewportDimensions(drawCall);
    const vk::Rect2D scissor = computeScissorDimensions(drawCall, viewportRect);
    std::shared_ptr<Framebuffer> framebuffer = createFrameBuffer(drawCall.targets, renderPass, name, viewportRect);
    if (!framebuffer) {
        // The render pass counts every target; a framebuffer without one of them does not fit it.
        throw std::runtime_error("a render target cannot be attached");
    }

    // Vulkan matches clear values to attachments by position, so invalid targets are skipped just
    // as createFrameBuffer() skips them. With targets 0 and 2 valid and 1 invalid, the value of
    // target 2 lands at index 1. An entry is added even for a target that is not cleared, as
    // leaving it out would shift the ones behind it.
    std::vector<vk::ClearValue> clearValues;
    for (size_t i = 0; i < drawCall.targets.size(); ++i) {
        if (!drawCall.targets[i].isValid()) {
            continue;
        }
        vk::ClearValue value;
        const auto& clear = drawCall.targetFlags[i].clearValue;
        if (const auto* color = std::get_if<glm::vec4>(&clear)) {
            value.color = vk::ClearColorValue(std::array<float, 4>{color->r, color->g, color->b, color->a});
        } else if (const auto* depthStencil = std::get_if<std::pair<float, int>>(&clear)) {
            value.depthStencil =
                vk::ClearDepthStencilValue(depthStencil->first, static_cast<uint32_t>(depthStencil->second));
        } else {
            // ClearValue is a union, so these zero bits also read as depth 0 and stencil 0 when
            // the attachment is a depth-stencil one.
            value.color = vk::ClearColorValue(std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f});
        }
        clearValues.push_back(value);
    }

    // The scissor is passed as the area of the pass, not the viewport. In Vulkan, clearing load
    // operations affect the render area only, so pixels outside the scissor are not cleared.
    commandBuffer.beginRenderPass(renderPass.handle(), framebuffer->handle(), scissor, clearValues);
    if (!commandBuffer.isRecording()) {
        // The command buffer could not begin and has reported it.
        return;
    }
    // Created after the check above, so that a pass which never began is not ended.
    drawcalls::RenderPassScope scope(commandBuffer);
    // The handle was already read by beginRenderPass(), so the pointer can be moved into the
    // resource list, which keeps the framebuffer beyond this method.
    m_currentCommandBufferResources.push_back(std::move(framebuffer));
    commandBuffer.bindPipeline(vk::PipelineBindPoint::eGraphics, pipeline.handle());
    // Offset and height are passed on unchanged, with no vertical flip, and depth covers Vulkan's
    // usual 0 to 1.
    const vk::Viewport viewport(static_cast<float>(viewportRect.offset.x), static_cast<float>(viewportRect.offset.y),
                                static_cast<float>(viewportRect.extent.width),
                                static_cast<float>(viewportRect.extent.height), 0.0f, 1.0f);
    commandBuffer.setViewport(0, 1, &viewport);
    commandBuffer.setScissor(0, 1, &scissor);
    recordVertexBufferBindingCommands(commandBuffer, drawCall);
    recordDrawSpecificCommands(commandBuffer, drawCall);
}

// Collects the inputs for ComputeViewportSize() from target 0 alone. The factor stays 1 unless the
// target is a managed texture with an owner, and the resolution stays 0 x 0 if the target is
// invalid or has no image yet. The offset is taken from the draw call as it is, without applying
// the factor.
vk::Rect2D VulkanExecutor::computeViewportDimensions(const rhi::DrawCall& drawCall) const
{
    const rhi::RenderTarget& target = drawCall.targets[0];
    float factor = 1.0f;
    if (const auto* managed = std::get_if<rhi::ManagedTexture>(&target.texture);
        managed != nullptr && target.isValid() && managed->owner != nullptr) {
        factor = managed->owner->getSubsamplingFactor();
    }
    glm::uvec2 resolution(0);
    if (target.isTexture()) {
        const std::shared_ptr<rhi::TextureBase> texture = target.getTexture();
        if (texture && texture->getImage()) {
            resolution = texture->getImage()->resolution(target.mipLevel);
        }
    } else if (target.isValid()) {
        resolution = getRendertargetResolution(target);
    }
    // Either the draw call asks for the full viewport, or the target's resolution does not depend
    // on the shading resolution.
    const bool full =
        drawCall.fullResolutionViewport || target.getResolutionType() != rhi::ResolutionType::RelativeToShading;
    const glm::uvec2 extent = rhi::RenderExecutor::ComputeViewportSize(factor, drawCall.viewportSize, resolution, full);
    return vk::Rect2D(vk::Offset2D(drawCall.viewportOffset.x, drawCall.viewportOffset.y),
                      vk::Extent2D(extent.x, extent.y));
}

// A scissor counts as set only if both sides are non-zero; an extent of 0 x 256 therefore means
// the whole viewport and not an empty area. The result also serves as the area of the render pass.
vk::Rect2D VulkanExecutor::computeScissorDimensions(const rhi::DrawCall& drawCall, const vk::Rect2D& viewport) const
{
    if (drawCall.scissor.extent.x != 0 && drawCall.scissor.extent.y != 0) {
        return vk::Rect2D(vk::Offset2D(drawCall.scissor.offset.x, drawCall.scissor.offset.y),
                          vk::Extent2D(drawCall.scissor.extent.x, drawCall.scissor.extent.y));
    }
    return viewport;
}

// Answers 0 x 0 instead of throwing when the size cannot be determined: for an invalid target, a
// missing texture, a missing swapchain or an unsupported kind of target. Only the last of these is
// logged.
glm::uvec2 VulkanExecutor::getRendertargetResolution(const rhi::RenderTarget& target) const
{
    if (!target.isValid()) {
        return glm::uvec2(0);
    }
    if (target.isTexture()) {
        const std::shared_ptr<rhi::TextureBase> texture = target.getTexture();
        return texture ? texture->getResolution(target.mipLevel) : glm::uvec2(0);
    }
    if (std::holds_alternative<rhi::ScreenRenderTarget>(target.texture)) {
        if (const std::shared_ptr<Swapchain>& swapchain = m_device.getSwapchain()) {
            return glm::uvec2(swapchain->extent().width, swapchain->extent().height);
        }
        return glm::uvec2(0);
    }
    PLOG_ERROR << "Non-texture render target is not supported by Vulkan; can not get resolution.";
    return glm::uvec2(0);
}

// Gathers one view per valid target, in target order, and notes the layout each image has once the
// pass is over. An unusable target does not stop the loop, so every problem gets logged, but the
// result is then null and recordGraphicsCommands() throws.
std::shared_ptr<Framebuffer> VulkanExecutor::createFrameBuffer(const rhi::DrawCall::Targets& targets,
                                                               const RenderPass& renderPass, std::string_view name,
                                                               vk::Rect2D area)
{
    std::vector<std::shared_ptr<ImageView>> views;
    glm::uvec2 size(0);
    bool sizeKnown = false;
    bool complete = true;
    for (const rhi::RenderTarget& target : targets) {
        if (!target.isValid()) {
            continue;
        }
        if (target.isTexture()) {
            const std::shared_ptr<rhi::TextureBase> texture = target.getTexture();
            const std::shared_ptr<ImageResource> image = texture ? texture->getImage() : nullptr;
            const std::string label = texture ? texture->getLabel() : std::string();
            if (!image) {
                PLOG_ERROR << name << ": Null vulkan image in texture " << label;
                complete = false;
                continue;
            }
            if (!texture->getUsageFlags().isAnySet(rhi::TextureUsageFlagBits::ATTACHMENT)) {
                PLOG_ERROR << name << ": Texture " << label
                           << " does not contain ATTACHMENT in usage flags, yet is used as a render target.";
                complete = false;
                continue;
            }
            const vk::ImageSubresourceRange range = toSubresourceRange(target);
            // The same layout goes into the view and the image's layout record. No barrier is
            // issued here; the record states where the render pass leaves the image, and later
            // barriers start from it, so it has to agree with the final layout of the pass.
            const vk::ImageLayout finalLayout = getFinalRenderPassImageLayout(image->format(), target.attachHint());
            vk::ImageAspectFlags aspect;
            // In these two layouts one of depth and stencil is writable and the other read-only.
            // The view is narrowed to the writable one; for other layouts no aspect is requested.
            if (finalLayout == vk::ImageLayout::eDepthAttachmentStencilReadOnlyOptimal) {
                aspect = vk::ImageAspectFlagBits::eDepth;
            } else if (finalLayout == vk::ImageLayout::eDepthReadOnlyStencilAttachmentOptimal) {
                aspect = vk::ImageAspectFlagBits::eStencil;
            }
            views.push_back(
                image->getOrCreateImageView(toFormat(texture->getGpuFormat()), range, finalLayout, false, aspect));
            image->setCurrentLayout(finalLayout, range);
            const glm::uvec2 resolution = target.getTargetTextureResolution();
            // The first texture sets the size of the framebuffer. A later one that differs is
            // logged but still attached, and the size does not change.
            if (!sizeKnown) {
                size = resolution;
                sizeKnown = true;
            } else if (resolution != size) {
                PLOG_ERROR << name << ": Texture " << label << " does not match the previous attachments resolution.";
            }
            continue;
        }
        if (std::holds_alternative<rhi::ScreenRenderTarget>(target.texture)) {
            const std::shared_ptr<Swapchain>& swapchain = m_device.getSwapchain();
            if (!swapchain || m_currentImageIndex < 0
                || static_cast<size_t>(m_currentImageIndex) >= swapchain->imageViews().size()) {
                PLOG_ERROR << name << ": no acquired swapchain image to draw into";
                complete = false;
                continue;
            }
            // The swapchain extent replaces a size taken from an earlier target, without a
            // comparison.
            size = glm::uvec2(swapchain->extent().width, swapchain->extent().height);
            sizeKnown = true;
            views.push_back(swapchain->imageViews()[m_currentImageIndex]);
            SwapchainImageResource& image = *swapchain->images()[m_currentImageIndex];
            image.setCurrentLayout(getFinalRenderPassImageLayout(image.format(), rhi::RTAttachHint::None));
            continue;
        }
        PLOG_ERROR << name
                   << ": non-texture render target is not supported by Vulkan; draw call will not work as expected";
        complete = false;
    }
    if (!complete) {
        return nullptr;
    }
    // With no valid target, or a size of zero on one side, the extent of the passed area is used,
    // so a pass without attachments still gets the viewport's dimensions.
    const vk::Extent2D extent = size.x != 0 && size.y != 0 ? vk::Extent2D(size.x, size.y) : area.extent;
    return std::make_shared<Framebuffer>(m_device.createFramebuffer(renderPass.handle(), extent, views));
}

// Returns false after storing an error, and the caller must then leave out its draw, as an indexed
// draw without a bound index buffer is invalid. The offset is in bytes, and Vulkan requires it to
// be a multiple of the index size.
bool VulkanExecutor::recordIndexBindCommand(CommandBuffer& commandBuffer, const rhi::DrawCall::VertexInputInfo& info,
                                            vk::IndexType indexType, VkDeviceSize offset)
{
    if (!info.indexBuffer) {
        m_device.getRendererErrorState().setLastError(drawcalls::ErrorType::GraphicsApiError,
                                                      "No index buffer available");
        return false;
    }
    const std::shared_ptr<BufferResource> buffer = detail::toBufferResource(*info.indexBuffer);
    if (!buffer) {
        m_device.getRendererErrorState().setLastError(drawcalls::ErrorType::GraphicsApiError,
                                                      "No Vulkan index buffer available");
        return false;
    }
    commandBuffer.bindIndexBuffer(buffer->handle(), offset, indexType);
    m_currentCommandBufferResources.push_back(buffer);
    return true;
}

// Runs inside the render pass and before the draw. A draw without vertex input binds nothing,
// which suits shaders that produce their vertices themselves.
void VulkanExecutor::recordVertexBufferBindingCommands(CommandBuffer& commandBuffer, const rhi::DrawCall& drawCall)
{
    // Full-screen draws take the executor's own buffer at binding 0 and ignore the draw call's
    // vertex input. If it is missing, the draw is abandoned with an exception, because the four
    // vertices drawn later would have no source.
    if (std::holds_alternative<rhi::FullscreenDrawInfo>(drawCall.draw)) {
        const std::shared_ptr<BufferResource> buffer =
            m_fullscreenVbo ? detail::toBufferResource(*m_fullscreenVbo) : nullptr;
        if (!buffer) {
            throw std::runtime_error("the full-screen vertex buffer is missing");
        }
        const vk::Buffer handle = buffer->handle();
        const uint64_t offset = 0;
        commandBuffer.bindVertexBuffers(0, 1, &handle, &offset);
        m_currentCommandBufferResources.push_back(buffer);
        return;
    }
    if (!drawCall.vertexInput) {
        return;
    }
    // Each run of consecutive bindings with a buffer is bound at its own binding indices, so a
    // gap never shifts later buffers onto the wrong binding; without gaps this is one command.
    std::array<vk::Buffer, rhi::DrawCall::MaxVertexBindings> handles{};
    std::array<uint64_t, rhi::DrawCall::MaxVertexBindings> offsets{};
    const auto& bindings = drawCall.vertexInput->bindings;
    uint32_t runStart = 0;
    uint32_t runLength = 0;
    auto flush = [&] {
        if (runLength != 0) {
            commandBuffer.bindVertexBuffers(runStart, runLength, &handles[runStart], &offsets[runStart]);
        }
        runLength = 0;
    };
    for (uint32_t j = 0; j < bindings.size(); ++j) {
        const std::shared_ptr<BufferResource> buffer =
            bindings[j].buffer ? detail::toBufferResource(*bindings[j].buffer) : nullptr;
        if (!buffer) {
            // An empty binding is a permitted gap and ends the current run, while a buffer object
            // with no Vulkan buffer behind it is an error.
            if (bindings[j].buffer) {
                throw std::runtime_error("no Vulkan buffer behind vertex binding " + std::to_string(j));
            }
            flush();
            continue;
        }
        if (runLength == 0) {
            runStart = j;
        }
        handles[j] = buffer->handle();
        offsets[j] = bindings[j].bufferOffset;
        ++runLength;
        m_currentCommandBufferResources.push_back(buffer);
    }
    // The loop closes a run only at a gap, so one that reaches the last binding is bound here.
    flush();
}

// Records the draw itself; pipeline, viewport, scissor and vertex buffers must already be set.
// Indexed variants bind their index buffer first and record nothing if that fails.
void VulkanExecutor::recordDrawSpecificCommands(CommandBuffer& commandBuffer, const rhi::DrawCall& drawCall)
{
    using drawcalls::toCount;
    using drawcalls::toDeviceSize;
    const std::string name(drawCall.getName());
    auto bindIndices = [&](rhi::IndexBufferType type, VkDeviceSize offset) {
        if (!drawCall.vertexInput) {
            m_device.getRendererErrorState().setLastError(drawcalls::ErrorType::GraphicsApiError,
                                                          "No index buffer available");
            return false;
        }
        return recordIndexBindCommand(commandBuffer, *drawCall.vertexInput, toIndexType(type), offset);
    };
    // The functions that record indirect draws drop their reference on return, so the buffer is
    // added to the resource list here. A missing buffer adds nothing; it has been logged by then.
    auto keepIndirect = [&](const rhi::IndirectBufferInfo& indirect) {
        if (const std::shared_ptr<BufferResource> buffer = detail::toBufferResource(indirect.buffer)) {
            m_currentCommandBufferResources.push_back(buffer);
        }
    };
    // The visitor is compiled for every alternative of the variant. One without a branch below
    // records nothing and reports nothing, so a new graphics draw type needs its own branch.
    std::visit(
        [&](const auto& info) {
            using T = std::decay_t<decltype(info)>;
            if constexpr (std::is_same_v<T, rhi::FullscreenDrawInfo>) {
                commandBuffer.draw(4, 1, 0, 0);
            } else if constexpr (std::is_same_v<T, rhi::DrawElementsInfo>) {
                // The offset is applied when the buffer is bound, so the first index of the draw
                // is 0. With 16-bit indices and an offset of 1200 bytes, drawing starts at index
                // 600 of the buffer.
                if (bindIndices(info.indexType, toDeviceSize(info.offset))) {
                    commandBuffer.drawIndexed(toCount(info.count), 1, 0, 0, 0);
                }
            } else if constexpr (std::is_same_v<T, rhi::DrawElementsIndirectInfo>) {
                // Bound at offset 0, because the first index comes from the command stored in the
                // indirect buffer. 20 bytes is the size of VkDrawIndexedIndirectCommand, five
                // 32-bit values.
                if (bindIndices(info.indexType, 0)) {
                    detail::recordSafeDrawIndexedIndirect(name, commandBuffer, info.indirect.buffer,
                                                          toDeviceSize(info.indirect.offset), 1, 20);
                    keepIndirect(info.indirect);
                }
            } else if constexpr (std::is_same_v<T, rhi::DrawElementsInstancedInfo>) {
                if (bindIndices(info.indexType, toDeviceSize(info.offset))) {
                    commandBuffer.drawIndexed(toCount(info.count), toCount(info.instanceCount), 0, info.baseVertex, 0);
                }
            } else if constexpr (std::is_same_v<T, rhi::DrawElementsInstancedBaseVertexBaseInstanceInfo>) {
                if (bindIndices(info.indexType, toDeviceSize(info.offset))) {
                    commandBuffer.drawIndexed(toCount(info.count), toCount(info.instanceCount), 0, info.baseVertex,
                                              toCount(info.baseInstance));
                }
            } else if constexpr (std::is_same_v<T, rhi::MultiDrawElementsIndirectInfo>) {
                // The stride comes from the draw call. For more than one draw, Vulkan requires it
                // to be a multiple of 4 and at least 20 bytes, the size of one indexed command.
                if (bindIndices(info.indexType, 0)) {
                    detail::recordSafeDrawIndexedIndirect(name, commandBuffer, info.indirect.buffer,
                                                          toDeviceSize(info.indirect.offset), toCount(info.drawCount),
                                                          toCount(info.stride));
                    keepIndirect(info.indirect);
                }
            } else if constexpr (std::is_same_v<T, rhi::DrawArraysInfo>) {
                commandBuffer.draw(toCount(info.count), 1, toCount(info.first), 0);
            } else if constexpr (std::is_same_v<T, rhi::DrawArraysInstancedBaseInstanceInfo>) {
                commandBuffer.draw(toCount(info.count), toCount(info.instanceCount), toCount(info.first),
                                   info.baseInstance);
            } else if constexpr (std::is_same_v<T, rhi::DrawArraysIndirectInfo>) {
                // 16 bytes is the size of VkDrawIndirectCommand, four 32-bit values; there is no
                // vertex offset as in the indexed form.
                detail::recordSafeDrawIndirect(name, commandBuffer, info.indirect.buffer,
                                               toDeviceSize(info.indirect.offset), 1, 16);
                keepIndirect(info.indirect);
            } else if constexpr (std::is_same_v<T, rhi::MultiDrawArraysIndirectInfo>) {
                detail::recordSafeDrawIndirect(name, commandBuffer, info.indirect.buffer,
                                               toDeviceSize(info.indirect.offset), toCount(info.drawCount),
                                               toCount(info.stride));
                keepIndirect(info.indirect);
            }
        },
        drawCall.draw);
}

// Fills each push constant range of the pipeline from the attached resource of the same name.
// Problems with the data are logged and never stop the draw.
void VulkanExecutor::setupPushConstants(const rhi::DrawCall& drawCall, const Pipeline& pipeline,
                                        CommandBuffer& commandBuffer) const
{
    const std::vector<std::string>& names = pipeline.getPushConstantNames();
    const std::vector<vk::PushConstantRange>& ranges = pipeline.getPushConstantRanges();
    // Name j belongs to range j. Taking the shorter length keeps the loop within both lists should
    // they differ.
    const size_t count = std::min(names.size(), ranges.size());
    for (size_t j = 0; j < count; ++j) {
        const vk::PushConstantRange& range = ranges[j];
        // A block without usable data is pushed as zeros: the draw is still recorded, and the
        // shader must not read undefined push constants.
        auto pushZeros = [&] {
            const std::vector<uint8_t> zeros(range.size, 0);
            commandBuffer.pushConstants(pipeline.getPipelineLayout(), range.stageFlags, range.size, zeros.data(),
                                        range.offset);
        };
        const rhi::ResourceEntry* entry = drawCall.attachedResource(names[j]);
        if (entry == nullptr) {
            PLOG_ERROR << "PARAM_STRUCT '" << names[j] << "' was not assigned.";
            pushZeros();
            continue;
        }
        // Only a 128-byte block is accepted, which is the push constant space every Vulkan device
        // must offer. A block of another capacity is a different variant alternative and is
        // handled like missing data.
        const auto* block = std::get_if<rhi::DataBlock<128>>(&entry->value);
        if (block == nullptr || block->bytes() == nullptr) {
            PLOG_ERROR << "PARAM_STRUCT '" << names[j] << "' of draw call '" << drawCall.getName()
                       << "' holds no 128-byte data block; zeros are pushed.";
            pushZeros();
            continue;
        }
        // Never push more than the block or the range holds: the block is laid out as the whole
        // parameter structure, whose bytes of the range start at the range's offset.
        if (block->size > uint64_t(range.offset) + range.size) {
            PLOG_ERROR << "PARAM_STRUCT '" << names[j] << "' of draw call '" << drawCall.getName() << "' holds "
                       << block->size << " bytes; only the " << range.size << " bytes of its range are pushed.";
        }
        // The comparison guards the unsigned subtraction. With the range at offset 16 and 32 bytes
        // long, a block of 40 bytes leaves 24 available, so 24 are copied and the last 8 stay
        // zero. A block of 16 bytes or fewer leaves 0, and the whole range is zero.
        const uint64_t available = block->size > range.offset ? block->size - range.offset : 0;
        if (available < range.size) {
            // The part the block does not cover reads as zero.
            std::vector<uint8_t> bytes(range.size, 0);
            std::copy_n(block->bytes() + range.offset, available, bytes.data());
            commandBuffer.pushConstants(pipeline.getPipelineLayout(), range.stageFlags, range.size, bytes.data(),
                                        range.offset);
            continue;
        }
        commandBuffer.pushConstants(pipeline.getPipelineLayout(), range.stageFlags, range.size,
                                    block->bytes() + range.offset, range.offset);
    }
}

// Marks the position in the command stream with the name of the draw call, just before its
// commands. Vulkan permits the checkpoint command only with the extension enabled, hence the test.
void VulkanExecutor::recordCheckpoint(const rhi::DrawCall& drawCall, CommandBuffer& commandBuffer)
{
    if (!detail::containsExtension(m_device.getEnabledDeviceExtensions(),
                                   ExtensionSupportFlagBits::NvDeviceDiagnosticCheckpoints)) {
        return;
    }
    // Only a pointer is handed over, without a length, so the name has to be null-terminated. The
    // Vulkan checkpoint command treats its marker as an opaque pointer and does not copy the text
    // behind it.
    commandBuffer.setCheckpoint(drawCall.getName().data());
}

} // namespace vistrel::renderer::vulkan
