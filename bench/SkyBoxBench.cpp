// The procedural sky box's redraw on this machine's Vulkan device, as a renderer's frame does it
// when the sun moves: the sky drawn into the six faces of the cube map at the default face size
// (512), its reflection levels and diffuse level filtered and its sharp level anti-aliased,
// with the sun occlusion and the cloud shadows drawn beside it. The floor: six full-screen copies
// of a face-sized image (the least a pass over every texel of the six faces costs). Each
// iteration records the redraw in a frame of the executor, submits it and waits for the device.
// `first_ms` is the first redraw, which makes the pipelines. VISTREL_BENCH_PASSES=1 prints the GPU time of each of the redraw's passes.
//
//     xvfb-run -a build/bench/bench_sky_box [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/frame/RenderingMode.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/SkyBoxDrawer.h"

#include "textures/cubemaps/CubemapManager.h"
#include "world/time/TimeOfDay.h"

#include "BenchDevice.h"
#include "FullScreenCopy.h"
#include "PassTimes.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace vistrel::renderer;

constexpr glm::uvec2 WindowSize{64, 64};

template <typename Record>
void inFrame(vistrel::bench::BenchDevice& device, const Record& record)
{
    device.executor->startFrame(glm::uvec2(0));
    record();
    device.executor->endFrame();
    device.initializer.getDevice()->waitIdle();
}

void SkyBoxRedraw(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-sky-box", WindowSize);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        world::TimeOfDay timeOfDay(device.registry);
        rl::RenderingMode mode(device.registry);
        CubemapManager cubemaps(device.registry, device.filesystem, *device.executor, device.allocator);
        rl::AtmosphereRenderer atmosphere(*device.executor, device.targets, device.allocator, &device.registry);
        double now = 0.0;
        rl::SkyBoxDrawer drawer(
            *device.executor, timeOfDay, device.registry, mode, [&now] { return now; }, cubemaps, atmosphere);
        // A morning sun that climbs a little with every redraw.
        int step = 0;
        const auto redraw = [&] {
            const float height = 0.3f + 0.001f * float(step++ % 100);
            timeOfDay.setSunVec(glm::normalize(glm::vec3(std::cos(1.0f), height, std::sin(1.0f))));
            now += 1.0;
            inFrame(device, [&] { drawer.updateSky(false, false); });
        };
        // The first redraw makes the pipelines (a renderer's start pays it in its first frame
        // with a sky), the second the multiple-scattering table of the land: both outside the
        // measurement, the first as a counter of its own.
        const auto started = std::chrono::steady_clock::now();
        redraw();
        const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - started;
        redraw();
        for (auto _ : state) {
            redraw();
        }
        if (std::getenv("VISTREL_BENCH_PASSES") != nullptr) {
            auto times = std::make_shared<vistrel::bench::PassTimes>(*device.executor);
            device.executor->addListener(times);
            times->setRecording(true);
            for (int i = 0; i < 3; ++i) {
                redraw();
            }
            times->setRecording(false);
            // The zones' times are read back at the starts of the frames that follow.
            for (int i = 0; i < 2; ++i) {
                inFrame(device, [] {});
            }
            device.executor->removeListener(times);
            times->print("sky box redraws");
        }
        state.counters["first_ms"] = first.count();
    }
    device.executor->executePendingDrawCommands();
    device.initializer.getDevice()->waitIdle();
}
BENCHMARK(SkyBoxRedraw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void SixFaceCopies_Floor(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-sky-box", WindowSize);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        const auto target = [&](const char* name) {
            rhi::TextureDefinitionParameters texture;
            texture.texFormat = rhi::TextureFormat::RGBA_16F;
            texture.resolution = glm::uvec3(CubemapGenerator::FaceResolution, CubemapGenerator::FaceResolution, 0u);
            return device.targets->getTextureForRenderTarget(
                rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
        };
        const rhi::RenderTarget source = target("SkyBoxBenchSource");
        const rhi::RenderTarget copy = target("SkyBoxBenchCopy");
        const auto copies = [&] {
            inFrame(device, [&] {
                for (int face = 0; face < 6; ++face) {
                    device.executor->executeDrawCall(vistrel::bench::fullScreenCopy(copy, source));
                }
            });
        };
        copies();
        for (auto _ : state) {
            copies();
        }
    }
    device.executor->executePendingDrawCommands();
    device.initializer.getDevice()->waitIdle();
}
BENCHMARK(SixFaceCopies_Floor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
