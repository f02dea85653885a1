// The viewer's work per frame: the spectator integrating a frame of key and mouse input and the
// camera control applying it, beside its floor, copying the camera (which every frame does at
// least once).

#include "control/camera/CameraControl.h"
#include "control/movement/MovementUpdate.h"
#include "control/spectator/Spectator.h"
#include "world/time/TimeOfDay.h"

#include "cvars/CVarRegistry.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vistrel;

void BM_SpectatorAndCameraFrame(benchmark::State& state)
{
    renderer::CVarRegistry registry;
    std::uint64_t frame = 0;
    const Aabb world(glm::vec3(-50.0f), glm::vec3(50.0f));
    control::CameraControl cameraControl(
        registry, [&frame]() { return frame; }, world);
    renderer::world::Spectator spectator([]() { return 1.0 / 60.0; }, cameraControl, registry);
    for (auto _ : state) {
        ++frame;
        spectator.move(2.0f);
        spectator.strafe(0.5f);
        spectator.addRotationDelta({3.0f, -1.0f});
        spectator.update(world, true);
        cameraControl.update();
        benchmark::DoNotOptimize(cameraControl.wasCameraModified(0.00001f, 0.00001745f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpectatorAndCameraFrame);

void BM_SunFromDateAndPlace(benchmark::State& state)
{
    float hour = 0.0f;
    for (auto _ : state) {
        hour = hour > 24.0f ? 0.0f : hour + 0.01f;
        benchmark::DoNotOptimize(
            renderer::world::TimeOfDay::CalculateSunVec(1.0f, 2026, 6, 21, hour, 13.4, 52.5, 0.0f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SunFromDateAndPlace);

// The floor: one camera copy.
void BM_CameraCopyFloor(benchmark::State& state)
{
    const renderer::world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, {1920, 1080}, {0.05f, 1000.0f});
    for (auto _ : state) {
        renderer::world::Camera copy(camera);
        benchmark::DoNotOptimize(copy.getProjectionMatrix());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CameraCopyFloor);

} // namespace
