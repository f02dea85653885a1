// Shadow map drawing on this machine's Vulkan device: a generated scene of about 200k triangles
// (a 10 x 10 grid of boxes, each face split into 13 x 13 quads, on a ground) drawn into the sun's
// 2048 x 2048 global map through the scene's shadow caster drawing (GPU frustum culling against
// the shadow camera, then one indirect draw per shadow draw type and face orientation), beside
// the floor: one plain depth-only pass of the same geometry into the same map, drawn from the
// same draw lists without the culling step (every caster lies in the map, so the lists hold
// the whole scene). Each iteration records the pass in a frame of the executor, submits it and
// waits for the device. Heavily loaded lavapipe (8 threads), 0.5 s each: floor 189 ms, shadow
// map 234 ms (another run: shadow map 67 ms; the machine was shared).
// The sun's four cascades over the same scene at a capture's size (2662 x 2662 each), seen by a
// still camera: one frame of an accumulating view that keeps the maps it drew, beside one that
// redraws all four as every capture frame did before.
//
//     xvfb-run -a build/bench/bench_shadow_map [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/culling/CullingManager.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/scene/ShadowCasterDraws.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/shadows/SunShadows.h"
#include "rl/targets/GBuffer.h"

#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include "BenchSceneWorld.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <memory>

namespace {

using namespace vistrel::renderer;

constexpr glm::uvec2 WindowSize{1280, 720};
constexpr glm::uvec2 MapSize{2048, 2048};
constexpr int Grid = 10;
constexpr uint32_t Subdivisions = 13;

// The generated world on the device and the sun's global map over it.
class ShadowScene {
public:
    explicit ShadowScene(vistrel::bench::BenchDevice& device)
        : m_sceneWorld(device)
        , m_scene(m_sceneWorld.scene)
        , m_world(m_sceneWorld.theWorld)
    {
        build();
        m_generator = std::make_unique<rl::ShadowGeneratorDirectional>(*device.executor, *m_scene, device.allocator);
        m_generator->initialize(MapSize);
        const Aabb box(glm::vec3(-12.0f, -12.0f, 0.0f), glm::vec3(12.0f, 12.0f, 2.0f));
        m_generator->setLightSource(box, glm::normalize(glm::vec3(-1.0f, -0.5f, -2.0f)), box.getCenter(),
                                    glm::vec3(0.0f, 0.0f, 1.0f), true);
    }
    ShadowScene(const ShadowScene&) = delete;
    ShadowScene& operator=(const ShadowScene&) = delete;

    size_t triangles() const noexcept { return m_triangles; }
    rl::SceneRenderingManager& scene() noexcept { return *m_scene; }

    template <typename Record>
    void inFrame(const Record& record)
    {
        m_sceneWorld.inFrame(record);
    }

    void drawShadowMap()
    {
        inFrame([&] { m_generator->drawShadowmap(rl::ShadowBias{0.0f, 0.002f, 0.0f}); });
    }

    // Every caster once, depth only, into the same map with the same camera, from the draw
    // lists the last culling left (it kept every caster: the whole scene lies in the map), with
    // no culling step.
    void drawDepthOnly()
    {
        inFrame([&] {
            const rhi::DrawCall call = rl::ShadowGeneratorDirectional::MakeCasterDrawCall(
                *m_scene, m_generator->getShadowMapTarget(), m_generator->getShadowCamera().getViewProjMatrix(),
                rl::ShadowGeneratorDirectional::DepthBias{0.002f, 0.0f, false});
            const rl::ShadowCullingId id = m_generator->getCullingId();
            rl::ShadowCasterDraws(call, *m_scene)
                .drawCulled(m_scene->getModelRenderManager(), id,
                            m_scene->getCullingManager().getCullingData(id).drawTypes,
                            rl::CullingParameters::CullingResultType::NewlyVisible);
        });
    }

private:
    void build()
    {
        world::MaterialParams grey;
        grey.albedoColor = Color(0.6f, 0.6f, 0.6f);
        m_world->addMaterial(world::Material::GenerateMaterialId("BenchCaster"), grey, {});
        const auto add = [&](uint32_t id, world::ModelDataRaw raw) {
            raw.mesh.materialIndexGroups.clear();
            raw.mesh.materialIndexGroups.push_back(
                {0, uint32_t(raw.mesh.indices.size()), false, "BenchCaster", LevelOfDetail(0, 2)});
            m_world->createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), raw);
            return raw.mesh.indices.size() / 3;
        };
        m_triangles +=
            add(1, world::ModelLoaderProcedural::CreateParallelogram(
                       glm::vec3(-12.0f, -12.0f, 0.0f), glm::vec3(24.0f, 0.0f, 0.0f), glm::vec3(0.0f, 24.0f, 0.0f), 1));
        m_world->addModelInstance(world::EntityId(world::EntityIDType::Api, 1, 1), glm::mat3(1.0f), glm::vec3(0.0f));
        const size_t boxTriangles = add(2, world::ModelLoaderProcedural::CreateBox(
                                               glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f),
                                               glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.5f), Subdivisions));
        for (int row = 0; row < Grid; ++row) {
            for (int column = 0; column < Grid; ++column) {
                const glm::vec3 at(-10.0f + 2.2f * float(column), -10.0f + 2.2f * float(row), 0.0f);
                m_world->addModelInstance(
                    world::EntityId(world::EntityIDType::Api, 2, uint32_t(1 + row * Grid + column)), glm::mat3(1.0f),
                    at);
                m_triangles += boxTriangles;
            }
        }
        m_sceneWorld.switchWorld();
    }

    vistrel::bench::BenchSceneWorld m_sceneWorld;
    std::unique_ptr<rl::SceneRenderingManager>& m_scene;
    std::unique_ptr<world::World>& m_world;
    // Released first: it gives its culling registration back to the scene.
    std::unique_ptr<rl::ShadowGeneratorDirectional> m_generator;
    size_t m_triangles = 0;
};

// Runs `measure(device, scene)` on a new device and scene, or skips without a device.
template <typename Measure>
void onScene(benchmark::State& state, const Measure& measure)
{
    vistrel::bench::BenchDevice device("vistrel-bench-shadow-map", WindowSize);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    ShadowScene scene(device);
    measure(device, scene);
}

enum class Pass { DepthOnlyFloor, ShadowMap };

void ShadowMapDrawing(benchmark::State& state, Pass pass)
{
    onScene(state, [&](vistrel::bench::BenchDevice&, ShadowScene& scene) {
        // Shader compilation and pipeline creation stay out of the measurement; the first shadow map
        // also fills the draw lists the floor draws.
        scene.drawShadowMap();
        const auto draw = [&] { pass == Pass::ShadowMap ? scene.drawShadowMap() : scene.drawDepthOnly(); };
        draw();
        for (auto _ : state) {
            draw();
        }
        state.counters["triangles"] = double(scene.triangles());
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.triangles()));
    });
}

// One frame's cascades of a still view: `keeping` as an accumulating view, else redrawn.
void SunCascadesOfAStillView(benchmark::State& state, bool keeping)
{
    onScene(state, [&](vistrel::bench::BenchDevice& device, ShadowScene& scene) {
        device.registry.r_cascadeTightFitForCapturing.value = false;
        device.registry.r_sunShadowResolution.value = 1331;
        using Accumulation = rl::RenderingMode::FrameAccumulationState;
        const rl::settings::QualityState quality = rl::settings::QualityState::HQ_CAPTURING;
        rl::SunShadows shadows(*device.executor, scene.scene(), device.registry, device.allocator);
        const rl::GBuffer gBuffer(*device.executor, device.targets);
        world::Camera camera(1.0f, CameraParams::HORIZONTAL, WindowSize, {0.05f, 1000.0f});
        camera.setupViewMatrix(glm::vec3(-14.0f, -14.0f, 6.0f), glm::normalize(glm::vec3(1.0f, 1.0f, -0.5f)),
                               glm::vec3(0.0f, 0.0f, 1.0f));
        const Aabb box(glm::vec3(-12.0f, -12.0f, 0.0f), glm::vec3(12.0f, 12.0f, 2.0f));
        uint32_t drawn = 0;
        const auto frame = [&](Accumulation accumulation, bool force) {
            scene.inFrame([&] {
                shadows.updateGlobalShadowMap(camera.getPosition(), box, false, accumulation, false, false);
                shadows.drawSunShadowMap(gBuffer, camera, force, quality, accumulation);
            });
            drawn += uint32_t(std::popcount(shadows.getLastDrawnCascades()));
        };
        shadows.setSun(glm::normalize(glm::vec3(1.0f, 0.5f, 2.0f)), Color(1.0f));
        shadows.setShadowmapResolution(quality);
        frame(Accumulation::RESTARTED, false);
        frame(Accumulation::CONVERGING, !keeping);
        drawn = 0;
        for (auto _ : state) {
            frame(Accumulation::CONVERGING, !keeping);
        }
        state.counters["cascades_drawn"] = double(drawn) / double(std::max<int64_t>(1, state.iterations()));
        state.counters["map_size"] = double(shadows.getResolution());
    });
}

BENCHMARK_CAPTURE(SunCascadesOfAStillView, Kept, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SunCascadesOfAStillView, Redrawn, false)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(ShadowMapDrawing, DepthOnlyPassFloor, Pass::DepthOnlyFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ShadowMapDrawing, SunGlobalMap, Pass::ShadowMap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
