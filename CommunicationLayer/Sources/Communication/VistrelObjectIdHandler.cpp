/*
 * Builds the names under which both ends find the channel's shared memory and semaphores, and
 * checks payload area names that come from the peer. One process-wide object holds the channel
 * identifier and the end flag, so setCADChannelId must run before names are requested. Task area
 * and semaphore names follow from the identifier alone, while payload area names also take a
 * running counter. Overloads without an end parameter use the stored flag.
 */
#include "Communication/VistrelObjectIdHandler.h"

#include "Communication/VistrelLinkException.h"

#include <cstdio>
#include <cstring>

namespace Vistrel {

namespace {
// Made when the library is loaded, so that the first use from any thread finds it ready.
[[maybe_unused]] VistrelObjectIdHandler& objectIdHandlerAtLoad = VistrelObjectIdHandler::GetInstance();
} // namespace

VistrelObjectIdHandler& VistrelObjectIdHandler::GetInstance()
{
    // The language runs this initialisation once, even when several threads arrive together.
    static VistrelObjectIdHandler instance;
    return instance;
}

void VistrelObjectIdHandler::setCADChannelId(const std::string& channelId, bool isPluginEnd)
{
    // The fixed length keeps name lengths constant: 3 characters of prefix, 8 of channel and 3 of
    // role code make 14.
    if (channelId.size() != 8) {
        throw VistrelLinkExceptionWarning(
            __FILE_NAME__, __LINE__,
            "VistrelObjectIdHandler::setCADChannelId: channelId string needs to be 8 characters long. "
            "Current lenght of the \""
                + channelId + "\" string is " + std::to_string(channelId.size()),
            std::string());
    }
    m_channelId = channelId;
    m_isPluginEnd = isPluginEnd;
}

std::string VistrelObjectIdHandler::ConvertToHexString(std::uint32_t value)
{
    // Eight digits and the terminating zero; 255 becomes "000000FF".
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", value);
    return digits;
}

std::string VistrelObjectIdHandler::ConvertToHexString(std::uint64_t value)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(value));
    return digits;
}

std::string VistrelObjectIdHandler::prefix() const
{
    return std::string(VISTREL3D_NAME_IDENTIFIER) + m_channelId;
}

std::string VistrelObjectIdHandler::get_IPC_SharedMemoryName(bool forward) const
{
    return prefix()
           + (forward ? IPC_VISTREL_TO_CAD_COMMUNICATION_SHARED_MEMORY : IPC_CAD_TO_VISTREL_COMMUNICATION_SHARED_MEMORY)
           + IPC_SHARED_MEMORY_NAME_PAD;
}

std::string VistrelObjectIdHandler::get_IPC_Consume_SemaphoreName(bool forward) const
{
    return prefix()
           + (forward ? IPC_VISTREL_TO_CAD_COMMUNICATION_CONSUME_TASK : IPC_CAD_TO_VISTREL_COMMUNICATION_CONSUME_TASK);
}

std::string VistrelObjectIdHandler::get_IPC_Produce_SemaphoreName(bool forward) const
{
    return prefix()
           + (forward ? IPC_VISTREL_TO_CAD_COMMUNICATION_PRODUCE_TASK : IPC_CAD_TO_VISTREL_COMMUNICATION_PRODUCE_TASK);
}

std::string VistrelObjectIdHandler::get_Internal_Communication_SemaphoreName() const
{
    return get_Internal_Communication_SemaphoreName(m_isPluginEnd);
}

// The role code names the direction towards the given end: the plug-in end waits on "VIC", the
// application end on "CIC".
std::string VistrelObjectIdHandler::get_Internal_Communication_SemaphoreName(bool pluginEnd) const
{
    return prefix() + (pluginEnd ? VISTREL_TO_CAD_INTERNAL_COMMUNICATION : CAD_TO_VISTREL_INTERNAL_COMMUNICATION);
}

std::string VistrelObjectIdHandler::get_NewSharedMemoryName()
{
    return get_NewSharedMemoryName(m_isPluginEnd);
}

std::string VistrelObjectIdHandler::get_NewSharedMemoryName(bool pluginEnd)
{
    // Reading and raising the counter under one lock keeps two threads from getting the same
    // number. Both ends share the counter, and a new channel identifier does not reset it.
    std::lock_guard lock(m_counterMutex);
    const std::string number = ConvertToHexString(m_payloadNameCounter);
    ++m_payloadNameCounter;
    return prefix() + (pluginEnd ? CAD_TO_VISTREL_NORMAL_SHARED_MEMORY : VISTREL_TO_CAD_NORMAL_SHARED_MEMORY) + number;
}

bool VistrelObjectIdHandler::isPeerPayloadAreaName(const char* nameField, std::size_t fieldLength) const
{
    return isPeerPayloadAreaName(nameField, fieldLength, m_isPluginEnd);
}

bool VistrelObjectIdHandler::isPeerPayloadAreaName(const char* nameField, std::size_t fieldLength, bool pluginEnd) const
{
    // The role codes are the reverse of those in get_NewSharedMemoryName, because this end checks
    // what the other one made: the plug-in end expects "VTL".
    const std::string expectedStart =
        prefix() + (pluginEnd ? VISTREL_TO_CAD_NORMAL_SHARED_MEMORY : CAD_TO_VISTREL_NORMAL_SHARED_MEMORY);
    const std::size_t nameLength = expectedStart.size() + 16;
    // The length is tested first, so the terminator at index 30 (14 + 16) is read only if the
    // field has at least 31 bytes.
    if (fieldLength < nameLength + 1 || nameField[nameLength] != '\0') {
        return false;
    }
    if (std::memcmp(nameField, expectedStart.data(), expectedStart.size()) != 0) {
        return false;
    }
    for (std::size_t i = expectedStart.size(); i < nameLength; ++i) {
        const char c = nameField[i];
        // Lower-case digits are refused, as ConvertToHexString writes upper case only.
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace Vistrel
