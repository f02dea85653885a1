#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Vistrel {

// Heap memory for payloads, kept warm from one task to the next. A large buffer that the
// allocator hands out fresh costs a page fault per page on its first touch, which dominates a
// payload's transfer from about a megabyte up; buffers given back here are handed out again
// with their pages already touched. Buffers from a few megabytes up are mapped on their own and
// asked for huge pages, so that even a fresh one is touched in a few dozen faults rather than
// thousands (on a virtual machine each first touch of a small page is far dearer than a copy
// of it). Small buffers come from the allocator, which keeps those warm itself. Any thread may
// use the process's pool.
class PayloadBufferPool {
public:
    // Below this size a buffer is an ordinary allocation.
    static constexpr std::uint64_t PooledFrom = std::uint64_t{64} << 10;
    // From this size a buffer is mapped on its own, in whole huge pages.
    static constexpr std::uint64_t MappedFrom = std::uint64_t{1} << 20;
    // What the pool keeps at most while no payload uses it.
    static constexpr std::size_t MaxKeptBuffers = 4;
    static constexpr std::uint64_t MaxKeptBytes = std::uint64_t{256} << 20;

    // Frees a buffer as it was made: unmaps a mapped one (mappedSize bytes), deletes the others.
    struct Release {
        std::uint64_t mappedSize = 0;
        void operator()(char* bytes) const noexcept;
    };

    struct Buffer {
        std::unique_ptr<char, Release> bytes;
        std::uint64_t capacity = 0;
    };

    static PayloadBufferPool& instance();

    // A buffer of at least size bytes, left unset.
    Buffer take(std::uint64_t size);
    // Keeps the buffer for a later take, or frees it when the pool is full.
    void giveBack(Buffer buffer) noexcept;

private:
    std::mutex m_mutex;
    std::vector<Buffer> m_kept;
    std::uint64_t m_keptBytes = 0;
};

} // namespace Vistrel
