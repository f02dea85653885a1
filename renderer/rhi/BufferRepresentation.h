#pragma once

// The graphics interface's side of a buffer object, as the rendering interface needs it: map,
// flush and unmap. The Vulkan buffer resource implements it; the rendering interface never sees
// the Vulkan type.

#include <cstdint>

namespace vistrel::renderer::rhi {

class BufferRepresentation {
public:
    virtual ~BufferRepresentation() = default;

    // Maps the buffer and returns the address of the byte at `offset`.
    virtual void* map(uint64_t offset, uint64_t size) = 0;
    // Makes host writes in the range visible to the device.
    virtual void flushMappedRange(uint64_t offset, uint64_t size) = 0;
    virtual void unmap() = 0;
};

} // namespace vistrel::renderer::rhi
