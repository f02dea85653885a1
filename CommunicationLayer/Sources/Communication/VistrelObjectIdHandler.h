#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace Vistrel {

// Name parts of the link's shared objects. Every name is the prefix, the channel identifier and
// a role code; task areas are padded to 30 characters, payload areas end in a 16-digit counter.
inline constexpr const char* VISTREL3D_NAME_IDENTIFIER = "VQX";
inline constexpr const char* IPC_SHARED_MEMORY_NAME_PAD = "________________";
inline constexpr const char* IPC_VISTREL_TO_CAD_COMMUNICATION_SHARED_MEMORY = "VSM";
inline constexpr const char* IPC_VISTREL_TO_CAD_COMMUNICATION_CONSUME_TASK = "VCT";
inline constexpr const char* IPC_VISTREL_TO_CAD_COMMUNICATION_PRODUCE_TASK = "VPT";
inline constexpr const char* VISTREL_TO_CAD_INTERNAL_COMMUNICATION = "VIC";
inline constexpr const char* VISTREL_TO_CAD_NORMAL_SHARED_MEMORY = "VTL";
inline constexpr const char* IPC_CAD_TO_VISTREL_COMMUNICATION_SHARED_MEMORY = "CSM";
inline constexpr const char* IPC_CAD_TO_VISTREL_COMMUNICATION_CONSUME_TASK = "CCT";
inline constexpr const char* IPC_CAD_TO_VISTREL_COMMUNICATION_PRODUCE_TASK = "CPT";
inline constexpr const char* CAD_TO_VISTREL_INTERNAL_COMMUNICATION = "CIC";
inline constexpr const char* CAD_TO_VISTREL_NORMAL_SHARED_MEMORY = "CNS";

// The process-wide maker of the link's object names. It holds the channel identifier and which
// end this process is, so one process holds one started link at a time. forward is true for
// the objects of the direction plug-in to application.
class VistrelObjectIdHandler {
public:
    static VistrelObjectIdHandler& GetInstance();

    // Throws VistrelLinkExceptionWarning when the identifier is not 8 characters long; the
    // previous identifier and end flag then stay.
    void setCADChannelId(const std::string& channelId, bool isPluginEnd);
    const std::string& channelId() const noexcept { return m_channelId; }
    bool isPluginEnd() const noexcept { return m_isPluginEnd; }

    static std::string ConvertToHexString(std::uint32_t value);
    static std::string ConvertToHexString(std::uint64_t value);

    std::string get_IPC_SharedMemoryName(bool forward) const;
    std::string get_IPC_Consume_SemaphoreName(bool forward) const;
    std::string get_IPC_Produce_SemaphoreName(bool forward) const;
    std::string get_Internal_Communication_SemaphoreName() const;
    // The wake-up semaphore name of the given end.
    std::string get_Internal_Communication_SemaphoreName(bool pluginEnd) const;
    // A fresh payload area name of this end; no name is given twice within a process.
    std::string get_NewSharedMemoryName();
    // The same for the given end: both ends of one channel may live in one process (the plug-in's
    // scenarios play the application there), so each link end names its own areas.
    std::string get_NewSharedMemoryName(bool pluginEnd);

    // Whether a 31-byte payload area name field read from a task area names a payload area
    // that the other end of this link makes: prefix, channel, the peer's role code, 16
    // upper-case hexadecimal digits and a terminating zero.
    bool isPeerPayloadAreaName(const char* nameField, std::size_t fieldLength) const;
    // The same for the given receiving end.
    bool isPeerPayloadAreaName(const char* nameField, std::size_t fieldLength, bool pluginEnd) const;

private:
    VistrelObjectIdHandler() = default;
    std::string prefix() const;

    std::string m_channelId;
    bool m_isPluginEnd = false;
    std::mutex m_counterMutex;
    std::uint64_t m_payloadNameCounter = 0;
};

} // namespace Vistrel
