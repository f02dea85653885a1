// The site footprint of a 1000 x 500 m site on this machine's Vulkan device: the whole request
// (drawing twenty buildings from above into an 8000 x 4000 one-channel image, reading it back,
// tracing their outlines), and its parts beside their floors: the read-back of the same 32 MB
// image beside a memcpy of as many bytes, and the outline tracing of an image of the same
// buildings. The drawing is what the whole request takes beyond its read-back and tracing.
// Lavapipe on the shared machine (load 46), 0.3 s each: whole request 176 ms, read-back 44 ms
// (memcpy floor 2.6 ms), tracing 7.8 ms: the drawing and the image's creation take about 124 ms.
//
//     xvfb-run -a build/bench/bench_footprint [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/scene/SceneRenderingManager.h"
#include "rl/site/FootprintImageRenderer.h"

#include "rhi/RenderExecutor.h"
#include "rhi/TextureBase.h"
#include "rhi/TransferOperation.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include "BenchSceneWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace vistrel::renderer;
using rl::site::FootprintImageRenderer;

constexpr glm::uvec2 WindowSize{64, 64};
constexpr glm::uvec2 ImageSize{8000, 4000};
constexpr glm::vec2 Site{1000.0f, 500.0f};
constexpr int Buildings = 20;

// Building i: 30 x 20 m, spread over the site; the first and last touch its corners.
glm::vec2 buildingCorner(int i)
{
    const int column = i % 5;
    const int row = i / 5;
    return glm::vec2(float(column) * (Site.x - 30.0f) / 4.0f, float(row) * (Site.y - 20.0f) / 3.0f);
}

void countPaths(uint32_t count, const uint32_t*, uint32_t, vistrel::api::Vec<2, float>*, void* userData)
{
    *static_cast<uint32_t*>(userData) = count;
}

void WholeRequest(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-footprint", WindowSize);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    vistrel::bench::BenchSceneWorld sceneWorld(device);
    world::MaterialParams grey;
    sceneWorld.theWorld->addMaterial(world::Material::GenerateMaterialId("BenchFootprint"), grey, {});
    world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateBox(
        glm::vec3(0.0f), glm::vec3(30.0f, 0.0f, 0.0f), glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 0.0f, 20.0f), 1);
    raw.mesh.materialIndexGroups.clear();
    raw.mesh.materialIndexGroups.push_back(
        {0, uint32_t(raw.mesh.indices.size()), false, "BenchFootprint", LevelOfDetail(0, 2)});
    raw.usageType = 22;
    sceneWorld.theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, 1, 0), raw);
    for (int i = 0; i < Buildings; ++i) {
        const glm::vec2 at = buildingCorner(i);
        sceneWorld.theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 1, uint32_t(1 + i)),
                                              glm::mat3(1.0f), glm::vec3(at.x, 0.0f, at.y));
    }
    sceneWorld.switchWorld();
    FootprintImageRenderer footprint(*device.executor, device.targets, device.allocator, device.registry,
                                     sceneWorld.scene.get(), &device.filesystem);
    uint32_t paths = 0;
    const auto request = [&] {
        sceneWorld.inFrame([&] {
            footprint.requestFootprintPaths(countPaths, &paths);
            footprint.renderFootprintImageAndGeneratePathsIfRequested();
        });
    };
    request();
    if (paths != uint32_t(Buildings)) {
        state.SkipWithError("the footprint did not outline every building");
        return;
    }
    for (auto _ : state) {
        request();
    }
    state.counters["paths"] = double(paths);
}

void ReadBack(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-footprint", WindowSize);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    using Usage = rhi::TextureUsageFlagBits;
    const rhi::RenderTarget target = device.allocator->allocatePrivateRenderTarget(
        "FootprintBench", "FootprintBench::Image", rhi::TextureFormat::R_8, ImageSize,
        rhi::SamplerSpecification(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                  rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                  rhi::TextureWrapMode::CLAMP_TO_EDGE),
        rhi::InitialClearState::CLEAR,
        rhi::TextureUsageFlags(Usage::SAMPLED) | Usage::ATTACHMENT | Usage::TRANSFER_SOURCE | Usage::TRANSFER_DEST,
        rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    std::vector<unsigned char> pixels(size_t(ImageSize.x) * ImageSize.y);
    for (auto _ : state) {
        rhi::TransferOperation download(target.getTexture(), pixels.data(), vistrel::MemoryAmount(pixels.size()),
                                        rhi::TextureFormat::R_8, 0u);
        device.executor->executeTransferOperation(download);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    device.initializer.getDevice()->waitIdle();
}

void MemcpyFloor(benchmark::State& state)
{
    std::vector<unsigned char> source(size_t(ImageSize.x) * ImageSize.y, 1);
    std::vector<unsigned char> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void ContourTracing(benchmark::State& state)
{
    // The buildings as the request draws them: 8 pixels a metre.
    std::vector<unsigned char> image(size_t(ImageSize.x) * ImageSize.y, 0);
    for (int i = 0; i < Buildings; ++i) {
        const glm::uvec2 corner(buildingCorner(i) * 8.0f);
        for (uint32_t r = corner.y; r < corner.y + 160 && r < ImageSize.y; ++r) {
            std::memset(&image[size_t(r) * ImageSize.x + corner.x], 255, std::min(240u, ImageSize.x - corner.x));
        }
    }
    size_t paths = 0;
    for (auto _ : state) {
        paths = FootprintImageRenderer::TracePaths(image.data(), ImageSize.x, ImageSize.y, 8.0f).pointCounts.size();
        benchmark::DoNotOptimize(paths);
    }
    state.counters["paths"] = double(paths);
}

BENCHMARK(WholeRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemcpyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ContourTracing)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
