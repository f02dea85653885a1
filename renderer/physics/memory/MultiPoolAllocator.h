#pragma once

// An allocator for `std::allocate_shared` and the standard containers that takes small objects
// from fixed-size pools (see `MultiPoolAllocatorState`): a request of at most `maxSize` bytes
// comes from the pool of the next multiple of `granularity`, a larger one from the global heap.
// Copies and rebinds share one state block, which lives until the last copy goes. Thread-safe.

#include "physics/memory/MultiPoolAllocatorState.h"

#include <cstddef>
#include <memory>

template <typename T>
class MultiPoolAllocator {
public:
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = MultiPoolAllocator<U>;
    };

    MultiPoolAllocator(std::size_t granularity, std::size_t maxSize)
        : m_granularity(granularity)
        , m_maxSize(maxSize)
        , m_state(std::make_shared<MultiPoolAllocatorState>(granularity, maxSize))
    {
    }
    template <typename U>
    MultiPoolAllocator(const MultiPoolAllocator<U>& other) noexcept
        : m_granularity(other.getGranularity())
        , m_maxSize(other.getMaxSize())
        , m_state(other.getState())
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= PoolAllocator::ChunkAlignment, "pool blocks are not aligned for this type");
        return static_cast<T*>(m_state->allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { m_state->deallocate(p, n * sizeof(T)); }

    std::size_t getGranularity() const noexcept { return m_granularity; }
    std::size_t getMaxSize() const noexcept { return m_maxSize; }
    const std::shared_ptr<MultiPoolAllocatorState>& getState() const noexcept { return m_state; }

    template <typename U>
    bool operator==(const MultiPoolAllocator<U>& other) const noexcept
    {
        return m_state == other.getState();
    }

private:
    std::size_t m_granularity;
    std::size_t m_maxSize;
    std::shared_ptr<MultiPoolAllocatorState> m_state;
};
