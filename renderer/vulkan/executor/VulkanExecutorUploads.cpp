// VulkanExecutor, section "Image uploads" (see the banners in VulkanExecutor.h).
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/executor/VulkanExecutorInternal.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/device/Device.h"
#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/device/FormatSupport.h"
#include "vulkan/memory/ImageResource.h"

#include "foundation/math/MathUtils.h"
#include "rhi/BufferObject.h"
#include "rhi/TextureBase.h"

#include <cstring>

namespace vistrel::renderer::vulkan {

namespace detail {

// Moves texel data into Vulkan images, from host memory or from a GPU buffer, by recording copies
// into the executor's command buffer. Host data is converted on the CPU when the image cannot take
// its format, packed into a staging buffer and then handled like buffer data. Both paths meet in
// recordBufferToImageCopy, which validates the region and buffer size, records the barriers and
// then either copies directly or goes through a staging image and a blit. The blit path asks a
// cached driver test whether several layers may be copied at once. Mip levels are marked valid
// after recording has succeeded.
vk::Extent3D mipLevelExtent(const vk::Extent3D& extent, uint32_t mipLevel) noexcept;
uint64_t depthStencilAspectTexelBytes(vk::Format format, vk::ImageAspectFlags aspect) noexcept;
bool regionInsideImage(const ImageResource& image, uint32_t mipLevel, uint32_t firstLayer, uint32_t layerCount,
                       const vk::Offset3D& offset, const vk::Extent3D& extent);

// The resolution of a texture's mip level: width, height and (for a 3D texture) depth.
vk::Extent3D textureMipExtent(const rhi::TextureBase& texture, uint32_t mipLevel) noexcept
{
    // getDepthOrLayers has two meanings, so the value counts as depth for a 3D texture alone. For
    // other types it would turn a layer count into a depth and inflate the row counts computed
    // from this extent.
    const uint32_t depth = texture.getTextureType() == rhi::TextureType::Texture3D ? texture.getDepthOrLayers() : 1;
    return mipLevelExtent(vk::Extent3D(texture.getWidth(), texture.getHeight(), depth), mipLevel);
}

// The layer range is inclusive at both ends, so {2, 4} gives 4 - 2 + 1 = 3 layers. No range, or
// one whose end lies before its start, gives 1, which also keeps the unsigned subtraction from
// wrapping.
uint32_t uploadLayerCount(const rhi::TextureTransferInfoBase& info) noexcept
{
    if (!info.layers || info.layers->second < info.layers->first) {
        return 1;
    }
    return info.layers->second - info.layers->first + 1;
}

} // namespace detail

const std::vector<std::pair<rhi::TextureFormat, rhi::TextureFormat>>& VulkanExecutor::AvailableImageDataConversions()
{
    // A function-local static, so the returned reference stays valid after the call. Each pair
    // here needs a matching branch in ConvertImageData; without one the conversion logs an error
    // and returns nothing.
    static const std::vector<std::pair<rhi::TextureFormat, rhi::TextureFormat>> AVAILABLE_CONVERSIONS = {
        {rhi::TextureFormat::RGB_8, rhi::TextureFormat::RGBA_8},
        {rhi::TextureFormat::RGB_32F, rhi::TextureFormat::RGBA_32F},
    };
    return AVAILABLE_CONVERSIONS;
}

// Looks for the exact ordered pair: RGB_8 to RGBA_8 is found, the reverse is not. This says
// nothing about whether a given image accepts the target format; uploadMemoryToTexture checks that
// separately.
bool VulkanExecutor::CanConvertImageData(rhi::TextureFormat from, rhi::TextureFormat to)
{
    const auto& conversions = AvailableImageDataConversions();
    return std::find(conversions.begin(), conversions.end(), std::make_pair(from, to)) != conversions.end();
}

// Adds an opaque fourth channel to three-channel pixels. Rows are read at sourceRowPitch and
// written at targetRowPitch, so the two may be padded differently. An empty vector means failure
// or nothing to convert, and the caller has to test for it before using the data.
std::vector<uint8_t> VulkanExecutor::ConvertImageData(const rhi::MemoryToTextureTransferInfo& info,
                                                      MemoryAmount sourceRowPitch, rhi::TextureFormat target,
                                                      MemoryAmount targetRowPitch)
{
    // pixelBytes is the size of a source pixel and channelBytes that of the channel to be added.
    // RGB_32F has 3 * 4 = 12 bytes and gains 4, so a target pixel takes 16.
    size_t pixelBytes = 0;
    size_t channelBytes = 0;
    if (info.format == rhi::TextureFormat::RGB_8 && target == rhi::TextureFormat::RGBA_8) {
        pixelBytes = 3;
        channelBytes = 1;
    } else if (info.format == rhi::TextureFormat::RGB_32F && target == rhi::TextureFormat::RGBA_32F) {
        pixelBytes = 12;
        channelBytes = 4;
    } else {
        PLOG_ERROR << "Data conversion from " << rhi::toString(info.format) << " to " << rhi::toString(target)
                   << " is not supported.";
        return {};
    }
    vk::Extent3D extent(1, 1, 1);
    // An explicit extent wins, then the size of the destination's mip level; with neither, a
    // single pixel is converted.
    if (info.extent) {
        extent = vk::Extent3D(info.extent->x, info.extent->y, info.extent->z);
    } else if (info.destination) {
        extent = detail::textureMipExtent(*info.destination, info.mipLevel.value_or(0));
    }
    const uint64_t slices = info.layers ? detail::uploadLayerCount(info) : extent.depth;
    const auto sourcePitch = static_cast<uint64_t>(sourceRowPitch);
    const auto targetPitch = static_cast<uint64_t>(targetRowPitch);
    const uint64_t rows = extent.height * slices;
    // Has to come before the size computation below, where rows - 1 would wrap around for zero
    // rows.
    if (rows == 0 || extent.width == 0 || info.source == nullptr) {
        return {};
    }
    // The last source row needs only its pixels, not its padding.
    const uint64_t sourceNeeded = sourcePitch * (rows - 1) + extent.width * pixelBytes;
    // For RGB_8, 5 pixels wide and 3 rows high at a pitch of 16, the source needs 16 * 2 + 15 = 47
    // bytes, not 48. The target pitch must hold at least 5 * 4 = 20 bytes, or the pixel loop would
    // run into the next row.
    if (info.size < sourceNeeded || targetPitch < extent.width * (pixelBytes + channelBytes)) {
        PLOG_ERROR << "Data conversion from " << rhi::toString(info.format) << " needs " << sourceNeeded
                   << " bytes, the upload has " << info.size << ".";
        return {};
    }
    // Zero-filled, so bytes between the last pixel of a row and the next row have a defined value
    // when the target pitch is wider than the pixels.
    std::vector<uint8_t> converted(rows * targetPitch, 0);
    const float one = 1.0f;
    for (uint64_t row = 0; row < rows; ++row) {
        const uint8_t* from = info.source + sourcePitch * row;
        uint8_t* to = converted.data() + targetPitch * row;
        for (uint32_t x = 0; x < extent.width; ++x) {
            std::memcpy(to, from, pixelBytes);
            if (channelBytes == 1) {
                // 255 is the full value of an 8-bit normalised channel; the float branch stores
                // 1.0f for the same opacity.
                to[3] = 255;
            } else {
                std::memcpy(to + 12, &one, sizeof(one));
            }
            from += pixelBytes;
            to += pixelBytes + channelBytes;
        }
    }
    return converted;
}

// Removes the row padding of host data while copying it into a mapped buffer. With 15-byte rows at
// a source pitch of 16, rows are read from 0, 16, 32 and written to 0, 15, 30. The size's z counts
// slices, and the caller passes depth times layers there.
void VulkanExecutor::CopyImageDataWithRowAlignmentToBuffer(const void* data, std::shared_ptr<BufferResource> buffer,
                                                           glm::uvec3 size, rhi::TextureFormat format,
                                                           uint32_t rowAlignment)
{
    auto* mapped = static_cast<uint8_t*>(buffer->map(0, VK_WHOLE_SIZE));
    const uint64_t sourcePitch = rhi::TextureBase::GetMainMemoryRowLength(size.x, format, false, rowAlignment);
    const uint64_t rowBytes = rhi::TextureBase::GetMainMemoryRowLength(size.x, format, false, 1);
    const auto* from = static_cast<const uint8_t*>(data);
    uint8_t* to = mapped;
    const uint8_t* end = mapped + buffer->size();
    for (uint32_t slice = 0; slice < size.z; ++slice) {
        // The bound is tested for a whole row, so a buffer that is too small loses its last rows
        // instead of being written past its end.
        for (uint32_t row = 0; row < size.y && to + rowBytes <= end; ++row) {
            std::memcpy(to, from, rowBytes);
            from += sourcePitch;
            to += rowBytes;
        }
    }
    buffer->unmap();
}

// Converts if necessary, fills a staging buffer, records the copy and then marks the written
// layers valid. The host data is read before this method returns. On an early return no layer is
// marked.
void VulkanExecutor::uploadMemoryToTexture(const rhi::MemoryToTextureTransferInfo& info, uint32_t rowAlignment)
{
    if (!info.destination || !info.destination->getImage()) {
        PLOG_ERROR << "Memory to texture transfer without a Vulkan texture.";
        return;
    }
    const std::shared_ptr<ImageResource>& image = info.destination->getImage();
    const uint32_t mip = info.mipLevel.value_or(0);
    rhi::TextureFormat format = info.format;
    const uint8_t* data = info.source;
    uint64_t size = info.size;
    // An alignment of 0 is treated as 1, meaning rows without padding.
    uint32_t alignment = std::max(1u, rowAlignment);
    vk::Extent3D extent = info.extent ? vk::Extent3D(info.extent->x, info.extent->y, info.extent->z)
                                      : detail::textureMipExtent(*info.destination, mip);
    // Null data is not reported as an error: nothing is uploaded and no layer is marked valid.
    if (data == nullptr) {
        return;
    }
    const uint32_t layers = detail::uploadLayerCount(info);
    // Declared outside the conversion block because data may point into it until the staging
    // buffer has been filled. Moving it inside would leave that pointer dangling.
    std::vector<uint8_t> converted;
    if (!canCopyBufferToImageViaGPU(image, format)) {
        const uint64_t sourcePitch = rhi::TextureBase::GetMainMemoryRowLength(extent.width, format, false, alignment);
        bool done = false;
        for (const auto& [from, to] : AvailableImageDataConversions()) {
            // A candidate must start from the given format and also end in one the image can
            // receive; the first pair in list order that meets both is used.
            if (from != format || !canCopyBufferToImageViaGPU(image, to)) {
                continue;
            }
            PLOG_DEBUG << "Cannot upload " << rhi::toString(format) << " to GPU directly, first converting it to "
                       << rhi::toString(to);
            // Bits are rounded up to whole bytes: 32 bits per pixel and a width of 5 give (160 +
            // 7) / 8 = 20 bytes per row, without padding.
            const uint32_t targetPitch =
                (rhi::TextureBase::GetFormatBitsPerPixelMainMemory(to, false) * extent.width + 7) / 8;
            converted = ConvertImageData(info, MemoryAmount(sourcePitch), to, MemoryAmount(targetPitch));
            // Leaves done false, so a failed conversion ends in the same error and return as a
            // missing one.
            if (converted.empty()) {
                break;
            }
            // Pointer, size, alignment and format have to change together, since the size check
            // and staging copy below describe the data through all four. The converted rows are
            // packed, hence an alignment of 1.
            data = converted.data();
            size = converted.size();
            alignment = 1;
            format = to;
            done = true;
            break;
        }
        if (!done) {
            PLOG_ERROR << "No conversion path found to upload " << rhi::toString(info.format) << " to GPU as "
                       << rhi::toString(tryFromFormat(image->format()).value_or(rhi::TextureFormat::UNDEFINED));
            return;
        }
    }
    const uint64_t sourcePitch = rhi::TextureBase::GetMainMemoryRowLength(extent.width, format, false, alignment);
    const uint64_t packedPitch = rhi::TextureBase::GetMainMemoryRowLength(extent.width, format, false, 1);
    const uint64_t rows = static_cast<uint64_t>(extent.height) * extent.depth * layers;
    // The zero test comes first because rows - 1 would wrap. As in ConvertImageData, the last row
    // may lack its padding: 3 rows at pitch 16 with 15 bytes of pixels need 47 bytes.
    if (rows == 0 || size < sourcePitch * (rows - 1) + packedPitch) {
        PLOG_ERROR << "Memory to texture transfer of " << size << " bytes is too small for its region of "
                   << sourcePitch * rows << " bytes; nothing is uploaded.";
        return;
    }
    const std::shared_ptr<BufferResource> staging = makeStagingBuffer(
        "Texture Transfer Staging", size, vk::BufferUsageFlagBits::eTransferSrc | vk::BufferUsageFlagBits::eTransferDst,
        {}, vk::MemoryPropertyFlagBits::eHostVisible);
    // Equal pitches mean there is no padding, so the data goes over in one block. Otherwise the
    // rows must be packed, because the recorded copy assumes tightly packed buffer rows.
    if (sourcePitch == packedPitch) {
        updateBufferData(staging, data, MemoryAmount(size), MemoryOffset(0));
    } else {
        // Every layer's rows are packed (the slices of a 3D region and the layers of an array alike).
        CopyImageDataWithRowAlignmentToBuffer(
            data, staging, glm::uvec3(extent.width, extent.height, extent.depth * layers), format, alignment);
    }
    // The format passed here may be the converted one, while info still carries the original. The
    // offset is 0 because the staging buffer holds just this upload.
    if (!recordBufferToImageCopy(staging, format, image, info, 0)) {
        return;
    }
    // Validity is tracked per layer, and both ends of the range are included: first 2 with 3
    // layers marks 2, 3 and 4.
    const uint32_t first = info.layers ? info.layers->first : 0;
    for (uint32_t layer = first; layer < first + layers; ++layer) {
        info.destination->markMipMapLevelDataValid(mip, info.destination->mapPhysicalToLogicalTrackingLayer(layer),
                                                   true);
    }
}

// Here the texels are already in a GPU buffer, so there is no CPU conversion and no row repacking.
// A format that differs from the image's has to go through the blit path of
// recordBufferToImageCopy.
void VulkanExecutor::copyBufferObjectToTexture(const rhi::BufferToTextureTransferInfo& info)
{
    const std::shared_ptr<BufferResource> buffer = detail::toBufferResource(info.source);
    if (!buffer || !info.destination || !info.destination->getImage()) {
        PLOG_ERROR << "Buffer to texture transfer without a Vulkan buffer or texture.";
        return;
    }
    if (!recordBufferToImageCopy(buffer, info.format, info.destination->getImage(), info,
                                 info.bufferOffset.value_or(0))) {
        return;
    }
    const uint32_t first = info.layers ? info.layers->first : 0;
    const uint32_t layers = detail::uploadLayerCount(info);
    for (uint32_t layer = first; layer < first + layers; ++layer) {
        info.destination->markMipMapLevelDataValid(info.mipLevel.value_or(0), layer, true);
    }
}

// Equal formats can be copied directly. Otherwise the question is whether a staging image in the
// buffer's format can be both copied into and blitted from.
bool VulkanExecutor::canCopyBufferToImageViaGPU(std::shared_ptr<ImageResource> image, rhi::TextureFormat format) const
{
    if (image->format() == toFormat(format)) {
        return true;
    }
    // Probes with a small 16x16x1 image instead of the real size. copyBufferToImageThroughStaging
    // asks again with the actual extent, so it can still refuse after a positive answer here.
    const ChooseFormatResult chosen = chooseFormatAndTiling(
        "CopyBufferToImage-StagingImage", format, true,
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::TRANSFER_DEST) | rhi::TextureUsageFlagBits::BLIT_SOURCE,
        glm::uvec3(16, 16, 1), rhi::MipMapLevels(1), std::nullopt, m_device);
    return chosen.format != vk::Format::eUndefined;
}

void VulkanExecutor::copyBufferToImage(std::shared_ptr<BufferResource> buffer, rhi::TextureFormat bufferFormat,
                                       std::shared_ptr<ImageResource> image, const rhi::TextureTransferInfoBase& info,
                                       size_t bufferOffset)
{
    // The result is dropped, so callers of this entry point learn of a failed copy from the log
    // alone.
    recordBufferToImageCopy(buffer, bufferFormat, image, info, bufferOffset);
}

// Returns true once the copy is recorded, not once the GPU has run it. The checks on region and
// buffer size come before the barriers, so a request they reject leaves no layout transition
// behind.
bool VulkanExecutor::recordBufferToImageCopy(const std::shared_ptr<BufferResource>& buffer,
                                             rhi::TextureFormat bufferFormat,
                                             const std::shared_ptr<ImageResource>& image,
                                             const rhi::TextureTransferInfoBase& info, size_t bufferOffset)
{
    CommandBuffer& commandBuffer = requestCommandBuffer(vk::PipelineStageFlagBits::eTransfer);
    if (!buffer || !image) {
        PLOG_ERROR << "Buffer to image copy without a Vulkan buffer or image.";
        return false;
    }
    const uint32_t mip = info.mipLevel.value_or(0);
    const uint32_t first = info.layers ? info.layers->first : 0;
    // A reversed layer range becomes 0 here, unlike the 1 that uploadLayerCount answers, so the
    // region check sees an empty range and not a single layer nobody asked for.
    const uint32_t count = info.layers && info.layers->second < info.layers->first ? 0 : detail::uploadLayerCount(info);
    // Keeps the aspects that image and transfer format share. A depth-only transfer into a
    // depth-stencil image thus addresses depth alone, and color data for a depth image leaves no
    // aspect.
    const vk::ImageAspectFlags aspect = toAspectFlags(image->format()) & toAspectFlags(toFormat(info.format));
    if (!aspect) {
        PLOG_ERROR << "Source buffer and destination image aspects do not match.";
        return false;
    }
    const glm::uvec3 offsetValue = info.offset.value_or(glm::uvec3(0));
    const vk::Offset3D offset(static_cast<int32_t>(offsetValue.x), static_cast<int32_t>(offsetValue.y),
                              static_cast<int32_t>(offsetValue.z));
    // Without an extent the whole mip level is meant, even with an offset. A nonzero offset
    // therefore needs its own extent to stay within the level.
    const vk::Extent3D extent = info.extent ? vk::Extent3D(info.extent->x, info.extent->y, info.extent->z)
                                            : detail::mipLevelExtent(image->extent(), mip);
    if (!detail::regionInsideImage(*image, mip, first, count, offset, extent)) {
        return false;
    }
    const uint64_t depthStencilTexel = detail::depthStencilAspectTexelBytes(image->format(), aspect);
    // A nonzero texel size from the depth-stencil helper takes precedence, because the buffer then
    // holds a single aspect and not the image's combined texel. Both branches count packed rows
    // and multiply by depth and layers.
    const uint64_t needed =
        depthStencilTexel != 0
            ? depthStencilTexel * extent.width * extent.height * extent.depth * count
            : rhi::TextureBase::GetMainMemoryLayerSize(glm::uvec2(extent.width, extent.height), bufferFormat, false, 1)
                  * extent.depth * count;
    // Comparing the offset first keeps the unsigned subtraction from wrapping. With a buffer of
    // 100 bytes, offset 60 and 50 bytes needed, 50 > 40 refuses the copy.
    if (bufferOffset > buffer->size() || needed > buffer->size() - bufferOffset) {
        PLOG_ERROR << "Buffer to image copy needs " << needed << " bytes, the buffer of " << buffer->size()
                   << " bytes holds less from offset " << bufferOffset << "; nothing is copied.";
        return false;
    }
    // Image and buffer accesses are gathered in one builder and recorded as one barrier command
    // ahead of the copy. The image must be in eTransferDstOptimal by then, the layout named in the
    // copy command.
    PipelineBarrierBuilder barriers = createPipelineBarrierBuilder();
    resourceAccess(image, vk::PipelineStageFlagBits::eTransfer, vk::AccessFlagBits::eTransferWrite,
                   vk::ImageLayout::eTransferDstOptimal, image->completeImageRange(image->format()), barriers);
    resourceAccess(buffer, vk::PipelineStageFlagBits::eTransfer, vk::AccessFlagBits::eTransferRead, barriers);
    barriers.recordPipelineBarrierCommand(commandBuffer);
    if (rhi::isDepthStencilFormat(info.format)) {
        PLOG_ERROR << "Can not copy from a buffer with depth/stencil format.";
        return false;
    }
    if (image->format() == toFormat(bufferFormat) || isDepthStencilFormat(image->format())) {
        if (isDepthStencilFormat(image->format())) {
            bool matches = info.format == rhi::TextureFormat::STENCIL_8;
            switch (image->format()) {
            case vk::Format::eD32SfloatS8Uint:
                matches = matches || info.format == rhi::TextureFormat::DEPTH_32F;
                break;
            case vk::Format::eD24UnormS8Uint:
                matches = matches || info.format == rhi::TextureFormat::DEPTH_24;
                break;
            case vk::Format::eD16UnormS8Uint:
                matches = matches || info.format == rhi::TextureFormat::DEPTH_16;
                break;
            default:
                matches = true;
                break;
            }
            if (!matches) {
                PLOG_ERROR << "When copying from a depth stencil image only one aspect can be copied at a time and "
                              "the partial formats need to match.";
            }
        }
        // The two zeros are row length and image height; in Vulkan they mean the buffer is tightly
        // packed to the extent. Padded rows would be read skewed, which is why uploads from memory
        // are packed first.
        const vk::BufferImageCopy region(bufferOffset, 0, 0, vk::ImageSubresourceLayers(aspect, mip, first, count),
                                         offset, extent);
        commandBuffer.copyBufferToImage(buffer->handle(), *image, region, vk::ImageLayout::eTransferDstOptimal);
        return true;
    }
    return copyBufferToImageThroughStaging(buffer, bufferFormat, image, aspect, mip, first, count, offset, extent,
                                           bufferOffset);
}

// Copies the buffer into a staging image of a format suited to the buffer, then blits that into
// the target, which converts the format. Layers are handled in chunks, and the one staging image
// is reused for each chunk.
bool VulkanExecutor::copyBufferToImageThroughStaging(const std::shared_ptr<BufferResource>& buffer,
                                                     rhi::TextureFormat bufferFormat,
                                                     const std::shared_ptr<ImageResource>& image,
                                                     vk::ImageAspectFlags aspect, uint32_t mipLevel,
                                                     uint32_t firstLayer, uint32_t layerCount, vk::Offset3D offset,
                                                     vk::Extent3D extent, size_t bufferOffset)
{
    const ChooseFormatResult chosen = chooseFormatAndTiling(
        "CopyBufferToImage-StagingImage", bufferFormat, true,
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::TRANSFER_DEST) | rhi::TextureUsageFlagBits::BLIT_SOURCE,
        glm::uvec3(extent.width, extent.height, extent.depth), rhi::MipMapLevels(1), std::nullopt, m_device);
    if (chosen.format == vk::Format::eUndefined) {
        PLOG_ERROR << "copyBufferToImage(): Unable to allocate intermediate image in " << vk::to_string(chosen.format)
                   << " (transfer was not completed).";
        return false;
    }
    uint32_t maxLayers = std::max(1u, chosen.maxArrayLayers);
    // The driver test matters just when two or more layers would go into one copy, so single-layer
    // uploads never trigger it. A negative answer reduces the chunk to one layer.
    if (std::min(layerCount, maxLayers) >= 2 && !multilayerCopyIsSafe(chosen.format, chosen.tiling)) {
        maxLayers = 1;
    }
    // Six layers with a limit of 4 are done as 4 and then 2; with a limit of 1 they take six
    // rounds.
    const uint32_t chunk = std::min(layerCount, maxLayers);
    const std::shared_ptr<ImageResource> staging =
        makeStagingImage("CopyBufferToImage-StagingImage", extent, chunk, chosen.format, chosen.tiling,
                         toUsageFlags(rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::TRANSFER_DEST)
                                          | rhi::TextureUsageFlagBits::BLIT_SOURCE,
                                      bufferFormat),
                         {}, vk::MemoryPropertyFlagBits::eDeviceLocal);
    const vk::ImageSubresourceRange stagingRange = staging->completeImageRange(staging->format());
    // The distance in bytes between consecutive layers in the buffer, used to find where each
    // chunk starts.
    const uint64_t layerSize =
        rhi::TextureBase::GetMainMemoryLayerSize(glm::uvec2(extent.width, extent.height), bufferFormat, true, 1)
        * extent.depth;
    const vk::Offset3D stagingExtent = detail::toOffset3D(staging->extent());
    for (uint32_t done = 0; done < layerCount; done += chunk) {
        const uint32_t count = std::min(chunk, layerCount - done);
        CommandBuffer& commandBuffer = requestCommandBuffer(vk::PipelineStageFlagBits::eTransfer);
        // Requested again in each round, because the previous blit used the staging image as its
        // source and the next copy needs it as a transfer destination.
        requestImageBarrier(commandBuffer, staging, vk::PipelineStageFlagBits::eTransfer,
                            vk::AccessFlagBits::eTransferWrite, vk::ImageLayout::eTransferDstOptimal, stagingRange);
        // The buffer offset advances with done while the staging layers restart at 0. In the
        // second round of a 4 + 2 split, the copy reads from 4 * layerSize and the blit writes
        // from firstLayer + 4.
        const vk::BufferImageCopy region(bufferOffset + done * layerSize, 0, 0,
                                         vk::ImageSubresourceLayers(aspect, 0, 0, count), vk::Offset3D(0, 0, 0),
                                         extent);
        commandBuffer.copyBufferToImage(buffer->handle(), *staging, region, vk::ImageLayout::eTransferDstOptimal);
        blit(staging, vk::ImageSubresourceRange(stagingRange.aspectMask, 0, 1, 0, count), vk::Offset3D(0, 0, 0),
             stagingExtent, image,
             vk::ImageSubresourceRange(toAspectFlags(image->format()), mipLevel, 1, firstLayer + done, count), offset,
             detail::toOffset3D(extent));
    }
    return true;
}

// Runs the driver test once per format and tiling and keeps the answer in m_quirks. The checked
// bit tells an untested pair from a tested one, and the present bit marks a pair whose layers must
// be copied singly.
bool VulkanExecutor::multilayerCopyIsSafe(vk::Format format, vk::ImageTiling tiling)
{
    constexpr auto quirk = static_cast<uint32_t>(Quirk::MultilayerBufferToImageCopy);
    CheckedAndPresentQuirks& entry = m_quirks[std::make_pair(format, tiling)];
    if ((entry.checked & quirk) != 0) {
        return (entry.present & quirk) == 0;
    }
    const std::optional<bool> passed = checkQuirkMultilayerBufferToImageCopy(format, tiling);
    // The lookup again: the test may have touched the cache.
    CheckedAndPresentQuirks& checked = m_quirks[std::make_pair(format, tiling)];
    checked.checked |= quirk;
    // A test that could not run proves nothing: the format is treated like one that failed, so
    // its layers are copied one at a time.
    if (!passed.has_value() || !*passed) {
        checked.present |= quirk;
        return false;
    }
    return true;
}

std::optional<bool> VulkanExecutor::checkQuirkMultilayerBufferToImageCopy(vk::Format format, vk::ImageTiling tiling)
{
    // A set override replaces the GPU test completely, and its answer is cached by the caller like
    // a real one.
    if (m_quirkTestOverride) {
        return m_quirkTestOverride(format, tiling);
    }
    return runQuirkMultilayerBufferToImageCopyTest(format, tiling);
}

// Writes a random pattern into six layers with one copy, reads them back with another and compares
// the bytes. True means the layers arrived intact, false that they differ, and an empty result
// that the test could not be carried out.
std::optional<bool> VulkanExecutor::runQuirkMultilayerBufferToImageCopyTest(vk::Format format, vk::ImageTiling tiling)
{
    const std::string what = vk::to_string(format) + " " + vk::to_string(tiling);
    const std::optional<rhi::TextureFormat> rendererFormat = tryFromFormat(format);
    const uint32_t pixelBytes =
        rendererFormat ? (rhi::TextureBase::GetFormatBitsPerPixelMainMemory(*rendererFormat, true) + 7) / 8 : 0;
    const uint32_t channels = rendererFormat ? rhi::TextureBase::GetTextureFormatChannels(*rendererFormat) : 0;
    // Without a known pixel layout (or for a format with depth or stencil) no pattern can be
    // built: the test does not run.
    if (pixelBytes == 0 || channels == 0 || toAspectFlags(format) != vk::ImageAspectFlagBits::eColor) {
        PLOG_WARNING << "Quirk-MultilayerCopy: Cannot execute test for " << what << ".";
        return std::nullopt;
    }
    constexpr uint32_t Layers = 6;
    constexpr uint32_t Side = 4;
    // Bytes per channel by whole division: a 4-byte pixel with 4 channels has 1 byte each.
    const uint32_t channelBytes = pixelBytes / channels;
    const bool floatChannels = rhi::TextureBase::IsFloatFormat(*rendererFormat) && channelBytes == 4;
    std::vector<uint8_t> pattern(static_cast<size_t>(Layers) * Side * Side * pixelBytes, 0);
    for (uint32_t layer = 0; layer < Layers; ++layer) {
        for (uint32_t row = 0; row < Side; ++row) {
            for (uint32_t column = 0; column < Side; ++column) {
                // With 4-byte pixels a layer takes 64 bytes and a row 16, so layer 1, row 2,
                // column 3 starts at 64 + 32 + 12 = 108.
                uint8_t* pixel =
                    pattern.data() + layer * Side * Side * pixelBytes + row * Side * pixelBytes + column * pixelBytes;
                for (uint32_t channel = 0; channel < channels && channelBytes > 0; ++channel) {
                    const float value = util::math::Random<float>(0.0f, 1.0f);
                    uint8_t* target = pixel + channelBytes * channel;
                    // 32-bit float channels receive a whole float from the random range. Other
                    // channels get just their first byte, 0.5 becoming 127, and any further bytes
                    // stay zero.
                    if (floatChannels) {
                        std::memcpy(target, &value, sizeof(value));
                    } else {
                        target[0] = static_cast<uint8_t>(static_cast<uint32_t>(value * 255.0f) & 0xFF);
                    }
                }
            }
        }
    }
    try {
        // Both buffers are host-visible and coherent, so the mapped writes and reads need no
        // explicit flush or invalidate.
        auto source = std::make_shared<BufferResource>(m_device.createBufferWithMemory(
            "MultiLayerQuirkTestSource", pattern.size(), vk::BufferUsageFlagBits::eTransferSrc,
            vk::MemoryPropertyFlagBits::eHostVisible | vk::MemoryPropertyFlagBits::eHostCoherent, {}, nullptr));
        trackResource(*source, "MultiLayerQuirkTestSource");
        auto target = std::make_shared<BufferResource>(m_device.createBufferWithMemory(
            "MultiLayerQuirkTestTarget", pattern.size(), vk::BufferUsageFlagBits::eTransferDst,
            vk::MemoryPropertyFlagBits::eHostVisible | vk::MemoryPropertyFlagBits::eHostCoherent, {}, nullptr));
        trackResource(*target, "MultiLayerQuirkTestTarget");
        auto image = std::make_shared<ImageResource>(m_device.createImageWithMemory(
            "MultiLayerQuirkTest", vk::Extent3D(Side, Side, 1), 1, Layers, format, tiling, vk::SampleCountFlagBits::e1,
            vk::ImageUsageFlagBits::eTransferSrc | vk::ImageUsageFlagBits::eTransferDst, {},
            vk::MemoryPropertyFlagBits::eDeviceLocal, vk::MemoryPropertyFlagBits::eDeviceLocal, nullptr, false));
        trackResource(*image, "MultiLayerQuirkTest");

        void* sourceMemory = source->map(0, VK_WHOLE_SIZE);
        if (sourceMemory == nullptr) {
            PLOG_WARNING << "Quirk-MultilayerCopy: Cannot execute test for " << what << ".";
            return std::nullopt;
        }
        std::memcpy(sourceMemory, pattern.data(), pattern.size());
        source->unmap();

        // The same region serves upload and readback, so both buffers have the same layout and can
        // be compared byte by byte.
        const vk::BufferImageCopy region(0, 0, 0,
                                         vk::ImageSubresourceLayers(vk::ImageAspectFlagBits::eColor, 0, 0, Layers),
                                         vk::Offset3D(0, 0, 0), vk::Extent3D(Side, Side, 1));
        // Uses a one-time command buffer of its own instead of the executor's current one, since
        // the answer is needed before the caller can decide how to record its copy.
        CommandTarget::AutoSubmitCommand command =
            m_device.defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
        command.transitionImage(*image, vk::ImageLayout::eUndefined, vk::ImageLayout::eTransferDstOptimal, 0, 1, 0,
                                Layers, {}, vk::AccessFlagBits::eTransferWrite);
        // The transition was recorded by hand, so the image's tracked layout has to be updated to
        // match; the same follows the second transition.
        image->setCurrentLayout(vk::ImageLayout::eTransferDstOptimal);
        command.copyBufferToImage(source->handle(), *image, region, vk::ImageLayout::eTransferDstOptimal);
        // Makes the upload's writes available to the readback and moves the image to the source
        // layout. Without it the readback could see old contents and fail a working driver.
        command.transitionImage(*image, vk::ImageLayout::eTransferDstOptimal, vk::ImageLayout::eTransferSrcOptimal, 0,
                                1, 0, Layers, vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eTransferRead);
        image->setCurrentLayout(vk::ImageLayout::eTransferSrcOptimal);
        command.copyImageToBuffer(*image, *target, region);
        // The target buffer may be read only after the GPU has finished, so the test blocks here.
        if (!command.submitAndWait()) {
            PLOG_WARNING << "Quirk-MultilayerCopy: Cannot execute test for " << what << ".";
            return std::nullopt;
        }

        const void* targetMemory = target->map(0, VK_WHOLE_SIZE);
        if (targetMemory == nullptr) {
            PLOG_WARNING << "Quirk-MultilayerCopy: Cannot execute test for " << what << ".";
            return std::nullopt;
        }
        const bool equal = std::memcmp(targetMemory, pattern.data(), pattern.size()) == 0;
        target->unmap();
        if (!equal) {
            PLOG_INFO << "Quirk-MultilayerCopy: Driver FAILED test for " << what << ".";
            return false;
        }
        PLOG_DEBUG << "Quirk-MultilayerCopy: Driver passed test for " << what << ".";
        return true;
    } catch (const vk::Error& error) {
        // A Vulkan failure, such as a format or tiling for which the test image cannot be created,
        // counts as a test that did not run and does not reach the upload that asked.
        PLOG_WARNING << "Quirk-MultilayerCopy: Cannot execute test for " << what
                     << " due to exception: " << error.what() << ".";
        return std::nullopt;
    }
}

} // namespace vistrel::renderer::vulkan
