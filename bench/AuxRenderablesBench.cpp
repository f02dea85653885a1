// Uploading the auxiliary renderables on this machine's Vulkan device: a full rebuild of 10^3 and
// 10^4 renderables (every vertex, index, matrix, material and indirect command written again)
// beside a continuous update of the same renderables (each moved, so each matrix written in
// place), with the floor: a memcpy of the bytes a full rebuild uploads. Each GPU iteration runs
// one update in a frame of the executor, submits it and waits for the device.
//
//     xvfb-run -a build/bench/bench_aux_renderables [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"

#include "BenchDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace vistrel::renderer;
using rl::auxrenderables::AuxRenderable;
using rl::auxrenderables::AuxRenderableData;
using rl::auxrenderables::AuxRenderablePtr;
using rl::auxrenderables::AuxRenderablesManager;

constexpr glm::uvec2 Size{64, 64};

// Renderables of one quad each, every one with geometry of its own (as icons have).
std::vector<AuxRenderablePtr> quads(int64_t count)
{
    std::vector<AuxRenderablePtr> result;
    for (int64_t i = 0; i < count; ++i) {
        auto data = std::make_shared<AuxRenderableData>();
        data->addQuad(glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f),
                      glm::vec3(-0.5f, 0.5f, 0.0f));
        auto renderable = std::make_shared<AuxRenderable>(data, std::vector<rl::auxrenderables::AuxMaterial>{{}});
        renderable->setXForm(XForm(glm::mat3(1.0f), glm::vec3(float(i % 100), float(i / 100), -10.0f)));
        result.push_back(std::move(renderable));
    }
    return result;
}

void Upload(benchmark::State& state, bool fullRebuild)
{
    vistrel::bench::BenchDevice device("vistrel-bench-aux-renderables", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
    camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    {
        AuxRenderablesManager manager(device.allocator, device.executor.get());
        const std::vector<AuxRenderablePtr> renderables = quads(state.range(0));
        for (const AuxRenderablePtr& renderable : renderables) {
            manager.add(renderable);
        }
        float offset = 0.0f;
        const auto frame = [&] {
            device.executor->startFrame(glm::uvec2(0));
            if (fullRebuild) {
                // A visibility change rebuilds everything.
                renderables.back()->setVisible(false);
                renderables.back()->setVisible(true);
            } else {
                offset += 0.001f;
                for (const AuxRenderablePtr& renderable : renderables) {
                    XForm xform = renderable->getXForm();
                    xform.setTranslation(xform.getTranslation() + glm::vec3(0.0f, 0.0f, offset));
                    renderable->setXForm(xform);
                }
            }
            manager.updateDrawBuffers();
            device.executor->endFrame();
            device.initializer.getDevice()->waitIdle();
        };
        manager.updateToDrawList(camera);
        frame();
        for (auto _ : state) {
            frame();
        }
        state.counters["fullRebuilds"] = double(manager.getFullRebuildCount());
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
        device.executor->executePendingDrawCommands();
    }
}

// The bytes of a full rebuild of quads: 4 vertices (12 + 8 + 4 bytes), 6 indices, one matrix
// record (128), one material (64), two instance indices and one indirect command (20).
void MemcpyFloor(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0)) * (4 * 24 + 6 * 4 + 128 + 64 + 8 + 20);
    std::vector<char> source(bytes, 1);
    std::vector<char> destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

BENCHMARK_CAPTURE(Upload, FullRebuild, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Upload, ContinuousUpdate, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemcpyFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
