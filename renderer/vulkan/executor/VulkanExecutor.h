#pragma once

// The Vulkan implementation of the rendering interface's executor. The frame pipeline hands it
// draw calls, dispatches, transfers, clears, blits, timed zones and queries; it records them
// into a ring of command buffers (5 slots, growing to at most 50 while the GPU lags behind),
// binds resources through descriptor sets, derives every pipeline barrier from the recorded
// accesses of each buffer and image, submits with fences and presents the swapchain image that
// it acquires at the start of each frame. Every Vulkan object a recorded command uses is kept
// alive until the fence of that command buffer has signalled.
//
// Per frame: startFrame (acquire, collect query results), the frame's work, present(),
// endFrame. Render thread only; no lock is taken except around the push-constant shader sets,
// which console-variable handlers replace on the thread that sets the variable.
//
// Failures: problems of one draw call never stop the frame (they are reported to the renderer's
// error state); swapchain trouble at the start of a frame never throws and yields a frame without
// an image; waits for the GPU are bounded (`r_vkGpuWaitTimeout`).
//
// The public face is the rendering interface plus the few entries the rest of the back end
// calls. Everything else is private and grouped in sections, each marked by a banner below and
// implemented in one slice file (VulkanExecutor*.cpp) in the same order. The slices' shared
// helpers are in VulkanExecutorInternal.h; tests reach the private members only through
// tests/VulkanExecutorTestAccess.h.

#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/executor/GPUQueueFuture.h"
#include "vulkan/executor/PipelineBarrierBuilder.h"
#include "vulkan/memory/Resource.h"
#include "vulkan/executor/SmallVector.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TransferOperation.h"

#include <vulkan/vulkan.hpp>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <deque>
#include <functional>
#include <future>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace vistrel::renderer::rhi {
class GpuMemoryTrackerBase;
class ImplicitlyTrackedMemory;
class VBO;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::vulkan {

namespace shader {
class ShaderManager;
}

class AccelerationStructureHierarchy;
class BufferResource;
class CommandBuffer;
class ComputePipelineLookup;
class Framebuffer;
class GraphicsPipelineLookup;
class Pipeline;
class RaytracingPipelineLookup;
class RenderPass;
class RenderPassCache;
class DescriptorPool;
class DescriptorSet;
class DescriptorSetLayoutSpecification;
class DescriptorWriter;
class Device;
class Fence;
class ImageResource;
class Semaphore;
class Swapchain;
class VulkanSingleValueQuery;
class VulkanTimekeeper;

// A clear value of an image: unsigned integers or floats.
using TextureClearValue = std::variant<glm::uvec4, glm::vec4>;

// The executor's counters. `drawCalls` is the rendering interface's own counter.
struct VulkanExecutorStatistics : rhi::RenderExecutor::Statistics {
    uint32_t frames = 0;
    uint32_t submits = 0;
    uint32_t pipelineBarriers = 0;
    uint32_t fenceWaits = 0;
    uint32_t maxDrawCallsPerCommandBuffer = 0;
    uint32_t drawCallsInCommandBuffer = 0;
    uint32_t descriptorPools = 0;
    uint32_t allocatedDescriptors = 0;
    uint32_t availableDescriptors = 0;
    uint32_t idleWaits = 0;
    uint32_t commandBuffers = 0;
    uint32_t descriptorAllocators = 0;
};

class VulkanExecutor : public rhi::RenderExecutor, public rhi::GPUResourceAllocatorUser {
public:
    VulkanExecutor(const CVarRegistry& registry, Device& device, shader::ShaderManager& shaderManager);
    VulkanExecutor(const VulkanExecutor&) = delete;
    VulkanExecutor& operator=(const VulkanExecutor&) = delete;
    // Waits (bounded) for every submitted command buffer, then releases the members.
    ~VulkanExecutor() override;

    using RenderExecutor::clearRenderTargets;
    using RenderExecutor::copyBuffer;

    // rhi::RenderExecutor.
    void initialize(const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                    std::shared_ptr<rhi::RenderTargetManager> renderTargetManager) override;
    void setGlobalUberParams(const rhi::shader::UberParams& params) override;
    // One "Key: value" line per entry of `getDriverDescriptionEntries`.
    std::string getDriverDescription() const override;
    void cleanup() override;
    void executeTransferOperation(rhi::TransferOperation& transfer) override;
    VulkanExecutor* vulkanExecutor() override { return this; }
    // Whether the device traces rays in hardware (render settings decide passes by it).
    bool isUsingHardwareAcceleratedRaytracing() const noexcept;
    void executePendingDrawCommands() override;
    // Submits what was recorded and waits for the GPU to finish it within the wait time-out. Work
    // that does not finish in that time (reported as every wait that runs out) is taken as a lost
    // device, handed to the device's device-lost handling at "wait for fences" (which closes the
    // renderer). For work known never to end, on a device that would not reset itself.
    void finishSubmittedWorkOrLoseDevice(std::string_view what);
    void clearBuffer(rhi::BufferObject& buffer) override;
    void copyBuffer(rhi::BufferObject& source, rhi::BufferObject& destination, MemoryOffset sourceOffset,
                    MemoryOffset destinationOffset, MemoryAmount size) override;
    void clearRenderTargets(const rhi::ClearInfo& info, rhi::RenderTarget* targets, unsigned long count) override;
    void clearTextureGpuData(std::shared_ptr<rhi::TextureBase> texture,
                             const std::variant<glm::uvec4, glm::vec4>& value, unsigned int mipLevel) override;
    void updateBufferData(rhi::BufferObject& buffer, const void* data, MemoryAmount size, MemoryOffset offset) override;
    void downloadBufferContents(rhi::BufferObject& buffer, void* destination, MemoryAmount size,
                                MemoryOffset offset) override;
    // The manager given to `initialize` (empty before).
    const std::shared_ptr<rhi::RenderTargetManager>& getRenderTargetManager() const override;
    void clearCachedFBOState() override {}
    void blit(const rhi::RenderTarget& source, const rhi::RenderTarget& destination, bool flipVertically) override;
    void blit(const rhi::RenderTarget& source, const rhi::RenderTarget& destination, const glm::uvec3& offset,
              const glm::ivec3& extent) override;
    void present() override;
    void resetRendererState() override {}
    void resetBoundSamplers() override {}
    uint32_t minUniformBufferOffsetAlignment() const override;
    Statistics& statistics() override;
    void resetStatistics() override;
    rhi::GraphicsApiMode apiMode() const override { return rhi::GraphicsApiMode::VULKAN; }
    bool isUsingOpenGl() const override { return false; }
    bool isUsingVulkan() const override { return true; }
    bool bindlessTexturesSupported() const override { return true; }
    uint64_t maxTexelBufferElements() const override;
    bool fragmentQuadOperationsSupported() const override;
    unsigned int beginQuery(rhi::QueryType type) override;
    std::future<unsigned int> endQuery(rhi::QueryType type, unsigned int handle) override;
    void endQuery(rhi::QueryType type, unsigned int handle, std::promise<unsigned int>&& promise) override;
    void waitForQuery(rhi::QueryType type, unsigned int handle) override;
    bool hasError(std::string&) const override { return false; }
    void checkAndHandleErrors() const override {}

    // The pipelines the draw calls' lookups made so far, and the time those lookups took (shader
    // units and the device's creation).
    struct PipelineCreations {
        uint32_t pipelines = 0;
        double seconds = 0.0;
    };
    const PipelineCreations& pipelineCreations() const noexcept { return m_pipelineCreations; }
    bool preparePipeline(const rhi::DrawCall& drawCall) override;

    // The rest of the back end's entries. The query pools: the command buffer for work of these
    // stages, and the future of the current command buffer's completion.
    CommandBuffer& requestCommandBuffer(vk::PipelineStageFlags stages);
    std::shared_ptr<GPUQueueFuture> getGPUQueueFuture();
    // Clears mip levels and layers of a texture in the current command buffer (used by the GPU
    // resource allocator for new textures); the levels and layers are clamped to the texture.
    void clearImage(const std::shared_ptr<rhi::TextureBase>& texture, const TextureClearValue& value, uint32_t baseMip,
                    uint32_t mipCount, uint32_t baseLayer, uint32_t layerCount);

protected:
    void executeDrawCallApi(const rhi::DrawCall& drawCall) override;
    void generateMipMapsApi(std::shared_ptr<rhi::TextureBase> texture, rhi::MipMapLevels levels,
                            std::optional<glm::uvec2> layers) override;
    void startFrameApi(glm::uvec2 frameSize) override;
    void beginNamedSectionApi(std::string_view name) override;
    void endNamedSectionApi() override;
    void endFrameApi() override;
    int beginTimedZoneApi() const override;
    std::future<std::chrono::microseconds> endTimedZoneApi(unsigned int zone) const override;
    void endTimedZoneApi(unsigned int zone, std::promise<std::chrono::microseconds>&& promise) const override;

private:
    friend class DescriptorWriter;
    // Only the tests use this class; it reaches the members below for them.
    friend class VulkanExecutorTestAccess;

    // ===== Types and limits =====
    // Several resources handed to a release list as one entry; they live until it is released.
    class ResourceGroup final : public Resource {
    public:
        ResourceGroup(Device* device, size_t reserve);
        void addResource(const std::shared_ptr<Resource>& resource);
        size_t size() const noexcept { return m_resources.size(); }

    private:
        Device* m_device;
        std::vector<std::shared_ptr<Resource>> m_resources;
    };

    // The descriptor pools of one set layout, 20 sets each. A pool is reset, and its sets handed
    // out again, only once none of its sets is alive any more; a pool that frees its sets one by
    // one (a layout with a variable-count binding) hands out those that came back at once.
    class DescriptorAllocator {
    public:
        static constexpr uint32_t SetsPerPool = 20;
        struct PoolEntry {
            std::shared_ptr<DescriptorPool> pool;
            uint32_t availableSets = SetsPerPool;
        };

        DescriptorAllocator(std::string_view name, Device& device, const DescriptorSetLayoutSpecification& layout);
        // Only a new pool can take device memory: the tracker, when given, watches the making of a
        // pool and its first set (for `userName`). Sets from the pools made before (their reset
        // included) ask the device for no memory figures.
        std::shared_ptr<DescriptorSet> allocateDescriptor(uint32_t variableDescriptorCount,
                                                          rhi::GpuMemoryTrackerBase* tracker = nullptr,
                                                          std::string_view userName = {});
        uint32_t calculateNumAllocatedDescriptors() const noexcept;
        uint32_t calculateNumAvailableDescriptors() const noexcept;
        size_t poolCount() const noexcept { return m_pools.size(); }
        const std::string& name() const noexcept { return m_name; }
        const DescriptorSetLayoutSpecification& layoutSpecification() const noexcept { return m_layoutSpecification; }
        const std::vector<PoolEntry>& pools() const noexcept { return m_pools; }

    private:
        std::string m_name;
        Device& m_device;
        DescriptorSetLayoutSpecification m_layoutSpecification;
        std::vector<PoolEntry> m_pools;
    };

    // The set prepared last for one set number, with the hashes it was prepared for.
    struct DescriptorSetState {
        std::shared_ptr<DescriptorSet> descriptorSet;
        uint64_t layoutHash = 0;
        uint64_t contentHash = 0;
        // The allocator (one per distinct layout) the set came from, so that two layouts of
        // equal hash are never taken for one.
        const void* layout = nullptr;
        // What the writes named, compared in full when the hashes match, and the buffers and
        // structures they named: a set is reused only while all of those still exist, since a
        // new object may get a destroyed one's handle.
        std::vector<uint64_t> contentKey;
        std::vector<std::weak_ptr<Resource>> boundResources;
    };

    // Sets written earlier, kept across draw calls and frames by layout and content: a draw whose
    // descriptors equal one of them binds it again instead of allocating and writing a set (a
    // new set of a large bindless layout costs the driver its whole size). Entries go when what
    // they name is gone or after a run of frames unused.
    struct CachedDescriptorSet {
        DescriptorSetState state;
        uint32_t variableDescriptorCount = 0;
        uint64_t lastUsedFrame = 0;
    };
    // The uniform buffers of named data blocks, by their bytes: a block whose bytes a recent draw
    // uploaded binds that buffer again (a buffer is never written after it was made), so that
    // repeated parameters make no buffer and their sets stay reusable.
    struct CachedDataBlockBuffer {
        std::string label;
        std::vector<uint8_t> bytes;
        std::shared_ptr<BufferResource> buffer;
        uint64_t lastUsedFrame = 0;
    };

    // The descriptors of one bindless texture array, kept across draw calls and frames.
    struct KnownStableSamplerArray {
        std::weak_ptr<rhi::StableSamplerArray> array;
        const void* arrayKey = nullptr;
        uint64_t hash = 0;
        std::shared_ptr<ResourceGroup> group;
        std::vector<vk::DescriptorImageInfo> imageInfos;
        // Set when one of the array's images changed layout since the descriptors were written.
        bool needsRewrite = false;
        // A number of the executor's that changes with every full processing; identifies the
        // descriptors in the content of sets that reuse them.
        uint64_t generation = 0;
        // The runs (first element, count) of elements whose descriptors could be made; only
        // these are written, since a descriptor without view or sampler is invalid.
        std::vector<std::pair<uint32_t, uint32_t>> validRuns;
    };

    enum class Quirk : uint32_t {
        // One buffer-to-image copy of several array layers does not deliver the data exactly.
        MultilayerBufferToImageCopy = 2,
    };
    struct CheckedAndPresentQuirks {
        uint32_t checked = 0;
        uint32_t present = 0;
    };
    struct QuirkKeyHash {
        size_t operator()(const std::pair<vk::Format, vk::ImageTiling>& key) const noexcept;
    };

    // The number of command buffers (and fences) the ring starts with, and its limit.
    static constexpr uint32_t InitialRingSize = 5;
    static constexpr uint32_t MaxRingSize = 50;
    // How often a failed acquisition is retried after a swapchain recreation within one frame.
    static constexpr int MaxAcquireRetries = 3;

    // ===== Frames, command buffers and submission (VulkanExecutor.cpp) =====
    // The driver description as (key, value) pairs: "VulkanDeviceName", "VulkanVendorID",
    // "VulkanVendor", "VulkanDeviceType", "VulkanAPIVersion", "VulkanAPIVersionDecoded",
    // "VulkanDriverVersion", "VulkanDriverVersionDecoded".
    std::vector<std::pair<std::string, std::string>> getDriverDescriptionEntries() const;
    const VulkanExecutorStatistics& vulkanStatistics() const noexcept { return m_statistics; }

    void startCommandBuffer();
    CommandBuffer& requestCommandBufferInternal();
    // Submits what was recorded (signalling `signal` when given) and answers the slot's fence;
    // an empty fence when nothing was recorded or the device is lost.
    std::shared_ptr<Fence> submitPendingCommands(vk::Semaphore signal = {});
    void flush(vk::Semaphore signal = {});
    void addResourcesToCurrentCommandBufferReleaseQueue(std::vector<std::shared_ptr<Resource>>&& resources);
    // Keeps the resource alive until the current command buffer has completed.
    void keepAliveForCurrentCommandBuffer(std::shared_ptr<Resource> resource);
    void deletePipelineCaches();
    bool recording() const noexcept { return m_isRecording; }
    uint32_t currentCommandBufferIndex() const noexcept { return m_currentCommandBufferIndex; }
    size_t commandBufferRingSize() const noexcept;
    int32_t currentImageIndex() const noexcept { return m_currentImageIndex; }
    size_t pendingResourceCount() const noexcept { return m_currentCommandBufferResources.size(); }
    Device& device() const noexcept { return m_device; }
    const std::shared_ptr<rhi::VBO>& fullscreenVbo() const noexcept { return m_fullscreenVbo; }
    // The longest the executor waits for the GPU in one wait (`r_vkGpuWaitTimeout`, followed as it
    // changes); a wait that runs out reports a graphics-interface error instead of hanging.
    void setGpuWaitTimeout(std::chrono::nanoseconds timeout) noexcept { m_gpuWaitTimeout = timeout.count(); }
    // Test seam: acquires the frame's image in place of `Swapchain::acquire` (same packed answer),
    // so that swapchain trouble can be staged; an empty function restores the swapchain's own.
    using AcquireFunction = std::function<uint64_t(Swapchain& swapchain, vk::Semaphore signal)>;
    void setAcquireFunction(AcquireFunction acquire) { m_acquireFunction = std::move(acquire); }
    // Test seam: with false, buffers are never written or read through their mapping, so the
    // staging and inline paths run as on a device whose buffers are not host-visible (this
    // machine's device has only host-visible memory).
    void setHostMappingAllowed(bool allowed) noexcept { m_hostMappingAllowed = allowed; }
    std::chrono::nanoseconds gpuWaitTimeout() const noexcept { return std::chrono::nanoseconds(m_gpuWaitTimeout); }

    // Acquires the frame's swapchain image (recreating the swapchain where needed); never throws.
    void acquireSwapchainImage();
    // The current swapchain's acquisition (or the test seam's); the swapchain must exist.
    uint64_t acquireNextImage(vk::Semaphore signal);
    // Recreates the swapchain inside a memory-tracking scope; false when the device then has none.
    bool recreateSwapchainTracked();
    // Waits for a fence within the executor's time-out; false (after reporting) when it ran out.
    bool waitForFence(Fence& fence, std::string_view what);
    // Out of line: the ring's element type is only declared here.
    CommandBuffer& currentCommandBuffer() noexcept;
    std::shared_ptr<Fence> makeBufferReuseFence(bool signalled);
    void onMaxFramesInQueueChanged(int framesInQueue);

    // ===== Access tracking and barriers (VulkanExecutorBarriers.cpp) =====
    PipelineBarrierBuilder createPipelineBarrierBuilder();
    void resourceAccess(const std::shared_ptr<BufferResource>& buffer, vk::PipelineStageFlags stages,
                        vk::AccessFlags access, PipelineBarrierBuilder& barriers);
    void resourceAccess(const std::shared_ptr<ImageResource>& image, vk::PipelineStageFlags stages,
                        vk::AccessFlags access, vk::ImageLayout layout, const vk::ImageSubresourceRange& range,
                        PipelineBarrierBuilder& barriers);
    void resourceAccess(const std::shared_ptr<AccelerationStructureHierarchy>& hierarchy, vk::PipelineStageFlags stages,
                        vk::AccessFlags access, PipelineBarrierBuilder& barriers);
    void requestImageBarrier(CommandBuffer& commandBuffer, const std::shared_ptr<ImageResource>& image,
                             vk::PipelineStageFlags stages, vk::AccessFlags access, vk::ImageLayout layout,
                             const vk::ImageSubresourceRange& range);
    void buildBarrierForNonShaderResourceAccesses(const rhi::DrawCall& drawCall, PipelineBarrierBuilder& barriers);
    void setCorrectPipelineStagesForDrawCall(const rhi::DrawCall& drawCall, CommandBuffer& commandBuffer) const;

    // ===== Draw-call recording (VulkanExecutorDrawCalls.cpp) =====
    // Creates the pipeline lookups and the render-pass cache (the ray-tracing lookup only with
    // hardware ray tracing).
    void createPipelineLookups();
    // True when every attached resource can be bound through descriptors or push constants.
    static bool CanExecute(const rhi::DrawCall& drawCall);
    void addDrawCallToPending(const rhi::DrawCall& drawCall);
    void prepareResourcesAndRecordCommands(const rhi::DrawCall& drawCall, CommandBuffer& commandBuffer);
    void clearTextureInputsIfRequired(const rhi::DrawCall& drawCall, CommandBuffer& commandBuffer);
    void clearSingleTextureIfRequired(const rhi::WeakTextureReference& texture, CommandBuffer& commandBuffer);
    // Empty for draw calls that are not graphics draws.
    // `takeClears`: the pass clears the targets' pending clears, which it performs.
    std::shared_ptr<RenderPass> getOrCreateRenderPass(const rhi::DrawCall& drawCall, bool takeClears = true) const;
    std::shared_ptr<Pipeline> getOrCreatePipeline(const rhi::DrawCall& drawCall,
                                                  std::shared_ptr<RenderPass> renderPass);
    rhi::shader::UberParams makeVulkanSpecificUberParams(const rhi::DrawCall& drawCall) const;
    void recordCommands(const rhi::DrawCall& drawCall, const RenderPass* renderPass, Pipeline& pipeline,
                        CommandBuffer& commandBuffer);
    void recordGraphicsCommands(CommandBuffer& commandBuffer, const RenderPass& renderPass, const Pipeline& pipeline,
                                const rhi::DrawCall& drawCall);
    vk::Rect2D computeViewportDimensions(const rhi::DrawCall& drawCall) const;
    vk::Rect2D computeScissorDimensions(const rhi::DrawCall& drawCall, const vk::Rect2D& viewport) const;
    // Null (after a logged error) when a target cannot be attached.
    std::shared_ptr<Framebuffer> createFrameBuffer(const rhi::DrawCall::Targets& targets, const RenderPass& renderPass,
                                                   std::string_view name, vk::Rect2D area);
    glm::uvec2 getRendertargetResolution(const rhi::RenderTarget& target) const;
    // False (after reporting) when no index buffer could be bound.
    bool recordIndexBindCommand(CommandBuffer& commandBuffer, const rhi::DrawCall::VertexInputInfo& info,
                                vk::IndexType indexType, VkDeviceSize offset);
    void recordVertexBufferBindingCommands(CommandBuffer& commandBuffer, const rhi::DrawCall& drawCall);
    void recordDrawSpecificCommands(CommandBuffer& commandBuffer, const rhi::DrawCall& drawCall);
    void setupPushConstants(const rhi::DrawCall& drawCall, const Pipeline& pipeline,
                            CommandBuffer& commandBuffer) const;
    void recordCheckpoint(const rhi::DrawCall& drawCall, CommandBuffer& commandBuffer);
    // The caches of pipelines and render passes (tests and diagnostics). The ray-tracing lookup
    // is null without hardware ray tracing.
    GraphicsPipelineLookup& graphicsPipelineLookup() const noexcept { return *m_graphicsPipelineLookup; }
    ComputePipelineLookup& computePipelineLookup() const noexcept { return *m_computePipelineLookup; }
    RaytracingPipelineLookup* raytracingPipelineLookup() const noexcept { return m_raytracingPipelineLookup.get(); }
    RenderPassCache& renderPassCache() const noexcept { return *m_renderPassCache; }

    // ===== Descriptor sets (VulkanExecutorDescriptors.cpp) =====
    // One set per layout (set numbers 0 to 3), written from the draw call's resources by binding
    // name, or the set the same number received last when layout and content are unchanged.
    // Declares every resource access in `barriers`; reports problems as one shader-uniform error.
    std::vector<std::shared_ptr<DescriptorSet>>
    prepareDescriptorSets(const std::vector<DescriptorSetLayoutSpecification>& layouts, const rhi::DrawCall& drawCall,
                          PipelineBarrierBuilder& barriers);
    // The set of one layout: its bindings' messages go to `errors`, the draw call's resource
    // slots they take are marked in `usedResources`.
    std::shared_ptr<DescriptorSet> prepareDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                        const rhi::DrawCall& drawCall, std::vector<std::string>& errors,
                                                        uint64_t& usedResources, PipelineBarrierBuilder& barriers);
    // The set prepared last for the layout's set number when the writer's content equals what it
    // was written with and everything it names still exists; null otherwise.
    std::shared_ptr<DescriptorSet> findReusableDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                             const DescriptorWriter& writer) const;
    // A set written earlier (the cache of sets) for the same layout and content whose named
    // objects all still exist, made the set number's last; null otherwise.
    std::shared_ptr<DescriptorSet> findCachedDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                           const DescriptorWriter& writer);
    // Drops the cached sets and data-block buffers that name what is gone or went unused.
    void evictUnusedCacheEntries();
    // Allocates a set, writes the writer's descriptors into it and records it as the set
    // number's last (and in the cache of sets).
    std::shared_ptr<DescriptorSet> writeNewDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                         std::string_view drawCallName, DescriptorWriter& writer);
    // Binds the sets (at most four) from set number 0 with the pipeline's bind point; nothing
    // for an empty list.
    void bindCurrentDescriptorSetsToPipeline(CommandBuffer& commandBuffer, const Pipeline& pipeline,
                                             const std::vector<std::shared_ptr<DescriptorSet>>& sets) const;
    std::pair<std::shared_ptr<rhi::TextureBase>, std::shared_ptr<ImageResource>>
    handleTextureResource(const std::string& name, const rhi::WeakTextureReference& texture, vk::ImageLayout layout,
                          const glm::uvec2& mipRange, const glm::uvec2& layerRange, std::optional<vk::Format> format,
                          vk::AccessFlags access, std::optional<rhi::SamplerSpecification> sampler,
                          vk::DescriptorImageInfo& info, std::vector<std::string>& errors,
                          PipelineBarrierBuilder& barriers, vk::ShaderStageFlags stages, bool forceArrayView);
    // Appends one write on success; the write's info points at `info` (or at `texelView`).
    bool handleBufferResource(uint32_t binding, const std::string& name, vk::DescriptorSet set,
                              const rhi::BufferBinding& buffer, uint32_t offset, uint32_t range,
                              vk::DescriptorBufferInfo* info, vk::BufferView* texelView,
                              SmallVectorImpl<vk::WriteDescriptorSet>& writes, vk::DescriptorType type,
                              std::vector<std::string>& errors, vk::ShaderStageFlags stages, vk::AccessFlags access,
                              PipelineBarrierBuilder& barriers, std::optional<vk::Format> texelFormat);
    // A named data block as a uniform buffer (one made earlier with the same bytes when there is
    // one); appends its write and answers the buffer, or null when the block is empty.
    std::shared_ptr<BufferResource>
    handleCpuSideBufferResource(uint32_t binding, std::string_view name, vk::DescriptorSet set, const void* data,
                                size_t size, vk::DescriptorBufferInfo* info,
                                SmallVectorImpl<vk::WriteDescriptorSet>& writes, vk::ShaderStageFlags stages,
                                PipelineBarrierBuilder& barriers, std::vector<std::string>& errors);
    std::shared_ptr<ResourceGroup> makeGroup(Device* device,
                                             const std::shared_ptr<rhi::StableSamplerArray>& array) const;
    std::shared_ptr<DescriptorSet> allocateDescriptorSetForLayout(const DescriptorSetLayoutSpecification& layout,
                                                                  std::string_view name,
                                                                  uint32_t variableDescriptorCount);
    // A debugging aid: one debug line per write.
    void logWriteDescriptors(const SmallVectorImpl<vk::WriteDescriptorSet>& writes) const;
    const DescriptorSetState& descriptorSetState(uint32_t set) const { return m_descriptorSetStates.at(set); }
    size_t cachedDescriptorSetCount() const noexcept { return m_descriptorSetCache.size(); }
    size_t cachedDataBlockBufferCount() const noexcept { return m_dataBlockBuffers.size(); }
    const std::vector<KnownStableSamplerArray>& knownStableSamplerArrays() const noexcept
    {
        return m_knownStableSamplerArrays;
    }
    size_t descriptorAllocatorCount() const noexcept { return m_descriptorAllocatorsByLayoutHash.size(); }
    const DescriptorAllocator* findDescriptorAllocator(const DescriptorSetLayoutSpecification& layout) const;

    // ===== Transfers, clears and blits (VulkanExecutorTransfers.cpp) =====
    // Transfers, clears and blits on Vulkan objects. They record into the current command
    // buffer; a range outside a buffer, or a mip level, layer or region outside an image, is
    // refused with an error line and records nothing. Clears clamp their base level and layer.
    void clearBuffer(const std::shared_ptr<BufferResource>& buffer);
    void copyBuffer(const std::shared_ptr<BufferResource>& source, const std::shared_ptr<BufferResource>& destination,
                    MemoryOffset sourceOffset, MemoryOffset destinationOffset, MemoryAmount size);
    void updateBufferData(const std::shared_ptr<BufferResource>& buffer, const void* data, MemoryAmount size,
                          MemoryOffset offset);
    // Reads through the mapping once the GPU work that writes the buffer is done (submitted and
    // waited for, bounded), or (not host-visible) submits, waits and reads through a staging
    // buffer.
    void downloadBufferContents(const std::shared_ptr<BufferResource>& buffer, void* destination, MemoryAmount size,
                                MemoryOffset offset);
    void clearImage(CommandBuffer& commandBuffer, const std::shared_ptr<rhi::TextureBase>& texture,
                    const TextureClearValue& value, uint32_t baseMip, uint32_t mipCount, uint32_t baseLayer,
                    uint32_t layerCount);
    // Each region is an offset and an extent (a negative extent mirrors); a multisampled source
    // is resolved instead.
    void blit(std::shared_ptr<ImageResource> source, const vk::ImageSubresourceRange& sourceRange,
              const vk::Offset3D& sourceOffset, const vk::Offset3D& sourceExtent,
              std::shared_ptr<ImageResource> destination, const vk::ImageSubresourceRange& destinationRange,
              const vk::Offset3D& destinationOffset, const vk::Offset3D& destinationExtent);
    void copyImageToBuffer(std::shared_ptr<ImageResource> image, std::shared_ptr<BufferResource> buffer,
                           const rhi::TextureTransferInfoBase& info, size_t bufferOffset);

    // Makes a staging buffer or image and registers it with the memory tracker under `label`.
    std::shared_ptr<BufferResource> makeStagingBuffer(const char* label, uint64_t size, vk::BufferUsageFlags usage,
                                                      vk::MemoryPropertyFlags required,
                                                      vk::MemoryPropertyFlags preferred);
    std::shared_ptr<ImageResource> makeStagingImage(const char* label, vk::Extent3D extent, uint32_t layers,
                                                    vk::Format format, vk::ImageTiling tiling,
                                                    vk::ImageUsageFlags usage, vk::MemoryPropertyFlags required,
                                                    vk::MemoryPropertyFlags preferred);
    void trackResource(rhi::GPUResource& resource, std::string_view label);
    void downloadTextureToMemory(const rhi::TextureToMemoryTransferInfo& info, std::shared_ptr<Fence>& fence);
    bool isHostVisible(const BufferResource& buffer) const noexcept;
    // Whether recorded or submitted work that has not finished declared an access to the buffer.
    bool isInUseByGpu(const BufferResource& buffer);
    // Submits what is recorded and waits (bounded) for the work that last used the buffer; false
    // when that work cannot be waited for.
    bool waitUntilUnused(const BufferResource& buffer);
    // How a write of the buffer's contents goes: straight from the host into memory it can map,
    // unless work that still uses the buffer must see its earlier contents. The write then goes
    // into the command stream after that work, or, for a buffer transfers cannot write, waits
    // for it (Refused when that work cannot be waited for).
    enum class BufferWriteRoute { Host, Recorded, Refused };
    BufferWriteRoute bufferWriteRoute(const BufferResource& buffer);
    // Writes `bytes` at `at` from the host into the buffer's mapped memory (zeros without `data`)
    // and flushes them.
    void writeFromHost(BufferResource& buffer, uint64_t at, uint64_t bytes, const void* data);
    // Forgets the submissions known to have finished.
    void retireFinishedSubmissions();
    // When the buffer's last recorded access writes it, makes that write visible to the host:
    // a barrier to the host, submitted and waited for (bounded). False when it cannot be.
    bool waitForGpuWrites(const std::shared_ptr<BufferResource>& buffer);
    // `copyImageToBuffer`, answering whether a copy was recorded.
    bool recordImageToBufferCopy(const std::shared_ptr<ImageResource>& image,
                                 const std::shared_ptr<BufferResource>& buffer,
                                 const rhi::TextureTransferInfoBase& info, size_t bufferOffset);

    // ===== Image uploads (VulkanExecutorUploads.cpp) =====
    void copyBufferToImage(std::shared_ptr<BufferResource> buffer, rhi::TextureFormat bufferFormat,
                           std::shared_ptr<ImageResource> image, const rhi::TextureTransferInfoBase& info,
                           size_t bufferOffset);
    bool canCopyBufferToImageViaGPU(std::shared_ptr<ImageResource> image, rhi::TextureFormat format) const;
    // True when the device passed the round-trip test, false when it failed, empty when the
    // test could not run.
    std::optional<bool> checkQuirkMultilayerBufferToImageCopy(vk::Format format, vk::ImageTiling tiling);
    const std::unordered_map<std::pair<vk::Format, vk::ImageTiling>, CheckedAndPresentQuirks, QuirkKeyHash>&
    quirks() const noexcept
    {
        return m_quirks;
    }
    // Test seam: answers the quirk test instead of running it on the device.
    void setQuirkTestOverride(std::function<std::optional<bool>(vk::Format, vk::ImageTiling)> test)
    {
        m_quirkTestOverride = std::move(test);
    }
    static void CopyImageDataWithRowAlignmentToBuffer(const void* data, std::shared_ptr<BufferResource> buffer,
                                                      glm::uvec3 size, rhi::TextureFormat format,
                                                      uint32_t rowAlignment);
    static const std::vector<std::pair<rhi::TextureFormat, rhi::TextureFormat>>& AvailableImageDataConversions();
    static bool CanConvertImageData(rhi::TextureFormat from, rhi::TextureFormat to);
    // Empty when the pair cannot be converted.
    static std::vector<uint8_t> ConvertImageData(const rhi::MemoryToTextureTransferInfo& info,
                                                 MemoryAmount sourceRowPitch, rhi::TextureFormat target,
                                                 MemoryAmount targetRowPitch);

    void uploadMemoryToTexture(const rhi::MemoryToTextureTransferInfo& info, uint32_t rowAlignment);
    void copyBufferObjectToTexture(const rhi::BufferToTextureTransferInfo& info);
    // `copyBufferToImage`, answering whether a copy was recorded.
    bool recordBufferToImageCopy(const std::shared_ptr<BufferResource>& buffer, rhi::TextureFormat bufferFormat,
                                 const std::shared_ptr<ImageResource>& image, const rhi::TextureTransferInfoBase& info,
                                 size_t bufferOffset);
    bool copyBufferToImageThroughStaging(const std::shared_ptr<BufferResource>& buffer, rhi::TextureFormat bufferFormat,
                                         const std::shared_ptr<ImageResource>& image, vk::ImageAspectFlags aspect,
                                         uint32_t mipLevel, uint32_t firstLayer, uint32_t layerCount,
                                         vk::Offset3D offset, vk::Extent3D extent, size_t bufferOffset);
    // Consults (and fills) the quirk cache: false when copies of several layers at once must be
    // avoided for the format and tiling.
    bool multilayerCopyIsSafe(vk::Format format, vk::ImageTiling tiling);
    std::optional<bool> runQuirkMultilayerBufferToImageCopyTest(vk::Format format, vk::ImageTiling tiling);

    // ===== State =====
    Device& m_device;
    bool m_presentsToWindow = false;
    std::vector<std::shared_ptr<Resource>> m_currentCommandBufferResources;
    std::shared_ptr<rhi::VBO> m_fullscreenVbo;
    std::vector<std::shared_ptr<Fence>> m_bufferReuseFences;
    uint32_t m_currentCommandBufferIndex = 0;
    std::vector<CommandBuffer> m_commandBufferRing;
    bool m_isRecording = false;
    // Numbers of command buffers, for the buffers' last uses: the one being recorded, the last
    // known to have finished, and those submitted but not yet known to have finished (oldest first).
    uint64_t m_recordingSubmission = 1;
    uint64_t m_finishedSubmission = 0;
    std::deque<std::pair<uint64_t, std::shared_ptr<Fence>>> m_submissionsInFlight;
    int32_t m_currentImageIndex = -1;
    std::unique_ptr<Semaphore> m_renderFinishedSemaphore;
    std::shared_ptr<Semaphore> m_acquireSemaphore;
    std::vector<vk::Semaphore> m_presentWaitSemaphores;
    std::vector<KnownStableSamplerArray> m_knownStableSamplerArrays;
    std::unordered_map<std::pair<vk::Format, vk::ImageTiling>, CheckedAndPresentQuirks, QuirkKeyHash> m_quirks;
    std::function<std::optional<bool>(vk::Format, vk::ImageTiling)> m_quirkTestOverride;
    VulkanExecutorStatistics m_statistics;
    PipelineCreations m_pipelineCreations;
    std::unique_ptr<VulkanTimekeeper> m_timekeeper;
    std::array<std::unique_ptr<VulkanSingleValueQuery>, 2> m_singleValueQueries;
    mutable std::mutex m_pushConstantShadersMutex;
    std::unordered_set<std::string> m_forcePushConstantShaders;
    std::unordered_set<std::string> m_disablePushConstantShaders;
    std::unordered_multimap<uint64_t, DescriptorAllocator> m_descriptorAllocatorsByLayoutHash;
    shader::ShaderManager& m_shaderManager;
    // The device's fragment shaders have the subgroup quad operations.
    bool m_fragmentQuadOperations = false;
    bool m_labelsCommandStream = false;
    // The named sections open now, innermost last (their labels, from m_labelNames).
    std::vector<const std::string*> m_openLabels;
    std::unordered_set<std::string> m_labelNames;
    // Opens the open sections' labels in the command buffer just started.
    void reopenLabels();
    std::unique_ptr<RaytracingPipelineLookup> m_raytracingPipelineLookup;
    std::unique_ptr<ComputePipelineLookup> m_computePipelineLookup;
    std::unique_ptr<RenderPassCache> m_renderPassCache;
    std::unique_ptr<GraphicsPipelineLookup> m_graphicsPipelineLookup;
    std::array<DescriptorSetState, 4> m_descriptorSetStates;
    std::unordered_multimap<uint64_t, CachedDescriptorSet> m_descriptorSetCache;
    std::unordered_multimap<uint64_t, CachedDataBlockBuffer> m_dataBlockBuffers;
    // Counts the frames for the two caches above.
    uint64_t m_cacheFrame = 0;
    std::shared_ptr<rhi::ImplicitlyTrackedMemory> m_swapchainMemory;
    std::shared_ptr<rhi::RenderTargetManager> m_renderTargetManager;
    // A queue-depth change requested by the console variable, applied at the next frame start.
    std::atomic<int64_t> m_pendingMaxFramesInQueue{NoPendingFramesInQueue};
    // In nanoseconds; set on the thread that sets the console variable, read on the render thread.
    std::atomic<std::chrono::nanoseconds::rep> m_gpuWaitTimeout{0};
    bool m_hostMappingAllowed = true;
    AcquireFunction m_acquireFunction;

    static constexpr int64_t NoPendingFramesInQueue = INT64_MIN;
};

} // namespace vistrel::renderer::vulkan
