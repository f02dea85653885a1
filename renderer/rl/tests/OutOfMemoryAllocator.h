/*
 * Wraps a GPU resource allocator so that code written against the allocator interface can be
 * driven into its out-of-memory paths without filling a device. The wrapper is built from the
 * inner allocator and a set of resource names, then passed wherever an allocator is expected.
 * Allocations are checked by name before they are forwarded, while queries, estimates and flushes
 * go straight to the inner allocator. Afterwards failures() tells whether the chosen names were
 * really asked for, which separates a handled failure from one that never happened.
 */
#pragma once

// An allocator over another one whose allocations of chosen names fail as a device out of
// memory fails them; every other allocation is the inner allocator's.

#include "rhi/GPUResourceAllocator.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace vistrel::renderer::rl::testing {

// Holds no GPU resources of its own; what it returns was made by the inner allocator. An allocate
// method added here has to call check before it forwards, or its names could not be made to fail.
class OutOfMemoryAllocator : public rhi::GPUResourceAllocator {
public:
    // Both arguments are taken by value and moved in, so a caller can give up its copies. The
    // inner allocator must not be null, as each forwarded call dereferences it. No method changes
    // the names later: another selection needs another wrapper.
    OutOfMemoryAllocator(rhi::GPUResourceAllocatorPtr inner, std::set<std::string> failing)
        : m_inner(std::move(inner))
        , m_failing(std::move(failing))
    {
    }

    // The tracker is the inner allocator's, so memory is accounted in one place whether a resource
    // was requested through the wrapper or directly. A refused allocation does not reach that
    // tracker through this class.
    rhi::GpuMemoryTrackerBase& getMemoryTracker() const override { return m_inner->getMemoryTracker(); }
    // The query carries no name, so it cannot foresee a chosen failure: it may answer true for a
    // format and usage whose allocation then throws.
    bool canAllocateTexture(rhi::TextureFormat format, rhi::TextureUsageFlags usage) const override
    {
        return m_inner->canAllocateTexture(format, usage);
    }
    bool canCompressTextures() const override { return m_inner->canCompressTextures(); }
    // The allocate overrides declare no default arguments. C++ takes defaults from the static type
    // of the object, so a call made on this class directly has to spell out every argument.
    rhi::RenderTarget allocatePrivateRenderTarget(std::string_view userName, const char* name,
                                                  rhi::TextureFormat format, const glm::uvec2& size,
                                                  const rhi::SamplerSpecification& sampler,
                                                  rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                                  rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory,
                                                  rhi::Multisample samples, bool dedicated) const override;
    // Size has three components here and layers is separate, unlike the methods for one particular
    // kind of texture, which take a narrower size.
    std::shared_ptr<rhi::TextureBase> allocateTexture(std::string_view userName, const char* name,
                                                      rhi::TextureFormat format, const glm::uvec3& size,
                                                      unsigned layers, const rhi::SamplerSpecification& sampler,
                                                      rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                                      rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory,
                                                      rhi::Multisample samples, bool dedicated) const override;
    std::shared_ptr<rhi::Cubemap> allocateCubemap(std::string_view userName, const char* name,
                                                  rhi::TextureFormat format, int size,
                                                  const rhi::SamplerSpecification& sampler,
                                                  rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                                  rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory,
                                                  bool dedicated) const override;
    std::shared_ptr<rhi::Texture2DArray> allocate2DArray(std::string_view userName, const char* name,
                                                         rhi::TextureFormat format, const glm::uvec2& size,
                                                         unsigned layers, const rhi::SamplerSpecification& sampler,
                                                         rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                                         rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory,
                                                         rhi::Multisample samples, bool dedicated) const override;
    std::shared_ptr<rhi::Texture2D> allocate2DTexture(std::string_view userName, const char* name,
                                                      rhi::TextureFormat format, const glm::uvec2& size,
                                                      const rhi::SamplerSpecification& sampler,
                                                      rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                                      rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory,
                                                      rhi::Multisample samples, bool dedicated) const override;
    std::shared_ptr<rhi::Texture3D> allocate3DTexture(std::string_view userName, const char* name,
                                                      rhi::TextureFormat format, const glm::uvec2& size, unsigned depth,
                                                      const rhi::SamplerSpecification& sampler,
                                                      rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                                      rhi::MipMapLevels levels, rhi::MemoryPropertyFlags memory,
                                                      bool dedicated) const override;
    // The one allocate method whose name is a string view instead of a const char*; check takes a
    // view so that it serves both.
    std::shared_ptr<rhi::LinearTextureMemory>
    allocateLinearTextureMemory(std::string_view userName, std::string_view name, rhi::TextureFormat dataFormat,
                                rhi::TextureFormat textureFormat, rhi::TextureUsageFlags usage, uint64_t texelCount,
                                std::optional<const void*> data, std::optional<MemoryAmount> dataSize) const override;
    // A chosen name throws before the buffer exists, so the caller gets no half-made object to
    // release.
    rhi::BufferObject allocateBuffer(std::string_view userName, const char* name, rhi::BufferObject::BufferType type,
                                     unsigned size, const void* data, rhi::BufferUsageFlags usage,
                                     rhi::MemoryPropertyFlags memory) const override;
    std::shared_ptr<rhi::CubeMapArray> allocateCubemapArray(std::string_view userName, const char* name,
                                                            rhi::TextureFormat format, int size, unsigned layers,
                                                            const rhi::SamplerSpecification& sampler,
                                                            rhi::InitialClearState clear, rhi::TextureUsageFlags usage,
                                                            rhi::MipMapLevels levels,
                                                            rhi::MemoryPropertyFlags memory) const override;
    // There is nothing to flush in the wrapper itself, so this acts on the inner allocator as a
    // whole, including resources requested from it directly.
    void flushAllResources() override { m_inner->flushAllResources(); }
    // An estimate allocates nothing and has no name, so it neither throws for a chosen name nor
    // adds to the failures.
    MemoryAmount estimateRequiredGpuTextureMemory(const glm::uvec3& size, rhi::TextureFormat format,
                                                  rhi::MipMapLevels levels, unsigned layers,
                                                  rhi::TextureUsageFlags usage, rhi::Multisample samples) const override
    {
        return m_inner->estimateRequiredGpuTextureMemory(size, format, levels, layers, usage, samples);
    }

    // How many allocations failed.
    int failures() const noexcept { return m_failures; }

private:
    // Throws the device's out-of-memory error for a failing name.
    void check(std::string_view name) const;

    // Target of each forwarded call, kept for the wrapper's whole life.
    rhi::GPUResourceAllocatorPtr m_inner;
    // Complete resource names, not prefixes or patterns. A duplicate given by the caller has
    // already collapsed in the set.
    std::set<std::string> m_failing;
    // Mutable because check is const, as the allocate methods that call it are. It only grows and
    // is never reset, so a test with several phases compares differences: 2 before and 3 after
    // means one new failure. It is a plain int without a lock, so failing allocations have to come
    // from one thread at a time.
    mutable int m_failures = 0;
};

} // namespace vistrel::renderer::rl::testing
