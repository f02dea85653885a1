/*
 * Feeds a packed mip chain to the executor one level at a time, each transfer covering one layer
 * and one level.
 */
#include "rhi/TextureUpload.h"

#include "rhi/RenderExecutor.h"
#include "rhi/TextureBase.h"
#include "rhi/TransferOperation.h"

namespace vistrel::renderer::rhi {

void uploadTextureLayerWithMipmaps(RenderExecutor& executor, const uint8_t* data,
                                   const std::shared_ptr<TextureBase>& texture, TextureFormat format, size_t dataSize,
                                   const std::vector<MemoryAmount>& levelSizes, unsigned layer, unsigned rowAlignment)
{
    texture->clearValidLevelMask(layer);
    uint64_t offset = 0;
    for (size_t level = 0; level < levelSizes.size(); ++level) {
        const uint64_t size = levelSizes[level].getBytes();
        // Levels lie back to back, so the first that does not fit ends the upload without an
        // error, and earlier levels stay transferred. With sizes 64, 16 and 4 and 80 bytes of
        // data, level 2 would end at 84 and is left out.
        if (offset + size > dataSize) {
            return;
        }
        TransferOperation transfer(data + offset, texture, MemoryAmount(size), format, static_cast<uint32_t>(level),
                                   TransferLayerRange(layer, layer));
        transfer.setRowAlignment(rowAlignment);
        executor.executeTransferOperation(transfer);
        offset += size;
    }
}

} // namespace vistrel::renderer::rhi
