#pragma once

// The factory of GPU resources: textures of every kind, private render targets, buffer objects
// and linear texture memory. Every allocation names the memory user it is made for, so that
// the memory tracker, which the allocator owns, accounts it to the user's group. Renderer
// components go through GPUResourceAllocatorUser, which adds its own name. The Vulkan
// allocator implements this interface (through GPUResourceAllocatorBase).

#include "foundation/MemorySize.h"
#include "rhi/BufferFlags.h"
#include "rhi/BufferObject.h"
#include "rhi/RenderTarget.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace vistrel::renderer::rhi {

class CubeMapArray;
class Cubemap;
class GpuMemoryTrackerBase;
class LinearTextureMemory;
class Texture2D;
class Texture2DArray;
class Texture3D;
class TextureBase;

class GPUResourceAllocator {
public:
    virtual ~GPUResourceAllocator() = default;

    // The tracker, created and initialised by the allocator's constructor.
    virtual GpuMemoryTrackerBase& getMemoryTracker() const = 0;
    virtual bool canAllocateTexture(TextureFormat format, TextureUsageFlags usage) const = 0;
    virtual bool canCompressTextures() const = 0;
    // A render target owning a new 2D texture outside the render target pool.
    virtual RenderTarget allocatePrivateRenderTarget(std::string_view userName, const char* name, TextureFormat format,
                                                     const glm::uvec2& size, const SamplerSpecification& sampler,
                                                     InitialClearState initialClearState, TextureUsageFlags usage,
                                                     MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                     Multisample samples, bool dedicated) const = 0;
    // (w, h, 1) with one layer makes a 2D texture, with more layers a 2D array; a 3D shape is
    // refused with an error line and an empty result.
    virtual std::shared_ptr<TextureBase> allocateTexture(std::string_view userName, const char* name,
                                                         TextureFormat format, const glm::uvec3& size, unsigned layers,
                                                         const SamplerSpecification& sampler,
                                                         InitialClearState initialClearState, TextureUsageFlags usage,
                                                         MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                         Multisample samples, bool dedicated) const = 0;
    virtual std::shared_ptr<Cubemap> allocateCubemap(std::string_view userName, const char* name, TextureFormat format,
                                                     int size, const SamplerSpecification& sampler,
                                                     InitialClearState initialClearState, TextureUsageFlags usage,
                                                     MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                     bool dedicated) const = 0;
    virtual std::shared_ptr<Texture2DArray>
    allocate2DArray(std::string_view userName, const char* name, TextureFormat format, const glm::uvec2& size,
                    unsigned layers, const SamplerSpecification& sampler, InitialClearState initialClearState,
                    TextureUsageFlags usage, MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                    Multisample samples, bool dedicated) const = 0;
    virtual std::shared_ptr<Texture2D> allocate2DTexture(std::string_view userName, const char* name,
                                                         TextureFormat format, const glm::uvec2& size,
                                                         const SamplerSpecification& sampler,
                                                         InitialClearState initialClearState, TextureUsageFlags usage,
                                                         MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                         Multisample samples, bool dedicated) const = 0;
    virtual std::shared_ptr<Texture3D> allocate3DTexture(std::string_view userName, const char* name,
                                                         TextureFormat format, const glm::uvec2& size, unsigned depth,
                                                         const SamplerSpecification& sampler,
                                                         InitialClearState initialClearState, TextureUsageFlags usage,
                                                         MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                         bool dedicated) const = 0;
    // A 2D texture used as a long one-dimensional array of texels; with data (and its size)
    // the data is uploaded at once in `dataFormat`.
    virtual std::shared_ptr<LinearTextureMemory>
    allocateLinearTextureMemory(std::string_view userName, std::string_view name, TextureFormat dataFormat,
                                TextureFormat textureFormat, TextureUsageFlags usage, uint64_t texelCount,
                                std::optional<const void*> data, std::optional<MemoryAmount> dataSize) const = 0;
    // `data` may be null.
    virtual BufferObject allocateBuffer(std::string_view userName, const char* name, BufferObject::BufferType type,
                                        unsigned size, const void* data, BufferUsageFlags usage,
                                        MemoryPropertyFlags memoryProperties) const = 0;
    virtual std::shared_ptr<CubeMapArray> allocateCubemapArray(std::string_view userName, const char* name,
                                                               TextureFormat format, int size, unsigned layers,
                                                               const SamplerSpecification& sampler,
                                                               InitialClearState initialClearState,
                                                               TextureUsageFlags usage, MipMapLevels mipLevels,
                                                               MemoryPropertyFlags memoryProperties) const = 0;
    virtual void flushAllResources() {}
    virtual MemoryAmount estimateRequiredGpuTextureMemory(const glm::uvec3& size, TextureFormat format,
                                                          MipMapLevels mipLevels, unsigned layers,
                                                          TextureUsageFlags usage, Multisample samples) const = 0;

    // Allocates a buffer of T's type and moves it into a new T.
    template <typename T>
    std::shared_ptr<T> allocateBufferPtr(std::string_view userName, const char* name, unsigned size, const void* data,
                                         BufferUsageFlags usage, MemoryPropertyFlags memoryProperties) const
    {
        return std::make_shared<T>(allocateBuffer(userName, name, T::Type, size, data, usage, memoryProperties));
    }
};

using GPUResourceAllocatorPtr = std::shared_ptr<GPUResourceAllocator>;

} // namespace vistrel::renderer::rhi
