#pragma once

// One copy between a buffer, a texture and CPU memory, carried out by the render executor.
// Buffers and textures are held for as long as the operation lives; CPU memory is only pointed
// at and must stay valid until the executor has taken the transfer (and, for reads into CPU
// memory, until it has completed). A waitable transfer can be waited for afterwards.

#include "foundation/MemorySize.h"
#include "rhi/TextureFormat.h"
#include "rhi/TransferMonitor.h"

#include <glm/vec3.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace vistrel::renderer::rhi {

class BufferObject;
class TextureBase;

// First and last layer, both included.
using TransferLayerRange = std::pair<uint32_t, uint32_t>;

struct BufferToBufferTransferInfo {
    std::shared_ptr<BufferObject> source;
    std::shared_ptr<BufferObject> destination;
    uint64_t sourceOffset = 0;
    uint64_t destinationOffset = 0;
    uint64_t size = 0;
};

struct TextureTransferInfoBase {
    // The format of the bytes on the buffer or CPU side.
    TextureFormat format = TextureFormat::UNDEFINED;
    // Absent: level 0.
    std::optional<uint32_t> mipLevel;
    // Absent: layer 0 only.
    std::optional<TransferLayerRange> layers;
    // Absent: (0, 0, 0).
    std::optional<glm::uvec3> offset;
    // Absent: the whole mip level.
    std::optional<glm::uvec3> extent;
    uint64_t size = 0;
};

struct BufferToTextureTransferInfo : TextureTransferInfoBase {
    std::shared_ptr<BufferObject> source;
    std::optional<uint64_t> bufferOffset;
    std::shared_ptr<TextureBase> destination;
};

struct TextureToBufferTransferInfo : TextureTransferInfoBase {
    std::shared_ptr<TextureBase> source;
    std::shared_ptr<BufferObject> destination;
    std::optional<uint64_t> bufferOffset;
};

struct MemoryToTextureTransferInfo : TextureTransferInfoBase {
    const uint8_t* source = nullptr;
    std::shared_ptr<TextureBase> destination;
};

struct TextureToMemoryTransferInfo : TextureTransferInfoBase {
    std::shared_ptr<TextureBase> source;
    uint8_t* destination = nullptr;
};

class TransferOperation {
public:
    using Transfer = std::variant<BufferToBufferTransferInfo, BufferToTextureTransferInfo, TextureToBufferTransferInfo,
                                  MemoryToTextureTransferInfo, TextureToMemoryTransferInfo>;

    // An absent size is the smaller room left in the two buffers after their offsets (0 when
    // an offset lies beyond its buffer).
    TransferOperation(const std::shared_ptr<BufferObject>& source, const std::shared_ptr<BufferObject>& destination,
                      std::optional<MemoryAmount> size = std::nullopt,
                      std::optional<MemoryOffset> sourceOffset = std::nullopt,
                      std::optional<MemoryOffset> destinationOffset = std::nullopt);
    TransferOperation(const std::shared_ptr<BufferObject>& source, const std::shared_ptr<TextureBase>& destination,
                      MemoryAmount size, TextureFormat format, std::optional<MemoryOffset> bufferOffset = std::nullopt,
                      std::optional<uint32_t> mipLevel = std::nullopt,
                      std::optional<TransferLayerRange> layers = std::nullopt);
    TransferOperation(const std::shared_ptr<TextureBase>& source, const std::shared_ptr<BufferObject>& destination,
                      MemoryAmount size, TextureFormat format, std::optional<MemoryOffset> bufferOffset = std::nullopt,
                      std::optional<uint32_t> mipLevel = std::nullopt,
                      std::optional<TransferLayerRange> layers = std::nullopt);
    TransferOperation(const void* source, const std::shared_ptr<TextureBase>& destination, MemoryAmount size,
                      TextureFormat format, std::optional<uint32_t> mipLevel = std::nullopt,
                      std::optional<TransferLayerRange> layers = std::nullopt);
    TransferOperation(const void* source, const std::shared_ptr<TextureBase>& destination, MemoryAmount size,
                      TextureFormat format, const glm::uvec3& offset, const glm::uvec3& extent,
                      std::optional<uint32_t> mipLevel = std::nullopt,
                      std::optional<TransferLayerRange> layers = std::nullopt);
    TransferOperation(const std::shared_ptr<TextureBase>& source, void* destination, MemoryAmount size,
                      TextureFormat format, std::optional<uint32_t> mipLevel = std::nullopt,
                      std::optional<TransferLayerRange> layers = std::nullopt);

    const Transfer& getTransfer() const noexcept { return m_transfer; }
    Transfer& getTransfer() noexcept { return m_transfer; }

    void setRowAlignment(unsigned int alignment) noexcept { m_rowAlignment = alignment; }
    unsigned int getRowAlignment() const noexcept { return m_rowAlignment; }
    void setWaitable(bool waitable) noexcept { m_waitable = waitable; }
    bool isWaitable() const noexcept { return m_waitable; }

    // Called by the executor; replaces any earlier monitor.
    void attachTransferMonitor(std::shared_ptr<TransferMonitor> monitor) noexcept { m_monitor = std::move(monitor); }
    // FAILED at once without a monitor (the transfer was not waitable or not executed).
    TransferState wait(std::chrono::nanoseconds timeout) const;

private:
    Transfer m_transfer;
    unsigned int m_rowAlignment = 1;
    bool m_waitable = false;
    std::shared_ptr<TransferMonitor> m_monitor;
};

} // namespace vistrel::renderer::rhi
