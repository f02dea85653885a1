#pragma once

// The pools that every copy and rebind of one `MultiPoolAllocator` shares: one pool per block
// size granularity, 2 x granularity, ... up to the largest size; larger requests go to the global
// heap. Guarded by one mutex, so bodies may be made and let go on any thread.

#include "physics/memory/PoolAllocator.h"

#include <cstddef>
#include <mutex>
#include <vector>

class MultiPoolAllocatorState {
public:
    // Throws std::invalid_argument for a granularity of 0 or one that is not a multiple of the
    // pools' alignment.
    MultiPoolAllocatorState(std::size_t granularity, std::size_t maxSize);
    MultiPoolAllocatorState(const MultiPoolAllocatorState&) = delete;
    MultiPoolAllocatorState& operator=(const MultiPoolAllocatorState&) = delete;

    void* allocate(std::size_t bytes);
    void deallocate(void* block, std::size_t bytes) noexcept;

    std::size_t getPoolCount() const noexcept { return m_pools.size(); }
    // The block size of the pool that serves `bytes`, 0 for the global heap.
    std::size_t getPoolBlockSize(std::size_t bytes) const noexcept;
    std::size_t getChunkCount(std::size_t bytes) const;
    // Whether the address lies in a block of one of the pools.
    bool owns(const void* address) const;

private:
    // 1-based pool number, 0 for the global heap.
    std::size_t poolIndex(std::size_t bytes) const noexcept;

    std::size_t m_granularity;
    std::size_t m_maxSize;
    mutable std::mutex m_poolsMutex;
    std::vector<PoolAllocator> m_pools;
};
