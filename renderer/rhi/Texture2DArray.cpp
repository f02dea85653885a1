/*
 * Reuses the 3D texture's storage of a third component, but counts it as array layers. Width and
 * height are therefore bound by the 2D size limit, and the layer count by a separate limit stored
 * under Texture2DArray.
 */
#include "rhi/Texture2DArray.h"

namespace vistrel::renderer::rhi {

Texture2DArray::Texture2DArray(Multisample samples)
    : Texture3D()
{
    // Texture3D() has already set the 3D type with default samples, so both are replaced here.
    setTextureType(samples == Multisample::SAMPLES_1 ? TextureType::Texture2DArray
                                                     : TextureType::Texture2DArrayMultisample);
    setSamples(static_cast<uint32_t>(samples));
}

Texture2DArray::Texture2DArray(TextureType type)
    : Texture3D(type)
{
}

MemoryAmount Texture2DArray::getEstimatedGPUMemorySize() const
{
    // Depth stays 1 and the layers go in as their own factor, so they are not counted twice.
    return estimateWithOwnMipFlag(glm::uvec3(getWidth(), getHeight(), 1), getDepthOrLayers(), getSamples());
}

glm::uvec3 Texture2DArray::getMaxAllocationSize() const
{
    const unsigned size = GetApiLimitTextureSize(TextureType::Texture2D);
    return glm::uvec3(size, size, GetApiLimitNumLayers(TextureType::Texture2DArray));
}

unsigned Texture2DArray::GetMaxTextureSize()
{
    return GetApiLimitTextureSize(TextureType::Texture2D);
}

unsigned Texture2DArray::GetMaxArrayLayerCount()
{
    return GetApiLimitNumLayers(TextureType::Texture2DArray);
}

} // namespace vistrel::renderer::rhi
