/*
 * Binds a named component to the shared allocator and forwards its allocation requests with that
 * name filled in. Binding also registers the component with the allocator's memory tracker, which
 * later calls back through tryDownscale, downscale and upscale to move memory between components.
 * The forwarding calls dereference the allocator directly, so one must be set first, either in the
 * constructor or through setGPUResourceAllocator. The registration lasts until the allocator is
 * set to null or the object is destroyed.
 */
#include "rhi/GPUResourceAllocatorUser.h"

#include "foundation/Log.h"
#include "rhi/CubeMapArray.h"
#include "rhi/Cubemap.h"
#include "rhi/LinearTextureMemory.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/Texture3D.h"

#include <stdexcept>

namespace vistrel::renderer::rhi {

// The name must be complete before the body runs, since registerUser reads it back through
// getName() to file the group under it.
GPUResourceAllocatorUser::GPUResourceAllocatorUser(std::string_view name,
                                                   std::optional<GPUResourceAllocatorPtr> allocator, unsigned priority,
                                                   GpuMemoryTrackerBase::AllocationGroup group)
    : m_name(name)
{
    // No optional at all is the silent case, for components that are bound later through
    // setGPUResourceAllocator; only an engaged null pointer is worth a warning.
    if (!allocator.has_value()) {
        return;
    }
    m_allocator = *allocator;
    if (m_allocator) {
        m_allocator->getMemoryTracker().registerUser(this, group, priority);
    } else {
        PLOG_WARNING << "Cannot register user " << m_name << " with memory tracker because allocator is null.";
    }
}

GPUResourceAllocatorUser::~GPUResourceAllocatorUser()
{
    // Runs while m_name and m_allocator still exist, which unregisterUser depends on: it looks up
    // the group by name. The derived part is already gone here, so overrides of the scaling
    // methods can no longer be reached.
    if (m_allocator) {
        m_allocator->getMemoryTracker().unregisterUser(this);
    }
}

// Zero tells the tracker that there is nothing to gain here. Its downscale planning then skips
// this user and never records a step for it, and a request made by this user is not turned back
// for it to lower itself.
MemoryAmount GPUResourceAllocatorUser::tryDownscale(int) const
{
    return MemoryAmount(0);
}

// The tracker gets here only for a class that overrides tryDownscale with a non-zero offer but
// leaves this method alone. The false answer makes it take the user off the list of downscaled
// users.
bool GPUResourceAllocatorUser::downscale(int)
{
    PLOG_ERROR << "Called downscale() on a user not supporting this operation.";
    return false;
}

// Refusing ends the tracker's current upscale pass, as it does not look past a user that declines.
bool GPUResourceAllocatorUser::upscale(MemoryAmount)
{
    return false;
}

void GPUResourceAllocatorUser::setGPUResourceAllocator(const GPUResourceAllocatorPtr& allocator, unsigned priority,
                                                       GpuMemoryTrackerBase::AllocationGroup group)
{
    if (!allocator) {
        if (m_allocator) {
            // The tracker is reached through m_allocator, so unregistering has to come before the
            // reset below.
            m_allocator->getMemoryTracker().unregisterUser(this);
        }
        m_allocator.reset();
        return;
    }
    if (m_allocator) {
        // Registering again would put a second entry for this user into the tracker's list. The
        // new priority and group are ignored too, even when the same allocator is passed.
        return;
    }
    m_allocator = allocator;
    m_allocator->getMemoryTracker().registerUser(this, group, priority);
}

// Dereferences the allocator unchecked, so everything built on it, from reserve to the usage log,
// needs an allocator to be set.
GpuMemoryTrackerBase& GPUResourceAllocatorUser::tracker() const
{
    return m_allocator->getMemoryTracker();
}

// Asks other users to give up memory in at most one round over the list. A false result means the
// memory was not made available, or that this user is next in line and should lower its own
// quality.
bool GPUResourceAllocatorUser::reserve(MemoryAmount amount) const
{
    return tracker().reserve(this, amount);
}

// Like reserve, but the rounds go on with deeper steps for as long as users keep offering more.
bool GPUResourceAllocatorUser::require(MemoryAmount amount) const
{
    return tracker().require(this, amount);
}

MemoryAmount GPUResourceAllocatorUser::getAvailableMemory() const
{
    // This is the budget minus all tracked memory, shared by every user of the tracker, and not a
    // quota of this user.
    return tracker().getAvailable();
}

void GPUResourceAllocatorUser::flushAllResources()
{
    m_allocator->flushAllResources();
}

void GPUResourceAllocatorUser::logCurrentMemoryUsage() const
{
    const GpuMemoryTrackerBase& memoryTracker = tracker();
    // The amount belongs to the whole group: if two users in GI hold 100 MB and 50 MB, both of
    // them log 150 MB.
    PLOG_INFO << "[GPUMEM] " << m_name << " (" << toString(memoryTracker.getGroupForUser(m_name)) << ")"
              << " current usage: " << toString(memoryTracker.getAllocatedForUserGroup(m_name));
}

// The name passed on must be the registered one, because the tracker finds the group by name and
// books unknown names under MISC.
std::shared_ptr<Texture2D> GPUResourceAllocatorUser::allocate2DTexture(
    const char* name, TextureFormat format, const glm::uvec2& size, const SamplerSpecification& sampler,
    InitialClearState initialClearState, TextureUsageFlags usage, MipMapLevels mipLevels,
    MemoryPropertyFlags memoryProperties, Multisample samples, bool dedicated) const
{
    return m_allocator->allocate2DTexture(m_name, name, format, size, sampler, initialClearState, usage, mipLevels,
                                          memoryProperties, samples, dedicated);
}

// Unlike the 2D variant, this one has no dedicated parameter and always passes false; the 3D,
// cubemap and general variants do the same.
std::shared_ptr<Texture2DArray> GPUResourceAllocatorUser::allocate2DArray(
    const char* name, TextureFormat format, const glm::uvec2& size, unsigned layers,
    const SamplerSpecification& sampler, InitialClearState initialClearState, TextureUsageFlags usage,
    MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties, Multisample samples) const
{
    return m_allocator->allocate2DArray(m_name, name, format, size, layers, sampler, initialClearState, usage,
                                        mipLevels, memoryProperties, samples, false);
}

std::shared_ptr<Texture3D> GPUResourceAllocatorUser::allocate3DTexture(const char* name, TextureFormat format,
                                                                       const glm::uvec2& size, unsigned depth,
                                                                       const SamplerSpecification& sampler,
                                                                       InitialClearState initialClearState,
                                                                       TextureUsageFlags usage, MipMapLevels mipLevels,
                                                                       MemoryPropertyFlags memoryProperties) const
{
    return m_allocator->allocate3DTexture(m_name, name, format, size, depth, sampler, initialClearState, usage,
                                          mipLevels, memoryProperties, false);
}

std::shared_ptr<Cubemap> GPUResourceAllocatorUser::allocateCubemap(const char* name, TextureFormat format, int size,
                                                                   const SamplerSpecification& sampler,
                                                                   InitialClearState initialClearState,
                                                                   TextureUsageFlags usage, MipMapLevels mipLevels,
                                                                   MemoryPropertyFlags memoryProperties) const
{
    return m_allocator->allocateCubemap(m_name, name, format, size, sampler, initialClearState, usage, mipLevels,
                                        memoryProperties, false);
}

// Callers cannot choose the memory here: the array is always requested in preferred device-local
// memory.
std::shared_ptr<CubeMapArray>
GPUResourceAllocatorUser::allocateCubemapArray(const char* name, TextureFormat format, int size, unsigned layers,
                                               const SamplerSpecification& sampler, InitialClearState initialClearState,
                                               TextureUsageFlags usage, MipMapLevels mipLevels) const
{
    return m_allocator->allocateCubemapArray(m_name, name, format, size, layers, sampler, initialClearState, usage,
                                             mipLevels,
                                             MemoryPropertyFlags(MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED));
}

std::shared_ptr<TextureBase> GPUResourceAllocatorUser::allocateTexture(
    const char* name, TextureFormat format, const glm::uvec3& size, unsigned layers,
    const SamplerSpecification& sampler, InitialClearState initialClearState, TextureUsageFlags usage,
    MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties, Multisample samples) const
{
    return m_allocator->allocateTexture(m_name, name, format, size, layers, sampler, initialClearState, usage,
                                        mipLevels, memoryProperties, samples, false);
}

RenderTarget GPUResourceAllocatorUser::allocatePrivateRenderTarget(
    const char* name, TextureFormat format, const glm::uvec2& size, const SamplerSpecification& sampler,
    InitialClearState initialClearState, TextureUsageFlags usage, MipMapLevels mipLevels,
    MemoryPropertyFlags memoryProperties, Multisample samples) const
{
    return m_allocator->allocatePrivateRenderTarget(m_name, name, format, size, sampler, initialClearState, usage,
                                                    mipLevels, memoryProperties, samples, false);
}

// Usage and texel count trade places between this signature and the allocator's, so keep the two
// orders apart when changing either.
std::shared_ptr<LinearTextureMemory> GPUResourceAllocatorUser::allocateLinearTextureMemory(
    std::string_view name, TextureFormat dataFormat, TextureFormat textureFormat, uint64_t texelCount,
    TextureUsageFlags usage, std::optional<const void*> data, std::optional<MemoryAmount> dataSize) const
{
    return m_allocator->allocateLinearTextureMemory(m_name, name, dataFormat, textureFormat, usage, texelCount, data,
                                                    dataSize);
}

// Creates the texture that matches the definition's type and hands its ownership to the returned
// target. The contents start uncleared and the 2D types get a single sample, since the definition
// is not consulted for either.
RenderTarget GPUResourceAllocatorUser::allocatePrivateRenderTarget(const char* name,
                                                                   const TextureDefinitionParameters& definition,
                                                                   TextureUsageFlags usage) const
{
    const TextureUsageFlags widened = usage | DefaultRenderTargetUsage;
    const MipMapLevels levels{definition.mipmapLevels};
    const MemoryPropertyFlags memory(MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    // The third component changes meaning with the type. For (1024, 1024, 4) it is four layers in
    // a 2D array, four slices of depth in a 3D texture and four layers in a cubemap array; a plain
    // 2D texture or cubemap ignores it.
    const glm::uvec3& size = definition.resolution;
    std::shared_ptr<TextureBase> texture;
    switch (definition.texType) {
    case TextureType::Texture2D:
        texture = allocate2DTexture(name, definition.texFormat, glm::uvec2(size), definition.samplerSpec,
                                    InitialClearState::NONE, widened, levels, memory, Multisample::SAMPLES_1, false);
        break;
    case TextureType::Texture2DArray:
        texture = allocate2DArray(name, definition.texFormat, glm::uvec2(size), size.z, definition.samplerSpec,
                                  InitialClearState::NONE, widened, levels, memory, Multisample::SAMPLES_1);
        break;
    case TextureType::Texture3D:
        texture = allocate3DTexture(name, definition.texFormat, glm::uvec2(size), size.z, definition.samplerSpec,
                                    InitialClearState::NONE, widened, levels, memory);
        break;
    // Cube faces are square, so only the x component is used as the edge length.
    case TextureType::Cubemap:
        texture = allocateCubemap(name, definition.texFormat, static_cast<int>(size.x), definition.samplerSpec,
                                  InitialClearState::NONE, widened, levels, memory);
        break;
    case TextureType::CubemapArray:
        // Calls the allocator directly, because this class's own allocateCubemapArray takes no
        // memory properties.
        texture =
            m_allocator->allocateCubemapArray(m_name, name, definition.texFormat, static_cast<int>(size.x), size.z,
                                              definition.samplerSpec, InitialClearState::NONE, widened, levels, memory);
        break;
    default:
        // Thrown before anything is allocated, so there is nothing to release.
        throw std::runtime_error("Unknown texType");
    }
    return RenderTarget(std::move(texture));
}

RenderTarget GPUResourceAllocatorUser::allocatePrivateRenderTarget(const RenderTargetParameters& parameters) const
{
    // Only an absolute resolution can be used as a texture size here; callers must be ready for an
    // empty target in the other cases.
    if (parameters.resolutionType != ResolutionType::Absolute) {
        return RenderTarget();
    }
    // The parameters object is also passed as the texture definition, so its type, format,
    // resolution and sampler all come from the same place.
    return allocatePrivateRenderTarget(parameters.name.c_str(), parameters, parameters.usage);
}

} // namespace vistrel::renderer::rhi
