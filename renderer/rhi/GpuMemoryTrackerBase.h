#pragma once

// The books of GPU memory for one device: the budget the renderer may use and the usage the
// device reports, heap by heap; the memory of every resource the allocator makes, per
// allocation group, per memory type and per heap; and the budget requests of memory users.
// When a user asks for more than is free, the tracker plans which users lower their quality in
// steps (downscale), carries the plan out only if it frees enough, and later gives the memory
// back in the reverse order (upscale). It writes "[GPUMEM]" reports to the log.
//
// How budgets and usage are read, which heaps count and how heaps and memory types are named
// is supplied by a subclass (the Vulkan one). The allocator owns the tracker.
//
// Render thread only; no locks. Deallocation callbacks installed on resources stop touching
// the books once the tracker is gone.

#include "cvars/CVarRegistry.h"
#include "foundation/MemorySize.h"
#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResource.h"
#include "rhi/ImplicitelyTrackedResource.h"
#include "rhi/ImplicitlyTrackedMemory.h"
#include "rhi/ManagedIndexedVector.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vistrel::renderer::rhi {

class GPUMemoryPool;
class GPUResourceAllocatorUser;

class GpuMemoryTrackerBase {
public:
    enum class AllocationGroup : uint8_t {
        MISC = 0,
        TEXTURE_MANAGER = 1,
        FRAMEBUFFER = 2,
        GI = 3,
        LIGHTMAP = 4,
        GEOMETRY = 5,
        EXECUTOR = 6,
    };
    static constexpr size_t NumAllocationGroups = 7;

    struct AllocationGroupData {
        AllocationGroup group = AllocationGroup::MISC;
        MemoryAmount allocated;
        MemoryAmount maxAllocated;
    };

    struct IndexedHeapUsage {
        uint32_t heapIndex = 0;
        // What the renderer may use of this heap, as the device reports.
        MemoryAmount budget;
        // What is in use of this heap, as the device reports.
        MemoryAmount usage;
    };

    struct TrackedMemoryPerType {
        // All ones for a per-heap entry.
        uint32_t memoryTypeIndex = MemoryIndices::NoMemoryType;
        uint32_t heapIndex = 0;
        MemoryAmount amount;
    };

    struct PoolAllocationInfo {
        std::string userName;
        std::string poolName;
        bool residesInGpuMemory = false;
        MemoryAmount size;
        MemoryAmount used;
        MemoryAmount maxUsed;
        MemoryIndices memoryIndices;
    };

    // The scope object of beginScopedAutoTracking: at its end the growth of each heap's usage
    // is accounted to the user as implicitly tracked memory.
    class ScopedTrackHelper {
    public:
        ScopedTrackHelper(GpuMemoryTrackerBase* tracker, std::string_view userName, std::string_view scopeName,
                          std::vector<IndexedHeapUsage> before);
        ScopedTrackHelper(ScopedTrackHelper&& other) noexcept;
        ScopedTrackHelper& operator=(ScopedTrackHelper&&) = delete;
        ScopedTrackHelper(const ScopedTrackHelper&) = delete;
        ScopedTrackHelper& operator=(const ScopedTrackHelper&) = delete;
        ~ScopedTrackHelper();

        // The memory found in the scope then lives as long as the returned pointer (otherwise
        // the tracker keeps it until it is destroyed).
        std::shared_ptr<ImplicitlyTrackedMemory> takeImplicitlyTrackedMemory();

    private:
        GpuMemoryTrackerBase* m_tracker;
        std::string m_userName;
        std::string m_scopeName;
        std::vector<IndexedHeapUsage> m_before;
        std::shared_ptr<ImplicitlyTrackedMemory> m_memory;
        bool m_keepInHelper = false;
    };

    using TimePoint = std::chrono::steady_clock::time_point;
    // The time source; tests inject their own.
    using Clock = std::function<TimePoint()>;

    static constexpr MemoryAmount VRAM_DELTA_REPORT_THRESHOLD = MemoryAmount(268435456);
    static constexpr MemoryAmount UPSCALE_DELTA_THRESHOLD = MemoryAmount(536870912);
    static constexpr MemoryAmount UPSCALE_SAFETY_BUFFER = MemoryAmount(268435455);

    GpuMemoryTrackerBase(const CVarRegistry& registry, std::string_view name, Clock clock = {});
    GpuMemoryTrackerBase(const GpuMemoryTrackerBase&) = delete;
    GpuMemoryTrackerBase& operator=(const GpuMemoryTrackerBase&) = delete;
    // Writes the maxima per group and overall, then drops the implicitly tracked memory it holds.
    virtual ~GpuMemoryTrackerBase();

    // initializeImpl, then update(false). The allocator calls it once, with no identifier.
    void initialize(std::optional<std::array<uint8_t, 8>> adapterId);
    // Once per frame; `active` is true when the frame runs the render pipeline.
    void update(bool active);

    // Among equal priorities the newest comes first. Called by the user.
    void registerUser(GPUResourceAllocatorUser* user, AllocationGroup group, unsigned priority);
    // Also forgets the user in the stack of downscaled users, which must never call it again.
    void unregisterUser(GPUResourceAllocatorUser* user);

    // Called by the allocator for every resource it makes (poolId all ones for a resource with
    // memory of its own); installs the resource's deallocation callback.
    void addResourceUsage(std::string_view userName, GPUResource& resource, std::string_view resourceName,
                          GPUAllocationId poolId);
    // Called by a pool's creator; installs the pool's resize and deallocation callbacks.
    void addMemoryPool(std::string_view userName, GPUMemoryPool& pool, std::string_view poolName);

    // Budget requests: true when the memory is free or a downscale plan frees it. reserve asks
    // each user for at most one more step; require goes on while users still promise more.
    bool reserve(const GPUResourceAllocatorUser* user, MemoryAmount amount);
    bool require(const GPUResourceAllocatorUser* user, MemoryAmount amount);
    bool downscale(const GPUResourceAllocatorUser* requester, MemoryAmount required, bool singleCycle);
    bool upscale(MemoryAmount safetyBuffer);

    MemoryAmount getAvailable() const noexcept;
    MemoryAmount getAllocated() const noexcept { return m_allocated; }
    MemoryAmount getBudget() const noexcept { return m_budget; }
    MemoryAmount getReported() const noexcept { return m_reported; }
    MemoryAmount getAllocatedForGroup(AllocationGroup group) const noexcept;
    AllocationGroup getGroupForUser(std::string_view userName) const;
    MemoryAmount getAllocatedForUserGroup(std::string_view userName) const;
    AllocationGroupData& getGroupDataForUser(std::string_view userName);
    const AllocationGroupData& getGroupDataForUser(std::string_view userName) const;
    std::pair<MemoryAmount, MemoryAmount> getMaxReportedAndTracked() const noexcept
    {
        return {m_maxReported, m_maxAllocated};
    }
    bool hasFailedRequestsThisFrame() const noexcept { return m_failedRequestsThisFrame; }
    const std::vector<std::pair<GPUResourceAllocatorUser*, unsigned>>& getUsers() const noexcept { return m_users; }
    const std::vector<GPUResourceAllocatorUser*>& getDownscaledUsers() const noexcept { return m_downscaledUsers; }
    const std::unordered_map<std::string, AllocationGroup>& getUserGroups() const noexcept { return m_userGroups; }
    const ManagedIndexedVector<PoolAllocationInfo>& getPools() const noexcept { return m_pools; }
    const std::vector<IndexedHeapUsage>& getHeapUsages() const noexcept { return m_heapUsages; }

    // The per-heap entry for no particular memory type, else the per-type entry; null with a
    // warning when out of range.
    TrackedMemoryPerType* findEntryForIndices(const MemoryIndices& indices);

    // The "[GPUMEM]" report, every line at info severity; `refresh` runs update(false) first.
    void logUsage(std::string_view title, bool brief, bool refresh);

    ScopedTrackHelper beginScopedAutoTracking(std::string_view userName, std::string_view scopeName);

    // Graphics-interface operations.
    virtual void initializeImpl(std::optional<std::array<uint8_t, 8>> adapterId) = 0;
    virtual std::vector<IndexedHeapUsage> queryTotalAndUsed() const = 0;
    // Base: reported = sum of usages; budget = vram_budgetOverride MiB when set, else the sum
    // of the budgets.
    virtual void updateTotalAndCurrent();
    virtual bool isMemoryTypeInHeap(unsigned memoryTypeIndex, unsigned heapIndex) const;
    virtual std::string getFlagsStringForHeap(unsigned heapIndex) const;
    virtual std::string getFlagsStringForMemoryType(unsigned memoryTypeIndex) const;

protected:
    // The budget from vram_budgetOverride when it holds a size (a value of 0 or more).
    std::optional<MemoryAmount> budgetOverride() const;
    TimePoint now() const { return m_clock(); }

    const CVarRegistry& m_registry;
    std::string m_name;
    MemoryAmount m_budget;
    // Usage the device reports, summed over the heaps the subclass counts.
    MemoryAmount m_reported;
    MemoryAmount m_baseline;
    MemoryAmount m_maxReported;
    MemoryAmount m_allocated;
    MemoryAmount m_maxAllocated;
    std::vector<IndexedHeapUsage> m_heapUsages;
    // Indexed by memory type index.
    std::vector<TrackedMemoryPerType> m_memoryPerType;
    // Indexed by heap index, for resources with no particular memory type.
    std::vector<TrackedMemoryPerType> m_memoryPerHeap;
    TimePoint m_lastUpscaleTime{};

private:
    friend class ScopedTrackHelper;

    void endScopedAutoTracking(std::string_view userName, std::string_view scopeName,
                               const std::vector<IndexedHeapUsage>& before, ImplicitlyTrackedMemory* target);
    void addToGroup(AllocationGroupData& group, MemoryAmount size) noexcept;
    void freeResourceMemoryAmount(AllocationGroupData& group, MemoryAmount size);
    void releaseFromIndices(const MemoryIndices& indices, MemoryAmount size);
    void connectConsoleVariables();
    static MemoryAmount megabytes(int value) noexcept;

    SignalContainer m_connections;
    Clock m_clock;
    std::array<AllocationGroupData, NumAllocationGroups> m_groups{};
    std::unordered_map<std::string, AllocationGroup> m_userGroups;
    std::vector<std::pair<GPUResourceAllocatorUser*, unsigned>> m_users;
    std::vector<GPUResourceAllocatorUser*> m_downscaledUsers;
    TimePoint m_lastActiveChangeTime{};
    bool m_lastActive = false;
    bool m_failedRequestsThisFrame = false;
    bool m_firstUpdate = true;
    uint64_t m_nextAllocationId = 0;
    ManagedIndexedVector<PoolAllocationInfo> m_pools;
    std::vector<std::unique_ptr<ImplicitelyTrackedResource>> m_implicitResources;
    // Expires when the tracker goes: callbacks left on resources then do nothing.
    std::shared_ptr<GpuMemoryTrackerBase*> m_aliveToken;
};

std::string toString(GpuMemoryTrackerBase::AllocationGroup group);

namespace detail {
// The index in `users` of the stack's top user, searching from the end.
std::optional<unsigned>
getLatestDownscaledUserIndex(const std::vector<std::pair<GPUResourceAllocatorUser*, unsigned>>& users,
                             const std::vector<GPUResourceAllocatorUser*>& downscaledUsers);
} // namespace detail

} // namespace vistrel::renderer::rhi
