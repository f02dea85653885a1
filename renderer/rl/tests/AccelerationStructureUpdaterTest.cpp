// The updater's frame side and build thread with a build of the test's own making (no GPU):
// what a build's result does to the structure in use, which world changes ask for a build, the
// frames that skip updates, and a build thread that died.

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/frame/RenderingMode.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/RendererErrorInstantCloseException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace vistrel::renderer::rl::testing {
namespace {

using Updater = bvh::AccelerationStructureUpdaterBase;
using Result = Updater::BvhBuildResult;
using ChangeInfo = world::ModificationInfo::ChangeInfo;
using Operation = world::ModificationInfo::Operation;

// Runs nothing: these builds have no GPU work.
class NoJobs : public rhi::IJobScheduler {
public:
    std::future<Microseconds> enqueueUntimedJob(const Job&, std::string_view, unsigned long) override
    {
        throw JobAbortException();
    }
    std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>
    enqueueTimedJob(const Job&, std::string_view, std::optional<Microseconds>, unsigned long) override
    {
        throw JobAbortException();
    }
    void setJobsBlocked(unsigned long, bool blocked) override { lastBlocked = blocked; }
    bool lastBlocked = false;
};

// Answers each build with the next result of its list (an empty list: success); a "throw"
// result lets an exception escape the build.
class ScriptedUpdater : public Updater {
public:
    ScriptedUpdater(const CVarRegistry& registry, std::mutex& mutex, NoJobs& jobs)
        : Updater(
            "Test BVH updater", nullptr, [this] { return models; }, registry, 13, mutex, &jobs, 0x77)
    {
    }
    ~ScriptedUpdater() override { joinBuildThread(); }

    bool executeRaytracingCall(rhi::DrawCall&, std::string_view, const rhi::shader::UberParams&, int,
                               BvhInstance) override
    {
        return false;
    }
    BvhBuildResult buildBVH(const std::vector<bvh::BvhModelInstance>& built) override
    {
        ++builds;
        lastBuiltCount = built.size();
        if (throwNext) {
            throw std::runtime_error("the build broke");
        }
        return next;
    }
    bool canStartNewConstruction() const override { return true; }

    std::vector<bvh::BvhModelInstance> models;
    Result next = Result::Success;
    bool throwNext = false;
    std::atomic<int> builds{0};
    std::atomic<size_t> lastBuiltCount{0};
};

class AccelerationStructureUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        updater = std::make_unique<ScriptedUpdater>(registry, mutex, jobs);
        updater->models = {{nullptr, glm::mat4(1.0f), Entity}};
        updater->startBuildThread();
    }
    // Triggers until the request is taken over (or many frames passed); answers the first trigger.
    bool triggerAndWait(const std::vector<ChangeInfo>& changes, bool force)
    {
        const bool requested = updater->triggerUpdateIfRequired(camera, mode, changes, force);
        for (int i = 0; i < 1000 && (updater->isBuildRequested() || !updater->isReadyForUseAt(camera, mode)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            try {
                updater->triggerUpdateIfRequired(camera, mode, {}, false);
            } catch (const rhi::RendererErrorInstantCloseException&) {
                break;
            }
            if (updater->isLastBuildOutOfMemory()) {
                break;
            }
        }
        return requested;
    }

    static inline const world::EntityId Entity{uint64_t(5)};
    CVarRegistry registry;
    RenderingMode mode{registry};
    world::Camera camera{glm::mat4(1.0f), glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f)};
    std::mutex mutex;
    NoJobs jobs;
    std::unique_ptr<ScriptedUpdater> updater;
};

TEST_F(AccelerationStructureUpdaterTest, ABuildIsAskedForByForceOrByTheWorldAndTakenOverWhenItSucceeds)
{
    EXPECT_FALSE(updater->isReadyForUse());
    EXPECT_FALSE(updater->triggerUpdateIfRequired(camera, mode, {}, false)) << "nothing asks for a build";
    EXPECT_TRUE(triggerAndWait({}, true));
    EXPECT_TRUE(updater->isReadyForUse());
    EXPECT_EQ(updater->builds, 1);
    EXPECT_EQ(updater->lastBuiltCount, 1u) << "the scene's models of the request";
    EXPECT_FALSE(jobs.lastBlocked) << "the request unblocks the updater's jobs";

    const struct {
        const char* what;
        ChangeInfo change;
        bool rebuilds;
    } cases[] = {
        {"an added model entity", {world::ModificationInfo::ModelInstances, Operation::Added, world::EntityId()}, true},
        {"a modified model entity", {world::ModificationInfo::ModelInstances, Operation::Modified, Entity}, true},
        {"all model entities cleared", {world::ModificationInfo::ModelInstances, Operation::ClearedAll, {}}, true},
        {"a removed entity the structure holds",
         {world::ModificationInfo::ModelInstances, Operation::Removed, Entity},
         true},
        {"a removed entity it does not hold",
         {world::ModificationInfo::ModelInstances, Operation::Removed, world::EntityId(uint64_t(6))},
         false},
        {"a changed light", {world::ModificationInfo::Lights, Operation::Modified, Entity}, false},
        {"a changed material", {world::ModificationInfo::Materials, Operation::Modified, Entity}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(updater->determineUpdateTypeFromWorldChanges({c.change}),
                  c.rebuilds ? Updater::FullRebuild : Updater::None)
            << c.what;
    }
    const int before = updater->builds;
    EXPECT_TRUE(triggerAndWait({cases[1].change}, false));
    EXPECT_EQ(updater->builds, before + 1);
}

TEST_F(AccelerationStructureUpdaterTest, SkippedUpdatesAskForNothingButKeepTheWorldsChanges)
{
    registry.r_skipBVHUpdate.set(true, SignalingMode::Emit);
    EXPECT_TRUE(updater->needToSkipUpdate(mode));
    const ChangeInfo added{world::ModificationInfo::ModelInstances, Operation::Added, Entity};
    EXPECT_FALSE(updater->triggerUpdateIfRequired(camera, mode, {added}, true));
    registry.r_skipBVHUpdate.set(false, SignalingMode::Emit);
    EXPECT_TRUE(updater->triggerUpdateIfRequired(camera, mode, {}, false)) << "the change kept while skipping asks now";
}

TEST_F(AccelerationStructureUpdaterTest, AnOutOfMemoryBuildLeavesTheStructureUnusableUntilTheNextSuccess)
{
    ASSERT_TRUE(triggerAndWait({}, true));
    updater->next = Result::OutOfMemory;
    triggerAndWait({}, true);
    EXPECT_TRUE(updater->isLastBuildOutOfMemory());
    EXPECT_FALSE(updater->isReadyForUse());
    updater->next = Result::Success;
    triggerAndWait({}, true);
    EXPECT_FALSE(updater->isLastBuildOutOfMemory());
    EXPECT_TRUE(updater->isReadyForUse());
}

TEST_F(AccelerationStructureUpdaterTest, ABuildThreadThatDiedEndsTheRenderLoopAtTheNextTrigger)
{
    updater->throwNext = true;
    ASSERT_TRUE(updater->triggerUpdateIfRequired(camera, mode, {}, true));
    for (int i = 0; i < 1000 && !updater->isBuildThreadCrashed(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(updater->isBuildThreadCrashed());
    EXPECT_THROW(updater->triggerUpdateIfRequired(camera, mode, {}, false), rhi::RendererErrorInstantCloseException);
    // Dropping it after the crash neither waits nor throws.
    updater->abortRunningConstruction(nullptr);
    updater.reset();
}

} // namespace
} // namespace vistrel::renderer::rl::testing
