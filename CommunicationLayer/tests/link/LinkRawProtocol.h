#pragma once

// The link's wire protocol written out from its byte layouts, apart from the library, so that
// the peer program can play an end that misbehaves: missing handshakes, wrong versions,
// malformed task areas, a peer that never acknowledges.

#include <chrono>
#include <cstdint>
#include <string>

#include <semaphore.h>

namespace Vistrel::testing::raw {

inline constexpr std::uint64_t TaskAreaSize = 207;
inline constexpr std::uint64_t PayloadHeaderSize = 47;

std::string TaskAreaName(const std::string& channelId, const char* roleCode);
std::string SemaphoreName(const std::string& channelId, const char* roleCode);
std::string PayloadAreaName(const std::string& channelId, const char* roleCode, std::uint64_t number);

// A mapped shared-memory object. The creator writes the 39-byte header and removes the name
// when it is destroyed.
class Area {
public:
    static Area create(const std::string& name, std::uint64_t size);
    static Area open(const std::string& name, std::uint64_t size);
    Area(Area&& other) noexcept;
    ~Area();

    char* bytes() const noexcept { return m_bytes; }
    void writeNumber(std::uint64_t offset, std::uint64_t value) noexcept;
    std::uint64_t readNumber(std::uint64_t offset) const noexcept;
    // The size of the object behind the name as the system holds it.
    std::uint64_t objectSize() const;

private:
    Area() = default;
    void map(const std::string& name, std::uint64_t size);
    std::string m_name;
    char* m_bytes = nullptr;
    std::uint64_t m_size = 0;
    int m_fd = -1;
    bool m_creator = false;
};

class Sem {
public:
    Sem(const std::string& name, bool create);
    ~Sem();
    Sem(const Sem&) = delete;
    Sem& operator=(const Sem&) = delete;

    bool waitFor(std::chrono::milliseconds timeout);
    void post();

private:
    std::string m_name;
    sem_t* m_handle = nullptr;
    bool m_creator = false;
};

// Writes a task into a task area's body: the type (zero-filled), the flag, the payload area's
// 31-byte name field and its full size.
void WriteTask(Area& taskArea, const std::string& type, std::uint8_t hasPayload, const char* nameField,
               std::uint64_t fullSize);
// The type text of the task in a task area.
std::string ReadTaskType(const Area& taskArea);
void ClearTask(Area& taskArea);

} // namespace Vistrel::testing::raw
