#pragma once

// The renderer's one owner of the Vulkan instance, the chosen physical device, the logical
// device and everything created from them: the memory allocator, the default command target,
// the release queue, the swapchain and the pipeline cache.
//
// Construct it, configure it (layers, extensions, features, surface provider, application
// information), then call `init` on the render thread. Every Vulkan object wrapper holds a plain
// pointer to its device and must be released before `cleanup` destroys the allocator and the
// logical device. All operations run on the render thread and take no locks, except the debug
// callback (any driver thread) and the release queue (its own mutex).

// The buffer type of the creators, complete for every caller that takes one by value.
#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/device/DeviceTypes.h"
#include "vulkan/device/ExtensionNames.h"
#include "vulkan/memory/MemoryAllocator.h"
#include "vulkan/memory/MemoryPool.h"
#include "vulkan/device/PipelineCache.h"
#include "vulkan/memory/ResourceReleaser.h"

#include "foundation/Log.h"

#include <vulkan/vulkan.hpp>

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
namespace rhi {
class RendererErrorState;
struct SamplerSpecification;
} // namespace rhi
} // namespace vistrel::renderer

namespace vistrel::renderer::vulkan {

namespace shader {
class ShaderManager;
}

class BufferResource;
class DescriptorPool;
class DescriptorSetLayout;
class DescriptorSetLayoutSpecification;
class Event;
class Fence;
class Framebuffer;
class ISurfaceProvider;
class ImageResource;
class ImageView;
class QueryPool;
class Resource;
class Sampler;
class Semaphore;
class Swapchain;
class VulkanDebugMessageBuffer;
class AccelerationStructureResource;
class ComputePipeline;
class ExportableBufferResource;
class ExportableImageResource;
class ExportableSemaphore;
class GraphicsPipeline;
class RaytracingPipeline;
class RenderPass;

class Device {
public:
    using QueueFamilyIndices = vulkan::QueueFamilyIndices;
    using CustomExtensionDisableCondition =
        std::function<std::string(const vk::PhysicalDeviceProperties&, const vk::PhysicalDeviceFeatures&)>;

    struct ApplicationInfo {
        std::string name;
        // Vulkan version packing; also stamps the pipeline cache file.
        uint32_t version = 0;
    };

    // A validation message muted for a range of validation-layer versions (0 as lowest: no
    // bound), with the number of times it was muted.
    struct MutedMessageEntry {
        uint32_t lowestVersion = 0;
        uint32_t highestVersion = 0;
        uint32_t count = 0;
        bool enabled = false;
    };

    struct SwapChainSupportDetails {
        vk::SurfaceCapabilitiesKHR capabilities;
        std::vector<vk::SurfaceFormatKHR> formats;
        std::vector<vk::PresentModeKHR> presentModes;
    };

    // The renderer's own header in front of the driver's pipeline cache data.
    struct PipelineCacheCustomPreHeader {
        uint32_t preHeaderVersion = 0;
        uint32_t applicationVersion = 0;
    };
    // The driver's pipeline cache header, version one.
    struct VkPipelineCacheHeaderOne {
        uint32_t headerSize = 0;
        uint32_t headerVersion = 0;
        uint32_t vendorID = 0;
        uint32_t deviceID = 0;
        std::array<uint8_t, VK_UUID_SIZE> pipelineCacheUUID{};
    };

    static const std::vector<std::string> REQUIRED_VALIDATION_LAYERS;
    static constexpr const char* VK_PORTABILITY_SUBSET_STRING = "VK_KHR_portability_subset";
    static constexpr const char* PIPELINE_CACHE_FILE_NAME = "pipelinecache.dat";

    // Muted validation messages, shared by all devices and guarded by MutedMessagesMutex (the
    // debug callback runs on driver threads).
    static std::unordered_map<uint32_t, MutedMessageEntry> MutedMessages;
    // The earlier state of an entry that a push changed (a new identifier: inactive, range 0).
    struct MutedMessageStackEntry {
        uint32_t messageId = 0;
        uint32_t lowestVersion = 0;
        uint32_t highestVersion = 0;
        bool enabled = false;
    };
    static std::deque<MutedMessageStackEntry> MutedMessagesModificationStack;
    static std::mutex MutedMessagesMutex;
    // Set by the layer check that finds the validation layer; never cleared.
    static bool ValidationLayerEnabled;
    static uint32_t ValidationLayerVersion;

    Device(rhi::RendererErrorState& errorState, const CVarRegistry& registry, FilesystemBase& filesystem,
           shader::ShaderManager& shaderManager, DeviceAspectFlags aspects);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // Runs `cleanup`, then destroys the members.
    virtual ~Device();

    // Brings the device up (instance, messenger, surface, physical device, logical device,
    // allocator, default command target, swapchain, pipeline cache). Throws
    // std::runtime_error("Failed to init vulkan graphics device") with the cause nested inside.
    virtual void init();
    virtual CommandTarget& defaultGraphicsCommandTarget();
    virtual CommandTarget& defaultComputeCommandTarget();
    // Saves the pipeline cache and takes everything down in order; safe to run again and on a
    // device whose `init` failed part-way.
    virtual void cleanup();
    virtual void onSurfaceCreationTime();
    // Suitability of a physical device and the extensions to enable on it.
    virtual std::pair<bool, StringSet> isDeviceSuitable(const vk::PhysicalDevice& physicalDevice);

    // Configuration, before `init`.
    bool validationLayersRequested() const;
    void setRequiredDeviceExtensions(ExtensionSupportFlags flags);
    void setRequiredInstanceExtensions(ExtensionSupportFlags flags);
    void addRequiredDeviceExtension(ExtensionSupportFlags flags);
    void addRequiredInstanceExtension(ExtensionSupportFlags flags);
    void addRequiredLayer(const std::string& layer, bool atFront);
    void addOptionalInstanceExtension(ExtensionSupportFlags flags);
    void addOptionalInstanceExtension(std::string_view name);
    void addOptionalInstanceExtensions(const std::vector<std::string>& names);
    void setOptionalDeviceExtensions(ExtensionSupportFlags flags);
    void addOptionalDeviceExtension(ExtensionSupportFlags flags);
    void addOptionalDeviceExtension(std::string_view name);
    void addOptionalDeviceExtensions(const std::vector<std::string>& names);
    void addCustomExtensionDisableCondition(const CustomExtensionDisableCondition& condition);
    void setApplicationInfo(const char* name, uint32_t version);
    void setRequiredDeviceFeatures(DeviceFeatureSupportFlags features) noexcept { m_requiredFeatures = features; }
    void setOptionalDeviceFeatures(DeviceFeatureSupportFlags features) noexcept { m_optionalFeatures = features; }
    // Installs the window-surface provider; its surface extension becomes a required instance
    // extension in place of the platform default.
    void setSurfaceProvider(std::shared_ptr<ISurfaceProvider> provider);
    void addContextLostCallback(const std::function<void()>& callback);
    // Unmuted debug messages are recorded in the buffer (tests assert on it).
    void setDebugMessageBuffer(std::shared_ptr<VulkanDebugMessageBuffer> buffer);
    // Makes every memory type look as if it lacked these flags (a test seam: hiding
    // HOST_VISIBLE forces staging paths; hiding DEVICE_LOCAL makes device memory look remote).
    // Takes effect for an allocator created afterwards.
    void hideMemoryPropertyFlags(vk::MemoryPropertyFlags flags) noexcept { m_hiddenMemoryPropertyFlags = flags; }
    void setCudaInteropExport(bool enabled) noexcept { m_cudaInteropExport = enabled; }
    // Leaves the memory budget extension unused even where the device offers it (a test seam for
    // the trackers' fallback budget). Takes effect for a device chosen afterwards.
    void setMemoryBudgetQueriesAllowed(bool allowed) noexcept { m_memoryBudgetAllowed = allowed; }

    // Instance bring-up.
    void createInstance();
    void setupDebugCallback();
    void createSurface();
    void removeDebugCallback();
    void logSupportedLayers(plog::Severity severity) const;
    // Resolves known layer conflicts (when "r_vkResolveLayerConflicts" is on) and checks that
    // every required layer is installed.
    bool checkLayerSupport() const;
    static void setupDefaultMutedMessages();
    // Resolves every known layer conflict in the list, whatever "r_vkResolveLayerConflicts" says.
    void disableConflictingLayers(std::vector<vk::LayerProperties>& layers) const;
    // Mutes a validation message for a version range, remembering the entry's earlier state;
    // `PopMutedDebugMessages` undoes the last pushes. Both do nothing without the validation layer.
    static void PushMutedDebugMessage(uint32_t messageId, uint32_t lowestVersion, uint32_t highestVersion);
    static void PopMutedDebugMessages(int count);
    static VKAPI_ATTR VkBool32 VKAPI_CALL debugCallback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                        VkDebugUtilsMessageTypeFlagsEXT types,
                                                        const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                        void* userData);

    // Physical device choice.
    void pickPhysicalDevice();
    QueueFamilyIndices FindFamilyIndices(const vk::PhysicalDevice& physicalDevice, const vk::SurfaceKHR& surface) const;
    StringSet checkDeviceExtensionSupport(const std::string& label, plog::Severity severity,
                                          const std::vector<vk::ExtensionProperties>& available,
                                          const StringSet& wanted) const;
    SwapChainSupportDetails querySwapChainSupport(const vk::PhysicalDevice& physicalDevice,
                                                  const vk::SurfaceKHR& surface) const;
    std::string getDriverVersion(const vk::PhysicalDeviceProperties& properties) const;

    // Logical device and memory.
    void createLogicalDevice(const vk::PhysicalDevice& physicalDevice, const vk::PhysicalDeviceProperties& properties,
                             const vk::SurfaceKHR& surface);
    void createVmaAllocator(const vk::Device& device, const vk::PhysicalDevice& physicalDevice,
                            const vk::Instance& instance);
    CommandTarget createCommandTarget(QueueType type);
    void storeRaytracingProperties();
    uint32_t findMemoryType(uint32_t filter, vk::MemoryPropertyFlags properties) const;
    void logMemoryProperties(const vk::PhysicalDeviceMemoryProperties2& properties) const;
    bool checkMemoryTypeIndexForFlags(uint32_t index, vk::MemoryPropertyFlagBits flag) const;
    vk::MemoryType getTypeOfMemoryIndex(uint32_t index) const;
    const vk::PhysicalDeviceMemoryProperties& getMemoryProperties() const noexcept
    {
        return m_memoryProperties.memoryProperties;
    }
    // Whether the physical device reports per-heap budgets (VK_EXT_memory_budget).
    bool hasMemoryBudgetProperties() const noexcept { return m_hasMemoryBudget; }
    // Reads the memory properties afresh (with the budget when offered) and answers the budget.
    const vk::PhysicalDeviceMemoryBudgetPropertiesEXT& getPhysicalDeviceMemoryBudgetProperties(bool unused);
    // Raw memory straight from the driver; throws "vk::Device::allocateMemory".
    vk::DeviceMemory allocateMemory(const char* name, vk::DeviceSize size, uint32_t memoryTypeFilter,
                                    vk::MemoryPropertyFlags properties, bool unused);
    ImageResource createImageWithMemory(const char* name, const vk::Extent3D& extent, uint32_t mipLevels,
                                        uint32_t arrayLayers, vk::Format format, vk::ImageTiling tiling,
                                        vk::SampleCountFlagBits samples, vk::ImageUsageFlags usage,
                                        vk::ImageCreateFlags createFlags, vk::MemoryPropertyFlags required,
                                        vk::MemoryPropertyFlags preferred, MemoryPool* pool, bool dedicated);
    void addResourcesToReleaseQueue(const std::shared_ptr<Fence>& fence,
                                    std::vector<std::shared_ptr<Resource>>&& resources);
    void waitIdle();
    void flushAllResources();
    void destroySwapChain() const;
    void recreateSwapchain();
    void recreateSwapchain(vk::PresentModeKHR& requested);
    void notifyFrameStart();
    void initProfiler() {}
    void cleanupProfiler() {}
    void storeMemorySnapshot() {}
    void logDifferencesToSnapshot() {}
    void logCurrentAllocations() {}

    // Pipeline cache file.
    void loadPipelineCache();
    void savePipelineCache();
    bool validatePipelineCacheCustomPreHeader(const PipelineCacheCustomPreHeader& a,
                                              const PipelineCacheCustomPreHeader& b) const;
    bool validatePipelineCacheHeader(const VkPipelineCacheHeaderOne& a, const VkPipelineCacheHeaderOne& b) const;
    std::filesystem::path getPipelineCachePath() const;

    // Swapchain.
    void createSwapChain(const vk::PhysicalDevice& physicalDevice, const vk::SurfaceKHR& surface,
                         vk::PresentModeKHR requested);
    vk::PresentModeKHR getPresentModeForVSync(bool vsync) const noexcept;
    vk::SurfaceFormatKHR chooseSwapSurfaceFormat(const std::vector<vk::SurfaceFormatKHR>& formats) const;
    vk::PresentModeKHR chooseSwapPresentMode(const std::vector<vk::PresentModeKHR>& modes,
                                             vk::PresentModeKHR requested) const;
    // MAILBOX when listed, else IMMEDIATE when listed, else FIFO; logs nothing.
    vk::PresentModeKHR chooseSwapPresentMode(const std::vector<vk::PresentModeKHR>& modes) const;
    // The surface's current extent; a surface that leaves the extent to the swapchain gets the
    // provider's window size, clamped to the surface's limits.
    vk::Extent2D chooseSwapExtent(const vk::SurfaceCapabilitiesKHR& capabilities) const;
    const std::shared_ptr<Swapchain>& getSwapchain() const noexcept { return m_swapchain; }

    // Diagnostics and lost devices.
    void handleDeviceLostError(const vk::DeviceLostError& error, const std::string& where);
    void retrieveAndLogCheckpoints();
    // Diagnostic reports for the log (debug severity): everything about one format, one line per
    // format feature, and the 2D image limits of four usages.
    void logFormatProperties(vk::PhysicalDevice physicalDevice, vk::Format format) const;
    void logFormatFeatureFlags(vk::FormatFeatureFlags features) const;
    void log2DImageFormatProperties(vk::PhysicalDevice physicalDevice, vk::Format format, vk::ImageTiling tiling) const;
    // Empty without vkGetPhysicalDeviceProperties2.
    std::optional<vk::PhysicalDeviceIDProperties> getIdProperties(const vk::PhysicalDevice& physicalDevice) const;
    // The portability subset's vertex-stride alignment; 0 on a device without the subset.
    uint32_t getMinimalVertexStride() const;
    // True once the renderer's error state has recorded a lost device.
    bool isDeviceLost() const noexcept;
    // Reports a failure of the graphics interface (error kind 13) to the error state.
    void reportGraphicsApiError(const std::string& text);
    // Nothing for eSuccess; otherwise throws the Vulkan-Hpp error of the result with the message.
    void translateToException(const vk::Result& result, const char* message) const;

    // Objects and caches.
    const QueueFamilyIndices& findFamilyIndices() const;
    vk::FormatProperties getFormatProperties(vk::Format format) const;
    // All zero (and remembered) for a combination the device refuses, and for an empty usage.
    vk::ImageFormatProperties getImageFormatProperties(vk::Format format, vk::ImageType type, vk::ImageTiling tiling,
                                                       vk::ImageUsageFlags usage) const;
    // (budget, usage) summed over the device-local heaps; (0, 0) without budgets.
    std::pair<uint64_t, uint64_t> getTotalMemoryBudgetAndUsage() const;
    vk::MemoryPropertyFlags determineMemoryPropertiesFromAllocation(const VmaAllocationInfo& info) const;
    uint32_t getExternalBufferAllocationFlags(const vk::BufferCreateInfo&) const noexcept { return 0; }
    uint32_t getExternalImagellocationFlags(const vk::ImageCreateInfo&) const noexcept { return 0; }
    bool isUsingHardwareAcceleratedRaytracing() const noexcept;
    // Every feature of the mask is enabled on the logical device (nothing is logged).
    bool areFeaturesEnabled(DeviceFeatureSupportFlags features) const;
    // One sampler per distinct 64-bit sampler state, shared until `cleanup`; throws
    // "vk::Device::createSampler".
    std::shared_ptr<Sampler> getOrCreateSampler(const rhi::SamplerSpecification& samplerState);
    size_t getSamplerCacheSize() const noexcept { return m_samplerCache.size(); }
    // The allocator's statistics text with the detailed map.
    std::string getVmaStatsString() const;
    // vkGetCalibratedTimestampsEXT's result; eErrorExtensionNotPresent without the entry point.
    vk::Result getCalibratedTimestamps(uint32_t count, const vk::CalibratedTimestampInfoEXT* infos,
                                       uint64_t* timestamps, uint64_t* maxDeviation) const noexcept;
    // Names an object (its vk::ObjectType and handle) for the debug utilities, so that validation
    // messages and frame captures name it; nothing where the instance lacks VK_EXT_debug_utils, an
    // empty label or a null handle. Any thread (the driver serialises its names).
    void setObjectLabel(const std::pair<uint64_t, uint64_t>& object, std::string_view label) const noexcept;
    // Takes the name off again; false where objects cannot be named here.
    bool removeObjectLabel(const std::pair<uint64_t, uint64_t>& object) const noexcept;
    // Both members of the pair setObjectLabel takes.
    template <typename Handle>
    static std::pair<uint64_t, uint64_t> labelledObject(Handle handle) noexcept
    {
        using Native = typename Handle::NativeType;
        return {uint64_t(Handle::objectType), uint64_t(reinterpret_cast<uintptr_t>(static_cast<Native>(handle)))};
    }
    // Copies mip 0, layer 0 of the whole image from the buffer on the default compute target and
    // waits; false when the one-time submission failed.
    bool copyBufferToImage(vk::Buffer buffer, ImageResource& image, vk::ImageLayout layout);
    // Feature checks of the optional device features: true when usable, after enabling them in
    // the caller's structure (see the device's logical-device creation).
    bool validateAndActivatePageableDeviceLocalMemoryFeatures(
        vk::PhysicalDevicePageableDeviceLocalMemoryFeaturesEXT& features) const;
    bool validateAndActivateMemoryPriorityFeatures(vk::PhysicalDeviceMemoryPriorityFeaturesEXT& features) const;
    bool validateAndActivateDescriptorIndexingFeatures(vk::PhysicalDeviceDescriptorIndexingFeatures& features) const;
    bool validateAndActivateBufferAddressFeatures(vk::PhysicalDeviceBufferDeviceAddressFeatures& features) const;
    bool validateAndActivateRayTracingFeatures(vk::PhysicalDeviceRayTracingPipelineFeaturesKHR& pipeline,
                                               vk::PhysicalDeviceAccelerationStructureFeaturesKHR& structure) const;
    std::shared_ptr<DescriptorSetLayout> getOrCreateDescriptorSetLayout(const DescriptorSetLayoutSpecification& spec);

    BufferResource createBufferWithMemory(const char* name, uint64_t size, vk::BufferUsageFlags usage,
                                          vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred,
                                          MemoryPool* pool);
    BufferResource createAlignedBufferWithMemory(const char* name, uint64_t size, vk::BufferUsageFlags usage,
                                                 uint64_t alignment, vk::MemoryPropertyFlags required,
                                                 vk::MemoryPropertyFlags preferred, MemoryPool* pool);
    CommandPool createCommandPool(QueueType type, bool transient, bool resetCommandBuffer);
    CommandQueue createCommandQueue(QueueType type);
    Semaphore createSemaphore();
    Fence createFence(const char* name, bool signaled);
    Event createEvent(const char* name, bool signaled);
    QueryPool createQueryPool(const char* name, vk::QueryType type, uint32_t count);
    Sampler createSampler(vk::Filter minFilter, vk::Filter magFilter, vk::SamplerAddressMode addressU,
                          vk::SamplerAddressMode addressV, vk::SamplerAddressMode addressW,
                          vk::SamplerMipmapMode mipmapMode, float maxAnisotropy, int32_t maxLod, bool compareEnable,
                          vk::CompareOp compareOp);
    DescriptorPool createDescriptorPool(const char* name, const DescriptorSetLayoutSpecification& spec,
                                        uint32_t maxSets);
    Framebuffer createFramebuffer(vk::RenderPass renderPass, vk::Extent2D extent,
                                  const std::vector<std::shared_ptr<ImageView>>& attachments);
    MemoryPool createVmaPool(VmaMemoryUsage usage, MemoryAmount blockSize, MemoryAmount initialSize, const char* name,
                             vk::BufferUsageFlags bufferUsage, vk::DeviceSize minAllocationAlignment);
    MemoryPool createVmaPool(MemoryAmount blockSize, MemoryAmount initialSize, const char* name,
                             uint32_t memoryTypeIndex, vk::DeviceSize minAllocationAlignment);

    // Pipelines, render passes, exportable objects and acceleration structures; defined beside
    // the classes they make (PipelineCreators.cpp, ExportableResources.cpp,
    // AccelerationStructureCreators.cpp). The pipeline creators make the set layouts (cached) and
    // the pipeline layout, write the layout into the create info and hand both to the wrapper.
    vk::PipelineLayout createPipelineLayout(std::string_view name,
                                            const std::vector<std::shared_ptr<DescriptorSetLayout>>& setLayouts,
                                            const std::vector<vk::PushConstantRange>& ranges) const;
    ComputePipeline createComputePipeline(std::string_view name,
                                          const std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                          std::vector<vk::PushConstantRange>&& ranges,
                                          std::vector<std::string>&& pushConstantNames,
                                          vk::ComputePipelineCreateInfo& info, const glm::uvec3& workGroupSize);
    GraphicsPipeline createGraphicsPipeline(std::string_view name,
                                            const std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                            std::vector<vk::PushConstantRange>&& ranges,
                                            std::vector<std::string>&& pushConstantNames,
                                            vk::GraphicsPipelineCreateInfo& info);
    RaytracingPipeline createRaytracingPipeline(std::string_view name,
                                                const std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                                std::vector<vk::PushConstantRange>&& ranges,
                                                std::vector<std::string>&& pushConstantNames,
                                                vk::RayTracingPipelineCreateInfoKHR& info);
    RenderPass createRenderPass(std::string_view name, const vk::RenderPassCreateInfo& info);
    ExportableImageResource createImageWithExportableMemory(const char* name, const vk::Extent3D& extent,
                                                            uint32_t mipLevels, uint32_t arrayLayers, vk::Format format,
                                                            vk::ImageTiling tiling, vk::SampleCountFlagBits samples,
                                                            vk::ImageUsageFlags usage, vk::ImageCreateFlags createFlags,
                                                            vk::MemoryPropertyFlags required,
                                                            vk::MemoryPropertyFlags preferred, MemoryPool* pool,
                                                            bool dedicated);
    ExportableBufferResource createBufferWithExportableMemory(const char* name, uint64_t size,
                                                              vk::BufferUsageFlags usage,
                                                              vk::MemoryPropertyFlags required,
                                                              vk::MemoryPropertyFlags preferred, MemoryPool* pool);
    ExportableSemaphore createExportableSemaphore();
    std::shared_ptr<AccelerationStructureResource>
    createTopLevelAccelerationStructure(const char* name, uint32_t instanceCount, bool allowUpdate, MemoryPool& pool);
    std::shared_ptr<AccelerationStructureResource>
    createBottomLevelAabbAccelerationStructure(const char* name, uint64_t boxCount,
                                               const std::shared_ptr<BufferResource>& boxes, uint64_t stride,
                                               uint64_t offset, MemoryPool& pool);
    std::shared_ptr<AccelerationStructureResource> createBottomLevelCompactionTargetAccelerationStructure(
        const char* name, const AccelerationStructureResource& source, MemoryPool& pool, uint64_t compactedSize);
    // One triangle geometry over (vertices, firstVertex, vertexCount, indices, firstIndex,
    // indexCount); 0xFFFFFFFF counts reach to the end of the buffers.
    std::shared_ptr<AccelerationStructureResource>
    createBottomLevelAccelerationStructure(const char* name, const std::shared_ptr<BufferResource>& vertices,
                                           const std::shared_ptr<BufferResource>& indices, bool allowUpdate,
                                           bool allowCompaction, MemoryPool& pool, uint32_t firstVertex,
                                           uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount);
    // Created and built at once on the target (the default compute target when null), with a
    // scratch buffer of their own that lives until the build has finished.
    std::shared_ptr<AccelerationStructureResource>
    createAndBuildBottomLevelAccelerationStructure(const char* name, const std::shared_ptr<BufferResource>& vertices,
                                                   const std::shared_ptr<BufferResource>& indices, bool allowUpdate,
                                                   bool allowCompaction, MemoryPool& pool, CommandTarget* target);
    std::shared_ptr<AccelerationStructureResource>
    createAndBuildBottomLevelAabbAccelerationStructure(const char* name, uint64_t boxCount,
                                                       const std::shared_ptr<BufferResource>& boxes, uint64_t stride,
                                                       uint64_t offset, MemoryPool& pool, CommandTarget* target);
    vk::AccelerationStructureBuildSizesInfoKHR
    queryBottomLevelBuildSizes(const std::shared_ptr<BufferResource>& vertices,
                               const std::shared_ptr<BufferResource>& indices, bool allowUpdate, bool allowCompaction,
                               uint32_t firstVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount);

    // Accessors.
    rhi::RendererErrorState& getRendererErrorState() const noexcept { return m_errorState; }
    const CVarRegistry& getCVarRegistry() const noexcept { return m_registry; }
    vk::Instance getInstance() const noexcept { return m_instance.get(); }
    vk::PhysicalDevice getPhysicalDevice() const noexcept { return m_physicalDevice; }
    vk::Device getLogicalDevice() const noexcept { return m_device.get(); }
    vk::SurfaceKHR getSurface() const noexcept { return m_surface; }
    const vk::DispatchLoaderDynamic& getInstanceDispatcher() const noexcept { return m_instanceDispatcher; }
    const vk::DispatchLoaderDynamic& getDispatcher() const noexcept { return m_dispatcher; }
    VmaAllocator getVmaAllocator() const noexcept { return m_allocator.get(); }
    MemoryPool& getDefaultMemoryPool() noexcept { return m_defaultMemoryPool; }
    ResourceReleaser& getResourceReleaser() noexcept { return m_resourceReleaser; }
    PipelineCache& getPipelineCacheObject() noexcept { return m_pipelineCache; }
    const vk::PhysicalDeviceProperties& getPhysicalDeviceProperties() const noexcept { return m_properties; }
    const vk::PhysicalDeviceFeatures& getEnabledFeatures() const noexcept { return m_enabledFeatures; }
    const StringSet& getEnabledDeviceExtensions() const noexcept { return m_enabledDeviceExtensions; }
    const StringSet& getEnabledInstanceExtensions() const noexcept { return m_enabledInstanceExtensions; }
    const StringSet& getRequiredInstanceExtensions() const noexcept { return m_requiredInstanceExtensions; }
    const StringSet& getRequiredDeviceExtensions() const noexcept { return m_requiredDeviceExtensions; }
    const StringSet& getOptionalDeviceExtensions() const noexcept { return m_optionalDeviceExtensions; }
    const std::vector<std::string>& getRequiredLayers() const noexcept { return m_requiredValidationLayers; }
    ExtensionSupportFlags getEnabledExtensionFlags() const noexcept { return m_enabledExtensionFlags; }
    DeviceAspectFlags getAspects() const noexcept { return m_aspects; }
    bool isInitialized() const noexcept { return m_initialized; }
    bool isPortabilitySubset() const noexcept { return m_portabilitySubset; }
    bool hasBufferDeviceAddress() const noexcept { return m_bufferDeviceAddress; }
    bool hasFloatAtomicAdd() const noexcept { return m_floatAtomicAdd; }
    bool isCudaInteropExport() const noexcept { return m_cudaInteropExport; }
    const ApplicationInfo& getApplicationInfo() const noexcept { return m_applicationInfo; }
    const std::array<uint8_t, VK_UUID_SIZE>& getDeviceUUID() const noexcept { return m_deviceUUID; }
    const std::array<uint8_t, VK_UUID_SIZE>& getDriverUUID() const noexcept { return m_driverUUID; }
    const std::optional<std::array<uint8_t, VK_LUID_SIZE>>& getDeviceLUID() const noexcept { return m_deviceLUID; }
    vk::TimeDomainEXT getHostTimeDomain() const noexcept { return m_hostTimeDomain; }
    uint32_t getShaderGroupHandleSize() const noexcept { return m_shaderGroupHandleSize; }
    uint32_t getShaderGroupBaseAlignment() const noexcept { return m_shaderGroupBaseAlignment; }
    shader::ShaderManager& getShaderManager() const noexcept { return m_shaderManager; }
    const std::shared_ptr<ISurfaceProvider>& getSurfaceProvider() const noexcept { return m_surfaceProvider; }
    const std::shared_ptr<VulkanDebugMessageBuffer>& getDebugMessageBuffer() const noexcept
    {
        return m_debugMessageBuffer;
    }
    uint32_t getWaitIdleCount() const noexcept { return m_waitIdleCount; }
    // The pipelines (graphics, compute, ray tracing) this device made so far.
    uint32_t getPipelinesCreated() const noexcept { return m_pipelinesCreated; }
    void incrementWaitIdleCount() noexcept { ++m_waitIdleCount; }
    void resetWaitIdleCount() noexcept { m_waitIdleCount = 0; }
    bool isGpuCrashDumpActive() const noexcept { return m_gpuCrashDumpsActive; }
    // The decoder the BC1 texture encoder should match (0 exact, 1 NVIDIA, 2 AMD), chosen by
    // vendor at the end of `init` for the texture compression set-up.
    int getCompressionVendorOptimization() const noexcept { return m_compressionVendorOptimization; }

private:
    void createSwapChainLocked(vk::PresentModeKHR requested);
    vk::PresentModeKHR currentPresentModeRequest() const;
    void storeChosenPhysicalDevice(const vk::PhysicalDevice& physicalDevice, const QueueFamilyIndices& indices,
                                   StringSet&& extensions);
    void storeMemoryProperties(const vk::PhysicalDevice& physicalDevice);

    // Lives longest: referenced by callbacks until the very end.
    std::vector<std::function<void()>> m_contextLostCallbacks;

    rhi::RendererErrorState& m_errorState;
    const CVarRegistry& m_registry;
    FilesystemBase& m_filesystem;
    shader::ShaderManager& m_shaderManager;
    DeviceAspectFlags m_aspects;
    bool m_graphicsQueueWanted = false;
    bool m_computeQueueWanted = false;

    vk::DispatchLoaderDynamic m_instanceDispatcher;
    vk::DispatchLoaderDynamic m_dispatcher;
    vk::UniqueHandle<vk::Instance, vk::DispatchLoaderDynamic> m_instance;
    std::shared_ptr<ISurfaceProvider> m_surfaceProvider;
    vk::SurfaceKHR m_surface;
    vk::DebugUtilsMessengerEXT m_debugMessenger;
    std::shared_ptr<VulkanDebugMessageBuffer> m_debugMessageBuffer;

    std::vector<std::string> m_requiredValidationLayers;
    StringSet m_requiredDeviceExtensions;
    StringSet m_requiredInstanceExtensions;
    StringSet m_optionalInstanceExtensions;
    StringSet m_optionalDeviceExtensions;
    StringSet m_enabledDeviceExtensions;
    StringSet m_enabledInstanceExtensions;
    ExtensionSupportFlags m_enabledExtensionFlags;
    ApplicationInfo m_applicationInfo;
    std::vector<CustomExtensionDisableCondition> m_customExtensionDisableConditions;
    DeviceFeatureSupportFlags m_requiredFeatures;
    DeviceFeatureSupportFlags m_optionalFeatures;
    vk::PhysicalDeviceFeatures m_enabledFeatures;
    bool m_initialized = false;

    // The chosen physical device.
    vk::PhysicalDevice m_physicalDevice;
    vk::PhysicalDeviceProperties m_properties;
    std::array<uint8_t, VK_UUID_SIZE> m_deviceUUID{};
    std::array<uint8_t, VK_UUID_SIZE> m_driverUUID{};
    std::optional<std::array<uint8_t, VK_LUID_SIZE>> m_deviceLUID;
    vk::PhysicalDeviceMemoryProperties2 m_memoryProperties;
    vk::PhysicalDeviceMemoryBudgetPropertiesEXT m_memoryBudget;
    bool m_hasMemoryBudget = false;
    bool m_memoryBudgetAllowed = true;
    vk::MemoryPropertyFlags m_hiddenMemoryPropertyFlags;
    bool m_portabilitySubset = false;
    vk::PhysicalDevicePortabilitySubsetFeaturesKHR m_portabilitySubsetFeatures;
    bool m_bufferDeviceAddress = false;
    bool m_floatAtomicAdd = false;
    vk::PhysicalDeviceProperties2 m_accelerationStructureProperties2;
    vk::PhysicalDeviceAccelerationStructurePropertiesKHR m_accelerationStructureProperties;
    mutable std::optional<QueueFamilyIndices> m_familyIndices;

    // The logical device and what lives on it.
    vk::UniqueHandle<vk::Device, vk::DispatchLoaderDynamic> m_device;
    std::unique_ptr<MemoryAllocator> m_allocator;
    bool m_cudaInteropExport = false;
    bool m_gpuCrashDumpsActive = false;
    int m_compressionVendorOptimization = 0;
    vk::TimeDomainEXT m_hostTimeDomain = vk::TimeDomainEXT::eDevice;
    uint32_t m_shaderGroupHandleSize = 0;
    uint32_t m_shaderGroupBaseAlignment = 0;
    uint32_t m_waitIdleCount = 0;
    uint32_t m_pipelinesCreated = 0;

    struct CachedDescriptorSetLayout {
        std::vector<vk::DescriptorSetLayoutBinding> bindings;
        std::vector<vk::DescriptorBindingFlags> flags;
        std::shared_ptr<DescriptorSetLayout> layout;
    };
    std::unordered_multimap<uint64_t, CachedDescriptorSetLayout> m_descriptorSetLayoutCache;
    mutable std::unordered_map<vk::Format, vk::FormatProperties> m_formatPropertiesCache;
    struct ImageFormatKey {
        vk::Format format;
        vk::ImageType type;
        vk::ImageTiling tiling;
        vk::ImageUsageFlags usage;
        bool operator==(const ImageFormatKey&) const = default;
    };
    struct ImageFormatKeyHash {
        size_t operator()(const ImageFormatKey& key) const noexcept;
    };
    mutable std::unordered_map<ImageFormatKey, vk::ImageFormatProperties, ImageFormatKeyHash> m_imageFormatCache;

    std::unordered_map<uint64_t, std::shared_ptr<Sampler>> m_samplerCache;
    CommandTarget m_defaultCommandTarget;
    ResourceReleaser m_resourceReleaser;
    std::shared_ptr<Swapchain> m_swapchain;
    PipelineCache m_pipelineCache;
    MemoryPool m_defaultMemoryPool;
};

// The bytes of an identifier as lower-case hexadecimal, two digits per byte.
template <size_t N>
std::string toString(const std::array<uint8_t, N>& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(N * 2);
    for (uint8_t b : bytes) {
        text.push_back(Digits[b >> 4]);
        text.push_back(Digits[b & 0xF]);
    }
    return text;
}

} // namespace vistrel::renderer::vulkan
