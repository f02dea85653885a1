#pragma once

// The Vulkan implementation of the rendering interface's GPU resource allocator: every texture,
// cube map, texture array, 3D texture, private render target and buffer the renderer's memory
// users ask for is made here. It finds a format and tiling the device supports for the request,
// creates the image or buffer with its memory, wraps it in the rendering interface's object,
// optionally clears or fills it through the executor, and records it in the GPU memory tracker
// (which it owns) under the requesting user. `initialize()` publishes the device's texture
// limits; call it before the first texture is made.
//
// Out of device memory, an allocation writes the tracker's "[GPUMEM]" report titled with its
// operation's name and passes the error on. Render thread only; no lock.

#include "rhi/GPUResourceAllocatorBase.h"

#include <vulkan/vulkan.hpp>

#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class GpuMemoryTrackerBase;
class RenderExecutor;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::vulkan {

class Device;
class VulkanGpuMemoryTracker;

namespace detail {
// The value of the highest set bit of a sample-count mask; 1 for an empty mask.
uint32_t maxSampleCount(vk::SampleCountFlags counts) noexcept;
} // namespace detail

class VulkanOnlyGPUResourceAllocator final : public rhi::GPUResourceAllocatorBase {
public:
    VulkanOnlyGPUResourceAllocator(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                                   std::shared_ptr<Device> device);
    ~VulkanOnlyGPUResourceAllocator() override;

    rhi::GpuMemoryTrackerBase& getMemoryTracker() const override;
    bool canAllocateTexture(rhi::TextureFormat format, rhi::TextureUsageFlags usage) const override;
    bool canCompressTextures() const override { return false; }
    rhi::RenderTarget allocatePrivateRenderTarget(std::string_view userName, const char* name,
                                                  rhi::TextureFormat format, const glm::uvec2& size,
                                                  const rhi::SamplerSpecification& sampler,
                                                  rhi::InitialClearState initialClearState,
                                                  rhi::TextureUsageFlags usage, rhi::MipMapLevels mipLevels,
                                                  rhi::MemoryPropertyFlags memoryProperties, rhi::Multisample samples,
                                                  bool dedicated) const override;
    std::shared_ptr<rhi::Cubemap>
    allocateCubemap(std::string_view userName, const char* name, rhi::TextureFormat format, int size,
                    const rhi::SamplerSpecification& sampler, rhi::InitialClearState initialClearState,
                    rhi::TextureUsageFlags usage, rhi::MipMapLevels mipLevels,
                    rhi::MemoryPropertyFlags memoryProperties, bool dedicated) const override;
    // The texture object is single-sampled; its image has the requested sample count.
    std::shared_ptr<rhi::Texture2DArray>
    allocate2DArray(std::string_view userName, const char* name, rhi::TextureFormat format, const glm::uvec2& size,
                    unsigned layers, const rhi::SamplerSpecification& sampler, rhi::InitialClearState initialClearState,
                    rhi::TextureUsageFlags usage, rhi::MipMapLevels mipLevels,
                    rhi::MemoryPropertyFlags memoryProperties, rhi::Multisample samples, bool dedicated) const override;
    std::shared_ptr<rhi::Texture2D> allocate2DTexture(std::string_view userName, const char* name,
                                                      rhi::TextureFormat format, const glm::uvec2& size,
                                                      const rhi::SamplerSpecification& sampler,
                                                      rhi::InitialClearState initialClearState,
                                                      rhi::TextureUsageFlags usage, rhi::MipMapLevels mipLevels,
                                                      rhi::MemoryPropertyFlags memoryProperties,
                                                      rhi::Multisample samples, bool dedicated) const override;
    std::shared_ptr<rhi::Texture3D> allocate3DTexture(std::string_view userName, const char* name,
                                                      rhi::TextureFormat format, const glm::uvec2& size, unsigned depth,
                                                      const rhi::SamplerSpecification& sampler,
                                                      rhi::InitialClearState initialClearState,
                                                      rhi::TextureUsageFlags usage, rhi::MipMapLevels mipLevels,
                                                      rhi::MemoryPropertyFlags memoryProperties,
                                                      bool dedicated) const override;
    // Uploads `data` (when given) over the whole size at once; the usage then includes
    // TRANSFER_DST. Throws std::invalid_argument for a size of 0.
    rhi::BufferObject allocateBuffer(std::string_view userName, const char* name, rhi::BufferObject::BufferType type,
                                     unsigned size, const void* data, rhi::BufferUsageFlags usage,
                                     rhi::MemoryPropertyFlags memoryProperties) const override;
    // `layers` cube maps (6 x layers image layers); never in a dedicated block.
    std::shared_ptr<rhi::CubeMapArray> allocateCubemapArray(std::string_view userName, const char* name,
                                                            rhi::TextureFormat format, int size, unsigned layers,
                                                            const rhi::SamplerSpecification& sampler,
                                                            rhi::InitialClearState initialClearState,
                                                            rhi::TextureUsageFlags usage, rhi::MipMapLevels mipLevels,
                                                            rhi::MemoryPropertyFlags memoryProperties) const override;
    void flushAllResources() override;
    // 0 after an error line when no compatible format exists.
    MemoryAmount estimateRequiredGpuTextureMemory(const glm::uvec3& size, rhi::TextureFormat format,
                                                  rhi::MipMapLevels mipLevels, unsigned layers,
                                                  rhi::TextureUsageFlags usage,
                                                  rhi::Multisample samples) const override;

    // A 2D texture over an image made elsewhere (usage 0xFE, default sampler, every subresource
    // recorded as UNDEFINED); the image is destroyed with the texture only with `takeOwnership`.
    static std::shared_ptr<rhi::Texture2D> WrapExistingImage(const char* name, Device* device, vk::Image image,
                                                             bool takeOwnership, rhi::TextureFormat format,
                                                             const glm::uvec2& size, rhi::MipMapLevels mipLevels,
                                                             rhi::Multisample samples);

    const std::shared_ptr<Device>& getDevice() const noexcept { return m_device; }

protected:
    void setApiLimits() override;

private:
    struct TextureRequest;

    template <typename T, typename MakeTexture>
    std::shared_ptr<T> createTexture(const TextureRequest& request, MakeTexture&& makeTexture) const;
    template <typename Allocate>
    auto reportingOutOfMemory(const char* operation, Allocate&& allocate) const;

    std::shared_ptr<Device> m_device;
    std::unique_ptr<VulkanGpuMemoryTracker> m_tracker;
};

} // namespace vistrel::renderer::vulkan
