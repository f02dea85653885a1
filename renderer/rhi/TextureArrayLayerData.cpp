/*
 * Finds a mip level by summing the sizes before it: with 64, 16 and 4 bytes, level 2 starts at
 * byte 80.
 */
#include "rhi/TextureArrayLayerData.h"

namespace vistrel::renderer::rhi {

const uint8_t* TextureArrayLayerData::getMipLevelPointer(const unsigned& level) const noexcept
{
    uint64_t offset = 0;
    for (unsigned i = 0; i < level && i < mipLevelSizes.size(); ++i) {
        offset += mipLevelSizes[i].getBytes();
    }
    return data.data() + offset;
}

} // namespace vistrel::renderer::rhi
