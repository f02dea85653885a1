#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"

#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelObjectIdHandler.h"

#include <cstring>

namespace Vistrel {

namespace {

std::uint64_t checkedPayloadAreaFullSize(bool create, const std::string& name, std::uint64_t fullSize)
{
    if (!create) {
        SharedMemoryHandler_Payload::CheckPeerFullSize(name, fullSize);
    }
    return fullSize;
}

} // namespace

void SharedMemoryHandler_Payload::CheckPeerFullSize(const std::string& name, std::uint64_t fullSize)
{
    if (fullSize < PayloadOffset || fullSize - PayloadOffset > MaxPayloadSize) {
        throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                          "SharedMemoryHandler_Payload: the payload area " + name + " of "
                                              + std::to_string(fullSize) + " bytes is not a valid payload area size",
                                          std::string());
    }
}

void SharedMemoryHandler_Payload::CheckPeerPayloadSize(const std::string& name, std::uint64_t storedSize,
                                                       std::uint64_t fullSize)
{
    if (storedSize > fullSize - PayloadOffset) {
        throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                          "SharedMemoryHandler_Payload: the payload area " + name + " claims "
                                              + std::to_string(storedSize) + " payload bytes but holds only "
                                              + std::to_string(fullSize - PayloadOffset),
                                          std::string());
    }
}

SharedMemoryHandler_Payload::SharedMemoryHandler_Payload(const IPayload& source)
    : SharedMemoryHandler(true, VistrelObjectIdHandler::GetInstance().get_NewSharedMemoryName(),
                          GetFullSharedMemorySize(source.size()))
{
    m_payloadSizeField = cursor();
    m_payload = cursor() + (PayloadOffset - PayloadSizeOffset);
    m_size = source.size();
    WriteAreaNumber(m_payloadSizeField, m_size);
    if (source.size() > 0) {
        std::memcpy(m_payload, source.data(), source.size());
    }
}

SharedMemoryHandler_Payload::SharedMemoryHandler_Payload(bool create, const std::string& name, std::uint64_t fullSize,
                                                         std::uint64_t payloadSize)
    : SharedMemoryHandler(create, name, checkedPayloadAreaFullSize(create, name, fullSize))
{
    m_payloadSizeField = cursor();
    m_payload = cursor() + (PayloadOffset - PayloadSizeOffset);
    if (create) {
        m_size = payloadSize;
        WriteAreaNumber(m_payloadSizeField, payloadSize);
        return;
    }
    const std::uint64_t storedSize = ReadAreaNumber(m_payloadSizeField);
    CheckPeerPayloadSize(name, storedSize, fullSize);
    m_size = storedSize;
}

} // namespace Vistrel
