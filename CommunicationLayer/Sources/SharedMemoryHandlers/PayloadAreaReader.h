#pragma once

#include "SharedMemoryHandlers/IPayload.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vistrel {

// The receiving end's access to the peer's payload areas: copies a task's payload out into
// memory of this process. The name of an area made for one task is removed here too, so that
// a sender that ends before it removes the name itself leaves nothing behind.
//
// A sender that makes a fresh area for every task is read with pread: no mapping to make and
// unmake. A sender that keeps its area between tasks publishes each task under a fresh name
// linked to that area, so the object has a second name; its mapping is kept here and reused as
// long as the next task names the same object, so its pages stay mapped and warm.
class PayloadAreaReader {
public:
    PayloadAreaReader() = default;
    ~PayloadAreaReader();

    PayloadAreaReader(const PayloadAreaReader&) = delete;
    PayloadAreaReader& operator=(const PayloadAreaReader&) = delete;

    // The payload of the area named name with the full size from the task area. Checks what the
    // peer wrote and throws the link's warnings as opening a SharedMemoryHandler_Payload does.
    std::unique_ptr<IPayload> read(const std::string& name, std::uint64_t fullSize);

private:
    std::unique_ptr<IPayload> readMapped(const std::string& name, int descriptor, std::uint64_t objectSize,
                                         std::uint64_t fullSize);
    std::unique_ptr<IPayload> readWithoutMapping(const std::string& name, int descriptor, std::uint64_t fullSize);
    // The payload out of the kept mapping, which holds at least fullSize bytes.
    std::unique_ptr<IPayload> copyOut(const std::string& name, std::uint64_t fullSize);
    void forgetMapping() noexcept;

    char* m_mapping = nullptr;
    std::uint64_t m_mappedSize = 0;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

} // namespace Vistrel
