/*
 * Sizes a volume texture by width, height and depth, with one limit for all three axes.
 * Texture2DArray inherits the main-memory calculation, where the same third component counts
 * layers.
 */
#include "rhi/Texture3D.h"

namespace vistrel::renderer::rhi {

Texture3D::Texture3D()
    : TextureBase(TextureType::Texture3D)
{
}

Texture3D::Texture3D(TextureType type)
    : TextureBase(type)
{
}

MemoryAmount Texture3D::getEstimatedGPUMemorySize() const
{
    return estimateWithOwnMipFlag(glm::uvec3(getWidth(), getHeight(), getDepthOrLayers()), 1, 1);
}

uint64_t Texture3D::getNeededMainMemorySize(TextureFormat format, unsigned alignment) const
{
    // 64 x 64 x 16 texels of 4 bytes need 256 * 64 * 16 = 262144 bytes.
    return mainMemoryRowLength(format, alignment) * getHeight() * getDepthOrLayers();
}

glm::uvec3 Texture3D::getMaxAllocationSize() const
{
    const unsigned size = GetApiLimitTextureSize(TextureType::Texture3D);
    return glm::uvec3(size, size, size);
}

unsigned Texture3D::GetMaxTextureSize()
{
    return GetApiLimitTextureSize(TextureType::Texture3D);
}

} // namespace vistrel::renderer::rhi
