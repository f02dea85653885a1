#pragma once

// The graphics-interface-independent half of the allocator: the shape dispatch of
// allocateTexture and linear texture memory. The implementation publishes the device limits in
// setApiLimits (called by initialize, before any allocation), accounts every resource it makes
// with the tracker's addResourceUsage, and on an out-of-device-memory failure logs the
// tracker's report (titled with its operation's name) before passing the failure on.

#include "rhi/GPUResourceAllocator.h"

namespace vistrel::renderer::rhi {

class RenderExecutor;

class GPUResourceAllocatorBase : public GPUResourceAllocator {
public:
    explicit GPUResourceAllocatorBase(RenderExecutor& executor) noexcept
        : m_executor(executor)
    {
    }

    std::shared_ptr<TextureBase> allocateTexture(std::string_view userName, const char* name, TextureFormat format,
                                                 const glm::uvec3& size, unsigned layers,
                                                 const SamplerSpecification& sampler,
                                                 InitialClearState initialClearState, TextureUsageFlags usage,
                                                 MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties,
                                                 Multisample samples, bool dedicated) const override;
    std::shared_ptr<LinearTextureMemory>
    allocateLinearTextureMemory(std::string_view userName, std::string_view name, TextureFormat dataFormat,
                                TextureFormat textureFormat, TextureUsageFlags usage, uint64_t texelCount,
                                std::optional<const void*> data, std::optional<MemoryAmount> dataSize) const override;

    // Marks the allocator initialised and publishes the device limits.
    void initialize();
    bool isInitialized() const noexcept { return m_initialized; }
    RenderExecutor& getExecutor() const noexcept { return m_executor; }

protected:
    // Sets every texture size, layer and sample limit of TextureBase.
    virtual void setApiLimits() = 0;

private:
    RenderExecutor& m_executor;
    bool m_initialized = false;
};

} // namespace vistrel::renderer::rhi
