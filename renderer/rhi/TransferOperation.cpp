/*
 * Turns each kind of copy request into one alternative of the transfer variant, which the executor
 * later reads back. The constructors only record: no bytes move here, and texture requests share
 * one helper for the fields they have in common. Absent options stay absent in the texture
 * records, whereas the buffer-to-buffer record gets its offsets and size resolved at once. Waiting
 * goes to a monitor that is attached after construction.
 */
#include "rhi/TransferOperation.h"

#include "rhi/BufferObject.h"
#include "rhi/TextureBase.h"

#include <algorithm>

namespace vistrel::renderer::rhi {

namespace detail {

// A null buffer counts as size 0. Comparing before subtracting keeps the unsigned difference from
// wrapping: size 100 with offset 120 gives 0, not a huge number.
uint64_t roomAfterOffset(const std::shared_ptr<BufferObject>& buffer, uint64_t offset) noexcept
{
    const uint64_t size = buffer ? buffer->getSize() : 0;
    return offset < size ? size - offset : 0;
}

// Fills the part that the four texture records inherit from their common base. Info must be named
// by the caller, as it appears only in the return type; the source, the destination and any buffer
// offset are left for the caller to set.
template <typename Info>
Info textureTransferHead(TextureFormat format, MemoryAmount size, std::optional<uint32_t> mipLevel,
                         std::optional<TransferLayerRange> layers)
{
    Info info;
    info.format = format;
    info.size = size.getBytes();
    info.mipLevel = mipLevel;
    info.layers = layers;
    return info;
}

// Keeps an absent offset distinct from an explicit 0, so the reader of the record can still tell
// them apart.
std::optional<uint64_t> toOptionalBytes(std::optional<MemoryOffset> offset)
{
    return offset ? std::optional<uint64_t>(offset->getBytes()) : std::nullopt;
}

} // namespace detail

TransferOperation::TransferOperation(const std::shared_ptr<BufferObject>& source,
                                     const std::shared_ptr<BufferObject>& destination, std::optional<MemoryAmount> size,
                                     std::optional<MemoryOffset> sourceOffset,
                                     std::optional<MemoryOffset> destinationOffset)
{
    BufferToBufferTransferInfo info;
    info.source = source;
    info.destination = destination;
    info.sourceOffset = sourceOffset ? sourceOffset->getBytes() : 0;
    info.destinationOffset = destinationOffset ? destinationOffset->getBytes() : 0;
    // Both offsets must be set before this, since the default size is derived from them. A source
    // of 100 bytes read from offset 20 has 80 left; a destination of 64 bytes written from 0 has
    // 64, so 64 bytes are copied. A size given by the caller is stored as it is.
    info.size = size ? size->getBytes()
                     : std::min(detail::roomAfterOffset(destination, info.destinationOffset),
                                detail::roomAfterOffset(source, info.sourceOffset));
    m_transfer = std::move(info);
}

TransferOperation::TransferOperation(const std::shared_ptr<BufferObject>& source,
                                     const std::shared_ptr<TextureBase>& destination, MemoryAmount size,
                                     TextureFormat format, std::optional<MemoryOffset> bufferOffset,
                                     std::optional<uint32_t> mipLevel, std::optional<TransferLayerRange> layers)
{
    auto info = detail::textureTransferHead<BufferToTextureTransferInfo>(format, size, mipLevel, layers);
    info.source = source;
    info.bufferOffset = detail::toOptionalBytes(bufferOffset);
    info.destination = destination;
    m_transfer = std::move(info);
}

TransferOperation::TransferOperation(const std::shared_ptr<TextureBase>& source,
                                     const std::shared_ptr<BufferObject>& destination, MemoryAmount size,
                                     TextureFormat format, std::optional<MemoryOffset> bufferOffset,
                                     std::optional<uint32_t> mipLevel, std::optional<TransferLayerRange> layers)
{
    auto info = detail::textureTransferHead<TextureToBufferTransferInfo>(format, size, mipLevel, layers);
    info.source = source;
    info.destination = destination;
    info.bufferOffset = detail::toOptionalBytes(bufferOffset);
    m_transfer = std::move(info);
}

TransferOperation::TransferOperation(const void* source, const std::shared_ptr<TextureBase>& destination,
                                     MemoryAmount size, TextureFormat format, std::optional<uint32_t> mipLevel,
                                     std::optional<TransferLayerRange> layers)
{
    // The record keeps the bare pointer without copying the bytes, unlike the texture, which it
    // shares ownership of.
    auto info = detail::textureTransferHead<MemoryToTextureTransferInfo>(format, size, mipLevel, layers);
    info.source = static_cast<const uint8_t*>(source);
    info.destination = destination;
    m_transfer = std::move(info);
}

// Uploads a box inside the level instead of the whole level. The delegated constructor builds the
// full record first, and this one then adds the box to it.
TransferOperation::TransferOperation(const void* source, const std::shared_ptr<TextureBase>& destination,
                                     MemoryAmount size, TextureFormat format, const glm::uvec3& offset,
                                     const glm::uvec3& extent, std::optional<uint32_t> mipLevel,
                                     std::optional<TransferLayerRange> layers)
    : TransferOperation(source, destination, size, format, mipLevel, layers)
{
    // The get cannot throw here, because the delegated constructor has just stored this very
    // alternative.
    auto& info = std::get<MemoryToTextureTransferInfo>(m_transfer);
    info.offset = offset;
    info.extent = extent;
}

TransferOperation::TransferOperation(const std::shared_ptr<TextureBase>& source, void* destination, MemoryAmount size,
                                     TextureFormat format, std::optional<uint32_t> mipLevel,
                                     std::optional<TransferLayerRange> layers)
{
    auto info = detail::textureTransferHead<TextureToMemoryTransferInfo>(format, size, mipLevel, layers);
    info.source = source;
    info.destination = static_cast<uint8_t*>(destination);
    m_transfer = std::move(info);
}

TransferState TransferOperation::wait(std::chrono::nanoseconds timeout) const
{
    // No monitor means there is nothing to wait on, so the time-out is not spent. A caller that
    // wants a real result has to mark the transfer waitable before it is executed.
    if (!m_monitor) {
        return TransferState::FAILED;
    }
    return m_monitor->wait(timeout);
}

} // namespace vistrel::renderer::rhi
