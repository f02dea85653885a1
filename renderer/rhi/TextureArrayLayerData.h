#pragma once

// The main-memory copy of one layer of a managed texture array: every mip level's pixels one
// after another, level 0 first.

#include "foundation/MemorySize.h"
#include "rhi/TextureFormat.h"

#include <cstdint>
#include <vector>

namespace vistrel::renderer::rhi {

struct TextureArrayLayerData {
    std::vector<uint8_t> data;
    std::vector<MemoryAmount> mipLevelSizes;
    // UNDEFINED while the layer holds nothing.
    TextureFormat format = TextureFormat::UNDEFINED;

    // The start of a level: the data's start plus the sizes of all lower levels.
    const uint8_t* getMipLevelPointer(const unsigned& level) const noexcept;
};

} // namespace vistrel::renderer::rhi
