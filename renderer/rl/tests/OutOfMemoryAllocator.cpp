/*
 * Each allocate method passes the resource's name to check and then hands its arguments unchanged
 * to the same method of the inner allocator, returning what that gives. For a chosen name check
 * throws, so the forwarding line is not reached and the inner allocator learns nothing of the
 * request. An exception thrown by the inner allocator itself passes through uncounted. The failure
 * count is the one piece of state that these const methods change.
 */
#include "OutOfMemoryAllocator.h"

#include "rhi/Cubemap.h"
#include "rhi/CubeMapArray.h"
#include "rhi/LinearTextureMemory.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/Texture3D.h"

#include <vulkan/vulkan.hpp>

namespace vistrel::renderer::rl::testing {

// The whole name has to match, with case: if the set holds "depth", then "depth" throws while
// "Depth" and "depth 2" pass. With an empty set each name passes. Most callers hold a const char*,
// which becomes a string view by measuring up to its terminator, so their name must not be null.
void OutOfMemoryAllocator::check(std::string_view name) const
{
    // The set compares std::string keys and has no lookup by string view, hence the temporary
    // string.
    if (m_failing.contains(std::string(name))) {
        // Counted before the throw, since nothing after it runs. Repeats count too: three attempts
        // at one failing name add three.
        ++m_failures;
        // This is the exception Vulkan-Hpp itself throws for the device's out-of-memory result, so
        // a handler for it, or for its base vk::SystemError, reacts as it would to the device. The
        // name becomes part of what().
        throw vk::OutOfDeviceMemoryError(std::string(name));
    }
}

// Only name decides whether the target fails; userName is merely passed on.
rhi::RenderTarget OutOfMemoryAllocator::allocatePrivateRenderTarget(
    std::string_view userName, const char* name, rhi::TextureFormat format, const glm::uvec2& size,
    const rhi::SamplerSpecification& sampler, rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
    rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory, rhi::Multisample samples, bool dedicated) const
{
    check(name);
    return m_inner->allocatePrivateRenderTarget(userName, name, format, size, sampler, clear, usage, levels, memory,
                                                samples, dedicated);
}

std::shared_ptr<rhi::TextureBase> OutOfMemoryAllocator::allocateTexture(
    std::string_view userName, const char* name, rhi::TextureFormat format, const glm::uvec3& size, unsigned layers,
    const rhi::SamplerSpecification& sampler, rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
    rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory, rhi::Multisample samples, bool dedicated) const
{
    // If the inner allocator serves this through another of its own allocate methods, that call
    // runs on the inner object and is not checked a second time.
    check(name);
    return m_inner->allocateTexture(userName, name, format, size, layers, sampler, clear, usage, levels, memory,
                                    samples, dedicated);
}

std::shared_ptr<rhi::Cubemap>
OutOfMemoryAllocator::allocateCubemap(std::string_view userName, const char* name, rhi::TextureFormat format, int size,
                                      const rhi::SamplerSpecification& sampler, rhi::InitialClearState clear,
                                      rhi::TextureUsageFlags usage, rhi::MipMapLevels levels,
                                      rhi::MemoryPropertyFlags memory, bool dedicated) const
{
    check(name);
    return m_inner->allocateCubemap(userName, name, format, size, sampler, clear, usage, levels, memory, dedicated);
}

std::shared_ptr<rhi::Texture2DArray> OutOfMemoryAllocator::allocate2DArray(
    std::string_view userName, const char* name, rhi::TextureFormat format, const glm::uvec2& size, unsigned layers,
    const rhi::SamplerSpecification& sampler, rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
    rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory, rhi::Multisample samples, bool dedicated) const
{
    // Names are not tied to a kind of resource: one chosen name fails here as it does in the other
    // allocate methods.
    check(name);
    return m_inner->allocate2DArray(userName, name, format, size, layers, sampler, clear, usage, levels, memory,
                                    samples, dedicated);
}

std::shared_ptr<rhi::Texture2D> OutOfMemoryAllocator::allocate2DTexture(
    std::string_view userName, const char* name, rhi::TextureFormat format, const glm::uvec2& size,
    const rhi::SamplerSpecification& sampler, rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
    rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory, rhi::Multisample samples, bool dedicated) const
{
    check(name);
    return m_inner->allocate2DTexture(userName, name, format, size, sampler, clear, usage, levels, memory, samples,
                                      dedicated);
}

std::shared_ptr<rhi::Texture3D> OutOfMemoryAllocator::allocate3DTexture(
    std::string_view userName, const char* name, rhi::TextureFormat format, const glm::uvec2& size, unsigned depth,
    const rhi::SamplerSpecification& sampler, rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
    rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory, bool dedicated) const
{
    check(name);
    return m_inner->allocate3DTexture(userName, name, format, size, depth, sampler, clear, usage, levels, memory,
                                      dedicated);
}

std::shared_ptr<rhi::LinearTextureMemory> OutOfMemoryAllocator::allocateLinearTextureMemory(
    std::string_view userName, std::string_view name, rhi::TextureFormat dataFormat, rhi::TextureFormat textureFormat,
    rhi::TextureUsageFlags usage, uint64_t texelCount, std::optional<const void*> data,
    std::optional<MemoryAmount> dataSize) const
{
    // The name is already a string view here and is handed on as one. On a failure the optional
    // data is never looked at.
    check(name);
    return m_inner->allocateLinearTextureMemory(userName, name, dataFormat, textureFormat, usage, texelCount, data,
                                                dataSize);
}

rhi::BufferObject OutOfMemoryAllocator::allocateBuffer(std::string_view userName, const char* name,
                                                       rhi::BufferObject::BufferType type, unsigned size,
                                                       const void* data, rhi::BufferUsageFlags usage,
                                                       rhi::MemoryPropertyFlags memory) const
{
    // Buffers share the set of names with the textures, so a buffer and a texture of the same name
    // fail together.
    check(name);
    return m_inner->allocateBuffer(userName, name, type, size, data, usage, memory);
}

std::shared_ptr<rhi::CubeMapArray>
OutOfMemoryAllocator::allocateCubemapArray(std::string_view userName, const char* name, rhi::TextureFormat format,
                                           int size, unsigned layers, const rhi::SamplerSpecification& sampler,
                                           rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                           rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory) const
{
    // As in the other methods, the check precedes the forwarding; in the other order a resource
    // would be created first and dropped again by the throw.
    check(name);
    return m_inner->allocateCubemapArray(userName, name, format, size, layers, sampler, clear, usage, levels, memory);
}

} // namespace vistrel::renderer::rl::testing
