#pragma once

// Blocks of one size, handed out from chunks of 255 blocks whose free blocks form a list through
// their first byte. Allocation is constant time while the chunk of the last allocation has a
// free block; chunks are kept until the allocator goes. Not thread-safe: its owner serialises.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PoolAllocator {
public:
    // Every block starts at a multiple of this from an aligned chunk; block sizes keep it when
    // they are multiples of it.
    static constexpr std::size_t ChunkAlignment = 16;

    explicit PoolAllocator(std::size_t blockSize);
    PoolAllocator(PoolAllocator&&) noexcept = default;
    PoolAllocator& operator=(PoolAllocator&&) noexcept = default;

    // Throws std::bad_alloc when no new chunk can be had.
    void* Alloc();
    // False, changing nothing, when the block does not lie in one of this pool's chunks.
    bool Release(void* block) noexcept;

    std::size_t getBlockSize() const noexcept { return m_blockSize; }
    std::size_t getChunkCount() const noexcept { return m_chunks.size(); }
    // Whether the address lies in one of the chunks.
    bool owns(const void* address) const noexcept;

    struct ChunkDeleter {
        void operator()(unsigned char* data) const noexcept;
    };
    struct MemChunk {
        std::unique_ptr<unsigned char[], ChunkDeleter> data;
        std::uint8_t firstAvailableBlock = 0;
        std::uint8_t blocksAvailable = 0;
    };

private:
    bool contains(const MemChunk& chunk, const unsigned char* block) const noexcept;

    std::size_t m_blockSize;
    std::uint8_t m_blocksPerChunk = 255;
    std::vector<MemChunk> m_chunks;
    MemChunk* m_allocChunk = nullptr;
    MemChunk* m_deallocChunk = nullptr;
};
