#include "SharedMemoryHandlers/MemoryHandler_Payload.h"

#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"

#include <cstring>

namespace Vistrel {

MemoryHandler_Payload::MemoryHandler_Payload(std::uint64_t size)
    : m_size(size)
    , m_bytes(std::make_unique_for_overwrite<char[]>(size))
{
}

MemoryHandler_Payload::MemoryHandler_Payload(const SharedMemoryHandler_Payload& area)
    : MemoryHandler_Payload(area.size())
{
    if (m_size > 0) {
        std::memcpy(m_bytes.get(), area.data(), m_size);
    }
}

} // namespace Vistrel
