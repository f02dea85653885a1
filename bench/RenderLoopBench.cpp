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
// present nothing: the still cases then measure resting turns.
//
//     build/bench/bench_render_loop [--benchmark_min_time=2]
// VISTREL_BENCH_COMMANDS="r_fog 0;r_bloom 0" runs console lines in each renderer before it measures.
// The installation folder is the "lib" folder beside this program's folder.

#include "system/ClearScreen.h"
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

#include "BenchDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    vulkan::VulkanExecutor* executor = device.executor.get();
    auto frame = [&] {
        executor->startFrame(size);
        system::ClearScreen::record(*executor);
        executor->present();
        executor->endFrame();
    };
    frame(); // shader compilation and pipeline creation stay out of the measurement
    for (auto _ : state) {
        frame();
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
    world.switchBufferInNextFrame(nullptr);
}

enum class World { Empty, Small };
enum class Camera { Turning, Still };

// One frame of the render loop per iteration: the time between two frame ends.
void RenderLoop(benchmark::State& state, World world, Camera camera)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::wstring resolution = std::to_wstring(width) + L" " + std::to_wstring(height);
    std::vector<std::wstring> commands = {L"r_windowResolution " + resolution, L"r_renderingResolution " + resolution};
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
    for (auto _ : state) {
        frame();
    }
    state.SetItemsProcessed(state.iterations());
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

} // namespace
