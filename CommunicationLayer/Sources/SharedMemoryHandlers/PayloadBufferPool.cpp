#include "SharedMemoryHandlers/PayloadBufferPool.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace Vistrel {

namespace {

constexpr std::uint64_t HugePageSize = std::uint64_t{2} << 20;

// A buffer of at least size bytes mapped on its own, its length whole huge pages; the system
// gives small pages where it has no huge ones. Throws std::bad_alloc when nothing can be mapped.
PayloadBufferPool::Buffer mapBuffer(std::uint64_t size)
{
    const std::uint64_t length = (size + HugePageSize - 1) / HugePageSize * HugePageSize;
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Only a hint: without huge pages the buffer works the same, only its first touch costs more.
    madvise(address, length, MADV_HUGEPAGE);
    return PayloadBufferPool::Buffer{std::unique_ptr<char, PayloadBufferPool::Release>(
                                         static_cast<char*>(address), PayloadBufferPool::Release{length}),
                                     length};
}

} // namespace

void PayloadBufferPool::Release::operator()(char* bytes) const noexcept
{
    if (mappedSize > 0) {
        munmap(bytes, mappedSize);
    } else {
        delete[] bytes;
    }
}

PayloadBufferPool& PayloadBufferPool::instance()
{
    // Never destroyed: payloads given back while the process ends still find it.
    static PayloadBufferPool* pool = new PayloadBufferPool;
    return *pool;
}

PayloadBufferPool::Buffer PayloadBufferPool::take(std::uint64_t size)
{
    if (size >= PooledFrom) {
        std::lock_guard lock(m_mutex);
        // The smallest kept buffer that holds size bytes, unless it is far larger than needed.
        auto best = m_kept.end();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->capacity >= size && it->capacity / 4 <= size
                && (best == m_kept.end() || it->capacity < best->capacity)) {
                best = it;
            }
        }
        if (best != m_kept.end()) {
            Buffer buffer = std::move(*best);
            m_kept.erase(best);
            m_keptBytes -= buffer.capacity;
            return buffer;
        }
    }
    if (size >= MappedFrom) {
        return mapBuffer(size);
    }
    return Buffer{std::unique_ptr<char, Release>(
                      std::make_unique_for_overwrite<char[]>(std::max<std::uint64_t>(size, 1)).release(), Release{}),
                  size};
}

void PayloadBufferPool::giveBack(Buffer buffer) noexcept
{
    if (buffer.bytes == nullptr || buffer.capacity < PooledFrom || buffer.capacity > MaxKeptBytes) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // Room is made by dropping the smallest kept buffers: the large ones are the costly ones.
    while (!m_kept.empty() && (m_kept.size() >= MaxKeptBuffers || m_keptBytes + buffer.capacity > MaxKeptBytes)) {
        auto smallest = std::min_element(m_kept.begin(), m_kept.end(),
                                         [](const Buffer& a, const Buffer& b) { return a.capacity < b.capacity; });
        if (smallest->capacity > buffer.capacity) {
            return;
        }
        m_keptBytes -= smallest->capacity;
        m_kept.erase(smallest);
    }
    m_keptBytes += buffer.capacity;
    try {
        m_kept.push_back(std::move(buffer));
    } catch (...) {
        m_keptBytes -= buffer.capacity;
    }
}

} // namespace Vistrel
