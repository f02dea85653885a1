#pragma once

#include "rhi/GPUResource.h"

#include <functional>

namespace vistrel::renderer::rhi {

// A resource that is itself a pool of memory in which other resources are placed, and which
// can grow or shrink. The implementation calls signalResize() after every change of its size
// and signalDealloc() when it is destroyed.
class GPUMemoryPool : public GPUResource {
public:
    GPUMemoryPool() noexcept = default;
    GPUMemoryPool(GPUMemoryPool&&) noexcept = default;
    GPUMemoryPool& operator=(GPUMemoryPool&&) noexcept = default;
    ~GPUMemoryPool() override;

    void setResizeCallback(const std::function<void(MemoryAmount)>& callback) { m_resizeCallback = callback; }
    // Calls the resize callback, when set, with the current getEstimatedGPUMemorySize().
    void signalResize() const;

private:
    std::function<void(MemoryAmount)> m_resizeCallback;
};

} // namespace vistrel::renderer::rhi
