#include "RhiTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "rhi/GPUMemoryPool.h"
#include "rhi/GPUResourceAllocatorUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

namespace rhi_test::memory_tracker {

constexpr uint64_t MiB = uint64_t{1} << 20;

// A memory user that frees a fixed amount per quality step, down to a floor.
class SteppedUser : public GPUResourceAllocatorUser {
public:
    SteppedUser(std::string_view name, const GPUResourceAllocatorPtr& allocator, unsigned priority,
                MemoryAmount perStep, int maxSteps,
                GpuMemoryTrackerBase::AllocationGroup group = GpuMemoryTrackerBase::AllocationGroup::GI)
        : GPUResourceAllocatorUser(name, allocator, priority, group)
        , m_perStep(perStep)
        , m_maxSteps(maxSteps)
    {
    }
    MemoryAmount tryDownscale(int steps) const override
    {
        ++asked;
        return m_level + steps <= m_maxSteps ? m_perStep * static_cast<uint64_t>(steps) : MemoryAmount(0);
    }
    bool downscale(int steps) override
    {
        downscales.push_back(steps);
        m_level += steps;
        return !refuseDownscale;
    }
    bool upscale(MemoryAmount available) override
    {
        if (m_level == 0 || available < m_perStep) {
            return false;
        }
        --m_level;
        ++upscales;
        return true;
    }

    mutable int asked = 0;
    std::vector<int> downscales;
    int upscales = 0;
    bool refuseDownscale = false;

private:
    MemoryAmount m_perStep;
    int m_maxSteps;
    int m_level = 0;
};

class SizedResource : public GPUResource {
public:
    SizedResource(MemoryAmount size, MemoryIndices indices = {}, bool inGpu = true)
        : m_size(size)
        , m_indices(indices)
        , m_inGpu(inGpu)
    {
    }
    ~SizedResource() override { signalDealloc(); }
    MemoryAmount getEstimatedGPUMemorySize() const override { return m_size; }
    MemoryIndices getMemoryIndices() const override { return m_indices; }
    bool residesInGpuMemory() const override { return m_inGpu; }

private:
    MemoryAmount m_size;
    MemoryIndices m_indices;
    bool m_inGpu;
};

class TestPool : public GPUMemoryPool {
public:
    ~TestPool() override { signalDealloc(); }
    MemoryAmount getEstimatedGPUMemorySize() const override { return size; }
    MemoryAmount size = MemoryAmount(64 * MiB);
};

// A tracker with a 1000 MiB heap behind a fake allocator, and a clock the test moves.
class MemoryTrackerTest : public ::testing::Test {
protected:
    MemoryTrackerTest()
        : executor(registry)
        , allocator(
              std::make_shared<FakeAllocator>(executor, registry, MemoryAmount(1000 * MiB), [this] { return now; }))
        , tracker(allocator->fakeTracker())
    {
    }
    ~MemoryTrackerTest() override { TextureBase::ResetApiLimits(); }

    void allocate(std::string_view user, uint64_t megabytes)
    {
        resources.push_back(std::make_unique<SizedResource>(MemoryAmount(megabytes * MiB)));
        tracker.addResourceUsage(user, *resources.back(), "test", InvalidGPUAllocationId);
    }

    CVarRegistry registry;
    GpuMemoryTrackerBase::TimePoint now = GpuMemoryTrackerBase::TimePoint(std::chrono::hours(1000));
    FakeRenderExecutor executor;
    std::shared_ptr<FakeAllocator> allocator;
    FakeMemoryTracker& tracker;
    std::vector<std::unique_ptr<SizedResource>> resources;
};

TEST_F(MemoryTrackerTest, ReservingFreeMemoryAsksNobody)
{
    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 5);
    LogCapture log;
    EXPECT_TRUE(tracker.reserve(&a, MemoryAmount(1000 * MiB)));
    EXPECT_EQ(a.asked, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MemoryTrackerTest, RequirePlansAcrossUsersInPriorityOrder)
{
    SteppedUser b("B", allocator, 3, MemoryAmount(100 * MiB), 5);
    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 5);
    allocate("A", 1000);
    EXPECT_EQ(tracker.getAvailable(), MemoryAmount(0));

    EXPECT_TRUE(tracker.require(nullptr, MemoryAmount(250 * MiB)));
    EXPECT_EQ(a.downscales, std::vector<int>{2});
    EXPECT_EQ(b.downscales, std::vector<int>{1});
    const std::vector<GPUResourceAllocatorUser*> expected{&a, &b, &a};
    EXPECT_EQ(tracker.getDownscaledUsers(), expected);

    // The next request starts after the top of the stack (A): a single cycle asks only B.
    a.asked = 0;
    b.asked = 0;
    EXPECT_FALSE(tracker.reserve(nullptr, MemoryAmount(500 * MiB)));
    EXPECT_EQ(a.asked, 0);
    EXPECT_GT(b.asked, 0);
    EXPECT_TRUE(tracker.hasFailedRequestsThisFrame());
    EXPECT_EQ(b.downscales, std::vector<int>{1}) << "a plan that falls short downscales nobody";
}

TEST_F(MemoryTrackerTest, ARequesterNextInLineIsToldToDownscaleItself)
{
    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 5);
    SteppedUser b("B", allocator, 1, MemoryAmount(100 * MiB), 5);
    allocate("A", 1000);
    EXPECT_FALSE(tracker.reserve(&a, MemoryAmount(50 * MiB)));
    EXPECT_TRUE(a.downscales.empty());
    EXPECT_TRUE(b.downscales.empty());
    EXPECT_EQ(tracker.getDownscaledUsers(), std::vector<GPUResourceAllocatorUser*>{&a});
}

TEST_F(MemoryTrackerTest, PromisesThatStopGrowingAreMaxedOut)
{
    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 1);
    allocate("A", 1000);
    LogCapture log;
    EXPECT_FALSE(tracker.require(nullptr, MemoryAmount(300 * MiB)));
    EXPECT_TRUE(a.downscales.empty());
    EXPECT_TRUE(log.contains("[GPUMEM] Fake Downscaling would NOT meet the memory requirements of 300.00 MiB, only "
                             "100.00 MiB available after downscaled would have freed 100.00 MiB."));
}

TEST_F(MemoryTrackerTest, ADownscaleThatFailsIsNotStacked)
{
    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 5);
    a.refuseDownscale = true;
    allocate("A", 1000);
    LogCapture log;
    EXPECT_TRUE(tracker.reserve(nullptr, MemoryAmount(100 * MiB)));
    EXPECT_TRUE(tracker.getDownscaledUsers().empty());
    EXPECT_TRUE(log.contains("[GPUMEM] Fake Downscale not successful for user A"));
}

TEST_F(MemoryTrackerTest, UpscaleWalksTheStackBackAndAlwaysRestartsTheInterval)
{
    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 5);
    LogCapture log;
    EXPECT_FALSE(tracker.upscale(MemoryAmount(0)));
    EXPECT_FALSE(log.contains("Starting upscale"));

    allocate("A", 1000);
    ASSERT_TRUE(tracker.require(nullptr, MemoryAmount(200 * MiB)));
    resources.clear();
    EXPECT_TRUE(tracker.upscale(MemoryAmount(0)));
    EXPECT_EQ(a.upscales, 2);
    EXPECT_TRUE(tracker.getDownscaledUsers().empty());
}

TEST_F(MemoryTrackerTest, PeriodicUpscaleWaitsForIntervalAndGrace)
{
    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 5);
    allocate("A", 1000);
    ASSERT_TRUE(tracker.reserve(nullptr, MemoryAmount(100 * MiB)));
    resources.clear();

    now += std::chrono::seconds(29);
    tracker.update(false);
    EXPECT_EQ(a.upscales, 0) << "inactive frames never upscale";
    now += std::chrono::seconds(2);
    tracker.update(true);
    EXPECT_EQ(a.upscales, 0) << "the active flag changed less than 5 s ago";
    now += std::chrono::seconds(4);
    tracker.update(true);
    EXPECT_EQ(a.upscales, 0);
    now += std::chrono::seconds(1);
    tracker.update(true);
    EXPECT_EQ(a.upscales, 1) << "30 s after the downscale and 5 s after the change";
}

TEST_F(MemoryTrackerTest, UnregisteredUsersLeaveTheDownscaledStack)
{
    {
        SteppedUser gone("Gone", allocator, 0, MemoryAmount(100 * MiB), 5);
        allocate("Gone", 1000);
        ASSERT_TRUE(tracker.reserve(nullptr, MemoryAmount(100 * MiB)));
        EXPECT_EQ(tracker.getDownscaledUsers().size(), 1u);
    }
    EXPECT_TRUE(tracker.getDownscaledUsers().empty());
    resources.clear();
    SteppedUser other("Other", allocator, 0, MemoryAmount(100 * MiB), 5);
    EXPECT_FALSE(tracker.upscale(MemoryAmount(0)));
}

TEST_F(MemoryTrackerTest, ResourcesAreAccountedToTheGroupTheyWereMadeIn)
{
    SteppedUser user("Lightmaps", allocator, 0, MemoryAmount(MiB), 0, GpuMemoryTrackerBase::AllocationGroup::LIGHTMAP);
    auto resource = std::make_unique<SizedResource>(MemoryAmount(10 * MiB), MemoryIndices{0, 0});
    tracker.addResourceUsage("Lightmaps", *resource, "atlas", InvalidGPUAllocationId);
    EXPECT_EQ(tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::LIGHTMAP), MemoryAmount(10 * MiB));
    EXPECT_EQ(tracker.perType()[0].amount, MemoryAmount(10 * MiB));

    user.setGPUResourceAllocator(nullptr);
    user.setGPUResourceAllocator(allocator, 0, GpuMemoryTrackerBase::AllocationGroup::GI);
    resource.reset();
    EXPECT_EQ(tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::LIGHTMAP), MemoryAmount(0));
    EXPECT_EQ(tracker.getAllocated(), MemoryAmount(0));
    EXPECT_EQ(tracker.perType()[0].amount, MemoryAmount(0));

    SizedResource hostMemory(MemoryAmount(MiB), {}, false);
    tracker.addResourceUsage("Lightmaps", hostMemory, "host", InvalidGPUAllocationId);
    EXPECT_EQ(tracker.getAllocated(), MemoryAmount(0)) << "host memory is not counted against the budget";
    EXPECT_EQ(tracker.perHeap()[0].amount, MemoryAmount(MiB));
}

TEST_F(MemoryTrackerTest, PoolsFollowTheirSizeAndLeaveNoTrace)
{
    const MemoryAmount before = tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::MISC);
    {
        TestPool pool;
        tracker.addMemoryPool("Pools", pool, "pool");
        EXPECT_EQ(pool.getPoolId(), 0u);
        EXPECT_EQ(tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::MISC),
                  before + MemoryAmount(64 * MiB));
        pool.size = MemoryAmount(128 * MiB);
        pool.signalResize();
        EXPECT_EQ(tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::MISC),
                  before + MemoryAmount(128 * MiB));

        SizedResource placed(MemoryAmount(MiB), MemoryIndices{0, 0});
        tracker.addResourceUsage("Pools", placed, "placed", pool.getPoolId());
        EXPECT_EQ(tracker.getPools()[0].used, MemoryAmount(MiB));
        EXPECT_EQ(tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::MISC),
                  before + MemoryAmount(128 * MiB))
            << "a placed resource is counted in its pool, not again in the group";
    }
    EXPECT_EQ(tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::MISC), before);
    EXPECT_FALSE(tracker.getPools().contains(0));

    LogCapture log;
    SizedResource orphan{MemoryAmount(MiB)};
    tracker.addResourceUsage("Pools", orphan, "orphan", 7);
    EXPECT_TRUE(log.contains("Invalid memory pool id: 7"));
}

TEST_F(MemoryTrackerTest, ScopesAccountTheGrowthOfEachHeap)
{
    std::shared_ptr<ImplicitlyTrackedMemory> kept;
    {
        auto scope = tracker.beginScopedAutoTracking("VulkanExecutor", "Swapchain");
        tracker.deviceHeaps[0].usage = MemoryAmount(24 * MiB);
        kept = scope.takeImplicitlyTrackedMemory();
    }
    EXPECT_EQ(kept->size(), 1u);
    EXPECT_EQ(tracker.getAllocated(), MemoryAmount(24 * MiB));
    EXPECT_EQ(tracker.perHeap()[0].amount, MemoryAmount(24 * MiB));
    kept.reset();
    EXPECT_EQ(tracker.getAllocated(), MemoryAmount(0));

    {
        auto scope = tracker.beginScopedAutoTracking("VulkanExecutor", "CommandBuffers");
        tracker.deviceHeaps[0].usage = MemoryAmount(20 * MiB);
    }
    EXPECT_EQ(tracker.getAllocated(), MemoryAmount(0)) << "a heap that did not grow creates nothing";
}

TEST_F(MemoryTrackerTest, ReportNamesGroupsUsersAndHeaps)
{
    SteppedUser user("FramebufferManager", allocator, 3, MemoryAmount(MiB), 0,
                     GpuMemoryTrackerBase::AllocationGroup::FRAMEBUFFER);
    auto resource = std::make_unique<SizedResource>(MemoryAmount(2 * MiB), MemoryIndices{0, 0});
    tracker.addResourceUsage("FramebufferManager", *resource, "rt", InvalidGPUAllocationId);
    LogCapture log;
    tracker.logUsage("You", false, true);
    EXPECT_TRUE(log.containsExactly("[GPUMEM] Fake Report for You"));
    EXPECT_TRUE(log.containsExactly("[GPUMEM] Fake FRAMEBUFFER used 2.00 MiB (Max: 2.00 MiB): FramebufferManager, "));
    EXPECT_TRUE(log.containsExactly("[GPUMEM] Fake MISC used 0 Bytes (Max: 0 Bytes)"));
    EXPECT_TRUE(log.containsExactly(
        "[GPUMEM] Fake Current usage (tracked): 2.00 MiB (Reported: 0 Bytes) of total 1000.00 MiB"));
    EXPECT_TRUE(log.containsExactly("[GPUMEM] Report by heap:"));
    EXPECT_TRUE(
        log.containsExactly("[GPUMEM] Heap 0 with flags {}: Tracked 2.00 MiB, reported 0 Bytes of total 1000.00 MiB."));
    EXPECT_TRUE(log.containsExactly("[GPUMEM] Tracked usage for memory type 0 with flags {}: 2.00 MiB"));
    EXPECT_TRUE(log.containsExactly("[GPUMEM] Total Reported: 0 Bytes. Baseline: 0 Bytes"));
    EXPECT_TRUE(log.containsExactly("[GPUMEM] Total Reported - Tracked Difference: 0 Bytes"));

    log.clear();
    tracker.logUsage("Brief", true, false);
    EXPECT_FALSE(log.contains("FRAMEBUFFER used"));
    EXPECT_EQ(allocator->getMemoryTracker().getGroupForUser("Nobody"), GpuMemoryTrackerBase::AllocationGroup::MISC);
}

TEST_F(MemoryTrackerTest, BudgetOverrideAndConsoleCommands)
{
    registry.vram_budgetOverride.set(4000, SignalingMode::Silent);
    tracker.update(false);
    EXPECT_EQ(tracker.getBudget(), MemoryAmount(4000 * MiB));
    registry.vram_budgetOverride.set(-7, SignalingMode::Silent);
    tracker.update(false);
    EXPECT_EQ(tracker.getBudget(), MemoryAmount(1000 * MiB)) << "a negative override is no override";

    SteppedUser a("A", allocator, 0, MemoryAmount(100 * MiB), 5);
    registry.vram_triggerDownscale.trigger();
    EXPECT_EQ(a.downscales, std::vector<int>{1});
    registry.vram_triggerUpscale.trigger();
    EXPECT_EQ(a.upscales, 1);
    registry.vram_require.set(3000, SignalingMode::Emit);
    EXPECT_TRUE(tracker.hasFailedRequestsThisFrame());
}

TEST_F(MemoryTrackerTest, BudgetChangeReportIsSharedAndRateLimited)
{
    FakeMemoryTracker other(registry, {{0, MemoryAmount(200 * MiB), MemoryAmount(0)}}, {0}, [this] { return now; });
    // The report's memory is process-wide: start well after any report of earlier tests.
    static int repetition = 0;
    now = GpuMemoryTrackerBase::TimePoint(std::chrono::hours(5000 + 100 * ++repetition));
    LogCapture log;
    tracker.deviceHeaps[0].budget = MemoryAmount(7000 * MiB);
    tracker.update(false);
    EXPECT_EQ(log.count("Total memory budget changed since last update from"), 1u);
    other.update(false);
    EXPECT_EQ(log.count("Total memory budget changed since last update from"), 1u) << "within 20 s of the last report";
    now += std::chrono::seconds(21);
    other.update(false);
    EXPECT_EQ(log.count("Total memory budget changed since last update from"), 2u);
}

TEST_F(MemoryTrackerTest, ReleasingMoreThanAGroupHoldsChangesNothing)
{
    LogCapture log;
    SizedResource resource{MemoryAmount(MiB)};
    tracker.addResourceUsage("X", resource, "x", InvalidGPUAllocationId);
    auto stale = std::make_unique<SizedResource>(MemoryAmount(5 * MiB));
    tracker.addResourceUsage("X", *stale, "stale", InvalidGPUAllocationId);
    registry.vram_budgetOverride.set(-1, SignalingMode::Silent);
    resource.signalDealloc();
    resource.signalDealloc();
    stale.reset();
    EXPECT_TRUE(log.contains("Memory tracking: Size is larger than current group usage"));
}

TEST(MemoryTrackerLifetimeTest, ResourcesOutlivingTheTrackerReleaseNothing)
{
    // The tracker lives in storage of the test's own, which outlives it and is filled with a
    // pattern once it is gone: a release that still reached the tracker would write into it.
    CVarRegistry registry;
    alignas(FakeMemoryTracker) std::array<std::byte, sizeof(FakeMemoryTracker)> storage{};
    auto* tracker = new (storage.data()) FakeMemoryTracker(
        registry, std::vector<GpuMemoryTrackerBase::IndexedHeapUsage>{{0, MemoryAmount(MiB), MemoryAmount(0)}},
        std::vector<uint32_t>{0});
    auto resource = std::make_unique<SizedResource>(MemoryAmount(1024));
    tracker->addResourceUsage("late", *resource, "late", InvalidGPUAllocationId);
    tracker->~FakeMemoryTracker();
    constexpr std::byte Gone{0xA5};
    storage.fill(Gone);
    resource.reset();
    EXPECT_EQ(std::count(storage.begin(), storage.end(), Gone), std::ptrdiff_t(storage.size()))
        << "the release wrote into the tracker that was gone";
}

} // namespace rhi_test::memory_tracker
