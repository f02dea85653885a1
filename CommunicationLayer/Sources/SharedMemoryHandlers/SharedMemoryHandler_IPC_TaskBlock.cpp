#include "SharedMemoryHandlers/SharedMemoryHandler_IPC_TaskBlock.h"

#include "Communication/VistrelLinkException.h"

#include <cstring>

namespace Vistrel {

SharedMemoryHandler_IPC_TaskBlock::SharedMemoryHandler_IPC_TaskBlock(bool create, const std::string& name,
                                                                     std::uint64_t fullSize)
    : SharedMemoryHandler(create, name, fullSize)
{
    m_type = mapping() + TypeOffset;
    m_hasPayload = mapping() + HasPayloadOffset;
    m_payloadName = mapping() + PayloadNameOffset;
    m_payloadSize = mapping() + PayloadSizeOffset;
    if (create) {
        reset();
    }
}

void SharedMemoryHandler_IPC_TaskBlock::setType(std::string_view type)
{
    const std::size_t length = std::min<std::size_t>(type.size(), MaxTypeLength);
    std::memcpy(m_type, type.data(), length);
    std::memset(m_type + length, 0, TypeFieldSize - length);
}

std::string SharedMemoryHandler_IPC_TaskBlock::getType() const
{
    const void* end = std::memchr(m_type, '\0', MaxTypeLength);
    const std::size_t length = end == nullptr ? MaxTypeLength : static_cast<const char*>(end) - m_type;
    return std::string(m_type, length);
}

void SharedMemoryHandler_IPC_TaskBlock::setHasSharedData(bool hasSharedData)
{
    *m_hasPayload = hasSharedData ? 1 : 0;
}

bool SharedMemoryHandler_IPC_TaskBlock::getHasSharedData() const
{
    return *m_hasPayload == 1;
}

std::uint8_t SharedMemoryHandler_IPC_TaskBlock::getHasSharedDataByte() const
{
    return static_cast<std::uint8_t>(*m_hasPayload);
}

void SharedMemoryHandler_IPC_TaskBlock::setSharedDataPath(const char* name, std::uint64_t length)
{
    if (length > NameFieldSize) {
        throw VistrelLinkExceptionWarning(
            __FILE_NAME__, __LINE__,
            "SharedMemoryHandler_IPC_TaskBlock::setSharedDataPath: Path Length is bigger than the allowed 31 bytes",
            std::string());
    }
    // The sender passes the payload area's whole 31-byte header field; a shorter name is
    // zero-filled rather than read past its end.
    std::memcpy(m_payloadName, name, length);
    std::memset(m_payloadName + length, 0, NameFieldSize - length);
}

const char* SharedMemoryHandler_IPC_TaskBlock::getSharedDataPath() const
{
    return m_payloadName;
}

void SharedMemoryHandler_IPC_TaskBlock::setSharedDataSize(std::uint64_t size)
{
    WriteAreaNumber(m_payloadSize, size);
}

std::uint64_t SharedMemoryHandler_IPC_TaskBlock::getSharedDataSize() const
{
    return ReadAreaNumber(m_payloadSize);
}

void SharedMemoryHandler_IPC_TaskBlock::reset()
{
    std::memset(m_type, 0, FullSize - TypeOffset);
}

} // namespace Vistrel
