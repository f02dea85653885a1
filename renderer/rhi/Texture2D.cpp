/*
 * Supplies the 2D-specific type, size estimates and limits on top of TextureBase. The numeric
 * value of Multisample serves as the sample count, both in the constructor and as a factor in the
 * memory sizes.
 */
#include "rhi/Texture2D.h"

namespace vistrel::renderer::rhi {

Texture2D::Texture2D(Multisample samples)
    : TextureBase(samples == Multisample::SAMPLES_1 ? TextureType::Texture2D : TextureType::Texture2DMultisample,
                  static_cast<uint32_t>(samples))
{
}

MemoryAmount Texture2D::getEstimatedGPUMemorySize() const
{
    return estimateWithOwnMipFlag(glm::uvec3(getWidth(), getHeight(), 1), 1, getSamples());
}

uint64_t Texture2D::getNeededMainMemorySize(TextureFormat format, unsigned alignment) const
{
    // Covers level 0 alone: 64 x 64 texels of 4 bytes with one sample need 256 * 64 = 16384 bytes
    // at alignment 4.
    return mainMemoryRowLength(format, alignment) * getHeight() * getSamples();
}

glm::uvec3 Texture2D::getMaxAllocationSize() const
{
    // Multisampled textures use the limit stored for the plain 2D type too.
    const unsigned size = GetApiLimitTextureSize(TextureType::Texture2D);
    return glm::uvec3(size, size, 1);
}

unsigned Texture2D::GetMaxTextureSize()
{
    return GetApiLimitTextureSize(TextureType::Texture2D);
}

uint64_t Texture2D::GetMainMemorySize(unsigned width, unsigned height, TextureFormat format, bool decompressed,
                                      unsigned alignment, Multisample samples)
{
    return GetMainMemoryRowLength(width, format, decompressed, alignment) * height * static_cast<uint64_t>(samples);
}

} // namespace vistrel::renderer::rhi
