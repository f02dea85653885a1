#pragma once

#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vistrel {

class SharedMemoryHandler_IPC_TaskBlock;

// The sending end's payload areas. Every task is still published in an area of its own fresh
// name, with the header and payload layout of SharedMemoryHandler_Payload, and that name is
// removed once the task is acknowledged. The memory behind it is kept: one shared-memory object
// stays mapped for the life of the sender under a name of its own (also a fresh payload area
// name, never published), and each task's name is a second name linked to it. So a payload is
// written into pages that are already touched, and a receiver that keeps its mapping of the
// object reads from warm pages too. The object is resized to each task's full size, so that
// every published area is exactly as large as its task area says. When the name cannot be linked (or the kept object cannot
// be made), the task gets an area of its own as before.
//
// Used by one thread at a time (the sender's lock guards it).
class PayloadAreaWriter {
public:
    // The areas of the given end of the link.
    explicit PayloadAreaWriter(bool pluginEnd)
        : m_pluginEnd(pluginEnd)
    {
    }
    // Removes every name this object made.
    ~PayloadAreaWriter();

    PayloadAreaWriter(const PayloadAreaWriter&) = delete;
    PayloadAreaWriter& operator=(const PayloadAreaWriter&) = delete;

    // Room for the payload bytes of a task of size bytes in the kept object, to be filled
    // before publish(nullptr, size, ...); null when the kept object cannot hold them.
    char* reserve(std::uint64_t size) noexcept;
    // Publishes a payload of size bytes, copied from bytes or, with bytes null, already written
    // at reserve(size), and writes its area's name field and full size into the task area.
    // Throws the creation warning of SharedMemoryHandler when no area can be made.
    void publish(const char* bytes, std::uint64_t size, SharedMemoryHandler_IPC_TaskBlock& taskArea);
    // The published task was acknowledged or never will be: its name is to go. The name is
    // only marked here (an area of the task's own goes at once), so that its removal can wait
    // until the next task is published; removeRetiredName removes it.
    void retire() noexcept;
    void removeRetiredName() noexcept;
    // Retires the published task and gives up the kept object and every name.
    void removeAll() noexcept;

    // Removes every shared-memory object whose name begins with prefix: the payload areas and
    // kept object of an end that ended without removing them.
    static void RemoveLeftOverAreas(const std::string& prefix) noexcept;

private:
    bool ensureKeptObject(std::uint64_t fullSize) noexcept;
    void dropKeptObject() noexcept;

    bool m_pluginEnd;
    std::string m_keptName;
    int m_keptDescriptor = -1;
    char* m_keptMapping = nullptr;
    // The size of the mapping: the object's size when it was made, at least its size now.
    std::uint64_t m_keptSize = 0;
    // The name under which the current task is published from the kept object.
    std::string m_publishedName;
    // The name of a task before, retired but not yet removed.
    std::string m_retiredName;
    // The task's own area when the kept object could not be used.
    std::unique_ptr<SharedMemoryHandler_Payload> m_ownArea;
};

} // namespace Vistrel
