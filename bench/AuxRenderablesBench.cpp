// Uploading the auxiliary renderables on this machine's Vulkan device: a full rebuild of 10^3 and
// 10^4 renderables (every vertex, index, matrix, material and indirect command written again)
// beside a continuous update of the same renderables (each moved, so each matrix written in
// place), with the floor: a memcpy of the bytes a full rebuild uploads. Each GPU iteration runs
// one update in a frame of the executor, submits it and waits for the device.
//
// And the pick latency: the frames (input updates) from a pointer move to the hover of the
// renderable under it among 10^3 and 10^4 renderables ("framesToHover", 1 when the move is
// picked in the first update after it), and the time of those updates, beside the floor: an
// update with the pointer outside the window, which picks nothing. Through the physics world
// (every renderable a body there) an update casts the ray and a later one takes its answer; a
// frame there is an update after which the worker has run what was queued.
//
//     xvfb-run -a build/bench/bench_aux_renderables [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesInput.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "input/InputEvent.h"
#include "input/MousePointerControl.h"
#include "physics/Physics.h"

#include "BenchDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
        AuxRenderablePtr renderable = AuxRenderablesManager::Instantiate<AuxRenderable>(data);
        renderable->setVisible(true);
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
            manager.updateDrawBuffers(false);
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

// A pointer move to `uv` (0 to 1 across the view), or the pointer leaving the window.
vistrel::renderer::input::InputEvent pointerEvent(const glm::vec2& uv, bool leave)
{
    vistrel::renderer::input::MouseAxisEventData data;
    data.position = uv;
    data.pixelPosition = uv * glm::vec2(Size - glm::uvec2(1));
    return vistrel::renderer::input::InputEvent(
        vistrel::renderer::input::InputDevice::Mouse, vistrel::renderer::input::MouseCode::Pointer,
        leave ? vistrel::renderer::input::InputAction::Leave : vistrel::renderer::input::InputAction::Axis, data);
}

void PickLatency(benchmark::State& state, bool outside, bool throughPhysics)
{
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 1000.0f});
    camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    CVarRegistry registry;
    vistrel::physics::Physics physics(registry);
    AuxRenderablesManager manager;
    if (throughPhysics) {
        manager.setPhysics(&physics);
        manager.setRegistry(&registry);
    }
    const std::vector<AuxRenderablePtr> renderables = quads(state.range(0));
    for (const AuxRenderablePtr& renderable : renderables) {
        renderable->setIsClickable(true);
        manager.add(renderable);
    }
    manager.updateToDrawList(camera);
    rl::auxrenderables::AuxRenderablesInput input(manager);
    // The quads at (0, 0) and (1, 0), 10 m ahead, in turn.
    const glm::vec2 targets[2] = {glm::vec2(0.5f), glm::vec2(0.55f, 0.5f)};
    const AuxRenderablePtr expected[2] = {renderables[0], renderables.size() > 1 ? renderables[1] : renderables[0]};
    int64_t moves = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const size_t which = size_t(moves++ % 2);
        input.handleMouseMove(pointerEvent(targets[which], outside));
        int64_t waited = 0;
        do {
            input.updateInput(targets[which], camera, vistrel::renderer::input::MouseLockUser::None);
            if (throughPhysics) {
                physics.flushTasks();
            }
            ++waited;
        } while (!outside && manager.getHovered() != expected[which] && waited < 10);
        frames += waited;
    }
    state.counters["framesToHover"] = double(frames) / double(std::max<int64_t>(moves, 1));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK_CAPTURE(PickLatency, ToHover, false, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PickLatency, ToHoverThroughPhysics, false, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PickLatency, OutsideFloor, true, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Upload, FullRebuild, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Upload, ContinuousUpdate, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemcpyFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
