/*
 * Passes the pool's size, queried at call time, to the resize callback.
 */
#include "rhi/GPUMemoryPool.h"

namespace vistrel::renderer::rhi {

GPUMemoryPool::~GPUMemoryPool() = default;

void GPUMemoryPool::signalResize() const
{
    if (m_resizeCallback) {
        m_resizeCallback(getEstimatedGPUMemorySize());
    }
}

} // namespace vistrel::renderer::rhi
