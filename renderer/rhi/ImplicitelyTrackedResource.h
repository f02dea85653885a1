#pragma once

#include "foundation/MemorySize.h"
#include "rhi/GPUResource.h"

namespace vistrel::renderer::rhi {

// A resource whose memory was found by comparing heap usages around a scope; reports its
// release from its destructor.
class ImplicitelyTrackedResource : public GPUResource {
public:
    ImplicitelyTrackedResource(MemoryAmount size, MemoryIndices indices) noexcept
        : m_size(size)
        , m_indices(indices)
    {
    }
    ~ImplicitelyTrackedResource() override { signalDealloc(); }

    MemoryAmount getEstimatedGPUMemorySize() const override { return m_size; }
    MemoryIndices getMemoryIndices() const override { return m_indices; }

private:
    MemoryAmount m_size;
    MemoryIndices m_indices;
};

} // namespace vistrel::renderer::rhi
