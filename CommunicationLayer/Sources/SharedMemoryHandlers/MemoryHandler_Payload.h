#pragma once

#include "SharedMemoryHandlers/IPayload.h"

#include <cstdint>
#include <memory>

namespace Vistrel {

class SharedMemoryHandler_Payload;

// Payload bytes on the heap: what a sender queues and what a receiver hands to the consumer.
class MemoryHandler_Payload : public IPayload {
public:
    // size bytes, left unset, for a serialiser to fill through byteStream().
    explicit MemoryHandler_Payload(std::uint64_t size);
    // A copy of the area's payload bytes.
    explicit MemoryHandler_Payload(const SharedMemoryHandler_Payload& area);

    const char* data() const override { return m_bytes.get(); }
    std::uint64_t size() const override { return m_size; }
    char* byteStream() { return m_bytes.get(); }

private:
    std::uint64_t m_size;
    std::unique_ptr<char[]> m_bytes;
};

} // namespace Vistrel
