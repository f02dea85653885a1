// One view frame of the web render path beside the desktop render path's, on the generated house
// (bench/quality/GeneratedHouse) seen from the main job's view at 640 x 360 on this machine's
// Vulkan device: the G-buffer, the sun's shadow-mapped light, the composition, the exposure and
// the tone-mapped final image. The desktop frame is the floor the web frame should stay below.
// Each iteration records one frame, submits it and waits for the device.
//
//     xvfb-run -a build/bench/bench_web_frame [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/instance/RenderInstanceWeb.h"
#include "rl/post/AutoExposureWeb.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/shadows/ShadowBias.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "control/automatic/ExposureControl.h"
#include "control/camera/Camera.h"
#include "foundation/math/Aabb.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelDataRaw.h"

#include "BenchSceneWorld.h"
#include "quality/GeneratedHouse.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>

namespace {

using namespace vistrel::renderer;
using vistrel::bench::quality::GeneratedHouse;
using vistrel::bench::quality::HousePart;

constexpr glm::uvec2 Size{640, 360};
const glm::vec3 TowardsSun = glm::normalize(glm::vec3(0.4f, 0.8f, 0.3f));

// The house in the world: one model per part, each in its part's material.
Aabb addHouse(world::World& world)
{
    const GeneratedHouse house;
    Aabb bounds;
    const HousePart parts[] = {HousePart::Ground, HousePart::Wall, HousePart::Roof, HousePart::Door, HousePart::Floor};
    uint32_t id = 1;
    for (const HousePart part : parts) {
        const std::string name = "BenchHouse" + std::to_string(int(part));
        world::MaterialParams material;
        const glm::vec3 albedo = GeneratedHouse::linearAlbedo(part);
        material.albedoColor = Color(albedo.r, albedo.g, albedo.b);
        world.addMaterial(world::Material::GenerateMaterialId(name), material, {});
        world::ModelDataRaw raw;
        for (const auto& triangle : house.triangles()) {
            if (triangle.part != part) {
                continue;
            }
            const glm::vec3 normal = glm::normalize(glm::cross(triangle.b - triangle.a, triangle.c - triangle.a));
            for (const glm::vec3& corner : {triangle.a, triangle.b, triangle.c}) {
                raw.mesh.indices.push_back(uint32_t(raw.mesh.positions.size()));
                raw.mesh.positions.push_back(corner);
                raw.mesh.normals.push_back(normal);
                raw.mesh.uvs.push_back(glm::vec2(0.0f));
                // The ground reaches the horizon: the sun's map covers the house alone.
                if (part != HousePart::Ground) {
                    bounds.addPoint(corner);
                }
            }
        }
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, name, LevelOfDetail(0, 2)});
        world.createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), raw);
        world.addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), glm::mat3(1.0f), glm::vec3(0.0f));
        ++id;
    }
    return bounds;
}

// The house's scene with the sun's shadow map drawn and the main job's camera.
class HouseView {
public:
    explicit HouseView(vistrel::bench::BenchDevice& device)
        : m_device(device)
    {
        m_sceneWorld = std::make_unique<vistrel::bench::BenchSceneWorld>(device);
        const Aabb bounds = addHouse(*m_sceneWorld->theWorld);
        m_sceneWorld->switchWorld();
        mode = std::make_unique<rl::RenderingMode>(device.registry);
        shadowMap =
            std::make_unique<rl::ShadowGeneratorDirectional>(*device.executor, *m_sceneWorld->scene, device.allocator);
        inFrame([&] {
            shadowMap->initialize(glm::uvec2(1024));
            shadowMap->setLightSource(bounds, -TowardsSun, bounds.getCenter(), glm::vec3(0.0f, 1.0f, 0.0f), true);
            shadowMap->drawShadowmap(rl::ShadowBias{0.0f, 0.002f, 0.0f});
        });
        camera.setupViewMatrix(GeneratedHouse::eye(), glm::normalize(GeneratedHouse::target() - GeneratedHouse::eye()),
                               glm::vec3(0.0f, 1.0f, 0.0f));
        CameraParams params;
        params.setAutoexposure(false);
        camera.updateFromParams(params);
    }
    ~HouseView()
    {
        m_device.executor->executePendingDrawCommands();
        m_device.initializer.getDevice()->waitIdle();
        shadowMap.reset();
        mode.reset();
    }
    HouseView(const HouseView&) = delete;
    HouseView& operator=(const HouseView&) = delete;

    template <typename Record>
    void inFrame(const Record& record)
    {
        m_sceneWorld->inFrame(record);
    }
    rl::ISceneRenderingManager& scene() { return *m_sceneWorld->scene; }

    std::unique_ptr<rl::RenderingMode> mode;
    std::unique_ptr<rl::ShadowGeneratorDirectional> shadowMap;
    world::Camera camera{1.2f, CameraParams::HORIZONTAL, Size, {0.1f, 5000.0f}};

private:
    vistrel::bench::BenchDevice& m_device;
    std::unique_ptr<vistrel::bench::BenchSceneWorld> m_sceneWorld;
};

// Runs `frame` once outside the measurement (shaders, pipelines, pooled targets), then once per
// iteration, each in a frame of its own.
template <typename Frame>
void measure(benchmark::State& state, vistrel::bench::BenchDevice& device, HouseView& view, const Frame& frame)
{
    view.inFrame(frame);
    for (auto _ : state) {
        view.inFrame(frame);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x) * int64_t(Size.y));
    (void)device;
}

void WebFrame(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-web-frame", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    HouseView view(device);
    rl::post::AutoExposureWeb exposure(device.allocator, *device.executor, device.registry, device.targets);
    rl::RenderInstanceWeb instance(*device.executor, device.targets, view.scene(), device.allocator, device.registry,
                                   *view.mode, exposure, nullptr);
    instance.initialize(Size);
    instance.setSun(TowardsSun, Color(1.0f), view.shadowMap.get());
    measure(state, device, view, [&] {
        view.mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        instance.setCamera(view.camera, nullptr, 1.0f, 1.0f);
        instance.startPipeline();
        exposure.calcExposure(world::ExposureUpdateMode::Gradual, instance.getSceneTargetCurrent(),
                              instance.getLastDepth(), view.mode->currentFrameSampleIndex(), nullptr,
                              instance.getCurrentCamera(), 1.0 / 60.0);
        benchmark::DoNotOptimize(instance.renderAndReturnLdrResult(1.0 / 60.0));
        instance.setCurrentCameraAsLastCamera();
    });
}
BENCHMARK(WebFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the desktop path's view frame of the same scene with the same sun.
void DesktopFrameFloor(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-web-frame", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    HouseView view(device);
    rl::RenderInstance instance(*device.executor, device.targets, view.scene(), device.allocator, device.registry,
                                *view.mode, nullptr);
    instance.initialize(Size);
    instance.setSunDirection(TowardsSun);
    instance.setSunShadowGenerator(view.shadowMap.get(), Color(1.0f));
    measure(state, device, view, [&] {
        view.mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        instance.setCamera(view.camera, nullptr, 1.0f, 1.0f);
        instance.startPipeline();
        benchmark::DoNotOptimize(instance.renderAndReturnLdrResult());
        instance.setCurrentCameraAsLastCamera();
    });
}
BENCHMARK(DesktopFrameFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
