#pragma once

// The base of every renderer component that holds GPU memory: it names the component (its
// memory is accounted under that name), binds it to the shared allocator and registers it
// with the allocator's memory tracker in an allocation group with a priority. Its allocation
// operations are the allocator's, with the user's name filled in. A component that can trade
// quality for memory overrides tryDownscale, downscale and upscale.
//
// Render thread only. The tracker keeps a raw pointer to a registered user; the destructor
// unregisters it.

#include "rhi/GPUResourceAllocator.h"
#include "rhi/GpuMemoryTrackerBase.h"

#include <optional>
#include <string>
#include <string_view>

namespace vistrel::renderer::rhi {

class GPUResourceAllocatorUser {
public:
    // Registers with a non-null allocator's tracker; a null one logs a warning and stays
    // unregistered; an empty optional leaves the user without allocator.
    GPUResourceAllocatorUser(std::string_view name, std::optional<GPUResourceAllocatorPtr> allocator,
                             unsigned priority = 0,
                             GpuMemoryTrackerBase::AllocationGroup group = GpuMemoryTrackerBase::AllocationGroup::MISC);
    GPUResourceAllocatorUser(const GPUResourceAllocatorUser&) = delete;
    GPUResourceAllocatorUser& operator=(const GPUResourceAllocatorUser&) = delete;
    virtual ~GPUResourceAllocatorUser();

    // The memory the user would free by lowering its quality by `steps` steps from where it is
    // now; 0 when it cannot go that far.
    virtual MemoryAmount tryDownscale(int steps) const;
    // Lowers the quality by `steps` steps and frees the memory; answers whether it did.
    virtual bool downscale(int steps);
    // Raises the quality by one step when that step's memory fits in `available`.
    virtual bool upscale(MemoryAmount available);

    // Null: unregisters and drops the allocator. A first non-null one: stores and registers. A
    // second non-null one while one is set changes nothing (set null first to move).
    void
    setGPUResourceAllocator(const GPUResourceAllocatorPtr& allocator, unsigned priority = 0,
                            GpuMemoryTrackerBase::AllocationGroup group = GpuMemoryTrackerBase::AllocationGroup::MISC);
    const GPUResourceAllocatorPtr& getGPUResourceAllocator() const noexcept { return m_allocator; }
    const std::string& getName() const noexcept { return m_name; }

    bool reserve(MemoryAmount amount) const;
    bool require(MemoryAmount amount) const;
    MemoryAmount getAvailableMemory() const;
    void flushAllResources();
    // "[GPUMEM] <name> (<group>) current usage: <the group's allocated amount>".
    void logCurrentMemoryUsage() const;

    // The allocator's operations with this user's name. All require an allocator.
    std::shared_ptr<Texture2D> allocate2DTexture(const char* name, TextureFormat format, const glm::uvec2& size,
                                                 const SamplerSpecification& sampler,
                                                 InitialClearState initialClearState, TextureUsageFlags usage,
                                                 MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                 Multisample samples, bool dedicated) const;
    std::shared_ptr<Texture2DArray> allocate2DArray(const char* name, TextureFormat format, const glm::uvec2& size,
                                                    unsigned layers, const SamplerSpecification& sampler,
                                                    InitialClearState initialClearState, TextureUsageFlags usage,
                                                    MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                    Multisample samples) const;
    std::shared_ptr<Texture3D> allocate3DTexture(const char* name, TextureFormat format, const glm::uvec2& size,
                                                 unsigned depth, const SamplerSpecification& sampler,
                                                 InitialClearState initialClearState, TextureUsageFlags usage,
                                                 MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties) const;
    std::shared_ptr<Cubemap> allocateCubemap(const char* name, TextureFormat format, int size,
                                             const SamplerSpecification& sampler, InitialClearState initialClearState,
                                             TextureUsageFlags usage, MipMapLevels mipLevels,
                                             MemoryPropertyFlags memoryProperties) const;
    std::shared_ptr<CubeMapArray> allocateCubemapArray(const char* name, TextureFormat format, int size,
                                                       unsigned layers, const SamplerSpecification& sampler,
                                                       InitialClearState initialClearState, TextureUsageFlags usage,
                                                       MipMapLevels mipLevels) const;
    std::shared_ptr<TextureBase> allocateTexture(const char* name, TextureFormat format, const glm::uvec3& size,
                                                 unsigned layers, const SamplerSpecification& sampler,
                                                 InitialClearState initialClearState, TextureUsageFlags usage,
                                                 MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                 Multisample samples) const;
    RenderTarget allocatePrivateRenderTarget(const char* name, TextureFormat format, const glm::uvec2& size,
                                             const SamplerSpecification& sampler, InitialClearState initialClearState,
                                             TextureUsageFlags usage, MipMapLevels mipLevels,
                                             MemoryPropertyFlags memoryProperties, Multisample samples) const;
    std::shared_ptr<LinearTextureMemory>
    allocateLinearTextureMemory(std::string_view name, TextureFormat dataFormat, TextureFormat textureFormat,
                                uint64_t texelCount, TextureUsageFlags usage,
                                std::optional<const void*> data = std::nullopt,
                                std::optional<MemoryAmount> dataSize = std::nullopt) const;
    template <typename T>
    std::shared_ptr<T> allocateBufferPtr(const char* name, unsigned size, const void* data, BufferUsageFlags usage,
                                         MemoryPropertyFlags memoryProperties) const
    {
        return m_allocator->allocateBufferPtr<T>(m_name, name, size, data, usage, memoryProperties);
    }

    // A render target owning a new texture of the definition's type, with the usage widened by
    // SAMPLED | ATTACHMENT | TRANSFER_DEST; throws std::runtime_error "Unknown texType" for the
    // multisampled and other types.
    RenderTarget allocatePrivateRenderTarget(const char* name, const TextureDefinitionParameters& definition,
                                             TextureUsageFlags usage) const;
    // An empty target (and no allocation) for parameters whose size follows the screen.
    RenderTarget allocatePrivateRenderTarget(const RenderTargetParameters& parameters) const;

private:
    GpuMemoryTrackerBase& tracker() const;

    GPUResourceAllocatorPtr m_allocator;
    std::string m_name;
};

} // namespace vistrel::renderer::rhi
