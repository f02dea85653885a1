#pragma once

// Uploads the mip chain of one array layer: clears the layer's valid-level mask, then transfers
// level after level from consecutive data (each transfer marks its level valid).

#include "foundation/MemorySize.h"
#include "rhi/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {

class RenderExecutor;
class TextureBase;

void uploadTextureLayerWithMipmaps(RenderExecutor& executor, const uint8_t* data,
                                   const std::shared_ptr<TextureBase>& texture, TextureFormat format, size_t dataSize,
                                   const std::vector<MemoryAmount>& levelSizes, unsigned layer, unsigned rowAlignment);

} // namespace vistrel::renderer::rhi
