#include "SharedMemoryHandlers/PayloadAreaReader.h"

#include "Communication/VistrelLinkException.h"
#include "SharedMemoryHandlers/MemoryHandler_Payload.h"
#include "SharedMemoryHandlers/SharedMemory.h"
#include "SharedMemoryHandlers/SharedMemoryHandler.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace Vistrel {

namespace {

// Reads exactly size bytes at offset; false when the object ends before them.
bool readFully(int descriptor, char* target, std::uint64_t size, std::uint64_t offset)
{
    while (size > 0) {
        const ssize_t got = pread(descriptor, target, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        target += got;
        size -= static_cast<std::uint64_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

VistrelLinkExceptionWarning unreadableWarning(const std::string& name)
{
    return VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                       "PayloadAreaReader: the payload area " + name + " could not be read",
                                       ErrnoText(errno));
}

} // namespace

PayloadAreaReader::~PayloadAreaReader()
{
    forgetMapping();
}

void PayloadAreaReader::forgetMapping() noexcept
{
    if (m_mapping != nullptr) {
        munmap(m_mapping, m_mappedSize);
    }
    m_mapping = nullptr;
    m_mappedSize = 0;
    m_device = 0;
    m_inode = 0;
}

std::unique_ptr<IPayload> PayloadAreaReader::read(const std::string& name, std::uint64_t fullSize)
{
    SharedMemoryHandler_Payload::CheckPeerFullSize(name, fullSize);
    if (m_mapping != nullptr && m_mappedSize >= fullSize) {
        // The task's name is most often a further name of the object already mapped: looking
        // it up is enough to know, without opening it.
        SharedMemoryObject object;
        if (LookUpSharedMemory(name.c_str(), fullSize, object) == 0 && object.links >= 2 && object.device == m_device
            && object.inode == m_inode) {
            return copyOut(name, fullSize);
        }
    }
    int resultCode = 0;
    int errorNumber = 0;
    const SharedMemoryObject object = OpenSharedMemory(name.c_str(), fullSize, resultCode, errorNumber);
    if (object.descriptor < 0) {
        throw SharedMemoryHandler::OpeningWarning(name, resultCode, errorNumber);
    }
    std::unique_ptr<IPayload> payload;
    try {
        if (object.links >= 2) {
            if (object.device != m_device || object.inode != m_inode || m_mappedSize < fullSize) {
                forgetMapping();
            }
            payload = readMapped(name, object.descriptor, object.size, fullSize);
            m_device = object.device;
            m_inode = object.inode;
        } else {
            // A sender that makes an area per task keeps none: a mapping kept of an earlier
            // object would only hold its memory.
            forgetMapping();
            payload = readWithoutMapping(name, object.descriptor, fullSize);
        }
    } catch (...) {
        close(object.descriptor);
        throw;
    }
    close(object.descriptor);
    // The sender removes the name after the acknowledgement. For an area of its own, removing
    // it here as well keeps a sender that ends before then from leaving the area behind (the
    // sender ignores that its own removal then finds nothing). A sender that keeps its area
    // is left to remove the name, off this end's way to the task; should it end first, the
    // name goes with the area it kept (see RemoveLeftOverAreas).
    if (object.links < 2) {
        UnlinkSharedMemory(name.c_str());
    }
    return payload;
}

std::unique_ptr<IPayload> PayloadAreaReader::readMapped(const std::string& name, int descriptor,
                                                        std::uint64_t objectSize, std::uint64_t fullSize)
{
    if (m_mapping == nullptr) {
        void* address = mmap(nullptr, objectSize, PROT_READ, MAP_SHARED | MAP_POPULATE, descriptor, 0);
        if (address == MAP_FAILED) {
            throw SharedMemoryHandler::OpeningWarning(name, 2, errno);
        }
        m_mapping = static_cast<char*>(address);
        m_mappedSize = objectSize;
    }
    return copyOut(name, fullSize);
}

std::unique_ptr<IPayload> PayloadAreaReader::copyOut(const std::string& name, std::uint64_t fullSize)
{
    const std::uint64_t payloadSize = ReadAreaNumber(m_mapping + SharedMemoryHandler_Payload::PayloadSizeOffset);
    SharedMemoryHandler_Payload::CheckPeerPayloadSize(name, payloadSize, fullSize);
    auto payload = std::make_unique<MemoryHandler_Payload>(payloadSize);
    if (payloadSize > 0) {
        std::memcpy(payload->byteStream(), m_mapping + SharedMemoryHandler_Payload::PayloadOffset, payloadSize);
    }
    return payload;
}

std::unique_ptr<IPayload> PayloadAreaReader::readWithoutMapping(const std::string& name, int descriptor,
                                                                std::uint64_t fullSize)
{
    char sizeField[8];
    if (!readFully(descriptor, sizeField, sizeof sizeField, SharedMemoryHandler_Payload::PayloadSizeOffset)) {
        throw unreadableWarning(name);
    }
    const std::uint64_t payloadSize = ReadAreaNumber(sizeField);
    SharedMemoryHandler_Payload::CheckPeerPayloadSize(name, payloadSize, fullSize);
    auto payload = std::make_unique<MemoryHandler_Payload>(payloadSize);
    if (!readFully(descriptor, payload->byteStream(), payloadSize, SharedMemoryHandler_Payload::PayloadOffset)) {
        throw unreadableWarning(name);
    }
    return payload;
}

} // namespace Vistrel
