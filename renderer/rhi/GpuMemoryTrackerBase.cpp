/*
 * Keeps the books on GPU memory per allocation group, memory pool, memory type and heap, and
 * shifts memory between registered users when it runs short. Resources and pools are booked when
 * they are added and booked out by callbacks that hold a weak token, so they may outlive the
 * tracker. Each update refreshes the budget and reported usage, which requests are then measured
 * against. A request that does not fit makes downscale collect promises from users before anyone
 * is changed, and the steps taken go onto a stack. Upscale later undoes that stack from its end.
 */
#include "rhi/GpuMemoryTrackerBase.h"

#include "foundation/Log.h"
#include "rhi/GPUMemoryPool.h"
#include "rhi/GPUResourceAllocatorUser.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace vistrel::renderer::rhi {

namespace detail {

constexpr uint64_t BytesPerMegabyte = uint64_t{1} << 20;

// Guards amounts that may drift apart: 3 minus 5 gives 0 here instead of going below zero.
MemoryAmount saturatingDifference(MemoryAmount a, MemoryAmount b) noexcept
{
    return a > b ? a - b : MemoryAmount(0);
}

// The budget-change report is shared by every tracker of the process.
struct BudgetChangeReport {
    // This is the budget last reported, not the one last seen. It stays put while a change is too
    // small or too soon, so slow drifts add up until they are worth a report.
    MemoryAmount lastBudget;
    GpuMemoryTrackerBase::TimePoint lastTime{};
};

BudgetChangeReport& budgetChangeReport()
{
    static BudgetChangeReport report;
    return report;
}

std::string userNameOrNull(const GPUResourceAllocatorUser* user)
{
    return user != nullptr ? user->getName() : std::string("NULL");
}

// Finds where the most recently downscaled user sits in the priority list. The position is
// searched afresh on each call because registering or unregistering users shifts the indices.
std::optional<unsigned>
getLatestDownscaledUserIndex(const std::vector<std::pair<GPUResourceAllocatorUser*, unsigned>>& users,
                             const std::vector<GPUResourceAllocatorUser*>& downscaledUsers)
{
    if (downscaledUsers.empty()) {
        return std::nullopt;
    }
    const GPUResourceAllocatorUser* top = downscaledUsers.back();
    for (size_t i = users.size(); i > 0; --i) {
        if (users[i - 1].first == top) {
            return static_cast<unsigned>(i - 1);
        }
    }
    return std::nullopt;
}

} // namespace detail

std::string toString(GpuMemoryTrackerBase::AllocationGroup group)
{
    switch (group) {
    case GpuMemoryTrackerBase::AllocationGroup::MISC:
        return "MISC";
    case GpuMemoryTrackerBase::AllocationGroup::TEXTURE_MANAGER:
        return "TEXTURE_MANAGER";
    case GpuMemoryTrackerBase::AllocationGroup::FRAMEBUFFER:
        return "FRAMEBUFFER";
    case GpuMemoryTrackerBase::AllocationGroup::GI:
        return "GI";
    case GpuMemoryTrackerBase::AllocationGroup::LIGHTMAP:
        return "LIGHTMAP";
    case GpuMemoryTrackerBase::AllocationGroup::GEOMETRY:
        return "GEOMETRY";
    case GpuMemoryTrackerBase::AllocationGroup::EXECUTOR:
        return "EXECUTOR";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "UNKNOWN";
}

// Holds the heap usage from before the scope; the destructor has the tracker compare it with the
// usage at that time.
GpuMemoryTrackerBase::ScopedTrackHelper::ScopedTrackHelper(GpuMemoryTrackerBase* tracker, std::string_view userName,
                                                           std::string_view scopeName,
                                                           std::vector<IndexedHeapUsage> before)
    : m_tracker(tracker)
    , m_userName(userName)
    , m_scopeName(scopeName)
    , m_before(std::move(before))
    , m_memory(std::make_shared<ImplicitlyTrackedMemory>())
{
}

// Clearing the source's tracker pointer makes its destructor do nothing, so the scope is closed
// once, by the new helper.
GpuMemoryTrackerBase::ScopedTrackHelper::ScopedTrackHelper(ScopedTrackHelper&& other) noexcept
    : m_tracker(std::exchange(other.m_tracker, nullptr))
    , m_userName(std::move(other.m_userName))
    , m_scopeName(std::move(other.m_scopeName))
    , m_before(std::move(other.m_before))
    , m_memory(std::move(other.m_memory))
    , m_keepInHelper(other.m_keepInHelper)
{
}

GpuMemoryTrackerBase::ScopedTrackHelper::~ScopedTrackHelper()
{
    if (m_tracker != nullptr) {
        m_tracker->endScopedAutoTracking(m_userName, m_scopeName, m_before, m_keepInHelper ? m_memory.get() : nullptr);
    }
}

// The returned object is still empty. It is filled when this helper is destroyed, and from then on
// the holder of the pointer decides how long the implicit memory stays booked. Without this call
// the tracker keeps those resources itself.
std::shared_ptr<ImplicitlyTrackedMemory> GpuMemoryTrackerBase::ScopedTrackHelper::takeImplicitlyTrackedMemory()
{
    m_keepInHelper = true;
    return m_memory;
}

// The token stores this object's address, and callbacks in resources hold it weakly. The tracker
// must therefore stay at one address for its whole life.
GpuMemoryTrackerBase::GpuMemoryTrackerBase(const CVarRegistry& registry, std::string_view name, Clock clock)
    : m_registry(registry)
    , m_name(name)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
    , m_aliveToken(std::make_shared<GpuMemoryTrackerBase*>(this))
{
    for (size_t i = 0; i < NumAllocationGroups; ++i) {
        // Each slot's index equals its group's enumerator value, which is what lets other methods
        // find a group by casting the enumerator.
        m_groups[i].group = static_cast<AllocationGroup>(i);
    }
    connectConsoleVariables();
}

GpuMemoryTrackerBase::~GpuMemoryTrackerBase()
{
    for (const AllocationGroupData& group : m_groups) {
        PLOG_INFO << "[GPUMEM] " << m_name << " Group " << toString(group.group) << "'s maximum allocated size was "
                  << toString(group.maxAllocated);
    }
    PLOG_INFO << "[GPUMEM] " << m_name << " Max. concurrently allocated memory: " << toString(m_maxAllocated)
              << " (tracked), " << toString(m_maxReported) << " (reported)."
              << " Baseline: " << toString(m_baseline) << " (reported)";
    // The order matters: the implicit resources go first, while the token is still alive, so that
    // callbacks set off by their release can still do their booking. Resetting the token last
    // turns the callbacks of all surviving resources into no-ops.
    m_implicitResources.clear();
    m_connections.clearSlots();
    m_aliveToken.reset();
}

// The slots capture this and live in m_connections, which the destructor clears. The requests made
// here name no user, so nobody is treated as the requester.
void GpuMemoryTrackerBase::connectConsoleVariables()
{
    m_registry.vram_reserve.valueChangedSignal.create_connection(
        [this](int, int value) {
            if (!downscale(nullptr, megabytes(value), true)) {
                m_failedRequestsThisFrame = true;
            }
        },
        m_connections.obtainSlot());
    m_registry.vram_require.valueChangedSignal.create_connection(
        [this](int, int value) {
            if (!downscale(nullptr, megabytes(value), false)) {
                m_failedRequestsThisFrame = true;
            }
        },
        m_connections.obtainSlot());
    m_registry.vram_triggerDownscale.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // Asking for one megabyte more than is free can never be met from free memory, so at
            // least one user has to give something up.
            if (!downscale(nullptr, getAvailable() + MemoryAmount(detail::BytesPerMegabyte), true)) {
                m_failedRequestsThisFrame = true;
            }
        },
        m_connections.obtainSlot());
    // No safety buffer is held back when the upscale is asked for by hand.
    m_registry.vram_triggerUpscale.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { upscale(MemoryAmount(0)); }, m_connections.obtainSlot());
}

// Negative and zero inputs give an amount of 0, which always fits. An input of 256 gives 268435456
// bytes.
MemoryAmount GpuMemoryTrackerBase::megabytes(int value) noexcept
{
    return value > 0 ? MemoryAmount(static_cast<uint64_t>(value) * detail::BytesPerMegabyte) : MemoryAmount(0);
}

// A negative value means no override. Zero is a real override: the budget becomes 0 and so does
// the available memory.
std::optional<MemoryAmount> GpuMemoryTrackerBase::budgetOverride() const
{
    const int value = m_registry.vram_budgetOverride.value;
    if (value < 0) {
        return std::nullopt;
    }
    return MemoryAmount(static_cast<uint64_t>(value) * detail::BytesPerMegabyte);
}

// The update right after the setup fills in the budget, so requests can be judged before the first
// frame.
void GpuMemoryTrackerBase::initialize(std::optional<std::array<uint8_t, 8>> adapterId)
{
    initializeImpl(adapterId);
    update(false);
}

// Refreshes the figures first and then decides on reporting and upscaling, since both read the new
// budget. The order also means that the failed-request flag is cleared once per update, before an
// automatic upscale can run.
void GpuMemoryTrackerBase::update(bool active)
{
    const TimePoint current = now();
    if (active != m_lastActive) {
        m_lastActiveChangeTime = current;
        m_lastActive = active;
    }
    m_heapUsages = queryTotalAndUsed();
    updateTotalAndCurrent();
    m_failedRequestsThisFrame = false;
    if (m_firstUpdate) {
        // What the device reports at the first update is kept as the baseline, to be printed
        // beside later reports.
        m_baseline = m_reported;
        m_firstUpdate = false;
    }

    detail::BudgetChangeReport& report = detail::budgetChangeReport();
    const MemoryAmount delta =
        m_budget > report.lastBudget ? m_budget - report.lastBudget : report.lastBudget - m_budget;
    // Both conditions must hold. A large change that comes within 20 seconds of the last report is
    // not lost: lastBudget is left alone, so the difference shows up again on a later update.
    if (delta >= VRAM_DELTA_REPORT_THRESHOLD && current - report.lastTime > std::chrono::seconds(20)) {
        PLOG_INFO << "[GPUMEM] " << m_name << " Total memory budget changed since last update from "
                  << toString(report.lastBudget) << " to " << toString(m_budget);
        // Must not refresh, as that would call update again from within itself.
        logUsage("GpuMemoryManager", false, false);
        report.lastTime = current;
        report.lastBudget = m_budget;
    }

    // The first comparison protects the subtraction that follows when more is tracked than the
    // budget allows.
    if (active && m_budget > m_allocated && m_budget - m_allocated >= UPSCALE_DELTA_THRESHOLD) {
        // The cast drops fractions: 9.9 seconds count as 9, so an interval of 10 is met only after
        // 10 full seconds.
        const auto sinceUpscale = std::chrono::duration_cast<std::chrono::seconds>(current - m_lastUpscaleTime).count();
        const auto sinceActiveChange =
            std::chrono::duration_cast<std::chrono::seconds>(current - m_lastActiveChangeTime).count();
        // Two waits apply, one since the last upscale or downscale and one since the active state
        // last changed. Together they keep quality from swinging back and forth.
        if (sinceUpscale >= m_registry.vram_upscaleInterval.value
            && sinceActiveChange >= m_registry.vram_upscaleGraceInterval.value) {
            upscale(UPSCALE_SAFETY_BUFFER);
        }
    }
    if (m_reported > m_maxReported) {
        m_maxReported = m_reported;
    }
}

void GpuMemoryTrackerBase::updateTotalAndCurrent()
{
    MemoryAmount reported;
    MemoryAmount budget;
    for (const IndexedHeapUsage& heap : m_heapUsages) {
        reported += heap.usage;
        budget += heap.budget;
    }
    m_reported = reported;
    // The override replaces the sum of the heap budgets only; the reported usage still comes from
    // the device.
    m_budget = budgetOverride().value_or(budget);
}

bool GpuMemoryTrackerBase::isMemoryTypeInHeap(unsigned, unsigned) const
{
    return true;
}

std::string GpuMemoryTrackerBase::getFlagsStringForHeap(unsigned) const
{
    return "{}";
}

std::string GpuMemoryTrackerBase::getFlagsStringForMemoryType(unsigned) const
{
    return "{}";
}

// Inserts before the first entry of equal or higher priority, which keeps the list ascending and
// puts a newcomer ahead of its equals. With A at 0 and B at 5, adding C at 5 gives A, C, B.
// Downscaling walks the list from the front when nothing has been downscaled yet, so low
// priorities give way first.
void GpuMemoryTrackerBase::registerUser(GPUResourceAllocatorUser* user, AllocationGroup group, unsigned priority)
{
    auto position = std::find_if(m_users.begin(), m_users.end(),
                                 [priority](const auto& entry) { return entry.second >= priority; });
    m_users.insert(position, {user, priority});
    m_userGroups[user->getName()] = group;
}

void GpuMemoryTrackerBase::unregisterUser(GPUResourceAllocatorUser* user)
{
    m_userGroups.erase(user->getName());
    auto found =
        std::find_if(m_users.begin(), m_users.end(), [user](const auto& entry) { return entry.first == user; });
    if (found == m_users.end()) {
        PLOG_WARNING << "Could not find user to unregister in the users array!";
    } else {
        m_users.erase(found);
    }
    // A user can be on this list several times, once per step. All entries must go, or a later
    // upscale would call through a dangling pointer.
    std::erase(m_downscaledUsers, user);
}

// Group and total are raised together, and their peaks are taken right after, so each peak
// includes the new amount.
void GpuMemoryTrackerBase::addToGroup(AllocationGroupData& group, MemoryAmount size) noexcept
{
    group.allocated += size;
    group.maxAllocated = std::max(group.maxAllocated, group.allocated);
    m_allocated += size;
    m_maxAllocated = std::max(m_maxAllocated, m_allocated);
}

void GpuMemoryTrackerBase::freeResourceMemoryAmount(AllocationGroupData& group, MemoryAmount size)
{
    // An oversized release is refused as a whole, leaving both the group and the total untouched.
    if (group.allocated < size) {
        PLOG_WARNING << "Memory tracking: Size is larger than current group usage";
        return;
    }
    group.allocated -= size;
    m_allocated = detail::saturatingDifference(m_allocated, size);
}

void GpuMemoryTrackerBase::releaseFromIndices(const MemoryIndices& indices, MemoryAmount size)
{
    if (TrackedMemoryPerType* entry = findEntryForIndices(indices)) {
        entry->amount = detail::saturatingDifference(entry->amount, size);
    }
}

// Books the resource and plants the callback that books it out. Size, group and indices are
// captured now, so the release subtracts exactly what was added, even if the user has been
// unregistered since.
void GpuMemoryTrackerBase::addResourceUsage(std::string_view userName, GPUResource& resource, std::string_view,
                                            GPUAllocationId poolId)
{
    const MemoryAmount size = resource.getEstimatedGPUMemorySize();
    AllocationGroupData* group = &m_groups[static_cast<size_t>(getGroupForUser(userName))];
    const bool inGpu = resource.residesInGpuMemory();
    const MemoryIndices indices = resource.getMemoryIndices();
    const bool pooled = poolId != InvalidGPUAllocationId;

    // Pooled resources only raise the pool's own usage. The pool's full size was already added to
    // the group by addMemoryPool, and adding the resource there too would count it twice.
    if (pooled) {
        if (m_pools.contains(poolId)) {
            PoolAllocationInfo& pool = m_pools[poolId];
            pool.used += size;
            pool.maxUsed = std::max(pool.maxUsed, pool.used);
        } else {
            PLOG_ERROR << "Invalid memory pool id: " << poolId;
        }
    } else if (inGpu) {
        addToGroup(*group, size);
    }
    // Done for pooled resources as well, since the pool itself adds nothing to the per-type
    // figures.
    if (TrackedMemoryPerType* entry = findEntryForIndices(indices)) {
        entry->amount += size;
    }
    resource.setAllocationId(m_nextAllocationId++, poolId);

    std::weak_ptr<GpuMemoryTrackerBase*> alive = m_aliveToken;
    resource.setDeallocCallback([alive, group, size, indices, poolId, pooled, inGpu]() {
        // A resource may be released after the tracker is gone; locking fails then and no member
        // is touched, including the group pointer.
        std::shared_ptr<GpuMemoryTrackerBase*> token = alive.lock();
        if (!token) {
            return;
        }
        GpuMemoryTrackerBase& tracker = **token;
        if (pooled) {
            if (tracker.m_pools.contains(poolId)) {
                PoolAllocationInfo& pool = tracker.m_pools[poolId];
                pool.used = detail::saturatingDifference(pool.used, size);
            } else {
                PLOG_ERROR << "Invalid memory pool id: " << poolId;
            }
        } else if (inGpu) {
            tracker.freeResourceMemoryAmount(*group, size);
        }
        tracker.releaseFromIndices(indices, size);
    });
}

// Books a pool at its full size, however little of it is used. The slot returned by m_pools
// becomes the pool id that its resources pass to addResourceUsage.
void GpuMemoryTrackerBase::addMemoryPool(std::string_view userName, GPUMemoryPool& pool, std::string_view poolName)
{
    PoolAllocationInfo info;
    info.userName = std::string(userName);
    info.poolName = std::string(poolName);
    info.residesInGpuMemory = pool.residesInGpuMemory();
    info.size = pool.getEstimatedGPUMemorySize();
    info.memoryIndices = pool.getMemoryIndices();
    const size_t slot = m_pools.add(info);
    pool.setAllocationId(pool.getAllocationId(), slot);
    if (info.residesInGpuMemory) {
        addToGroup(getGroupDataForUser(userName), info.size);
    }

    std::weak_ptr<GpuMemoryTrackerBase*> alive = m_aliveToken;
    // Takes the old size out before adding the new one. Growing from 64 MB to 128 MB thus peaks at
    // 128 MB; the other order would record a peak of 192 MB.
    pool.setResizeCallback([alive, slot](MemoryAmount newSize) {
        std::shared_ptr<GpuMemoryTrackerBase*> token = alive.lock();
        if (!token || !(*token)->m_pools.contains(slot)) {
            return;
        }
        GpuMemoryTrackerBase& tracker = **token;
        PoolAllocationInfo& entry = tracker.m_pools[slot];
        const MemoryAmount oldSize = entry.size;
        entry.size = newSize;
        if (entry.residesInGpuMemory) {
            AllocationGroupData& group = tracker.getGroupDataForUser(entry.userName);
            tracker.freeResourceMemoryAmount(group, oldSize);
            tracker.addToGroup(group, newSize);
        }
    });
    pool.setDeallocCallback([alive, slot]() {
        std::shared_ptr<GpuMemoryTrackerBase*> token = alive.lock();
        if (!token || !(*token)->m_pools.contains(slot)) {
            return;
        }
        GpuMemoryTrackerBase& tracker = **token;
        PoolAllocationInfo& entry = tracker.m_pools[slot];
        if (entry.residesInGpuMemory) {
            tracker.freeResourceMemoryAmount(tracker.getGroupDataForUser(entry.userName), entry.size);
        }
        // Only warns: the entry is removed all the same, and resources released afterwards find no
        // pool and log an invalid id.
        if (entry.used != MemoryAmount(0)) {
            PLOG_WARNING << "Freeing pool: " << slot << " with still memory in use!";
        }
        tracker.m_pools.remove(slot);
    });
}

// One round of offers at most. A failure is remembered until the next update clears the flag.
bool GpuMemoryTrackerBase::reserve(const GPUResourceAllocatorUser* user, MemoryAmount amount)
{
    const bool result = downscale(user, amount, true);
    if (!result) {
        m_failedRequestsThisFrame = true;
    }
    return result;
}

// Differs from reserve only in letting downscale go round again for deeper steps.
bool GpuMemoryTrackerBase::require(const GPUResourceAllocatorUser* user, MemoryAmount amount)
{
    const bool result = downscale(user, amount, false);
    if (!result) {
        m_failedRequestsThisFrame = true;
    }
    return result;
}

// Works in two phases: it first gathers promises through tryDownscale, and calls downscale on
// users only if the promises cover the request. Say 100 are free and 300 are needed. A offers 80
// and B offers 60, which makes 240, so a single cycle fails with nothing changed. With further
// rounds A offers 150 for two steps, adding 70, and 310 is enough.
bool GpuMemoryTrackerBase::downscale(const GPUResourceAllocatorUser* requester, MemoryAmount required, bool singleCycle)
{
    const MemoryAmount available = getAvailable();
    if (required <= available) {
        return true;
    }
    if (m_users.empty()) {
        return false;
    }
    PLOG_INFO << "[GPUMEM] " << m_name << " Starting downscale with " << toString(available) << " available VRAM and "
              << toString(required) << " requested for user " << detail::userNameOrNull(requester);

    const size_t userCount = m_users.size();
    size_t start = 0;
    size_t stop = 0;
    // Continues after the user downscaled last, to spread the loss. With four users and the last
    // one at index 1, the walk goes 2, 3, 0 and ends its round on reaching 1.
    if (std::optional<unsigned> top = detail::getLatestDownscaledUserIndex(m_users, m_downscaledUsers)) {
        start = (*top + 1) % userCount;
        stop = *top;
    }

    struct Plan {
        MemoryAmount promised;
        int steps = 0;
        bool maxedOut = false;
    };
    MemoryAmount expected = available;
    std::map<GPUResourceAllocatorUser*, Plan> plans;
    std::vector<GPUResourceAllocatorUser*> plannedUsers;
    bool progress = false;
    size_t index = start;

    do {
        GPUResourceAllocatorUser* user = m_users[index].first;
        // A requester that can lower itself is not helped at the cost of others. It is told no and
        // put on the stack, on the understanding that it will take the step itself. Plans made so
        // far are dropped, as none has been carried out.
        if (user == requester && user->tryDownscale(1) != MemoryAmount(0)) {
            PLOG_DEBUG << "[GPUMEM] " << m_name
                       << " Returning false to caller because it's next in line and does support downscaling";
            m_downscaledUsers.push_back(user);
            return false;
        }
        auto planned = plans.find(user);
        const bool hasPlan = planned != plans.end();
        if (!hasPlan || !planned->second.maxedOut) {
            const int steps = hasPlan ? planned->second.steps + 1 : 1;
            const MemoryAmount offered = user->tryDownscale(steps);
            if (offered != MemoryAmount(0)) {
                // Offers are totals for all steps together, so one that does not beat the previous
                // promise means that the user has nothing more to give. The plan keeps its earlier
                // step count.
                if (hasPlan && offered <= planned->second.promised) {
                    planned->second.maxedOut = true;
                    PLOG_DEBUG << "[GPUMEM] " << m_name << " User " << user->getName()
                               << " has reached maximum contribution of " << toString(offered) << " with "
                               << planned->second.steps << " steps.";
                } else {
                    PLOG_DEBUG << "[GPUMEM] " << m_name << " User " << user->getName() << " promised to downscale "
                               << toString(offered) << " with " << steps << " steps.";
                    const MemoryAmount before = hasPlan ? planned->second.promised : MemoryAmount(0);
                    // Only the increase counts: after a promise of 80, an offer of 150 adds 70.
                    expected += detail::saturatingDifference(offered, before);
                    plans[user] = Plan{offered, steps, false};
                    // One entry is added per step, so a user planned for two steps appears twice
                    // and can later be upscaled twice.
                    plannedUsers.push_back(user);
                    progress = true;
                }
            }
        }
        index = (index + 1) % userCount;
        if (index == stop) {
            // Another round is worthwhile only if the last one improved some offer; clearing the
            // flag makes the next round prove itself, which guarantees an end.
            if (!singleCycle && progress) {
                progress = false;
            } else {
                PLOG_DEBUG << "[GPUMEM] " << m_name
                           << " Leaving loop because we went around and either we don't want to do a second round or "
                              "the previous round yielded no results.";
                break;
            }
        }
    } while (expected < required);

    if (expected < required) {
        PLOG_INFO << "[GPUMEM] " << m_name << " Downscaling would NOT meet the memory requirements of "
                  << toString(required) << ", only " << toString(expected)
                  << " available after downscaled would have freed "
                  << toString(detail::saturatingDifference(expected, available)) << ".";
        return false;
    }
    PLOG_INFO << "[GPUMEM] " << m_name << " Downscaling would meet the memory requirements of " << toString(required)
              << ", users promised to free an additional " << toString(expected - available)
              << " by downscaling, resulting in " << toString(expected) << " free vram.";
    // Restarts the upscale interval, so that memory freed here is not handed straight back.
    m_lastUpscaleTime = now();
    // The map is ordered by pointer, so the calls are not made in priority order; the order of the
    // promises survives in plannedUsers.
    for (const auto& [user, plan] : plans) {
        PLOG_INFO << "[GPUMEM] " << m_name << " Performing downscale by " << plan.steps << " steps on "
                  << user->getName();
        // A user that fails loses all its entries from this plan, so that upscale does not try to
        // restore steps it never took. The result stays true, as it rests on the promises.
        if (!user->downscale(plan.steps)) {
            std::erase(plannedUsers, user);
            PLOG_WARNING << "[GPUMEM] " << m_name << " Downscale not successful for user " << user->getName();
        }
    }
    m_downscaledUsers.insert(m_downscaledUsers.end(), plannedUsers.begin(), plannedUsers.end());
    return true;
}

// Gives memory back in reverse order, one step per stack entry, until a user declines or no room
// is left above the buffer. The result is true if at least one step was restored.
bool GpuMemoryTrackerBase::upscale(MemoryAmount safetyBuffer)
{
    // Set even when nothing can be done, so automatic attempts are always an interval apart.
    m_lastUpscaleTime = now();
    if (m_users.empty()) {
        return false;
    }
    MemoryAmount available = getAvailable();
    if (!m_downscaledUsers.empty()) {
        PLOG_INFO << "[GPUMEM] " << m_name << " Starting upscale with " << toString(available) << " available VRAM";
    }
    if (safetyBuffer >= available || m_downscaledUsers.empty()) {
        return false;
    }
    bool succeeded = false;
    while (true) {
        GPUResourceAllocatorUser* user = m_downscaledUsers.back();
        // With 500 free and a buffer of 100, the user may spend 400. A refusal ends the pass and
        // leaves the entry in place for the next attempt, without trying users further down.
        if (!user->upscale(detail::saturatingDifference(available, safetyBuffer))) {
            return succeeded;
        }
        succeeded = true;
        // Read again because the user's new allocations have changed the tracked total.
        available = getAvailable();
        PLOG_INFO << "[GPUMEM] " << m_name << " User " << user->getName()
                  << " upscaled. Free VRAM: " << toString(available);
        m_downscaledUsers.pop_back();
        if (safetyBuffer >= available || m_downscaledUsers.empty()) {
            return true;
        }
    }
}

// Measured against tracked memory, not the usage reported by the device. Being over budget gives
// 0.
MemoryAmount GpuMemoryTrackerBase::getAvailable() const noexcept
{
    return detail::saturatingDifference(m_budget, m_allocated);
}

MemoryAmount GpuMemoryTrackerBase::getAllocatedForGroup(AllocationGroup group) const noexcept
{
    const auto index = static_cast<size_t>(group);
    return index < NumAllocationGroups ? m_groups[index].allocated : MemoryAmount(0);
}

// Users that are not registered, or no longer are, count as MISC.
GpuMemoryTrackerBase::AllocationGroup GpuMemoryTrackerBase::getGroupForUser(std::string_view userName) const
{
    auto found = m_userGroups.find(std::string(userName));
    return found != m_userGroups.end() ? found->second : AllocationGroup::MISC;
}

MemoryAmount GpuMemoryTrackerBase::getAllocatedForUserGroup(std::string_view userName) const
{
    return getGroupDataForUser(userName).allocated;
}

// A group value outside the table falls back to the first slot, so the reference is always valid.
GpuMemoryTrackerBase::AllocationGroupData& GpuMemoryTrackerBase::getGroupDataForUser(std::string_view userName)
{
    const auto index = static_cast<size_t>(getGroupForUser(userName));
    return m_groups[index < NumAllocationGroups ? index : 0];
}

const GpuMemoryTrackerBase::AllocationGroupData&
GpuMemoryTrackerBase::getGroupDataForUser(std::string_view userName) const
{
    const auto index = static_cast<size_t>(getGroupForUser(userName));
    return m_groups[index < NumAllocationGroups ? index : 0];
}

// Picks the heap table when no memory type is known and the type table otherwise. A null result
// means the index is outside the table, and callers then skip this part of the booking.
GpuMemoryTrackerBase::TrackedMemoryPerType* GpuMemoryTrackerBase::findEntryForIndices(const MemoryIndices& indices)
{
    if (indices.memoryTypeIndex == MemoryIndices::NoMemoryType) {
        if (indices.heapIndex < m_memoryPerHeap.size()) {
            return &m_memoryPerHeap[indices.heapIndex];
        }
        PLOG_WARNING << "Memory tracking: Heap index does not have an existing index in the tracking vector";
        return nullptr;
    }
    if (indices.memoryTypeIndex < m_memoryPerType.size()) {
        return &m_memoryPerType[indices.memoryTypeIndex];
    }
    PLOG_WARNING << "Memory tracking: Type index does not have an existing index in the tracking vector";
    return nullptr;
}

void GpuMemoryTrackerBase::logUsage(std::string_view title, bool brief, bool refresh)
{
    if (refresh) {
        update(false);
    }
    PLOG_INFO << "[GPUMEM] " << m_name << " Report for " << title;
    MemoryAmount tracked;
    for (const AllocationGroupData& group : m_groups) {
        // Summed before the brief check, so the total is complete even when the group lines are
        // left out.
        tracked += group.allocated;
        if (brief) {
            continue;
        }
        std::ostringstream line;
        line << "[GPUMEM] " << m_name << " " << toString(group.group) << " used " << toString(group.allocated)
             << " (Max: " << toString(group.maxAllocated) << ")";
        bool first = true;
        for (const auto& [userName, userGroup] : m_userGroups) {
            if (userGroup != group.group) {
                continue;
            }
            if (first) {
                line << ": ";
                first = false;
            }
            line << userName << ", ";
        }
        PLOG_INFO << line.str();
    }
    PLOG_INFO << "[GPUMEM] " << m_name << " Current usage (tracked): " << toString(tracked)
              << " (Reported: " << toString(m_reported) << ") of total " << toString(m_budget);
    PLOG_INFO << "[GPUMEM] " << m_name << " Max usage (tracked): " << toString(m_maxAllocated)
              << " Max usage (reported): " << toString(m_maxReported);
    PLOG_INFO << "[GPUMEM] Report by heap:";
    MemoryAmount totalReported;
    MemoryAmount difference;
    for (const IndexedHeapUsage& heap : m_heapUsages) {
        MemoryAmount heapTracked;
        std::vector<std::string> typeLines;
        for (const TrackedMemoryPerType& type : m_memoryPerType) {
            // Types with nothing booked are left out to keep the report short.
            if (type.heapIndex != heap.heapIndex || type.amount == MemoryAmount(0)) {
                continue;
            }
            std::ostringstream line;
            line << "[GPUMEM] Tracked usage for memory type " << type.memoryTypeIndex << " with flags "
                 << getFlagsStringForMemoryType(type.memoryTypeIndex) << ": " << toString(type.amount);
            typeLines.push_back(line.str());
            heapTracked += type.amount;
        }
        PLOG_INFO << "[GPUMEM] Heap " << heap.heapIndex << " with flags " << getFlagsStringForHeap(heap.heapIndex)
                  << ": Tracked " << toString(heapTracked) << ", reported " << toString(heap.usage) << " of total "
                  << toString(heap.budget) << ".";
        for (const std::string& line : typeLines) {
            PLOG_INFO << line;
        }
        totalReported += heap.usage;
        // Taken per heap and never negative. With 500 reported against 450 tracked on one heap and
        // 100 against 120 on another, the sum is 50, not 30.
        difference += detail::saturatingDifference(heap.usage, heapTracked);
    }
    PLOG_INFO << "[GPUMEM] Total Reported: " << toString(totalReported) << ". Baseline: " << toString(m_baseline);
    PLOG_INFO << "[GPUMEM] Total Reported - Tracked Difference: " << toString(difference);
}

// Takes the usage snapshot now; the matching comparison runs when the returned helper is
// destroyed, so the helper must live as long as the work to be measured.
GpuMemoryTrackerBase::ScopedTrackHelper GpuMemoryTrackerBase::beginScopedAutoTracking(std::string_view userName,
                                                                                      std::string_view scopeName)
{
    return ScopedTrackHelper(this, userName, scopeName, queryTotalAndUsed());
}

// Books whatever each heap gained during the scope as one resource per heap. The growth is taken
// whole, so the scope should cover only allocations that are not booked through addResourceUsage
// themselves.
void GpuMemoryTrackerBase::endScopedAutoTracking(std::string_view userName, std::string_view scopeName,
                                                 const std::vector<IndexedHeapUsage>& before,
                                                 ImplicitlyTrackedMemory* target)
{
    const std::vector<IndexedHeapUsage> after = queryTotalAndUsed();
    const size_t count = std::min(before.size(), after.size());
    // Snapshots are compared by position, so the query must list the heaps in the same order each
    // time. A heap that went from 300 to 340 yields 40; one that shrank or stayed level yields
    // nothing.
    for (size_t i = 0; i < count; ++i) {
        if (after[i].usage <= before[i].usage) {
            continue;
        }
        // Only the heap is known here, not the memory type, so the amount goes into the per-heap
        // table.
        auto resource = std::make_unique<ImplicitelyTrackedResource>(
            after[i].usage - before[i].usage, MemoryIndices{after[i].heapIndex, MemoryIndices::NoMemoryType});
        addResourceUsage(userName, *resource, scopeName, InvalidGPUAllocationId);
        // Ownership moves only after the booking, which is fine because the resource itself keeps
        // its address. Without a target the memory stays booked until the tracker is destroyed.
        if (target != nullptr) {
            target->registerResource(std::move(resource));
        } else {
            m_implicitResources.push_back(std::move(resource));
        }
    }
}

} // namespace vistrel::renderer::rhi
