// GPU culling of 100k model instances on this machine's Vulkan device, frustum only and two-phase
// (frustum, box rasterisation against a depth buffer, resolve), beside the floor: the plain CPU
// frustum loop over the same boxes (eight transformed corners against six planes). Each GPU
// iteration records one cull in a frame of the executor, submits it and waits for the device, so
// it measures recording, submission, GPU work and the wait. The two-phase case tests the boxes
// against a depth buffer cleared to the far plane (1280 x 720), so no box is occluded and every
// box fragment is shaded: its worst case.
//
//     xvfb-run -a build/bench/bench_culling [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/culling/CullingManager.h"

#include "control/camera/Camera.h"
#include "foundation/Log.h"
#include "rhi/Texture2D.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include "BenchDevice.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace vistrel::renderer;

constexpr size_t Instances = 100000;
constexpr size_t Models = 100;
constexpr glm::uvec2 DepthSize{1280, 720};

class ConsoleAppender final : public plog::IAppender {
public:
    void write(const plog::Record& record) override
    {
        std::fprintf(stderr, "%s %s\n", plog::severityToString(record.getSeverity()), record.getMessage().c_str());
    }
};

// 100k unit boxes scattered around and behind a camera at the origin looking down -Z: about a
// third of them in view.
struct Scene {
    Scene()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
        std::uniform_real_distribution<float> depth(-120.0f, 20.0f);
        size_t entityIndex = 0;
        for (size_t m = 0; m < Models; ++m) {
            auto model =
                std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, uint32_t(m + 1), 0));
            rl::IndexCollector collector(0, 36, world::EntityId(world::EntityIDType::Api, 1, 0), world::EntityId());
            collector.front.drawType = rhi::DrawType::OPAQUE_DRAW_STD;
            collector.bounds = Aabb(glm::vec3(-0.5f), glm::vec3(0.5f));
            model->getIndexCollectors().push_back(collector);
            for (size_t e = 0; e < Instances / Models; ++e) {
                const glm::mat4 transform =
                    glm::translate(glm::mat4(1.0f), glm::vec3(spread(random), spread(random), depth(random)));
                auto entity = std::make_shared<world::ModelEntity>(
                    world::EntityId(world::EntityIDType::Api, uint32_t(100000 + entityIndex), 0));
                entity->setModelEntityIndex(entityIndex++);
                entity->setTranslation(glm::vec3(transform[3]));
                model->addModelEntityUsage(entity);
                transforms.push_back(transform);
            }
            models.push_back(model);
        }
        camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }

    std::vector<std::shared_ptr<world::ModelData>> models;
    std::vector<glm::mat4> transforms;
    world::Camera camera{1.5707964f, CameraParams::HORIZONTAL, DepthSize, {0.1f, 200.0f}};
};

const Scene& scene()
{
    static const Scene shared;
    return shared;
}

// The floor: the plain CPU frustum test of every box.
void CpuFrustumLoop(benchmark::State& state)
{
    const Scene& s = scene();
    rl::IndexCollectorManager collectors;
    collectors.updateIndexCollectors(s.models);
    size_t visible = 0;
    for (auto _ : state) {
        visible = 0;
        for (const auto& box : collectors.boundingBoxes) {
            const glm::mat4& transform = s.transforms[box.modelEntityIndex];
            std::array<glm::vec3, 8> corners;
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 local((i & 1) ? box.maxX : box.minX, (i & 2) ? box.maxY : box.minY,
                                      (i & 4) ? box.maxZ : box.minZ);
                corners[size_t(i)] = glm::vec3(transform * glm::vec4(local, 1.0f));
            }
            visible += s.camera.cullBoxPoints(corners) ? 0 : 1;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = double(visible);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Instances));
}

void GpuCulling(benchmark::State& state, bool twoPhase)
{
    // Errors of the device and the passes go to the console.
    static const bool logging = [] {
        plog::init(plog::warning).addAppender(std::make_shared<ConsoleAppender>());
        return true;
    }();
    (void)logging;
    vistrel::bench::BenchDevice device("vistrel-bench-culling", DepthSize);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    vulkan::VulkanExecutor* executor = device.executor.get();
    const auto& allocator = device.allocator;
    {
        const Scene& s = scene();
        std::vector<glm::mat4> records;
        for (const glm::mat4& transform : s.transforms) {
            records.push_back(transform);
            records.push_back(transform);
        }
        auto instances = std::make_shared<rhi::BufferObject>(allocator->allocateBuffer(
            "CullingBench", "instances", rhi::BufferObject::BufferType::STORAGE, unsigned(records.size() * 64),
            records.data(),
            rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST,
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED));
        rhi::RenderTarget depth(std::static_pointer_cast<rhi::TextureBase>(allocator->allocate2DTexture(
            "CullingBench", "depth", rhi::TextureFormat::DEPTH_32F, DepthSize, rhi::SamplerSpecification(),
            rhi::InitialClearState::NONE,
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT) | rhi::TextureUsageFlagBits::SAMPLED
                | rhi::TextureUsageFlagBits::TRANSFER_DEST,
            rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1,
            false)));
        executor->clearRenderTargets(depth);

        rl::CullingManager culling(device.registry, allocator);
        culling.updateIndexCollectors(s.models, *executor);
        const rl::CullingId id = culling.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD});
        const rl::CullingParameters parameters{rl::CullingParameters::FrustumType::PERSPECTIVE,
                                               twoPhase ? rl::CullingParameters::CullingResultType::Previous
                                                        : rl::CullingParameters::CullingResultType::NewlyVisible,
                                               -1};
        rhi::DrawElementsIndirectCommand command;
        // One frame of the executor per cull, submitted and waited for.
        const auto cull = [&] {
            executor->startFrame(glm::uvec2(0));
            culling.cullModels(s.camera, instances, *executor, depth, id, parameters, std::nullopt);
            executor->endFrame();
            device.initializer.getDevice()->waitIdle();
            // Frustum only writes the new results; two-phase lists everything visible now in the
            // previous results (the new ones hold only what was hidden at the last cull).
            const auto& data = culling.getCullingData(id);
            const auto& result = (twoPhase ? data.previousResults : data.newResults)[0].drawCommands;
            executor->downloadBufferContents(*result, &command, sizeof(command), 0);
        };
        cull(); // shader compilation and pipeline creation stay out of the measurement
        for (auto _ : state) {
            cull();
        }
        benchmark::DoNotOptimize(command);
        // The first box's model: about four in ten of its thousand instances are in view.
        state.counters["visibleOfFirstModel"] = double(command.instanceCount);
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Instances));
        executor->executePendingDrawCommands();
    }
}

BENCHMARK(CpuFrustumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GpuCulling, FrustumOnly, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GpuCulling, TwoPhase, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
