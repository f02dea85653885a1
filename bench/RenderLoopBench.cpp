// Frames of the render loop at 1280 x 720 on a surface without a display: an empty world (sky
// and sun) and a small world (one model of two triangles in 100 instances), each beside its
// floor, a clear-and-present frame of the same executor on the same kind of window without the
// loop around it.
//
// Floors: RenderLoop/Empty and RenderLoop/SmallWorld against ClearAndPresent (the loop adds the
// frame renderer's passes, its timer, command queues, interface layers and buffer-switch check
// to the floor's frame). Once a view has converged the loop's frames only redraw the final image.
//
//     build/bench/bench_render_loop [--benchmark_min_time=2]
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
#include <filesystem>
#include <memory>

namespace {

using namespace vistrel::renderer;

constexpr int Width = 1280;
constexpr int Height = 720;

// The floor: the executor of the render window alone, clearing and presenting.
void ClearAndPresent(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-render-loop", glm::uvec2(Width, Height));
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    vulkan::VulkanExecutor* executor = device.executor.get();
    auto frame = [&] {
        executor->startFrame(glm::uvec2(Width, Height));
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

// One frame of the render loop per iteration: the time between two frame ends.
void RenderLoop(benchmark::State& state, bool smallWorld)
{
    const VistrelInitParams params = VistrelInitParams::GetDefaultParams(
        1, vistrel::bench::installation(), {}, vistrel::bench::userFolder("vistrel-bench-render-loop"), L"");
    system::Vistrel engine(params);
    const float ratio = 1.0f;
    engine.setWindowToBeRenderedIntoAsync(nullptr, nullptr, vistrel::api::Vec<2, int>{{Width, Height}}, ratio, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    std::shared_ptr<system::RenderWindow> window = engine.getRenderWindow();
    if (!window) {
        state.SkipWithError("the render window did not start");
        return;
    }
    if (smallWorld) {
        feedSmallWorld(engine.getWorld());
    }
    window->waitForNumFramesRendered(3);
    for (auto _ : state) {
        window->waitForNumFramesRendered(0);
    }
    state.SetItemsProcessed(state.iterations());
    window.reset();
}

BENCHMARK(ClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RenderLoop, Empty, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RenderLoop, SmallWorld, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
