/*
 * Owns one allocator pool on behalf of a device and turns allocation requests into buffers, images
 * or raw memory placed in it. A pool is made from a known memory type index or from a usage that
 * is first resolved to one. An allocating call then builds a request that names the pool, runs it,
 * logs a failure with pool statistics, hands the result to the device for translation and wraps a
 * success in a record. The cached size and block count are refreshed after a successful
 * allocation, and a change in the count raises the resize signal. Release goes through static
 * functions that need only the device and the record.
 */
#include "vulkan/memory/MemoryPool.h"

#include "vulkan/device/Device.h"
#include "vulkan/memory/ResourceDetail.h"

#include "foundation/text/StringUtils.h"

#include <cmath>
#include <sstream>

namespace vistrel::renderer::vulkan {

namespace {

// Streaming a null char pointer or adding it to a std::string is undefined behaviour, so names
// pass through here before they reach a log line or message.
const char* nameOrNull(const char* name) noexcept
{
    return name == nullptr ? "(null)" : name;
}

std::string resultName(vk::Result result)
{
    return vk::to_string(result);
}

} // namespace

// The block size stays at its default here; Create fills it in afterwards. The size and count are
// taken as given, so they should be what the allocator reports for the pool.
MemoryPool::MemoryPool(Device* device, VmaPool pool, uint32_t memoryTypeIndex, vk::DeviceSize estimatedSize,
                       uint64_t blockCount) noexcept
    : TypedResource(device, pool)
    , m_memoryTypeIndex(memoryTypeIndex)
    , m_estimatedSize(estimatedSize)
    , m_blockCount(blockCount)
{
}

// Moving the two bases does not touch the fields declared in this class, so they can still be read
// from the source afterwards. Size, count and block size are zeroed in the source, which then no
// longer reports memory it has given up; the memory type index is only copied.
MemoryPool::MemoryPool(MemoryPool&& other) noexcept
    : TypedResource(std::move(other))
    , rhi::GPUMemoryPool(std::move(other))
    , m_memoryTypeIndex(other.m_memoryTypeIndex)
    , m_estimatedSize(std::exchange(other.m_estimatedSize, 0))
    , m_blockCount(std::exchange(other.m_blockCount, 0))
    , m_blockSize(std::exchange(other.m_blockSize, 0))
{
}

MemoryPool& MemoryPool::operator=(MemoryPool&& other) noexcept
{
    if (this != &other) {
        // The pool held so far must go first: the base assignment below replaces the handle, after
        // which the old pool could no longer be reached. The owner's dealloc signal also has to
        // fire while its own callbacks are still in place.
        destroyResource();
        TypedResource::operator=(std::move(other));
        rhi::GPUMemoryPool::operator=(std::move(other));
        m_memoryTypeIndex = other.m_memoryTypeIndex;
        m_estimatedSize = std::exchange(other.m_estimatedSize, 0);
        m_blockCount = std::exchange(other.m_blockCount, 0);
        m_blockSize = std::exchange(other.m_blockSize, 0);
    }
    return *this;
}

// The release has to happen here, while the handle and callbacks in the base classes are still
// alive.
MemoryPool::~MemoryPool()
{
    destroyResource();
}

// The other Create overload ends here too, once it has found a memory type index. The caller gets
// a pool that already holds its first blocks when an initial size was asked for.
MemoryPool MemoryPool::Create(Device* device, MemoryAmount blockSize, MemoryAmount initialSize, const char* name,
                              uint32_t memoryTypeIndex, vk::DeviceSize minAllocationAlignment)
{
    VmaPoolCreateInfo info;
    info.memoryTypeIndex = memoryTypeIndex;
    info.blockSize = blockSize.getBytes();
    // The allocator takes a minimum number of blocks, not bytes, so the initial size is rounded up
    // to whole blocks: 100 MB with 64 MB blocks gives 1.56, hence 2 blocks and 128 MB. An initial
    // size of 0 gives 0 blocks. A block size of 0 would make this a division by zero and is
    // answered with 0.
    info.minBlockCount = blockSize.getBytes() == 0
                             ? 0
                             : static_cast<size_t>(std::ceil(static_cast<float>(initialSize.getBytes())
                                                             / static_cast<float>(blockSize.getBytes())));
    // Zero means no limit, so the pool may grow beyond its initial size as allocations need it.
    info.maxBlockCount = 0;
    info.minAllocationAlignment = minAllocationAlignment;
    VmaPool pool = nullptr;
    const vk::Result result = device->getVmaAllocator()->createPool(info, &pool);
    if (result != vk::Result::eSuccess) {
        // The shift by 20 turns bytes into whole megabytes and drops the rest: 1.5 MB is logged as
        // 1 and 512 KB as 0.
        PLOG_ERROR << "Vma pool creation failed for pool " << nameOrNull(name) << " with block size "
                   << (blockSize.getBytes() >> 20) << "MB, initial size " << (initialSize.getBytes() >> 20)
                   << "MB and memory type index " << memoryTypeIndex;
        const std::string message = std::string("vma pool creation failed for pool ") + nameOrNull(name);
        device->translateToException(result, message.c_str());
    }
    device->getVmaAllocator()->setPoolName(pool, name);
    // The figures are read back from the allocator rather than worked out from the arguments. They
    // are the baseline for updateBlockCount, so a wrong count here would raise a resize signal at
    // the first allocation although nothing had grown.
    const VmaPoolStatistics statistics = device->getVmaAllocator()->poolStatistics(pool);
    MemoryPool made(device, pool, memoryTypeIndex, statistics.blockBytes, statistics.blockCount);
    made.m_blockSize = blockSize.getBytes();
    return made;
}

MemoryPool MemoryPool::Create(Device* device, VmaMemoryUsage usage, MemoryAmount blockSize, MemoryAmount initialSize,
                              const char* name, vk::BufferUsageFlags bufferUsage, vk::DeviceSize minAllocationAlignment)
{
    // Serves only as a description for the type search; this function creates no buffer. The
    // buffer usage matters because it limits which memory types are eligible.
    const vk::BufferCreateInfo bufferInfo({}, initialSize.getBytes(), bufferUsage, vk::SharingMode::eExclusive);
    VmaAllocationCreateInfo request;
    request.usage = usage;
    uint32_t memoryTypeIndex = 0;
    const vk::Result result =
        device->getVmaAllocator()->findMemoryTypeIndexForBufferInfo(bufferInfo, request, &memoryTypeIndex);
    if (result != vk::Result::eSuccess) {
        device->translateToException(result, "memory type index could not be found");
    }
    return Create(device, blockSize, initialSize, name, memoryTypeIndex, minAllocationAlignment);
}

// Every allocating method starts from this request. Because the pool handle goes in, the memory
// comes from this pool; a null handle selects the default list of the chosen type instead.
VmaAllocationCreateInfo MemoryPool::allocationRequest(vk::MemoryPropertyFlags required,
                                                      vk::MemoryPropertyFlags preferred, uint32_t flags) const noexcept
{
    VmaAllocationCreateInfo request = detail::toVmaAllocationCreateInfo(m_handle, nullptr, required, preferred);
    // Assigned, not combined: the caller's flags replace whatever the helper may have set.
    request.flags = flags;
    return request;
}

// Common end of the three allocating methods, to be reached only with a successful result.
MemoryAllocation MemoryPool::finishAllocation(VmaAllocation allocation, const VmaAllocationInfo& info,
                                              vk::MemoryPropertyFlags preferred)
{
    // The allocation may have made the allocator add a block, so the cached figures are brought up
    // to date before the record is handed out.
    updateBlockCount();
    VmaAllocationInfo copy = info;
    MemoryAllocation record = detail::toMemoryAllocation(m_device->getVmaAllocator(), allocation, copy);
    // Preferred flags are a wish and do not make the allocation fail, so a fallback to other
    // memory would otherwise pass unnoticed. The warning appears only if device-local memory was
    // preferred and the type actually used lacks that flag.
    if ((preferred & vk::MemoryPropertyFlagBits::eDeviceLocal)
        && !(record.memoryProperties & vk::MemoryPropertyFlagBits::eDeviceLocal)) {
        PLOG_WARNING << "GPU memory was requested, but the allocated memory is not guaranteed to be device local. "
                        "Allocated memory type: "
                     << info.memoryType;
    }
    return record;
}

MemoryAllocation MemoryPool::allocateMemory(const char* name, const vk::MemoryRequirements& requirements,
                                            vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred)
{
    VmaAllocationCreateInfo request = allocationRequest(required, preferred, 0);
    // No buffer or image is passed along in this call, so the types allowed by the caller's
    // requirements must be put into the request by hand.
    request.memoryTypeBits = requirements.memoryTypeBits;
    VmaAllocation allocation = nullptr;
    VmaAllocationInfo info;
    const vk::Result result = m_device->getVmaAllocator()->allocateMemory(requirements, request, &allocation, &info);
    // Logging comes before the translation, since a failure turned into an exception would leave
    // the function and lose the details. Both calls are made on success too: the logger returns at
    // once, and the lines after the translation rely on a valid allocation.
    logAllocationIfFailed(result, name, requirements, required, preferred);
    m_device->translateToException(result, "vma manual memory allocation failed");
    return finishAllocation(allocation, info, preferred);
}

// The allocator creates the buffer, finds memory for it and binds the two in one step. The caller
// owns both parts of the returned pair and gives them back together through DestroyBuffer.
std::pair<vk::Buffer, MemoryAllocation> MemoryPool::createBuffer(const char* name, const vk::BufferCreateInfo& info,
                                                                 vk::DeviceSize minAlignment,
                                                                 vk::MemoryPropertyFlags required,
                                                                 vk::MemoryPropertyFlags preferred)
{
    const VmaAllocationCreateInfo request =
        allocationRequest(required, preferred, m_device->getExternalBufferAllocationFlags(info));
    vk::Buffer buffer;
    VmaAllocation allocation = nullptr;
    VmaAllocationInfo allocationInfo;
    const vk::Result result =
        m_device->getVmaAllocator()->createBuffer(info, request, minAlignment, &buffer, &allocation, &allocationInfo);
    logAllocationIfFailed(result, name, info, required, preferred);
    m_device->translateToException(result, "vma buffer creation failed");
    return {buffer, finishAllocation(allocation, allocationInfo, preferred)};
}

std::pair<vk::Image, MemoryAllocation> MemoryPool::createImage(const char* name, const vk::ImageCreateInfo& info,
                                                               vk::MemoryPropertyFlags required,
                                                               vk::MemoryPropertyFlags preferred, bool dedicated)
{
    // Flags are bits, so a dedicated block can be asked for on top of what the device demands for
    // external images: 0 from the device and dedicated set gives 0x1.
    const uint32_t flags =
        m_device->getExternalImagellocationFlags(info) | (dedicated ? VmaAllocationCreateDedicatedMemory : 0u);
    const VmaAllocationCreateInfo request = allocationRequest(required, preferred, flags);
    vk::Image image;
    VmaAllocation allocation = nullptr;
    VmaAllocationInfo allocationInfo;
    const vk::Result result =
        m_device->getVmaAllocator()->createImage(info, request, &image, &allocation, &allocationInfo);
    logAllocationIfFailed(result, name, info, required, preferred);
    m_device->translateToException(result, "vma image creation failed");
    return {image, finishAllocation(allocation, allocationInfo, preferred)};
}

// Being static, this changes no field of a pool: the cached block count and size catch up at that
// pool's next successful allocation. The record is const and keeps its handle, so the caller must
// not pass the same one again. A record without an allocation is ignored.
void MemoryPool::FreeAllocation(const Device* device, const MemoryAllocation& allocation) noexcept
{
    if (allocation.vmaAllocation != nullptr && device != nullptr && device->getVmaAllocator() != nullptr) {
        device->getVmaAllocator()->freeMemory(allocation.vmaAllocation);
    }
}

void MemoryPool::DestroyBuffer(const Device* device, vk::Buffer buffer, const MemoryAllocation& allocation) noexcept
{
    if (device == nullptr) {
        return;
    }
    // The buffer goes before the memory it is bound to. A null buffer skips only this step, and
    // the allocation is still freed.
    if (buffer) {
        device->getLogicalDevice().destroyBuffer(buffer, nullptr, device->getDispatcher());
    }
    FreeAllocation(device, allocation);
}

void MemoryPool::DestroyImage(const Device* device, vk::Image image, const MemoryAllocation& allocation) noexcept
{
    if (device == nullptr) {
        return;
    }
    // Same order as for buffers: first the image, then the memory behind it.
    if (image) {
        device->getLogicalDevice().destroyImage(image, nullptr, device->getDispatcher());
    }
    FreeAllocation(device, allocation);
}

MemoryAmount MemoryPool::getEstimatedGPUMemorySize() const
{
    // Without a live pool the last cached size is the answer; otherwise the allocator is asked, so
    // the result counts whole blocks including their unused parts.
    if (m_device == nullptr || m_handle == nullptr || m_device->getVmaAllocator() == nullptr) {
        return MemoryAmount(m_estimatedSize);
    }
    return MemoryAmount(m_device->getVmaAllocator()->poolStatistics(m_handle).blockBytes);
}

bool MemoryPool::residesInGpuMemory() const
{
    // Depends on the memory type alone, not on what the pool currently holds. Without a device the
    // answer is false.
    return m_device != nullptr
           && static_cast<bool>(m_device->getTypeOfMemoryIndex(m_memoryTypeIndex).propertyFlags
                                & vk::MemoryPropertyFlagBits::eDeviceLocal);
}

rhi::MemoryIndices MemoryPool::getMemoryIndices() const
{
    rhi::MemoryIndices indices;
    indices.memoryTypeIndex = m_memoryTypeIndex;
    // The 0 used when there is no device is also a valid heap index, so callers cannot tell the
    // two cases apart by this value.
    indices.heapIndex = m_device != nullptr ? m_device->getTypeOfMemoryIndex(m_memoryTypeIndex).heapIndex : 0;
    return indices;
}

uint64_t MemoryPool::getBlockCount() const
{
    // Unlike the size query, this falls back to 0 and not to the cached count.
    if (m_device == nullptr || m_handle == nullptr || m_device->getVmaAllocator() == nullptr) {
        return 0;
    }
    return m_device->getVmaAllocator()->poolStatistics(m_handle).blockCount;
}

// Compares the allocator's block count with the cached one, so allocations that fit into existing
// blocks raise no signal. With 64 MB blocks, going from 2 to 3 sets the size to 192 MB and signals
// once. A lower count is reported in the same way.
void MemoryPool::updateBlockCount()
{
    const uint64_t blocks = getBlockCount();
    if (blocks == m_blockCount) {
        return;
    }
    // Both cached figures are stored before the signal, so that a callback reading them sees the
    // new state.
    m_blockCount = blocks;
    m_estimatedSize = getEstimatedGPUMemorySize().getBytes();
    signalResize();
}

void MemoryPool::logFailureHeader(const char* what, vk::Result result, const char* name) const
{
    // Put together in a stream of its own so that the hex setting does not leak into the log
    // record.
    std::ostringstream line;
    line << "VMA pool " << what << " allocation in pool 0x" << std::hex << reinterpret_cast<uintptr_t>(m_handle)
         << std::dec << " failed for '" << nameOrNull(name) << "' with error " << resultName(result);
    PLOG_ERROR << line.str();
}

void MemoryPool::logPropertiesLine(vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const
{
    PLOG_ERROR << "              Required properties " << vk::to_string(required) << " Preferred properties "
               << vk::to_string(preferred);
}

// The three overloads differ only in how they describe the request; header, property line and pool
// data are shared. On success they return without output, which lets callers invoke them
// unconditionally.
void MemoryPool::logAllocationIfFailed(vk::Result result, const char* name, const vk::MemoryRequirements& requirements,
                                       vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const
{
    if (result == vk::Result::eSuccess) {
        return;
    }
    logFailureHeader("memory", result, name);
    std::ostringstream line;
    // Hex is switched on last, so size and alignment are still printed in decimal.
    line << "Request data: Size " << requirements.size << "(" << util::byteSizeString(requirements.size)
         << ") Alignment " << requirements.alignment << " Type bits 0x" << std::hex << requirements.memoryTypeBits;
    PLOG_ERROR << line.str();
    logPropertiesLine(required, preferred);
    logPoolAndMemoryData();
}

void MemoryPool::logAllocationIfFailed(vk::Result result, const char* name, const vk::BufferCreateInfo& info,
                                       vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const
{
    if (result == vk::Result::eSuccess) {
        return;
    }
    logFailureHeader("buffer", result, name);
    PLOG_ERROR << "Request data: Buffer size " << info.size << "(" << util::byteSizeString(info.size) << ") Usage "
               << vk::to_string(info.usage);
    logPropertiesLine(required, preferred);
    logPoolAndMemoryData();
}

void MemoryPool::logAllocationIfFailed(vk::Result result, const char* name, const vk::ImageCreateInfo& info,
                                       vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const
{
    if (result == vk::Result::eSuccess) {
        return;
    }
    logFailureHeader("image", result, name);
    PLOG_ERROR << "Request data: Image extent " << info.extent.width << "x" << info.extent.height << "x"
               << info.extent.depth << " Format " << vk::to_string(info.format) << " Levels " << info.mipLevels
               << " Layers " << info.arrayLayers << " Samples " << vk::to_string(info.samples) << " Tiling "
               << vk::to_string(info.tiling) << " Usage " << vk::to_string(info.usage);
    logPropertiesLine(required, preferred);
    logPoolAndMemoryData();
}

void MemoryPool::logPoolAndMemoryData() const
{
    if (m_handle != nullptr && m_device != nullptr && m_device->getVmaAllocator() != nullptr) {
        // Allocation and unused-range figures are read fresh, whereas total memory and block count
        // below are the cached values from the last update, as a failed allocation never reaches
        // updateBlockCount. A large unused size with a small largest range points to
        // fragmentation.
        const VmaPoolStatistics statistics = m_device->getVmaAllocator()->poolStatistics(m_handle);
        const vk::MemoryType type = m_device->getTypeOfMemoryIndex(m_memoryTypeIndex);
        PLOG_ERROR << "Pool data:    Property flags " << vk::to_string(type.propertyFlags) << " Heap index "
                   << type.heapIndex << " Total memory: " << util::byteSizeString(m_estimatedSize) << " Block count "
                   << m_blockCount;
        PLOG_ERROR << "              Allocations " << statistics.allocationCount << " Unused size "
                   << statistics.unusedBytes << "(" << util::byteSizeString(statistics.unusedBytes)
                   << ") Unused ranges count " << statistics.unusedRangeCount << " Unused range max size "
                   << statistics.unusedRangeSizeMax << "(" << util::byteSizeString(statistics.unusedRangeSizeMax)
                   << ")";
    } else {
        PLOG_ERROR << "Pool data:    <Default pool>";
    }
    // Budget comes first in the pair, usage second; without a device both are logged as 0.
    const auto [budget, usage] =
        m_device != nullptr ? m_device->getTotalMemoryBudgetAndUsage() : std::pair<uint64_t, uint64_t>{0, 0};
    PLOG_ERROR << "Memory data:  Total size " << budget << "(" << util::byteSizeString(budget) << ") Total usage "
               << usage << "(" << util::byteSizeString(usage) << ")";
}

// Shared by the destructor and move assignment, and may run more than once on the same object: the
// handle is cleared after the first run, so the pool is not destroyed twice.
void MemoryPool::destroyResource() noexcept
{
    if (m_device != nullptr && m_handle != nullptr && m_device->getVmaAllocator() != nullptr) {
        m_device->getVmaAllocator()->destroyPool(m_handle);
    }
    m_handle = nullptr;
    // Must come before the callbacks are cleared, or the listener would never hear of the release.
    // Clearing them afterwards keeps a later run from notifying it again.
    signalDealloc();
    setDeallocCallback({});
    setResizeCallback({});
    m_estimatedSize = 0;
    m_blockCount = 0;
}

} // namespace vistrel::renderer::vulkan
