/*
 * Builds the link's object names and works its shared memory and named semaphores through direct
 * POSIX calls. An Area holds a descriptor, a mapping and a name, which its destructor gives up
 * again; the task functions read and write fixed byte offsets in that mapping. A Sem does the same
 * for a named semaphore. Failed set-up throws std::runtime_error, while a wait reports its outcome
 * as a bool.
 */
#include "LinkRawProtocol.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistrel::testing::raw {

std::string TaskAreaName(const std::string& channelId, const char* roleCode)
{
    // The 16 underscores stand where PayloadAreaName puts 16 hex digits, so with an 8-character
    // channel and a 3-letter role both names have 3 + 8 + 3 + 16 = 30 characters.
    return "VQX" + channelId + roleCode + "________________";
}

std::string SemaphoreName(const std::string& channelId, const char* roleCode)
{
    return "VQX" + channelId + roleCode;
}

std::string PayloadAreaName(const std::string& channelId, const char* roleCode, std::uint64_t number)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(number));
    return "VQX" + channelId + roleCode + digits;
}

Area Area::create(const std::string& name, std::uint64_t size)
{
    Area area;
    // Without this, an object left under the name would make O_EXCL fail.
    shm_unlink(name.c_str());
    area.m_fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (area.m_fd < 0 || ftruncate(area.m_fd, static_cast<off_t>(size)) != 0) {
        throw std::runtime_error("raw create failed: " + name);
    }
    area.map(name, size);
    area.m_creator = true;
    std::memset(area.m_bytes, 0, 39);
    // At most 30 characters go in, so byte 30 stays zero and ends the name; the size follows at
    // byte 31.
    std::memcpy(area.m_bytes, name.data(), std::min<std::size_t>(name.size(), 30));
    area.writeNumber(31, size);
    return area;
}

Area Area::open(const std::string& name, std::uint64_t size)
{
    Area area;
    area.m_fd = shm_open(name.c_str(), O_RDWR, 0600);
    if (area.m_fd < 0) {
        throw std::runtime_error("raw open failed: " + name);
    }
    area.map(name, size);
    return area;
}

void Area::map(const std::string& name, std::uint64_t size)
{
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (bytes == MAP_FAILED) {
        throw std::runtime_error("raw mmap failed: " + name);
    }
    m_bytes = static_cast<char*>(bytes);
    m_name = name;
    m_size = size;
}

std::uint64_t Area::objectSize() const
{
    struct stat status {};
    if (fstat(m_fd, &status) != 0) {
        throw std::runtime_error("raw fstat failed: " + m_name);
    }
    return static_cast<std::uint64_t>(status.st_size);
}

Area::Area(Area&& other) noexcept
    : m_name(std::move(other.m_name))
    , m_bytes(other.m_bytes)
    , m_size(other.m_size)
    , m_fd(other.m_fd)
    , m_creator(other.m_creator)
{
    // The destructor tests these three fields, so resetting them stops the moved-from object from
    // unmapping, closing or unlinking what now belongs to the new one.
    other.m_bytes = nullptr;
    other.m_fd = -1;
    other.m_creator = false;
}

Area::~Area()
{
    if (m_bytes != nullptr) {
        munmap(m_bytes, m_size);
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
    if (m_creator) {
        shm_unlink(m_name.c_str());
    }
}

void Area::writeNumber(std::uint64_t offset, std::uint64_t value) noexcept
{
    // Offsets such as 31 and 199 are not multiples of 8, so the number is copied instead of
    // accessed through a pointer.
    std::memcpy(m_bytes + offset, &value, 8);
}

std::uint64_t Area::readNumber(std::uint64_t offset) const noexcept
{
    std::uint64_t value = 0;
    std::memcpy(&value, m_bytes + offset, 8);
    return value;
}

Sem::Sem(const std::string& name, bool create)
    : m_name(name)
    , m_creator(create)
{
    if (create) {
        sem_unlink(name.c_str());
        m_handle = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    } else {
        m_handle = sem_open(name.c_str(), 0);
    }
    if (m_handle == SEM_FAILED) {
        throw std::runtime_error("raw sem_open failed: " + name);
    }
}

Sem::~Sem()
{
    sem_close(m_handle);
    if (m_creator) {
        sem_unlink(m_name.c_str());
    }
}

bool Sem::waitFor(std::chrono::milliseconds timeout)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // At 900,000,000 ns plus 250 ms the total is 1,150,000,000: one second carries over and
    // 150,000,000 ns remain, since tv_nsec must stay below a second. The deadline is absolute, so
    // retrying after EINTR does not lengthen the wait.
    const long long total = deadline.tv_nsec + static_cast<long long>(timeout.count()) * 1'000'000;
    deadline.tv_sec += static_cast<time_t>(total / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(total % 1'000'000'000);
    while (sem_clockwait(m_handle, CLOCK_MONOTONIC, &deadline) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

void Sem::post()
{
    sem_post(m_handle);
}

void WriteTask(Area& taskArea, const std::string& type, std::uint8_t hasPayload, const char* nameField,
               std::uint64_t fullSize)
{
    // Clearing first zero-fills the type field after a short text and leaves the name field zero
    // when nameField is null.
    ClearTask(taskArea);
    std::memcpy(taskArea.bytes() + 39, type.data(), std::min<std::size_t>(type.size(), 128));
    taskArea.bytes()[167] = static_cast<char>(hasPayload);
    if (nameField != nullptr) {
        // Copies 31 bytes whatever the text's length, so the caller's buffer must be that long.
        std::memcpy(taskArea.bytes() + 168, nameField, 31);
    }
    taskArea.writeNumber(199, fullSize);
}

std::string ReadTaskType(const Area& taskArea)
{
    return std::string(taskArea.bytes() + 39, strnlen(taskArea.bytes() + 39, 127));
}

void ClearTask(Area& taskArea)
{
    std::memset(taskArea.bytes() + 39, 0, TaskAreaSize - 39);
}

} // namespace Vistrel::testing::raw
