// The transparency pass of one 1280 x 720 view on this machine's Vulkan device: eight
// half-transparent quads over each other in front of a wall, every pixel covered by all of them,
// drawn through a render instance's pass on the layered path with four and with two stored
// layers and on the high-performance path, with and without a water surface under the glass.
// Beside the floor: one full-screen copy of the scene colour, the least a pass over the whole
// view costs. Each iteration records one pass in a frame of the executor, submits it and waits
// for the device.
//
//     xvfb-run -a build/bench/bench_transparency [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/transparency/AlphaPass.h"

#include "control/camera/Camera.h"
#include "foundation/Log.h"
#include "physics/Physics.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"
#include "world/textures/TextureDataManager.h"

#include "BenchSceneWorld.h"
#include "FullScreenCopy.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace vistrel::renderer;

constexpr glm::uvec2 Size{1280, 720};
// More than the four or two layers the cases store, so on the layered path each pixel has more
// surfaces than stored layers.
constexpr int Layers = 8;

// Writes to stderr, which keeps log lines out of the benchmark table on stdout.
class ConsoleAppender final : public plog::IAppender {
public:
    void write(const plog::Record& record) override
    {
        std::fprintf(stderr, "%s %s\n", plog::severityToString(record.getSeverity()), record.getMessage().c_str());
    }
};

void initLogging()
{
    // The static makes the set-up run once per process, although each benchmark function calls
    // this and the library may call a function several times while it settles the iteration count.
    static const bool logging = [] {
        plog::init(plog::warning).addAppender(std::make_shared<ConsoleAppender>());
        return true;
    }();
    (void)logging;
}

// A world on the device seen by one render instance whose G-buffer is filled (twice, so that the
// transparent quads are in the view's last culling result).
class View {
public:
    // The steps depend on each other: the layer count is set before anything is built, the world
    // has its quads before the instance draws it, and the G-buffer is filled before the first
    // drawAlpha, which reads both it and the culling result. `device` is kept by reference and
    // must outlive the view.
    View(vistrel::bench::BenchDevice& device, bool water, int storedLayers)
        : m_device(device)
    {
        CVarRegistry& registry = device.registry;
        registry.r_alphaMaxLayerCount.set(storedLayers, SignalingMode::Emit);
        m_sceneWorld = std::make_unique<vistrel::bench::BenchSceneWorld>(device);
        m_scene = m_sceneWorld->scene.get();
        m_world = m_sceneWorld->theWorld.get();
        build(water);
        m_mode = std::make_unique<rl::RenderingMode>(registry);
        m_instance = std::make_unique<rl::RenderInstance>(*device.executor, device.targets, *m_scene, device.allocator,
                                                          registry, *m_mode, nullptr);
        m_instance->initialize(Size);
        m_mode->processInterruptions(0.0f, false, false, true, 1.0f);
        // The camera stands at z = 2 looking down -z, so the wall at z = -2 is 4 away and the
        // nearest glass, at z = -0.1, is 2.1 away. With a right angle across the width, the view
        // reaches 4 to each side at the wall, well inside the quads' 8.
        world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.1f, 100.0f});
        camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        inFrame([&] {
            m_instance->setCamera(camera, nullptr, 1.0f, 1.0f);
            m_instance->fillGBuffer();
            // Only the second fill is kept; the result of the first is dropped.
            m_gBuffer.emplace(m_instance->fillGBuffer());
            m_instance->fillDepthNormalCache(*m_gBuffer);
        });
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_16F;
        rhi::RenderTargetParameters request("TransparencyBenchScene", texture, rhi::ResolutionType::RelativeToShading,
                                            glm::vec2(1.0f));
        request.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        m_sceneTarget = device.targets->getTextureForRenderTarget(request);
        // Derived from the scene target, so the copy has the same format and size and moves as
        // many bytes as the scene colour holds.
        m_copyTarget = device.targets->getTextureForRenderTarget(rhi::SameAs(m_sceneTarget, "TransparencyBenchCopy"));
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
        // Gives the scene target defined contents before the first pass or copy reads it.
        inFrame([&] { device.executor->clearRenderTargets(clear, &m_sceneTarget, 1); });
    }
    ~View()
    {
        // Submitted work may still use these resources, so pending commands are sent and the
        // device is idle before anything is released. The G-buffer and targets go first, then the
        // instance, then the mode it was built with. The world goes last, when the members are
        // destroyed after this body.
        m_device.executor->executePendingDrawCommands();
        m_device.initializer.getDevice()->waitIdle();
        m_gBuffer.reset();
        m_sceneTarget = rhi::RenderTarget();
        m_copyTarget = rhi::RenderTarget();
        m_instance.reset();
        m_mode.reset();
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    template <typename Record>
    void inFrame(const Record& record)
    {
        m_sceneWorld->inFrame(record);
    }

    // Needs the G-buffer and the `Previous` culling result that the constructor left behind. The
    // scene target is not cleared between calls, so each pass starts from the colour the one
    // before it left.
    void drawAlpha()
    {
        rl::AlphaPass* pass = m_instance->getAlphaPass();
        const rl::AlphaPassParameters parameters(
            m_device.registry, &m_instance->getCameraBuffer(), nullptr, m_instance->getCullingId(),
            rl::CullingParameters::CullingResultType::Previous, nullptr, glm::vec3(0.3f, 1.0f, 0.2f));
        inFrame([&] { pass->drawAlpha(*m_gBuffer, m_sceneTarget, m_instance->getLastCamera(), parameters); });
    }

    void copyScene()
    {
        inFrame(
            [&] { m_device.executor->executeDrawCall(vistrel::bench::fullScreenCopy(m_copyTarget, m_sceneTarget)); });
    }

private:
    void addMaterial(const std::string& name, const Color& albedo, float opacity, world::MaterialType type)
    {
        world::MaterialParams params;
        params.albedoColor = albedo;
        params.opacity = opacity;
        params.materialType = type;
        // Set for every material, though it is meant for the water type; the caller then passes a
        // single colour whatever the type.
        params.waterParams.waterColor = albedo;
        m_world->addMaterial(world::Material::GenerateMaterialId(name), params, {});
    }

    // `id` must be unique within the world: the model takes (id, 0) and its instance (id, 1). The
    // wall uses 1, the water 2 and the glass 10 to 17. `material` must be a name already given to
    // addMaterial.
    void addQuad(uint32_t id, float z, const std::string& material)
    {
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateParallelogram(
            glm::vec3(-8.0f, -8.0f, z), glm::vec3(16.0f, 0.0f, 0.0f), glm::vec3(0.0f, 16.0f, 0.0f), 1);
        // The generated groups are replaced by a single one that starts at index 0 and spans all
        // indices, so the whole quad has the one material.
        raw.mesh.materialIndexGroups.clear();
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        m_world->createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), raw);
        // The instance has no rotation or offset, because the depth is already in the vertices.
        m_world->addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), glm::mat3(1.0f), glm::vec3(0.0f));
    }

    void build(bool water)
    {
        addMaterial("BenchWall", Color(0.5f, 0.5f, 0.5f), 1.0f, world::MaterialType::GENERIC);
        addMaterial("BenchGlass", Color(0.3f, 0.8f, 0.4f), 0.5f, world::MaterialType::GENERIC);
        addMaterial("BenchWater", Color(0.0f, 0.2f, 1.0f), 1.0f, world::MaterialType::WATER);
        // From back to front: wall at -2, water at -1.9, then glass from -1.5 to -0.1 in steps of
        // 0.2. The distinct depths give the surfaces a definite order, with the water in front of
        // the wall and behind all the glass.
        addQuad(1, -2.0f, "BenchWall");
        if (water) {
            addQuad(2, -1.9f, "BenchWater");
        }
        for (int layer = 0; layer < Layers; ++layer) {
            addQuad(uint32_t(10 + layer), -1.5f + 0.2f * float(layer), "BenchGlass");
        }
        // Comes last, once all materials, models and instances have been added to the world.
        m_sceneWorld->switchWorld();
    }

    vistrel::bench::BenchDevice& m_device;
    std::unique_ptr<vistrel::bench::BenchSceneWorld> m_sceneWorld;
    // This pointer and the next one do not own: both point into m_sceneWorld and are valid only as
    // long as it is.
    rl::SceneRenderingManager* m_scene = nullptr;
    world::World* m_world = nullptr;
    std::unique_ptr<rl::RenderingMode> m_mode;
    std::unique_ptr<rl::RenderInstance> m_instance;
    // Optional because it can only be filled inside a frame, after the instance has been
    // initialized; it holds a value from the end of the constructor until the destructor.
    std::optional<rl::GBuffer> m_gBuffer;
    rhi::RenderTarget m_sceneTarget;
    rhi::RenderTarget m_copyTarget;
};

struct Case {
    bool water;
    int storedLayers;
    bool highPerformance;
};

void Transparency(benchmark::State& state, Case c)
{
    initLogging();
    vistrel::bench::BenchDevice device("vistrel-bench-transparency", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    // Set before the view is built, so the instance and its passes never see the other setting.
    device.registry.r_alphaForceHighPerformancePass.set(c.highPerformance, SignalingMode::Emit);
    {
        // The inner scope ends the view, with its wait for the device, while `device` is still
        // alive. Building and tearing down both lie outside the timed loop.
        View view(device, c.water, c.storedLayers);
        view.drawAlpha(); // shader compilation and pipeline creation stay out of the measurement
        for (auto _ : state) {
            view.drawAlpha();
        }
    }
    // Items are the pixels of the view, 921600 a pass, not multiplied by the number of layers, so
    // the rates compare directly with the copy's.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x) * int64_t(Size.y));
}

// The floor: one full-screen copy of the same scene colour.
void FullScreenCopy(benchmark::State& state)
{
    initLogging();
    vistrel::bench::BenchDevice device("vistrel-bench-transparency", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        // Uses the same view so that the copied target is the same kind the pass draws into. The
        // layer count has no bearing on the figure, as drawAlpha is not called here.
        View view(device, false, 1);
        // One copy before timing, for the same reason as the first drawAlpha above.
        view.copyScene();
        for (auto _ : state) {
            view.copyScene();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x) * int64_t(Size.y));
}

// Real time, because the thread mostly waits for the device and its processor time would leave
// that wait out.
BENCHMARK(FullScreenCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Transparency, Layered4, Case{false, 4, false})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Transparency, Layered2, Case{false, 2, false})->Unit(benchmark::kMillisecond)->UseRealTime();
// Differs from Layered4 only in the high-performance switch, as Fast4Water does from
// Layered4Water, so each pair isolates the cost of the path.
BENCHMARK_CAPTURE(Transparency, Fast4, Case{false, 4, true})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Transparency, Layered4Water, Case{true, 4, false})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Transparency, Fast4Water, Case{true, 4, true})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
