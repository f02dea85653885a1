// Frames of the render loop on a surface without a display, at 1280 x 720 and at 64 x 64 (the
// least rendering height is 64): an empty world (sky and sun) and a small world (one model of two
// triangles in 100 instances), each with the camera turning every frame (an interactive frame)
// and with the camera still (converging, then resting frames), beside their floor, a
// clear-and-present frame of the same executor at the same size without the loop around it.
//
// Each case starts its renderer with its window and rendering resolution set to its size, as the
// application's first resize does; without them a view renders at the default 1280 x 720
// whatever its window's size.
//
// Floors: RenderLoop/* at a size against ClearAndPresent at that size (the loop adds the frame
// renderer's passes, its timer, command queues, interface layers and buffer-switch check to the
// floor's frame). Once a view has converged and its exposure settled, its loop turns draw and
// present nothing: SmallWorldResting measures such turns, "cpu_ms" the process's CPU time per
// turn (the software GPU's threads included) and "presented" the share of turns that presented.
//
//     build/bench/bench_render_loop [--benchmark_min_time=2]
// VISTREL_BENCH_COMMANDS="r_fog 0;r_bloom 0" runs console lines in each renderer before it measures.
// The installation folder is the "lib" folder beside this program's folder.

#include "system/RenderWindow.h"
#include "system/Vistrel.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/window/WindowWrapperHeadless.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/memory/VulkanOnlyGPUResourceAllocator.h"
#include "vulkan/shader/ShaderManager.h"
#include "world/WorldDataManager.h"
#include "world/models/ModelData.h"
#include "foundation/threading/Event.h"

#include "BenchDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

using namespace vistrel::renderer;

// The floor: the executor of the render window alone, clearing and presenting.
void ClearAndPresent(benchmark::State& state)
{
    const glm::uvec2 size(uint32_t(state.range(0)), uint32_t(state.range(1)));
    vistrel::bench::BenchDevice device("vistrel-bench-render-loop", size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    device.clearAndPresent(); // shader compilation and pipeline creation stay out of the measurement
    for (auto _ : state) {
        device.clearAndPresent();
    }
    state.SetItemsProcessed(state.iterations());
}

void feedSmallWorld(world::World& world)
{
    const world::EntityId model(world::EntityIDType::Api, 1, 0);
    auto data = std::make_shared<world::ModelData>(model);
    data->getVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    data->getUVs() = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    data->getIndices() = {0, 1, 2, 2, 1, 3};
    data->getIndexCollectors().emplace_back(0, 6, world::EntityId(world::EntityIDType::Api, 1, 0), world::EntityId());
    world.finalizeAndAddModelData(model, data);
    for (uint32_t i = 1; i <= 100; ++i) {
        world.addModelInstance(world::EntityId(world::EntityIDType::Api, 1, i), glm::mat3(1.0f),
                               glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
    }
    world.switchBufferAndStopLoadingScreen();
}

enum class World { Empty, Small };
// Resting: the camera still, measured once the view has converged and rests (its exposure
// fixed, so that it settles at once).
enum class Camera { Turning, Still, Resting };

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One frame of the render loop per iteration: the time between two frame ends.
void RenderLoop(benchmark::State& state, World world, Camera camera)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::wstring resolution = std::to_wstring(width) + L" " + std::to_wstring(height);
    // The view of a world that was switched to: no loading screen over it.
    std::vector<std::wstring> commands = {L"r_windowResolution " + resolution, L"r_renderingResolution " + resolution,
                                          L"g_displayLoadingScreen 0"};
    if (const char* extra = std::getenv("VISTREL_BENCH_COMMANDS")) {
        std::string line;
        for (const char* c = extra;; ++c) {
            if (*c == ';' || *c == '\0') {
                commands.emplace_back(line.begin(), line.end());
                line.clear();
                if (*c == '\0') {
                    break;
                }
            } else {
                line += *c;
            }
        }
    }
    if (camera == Camera::Resting) {
        commands.emplace_back(L"r_exposureAdaptionSpeed 0");
    }
    const VistrelInitParams params = VistrelInitParams::GetDefaultParams(
        1, vistrel::bench::installation(), commands, vistrel::bench::userFolder("vistrel-bench-render-loop"), L"");
    system::Vistrel engine(params);
    const float ratio = 1.0f;
    engine.setWindowToBeRenderedIntoAsync(nullptr, nullptr, vistrel::api::Vec<2, int>{{width, height}}, ratio, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    std::shared_ptr<system::RenderWindow> window = engine.getRenderWindow();
    if (!window) {
        state.SkipWithError("the render window did not start");
        return;
    }
    if (world == World::Small) {
        feedSmallWorld(engine.getWorld());
    }
    float yaw = 0.0f;
    const auto frame = [&] {
        if (camera == Camera::Turning) {
            yaw += 0.01f;
            CameraParams turned;
            turned.setPitchYawRoll(0.0f, yaw, 0.0f);
            window->getCameraApiLayer().addParamsChange(turned, CAMERA_TRANSITION_NONE);
        }
        window->waitForNumFramesRendered(0);
    };
    // The first frames of a kind compile their passes' programs: they stay out of the measurement.
    for (int warmUp = 0; warmUp < 10; ++warmUp) {
        frame();
    }
    if (camera == Camera::Resting) {
        auto idle = std::make_shared<vistrel::Event>();
        window->setOnLoopModeIdleCallback(idle);
        idle->waitForN(1);
        window->setOnLoopModeIdleCallback(nullptr);
        frame();
    }
    const uint64_t presented = window->getPresentedFrameCount();
    const double cpuAtStart = processCpuSeconds();
    for (auto _ : state) {
        frame();
    }
    state.SetItemsProcessed(state.iterations());
    // The CPU time of the whole process per loop turn (the software GPU's threads included, so
    // that GPU work shows here too) and the share of turns that presented an image.
    state.counters["cpu_ms"] = (processCpuSeconds() - cpuAtStart) * 1000.0 / double(state.iterations());
    state.counters["presented"] =
        double(window->getPresentedFrameCount() - presented) / double(std::max<int64_t>(1, state.iterations()));
    window.reset();
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"width", "height"})->Args({1280, 720})->Args({64, 64});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(ClearAndPresent)->Apply(sizes);
BENCHMARK_CAPTURE(RenderLoop, EmptyTurning, World::Empty, Camera::Turning)->Apply(sizes);
BENCHMARK_CAPTURE(RenderLoop, EmptyStill, World::Empty, Camera::Still)->Apply(sizes);
BENCHMARK_CAPTURE(RenderLoop, SmallWorldTurning, World::Small, Camera::Turning)->Apply(sizes);
BENCHMARK_CAPTURE(RenderLoop, SmallWorldStill, World::Small, Camera::Still)->Apply(sizes);
BENCHMARK_CAPTURE(RenderLoop, SmallWorldResting, World::Small, Camera::Resting)->Apply(sizes);

} // namespace
