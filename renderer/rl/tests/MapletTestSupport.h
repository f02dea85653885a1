#pragma once

// Test aids of the maplet maintainers: a job scheduler that runs every job at once on the test
// thread, a maplet renderer that records what it is asked, and a size calculator that answers
// scripted levels.

#include "rl/gi/maplets/IMapletRenderer.h"
#include "rl/gi/maplets/IMapletSizeCalculator.h"
#include "rl/gi/maplets/MapletMaintainerBase.h"

#include "rl/bvh/BvhMeshletInstance.h"

#include "control/camera/Camera.h"
#include "foundation/signals/Signal.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/IJobScheduler.h"
#include "rhi/TaggedJobScheduler.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gi::maplets::mapletsupport {

constexpr unsigned Slot = 1;
constexpr int LayerEdge = 32;

// Runs every job at once on the test thread's executor; jobs of a name in `abortNames` are
// refused as the scheduler refuses blocked jobs.
class InlineJobs : public rhi::IJobScheduler {
public:
    explicit InlineJobs(rhi::RenderExecutor& executor)
        : m_executor(executor)
    {
    }
    std::future<Microseconds> enqueueUntimedJob(const Job& job, std::string_view name, unsigned long) override
    {
        return run(job, name);
    }
    std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>
    enqueueTimedJob(const Job& job, std::string_view name, std::optional<Microseconds>, unsigned long) override
    {
        std::promise<Microseconds> gpu;
        gpu.set_value(Microseconds(0));
        return {run(job, name), gpu.get_future().share()};
    }
    void setJobsBlocked(unsigned long, bool) override {}

    std::set<std::string, std::less<>> abortNames;
    std::vector<std::string> names;
    // Runs between two runs of a job that asks to run again (a frame passing), when set.
    std::function<void()> nextFrame;
    // How often each job name ran, the runs again included.
    std::map<std::string, int, std::less<>> runs;

private:
    std::future<Microseconds> run(const Job& job, std::string_view name)
    {
        names.emplace_back(name);
        std::promise<Microseconds> done;
        if (abortNames.count(name) != 0) {
            done.set_exception(std::make_exception_ptr(JobAbortException()));
            return done.get_future();
        }
        for (int pass = 0; pass < 100; ++pass) {
            ++runs[std::string(name)];
            if (!job(m_executor)) {
                break;
            }
            if (nextFrame) {
                nextFrame();
            }
        }
        done.set_value(Microseconds(0));
        return done.get_future();
    }
    rhi::RenderExecutor& m_executor;
};

// Records what it is asked to do; a rendered maplet's result is -1 for the meshlet numbers in
// `discard` (or all with discardAll), the value of `results` for those it names, else 1.
class RecordingRenderer : public IMapletRenderer {
public:
    struct Call {
        std::string kind;
        std::vector<MapletIndex> targets;
        std::vector<MapletIndex> sources;
    };

    std::vector<MapletRenderResult> renderMaplets(const std::shared_ptr<rhi::Texture2DArray>& array,
                                                  const std::vector<bvh::BvhMeshletInstance*>& instances,
                                                  std::chrono::microseconds, rhi::TaggedJobScheduler&) override
    {
        EXPECT_TRUE(array);
        if (abortRender) {
            throw rhi::IJobScheduler::JobAbortException();
        }
        Call call{"render", {}, {}};
        std::vector<MapletRenderResult> results;
        for (bvh::BvhMeshletInstance* instance : instances) {
            const MapletUserData data = MapletMaintainerBase::readUserdata((*instance)[Slot]);
            call.targets.push_back(std::holds_alternative<MapletIndex>(data) ? std::get<MapletIndex>(data)
                                                                             : MapletIndex::Invalid());
            const bool dropped = discardAll || discard.count(instance->id.meshletIndex) != 0;
            const auto given = values.find(instance->id.meshletIndex);
            results.emplace_back(dropped ? -1.0f : given != values.end() ? given->second : 1.0f);
        }
        calls.push_back(call);
        return results;
    }
    void scaleAndCopyMaplets(const std::shared_ptr<rhi::Texture2DArray>&, const MapletPairs& pairs,
                             std::chrono::microseconds, rhi::TaggedJobScheduler&) override
    {
        Call call{"scale", {}, {}};
        for (const auto& [source, target] : pairs) {
            call.sources.push_back(source);
            call.targets.push_back(target);
        }
        calls.push_back(call);
    }
    void dilateMaplets(const std::shared_ptr<rhi::Texture2DArray>&, const DilationEntries& entries,
                       std::chrono::microseconds, rhi::TaggedJobScheduler&) override
    {
        Call call{"dilate", {}, {}};
        for (const auto& entry : entries) {
            call.targets.push_back(entry.first);
        }
        calls.push_back(call);
    }
    bool setOption(const std::string& name, const std::any& value) override
    {
        options[name] = value;
        return true;
    }
    std::any getOption(const std::string& name) const override
    {
        const auto found = options.find(name);
        return found == options.end() ? std::any() : found->second;
    }

    // The kinds of the calls, in order, with their target counts ("render2").
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const Call& call : calls) {
            out.push_back(call.kind + std::to_string(call.targets.size()));
        }
        return out;
    }

    std::vector<Call> calls;
    std::set<uint32_t> discard;
    std::map<uint32_t, float> values;
    bool discardAll = false;
    bool abortRender = false;
    std::map<std::string, std::any> options;
};

// Answers the levels of `levels` in the order it is asked (the maintainer asks in list order).
class ScriptedSizes : public IMapletSizeCalculator {
public:
    MapletSizeLevel calculateMapletSize(const MapletInstanceGeometry&, uint64_t layerEdge, float,
                                        const world::Camera&) override
    {
        EXPECT_EQ(layerEdge, expectedEdge);
        if (levels.empty() && fallback >= 0) {
            return fallback;
        }
        if (levels.empty()) {
            ADD_FAILURE() << "asked for more sizes than the test scripted";
            return 4;
        }
        const MapletSizeLevel level = levels.front();
        levels.pop_front();
        return level;
    }
    void resetCaches() override { ++resets; }

    std::deque<MapletSizeLevel> levels;
    // Answered once the script is used up; below 0 an unscripted question fails the test.
    MapletSizeLevel fallback = -1;
    uint64_t expectedEdge = LayerEdge;
    int resets = 0;
};

// What a maintainer under test is built with: the inline jobs behind a tagged scheduler, the
// allocator, the recording renderer, the scripted sizes, a signal and a camera.
struct MaintainerRig {
    MaintainerRig(rhi::RenderExecutor& executor, std::shared_ptr<rhi::GPUResourceAllocator> allocator)
        : jobs(executor)
        , tagged(jobs, 0x51)
        , gpuAllocator(std::move(allocator))
    {
    }

    InlineJobs jobs;
    rhi::TaggedJobScheduler tagged;
    std::shared_ptr<rhi::GPUResourceAllocator> gpuAllocator;
    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
    std::shared_ptr<ScriptedSizes> sizes = std::make_shared<ScriptedSizes>();
    lsignal::signal<void()> signal;
    world::Camera camera{glm::mat4(1.0f), glm::uvec2(64, 64), glm::vec2(0.1f, 100.0f)};
};

} // namespace vistrel::renderer::rl::gi::maplets::mapletsupport
