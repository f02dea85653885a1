#include "rhi/LinearTextureMemory.h"

#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TransferOperation.h"

#include <algorithm>

namespace vistrel::renderer::rhi {

glm::uvec2 LinearTextureMemory::GetRequiredResolution(uint64_t texelCount)
{
    static const uint64_t maxDim = std::max<uint64_t>(Texture2D::GetMaxTextureSize(), 1);
    if (texelCount == 0) {
        return glm::uvec2(0, 0);
    }
    const uint64_t width = std::min<uint64_t>(maxDim, texelCount);
    // Whole-number division: a float quotient loses rows once the count passes 2^24.
    const uint64_t height = (texelCount + width - 1) / width;
    return glm::uvec2(static_cast<uint32_t>(std::clamp<uint64_t>(width, 1, maxDim)),
                      static_cast<uint32_t>(std::clamp<uint64_t>(height, 1, maxDim)));
}

void LinearTextureMemory::updateDataInternal(RenderExecutor& executor, const void* data, const MemoryAmount& size) const
{
    TransferOperation transfer(data, m_texture, size, m_texture->getGpuFormat());
    executor.executeTransferOperation(transfer);
}

} // namespace vistrel::renderer::rhi
