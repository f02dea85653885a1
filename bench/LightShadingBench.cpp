// Shading of artificial lights on this machine's Vulkan device at 1280 x 720: a white wall that
// fills the view, lit by 64 or 512 point lights scattered in front of it, through the deferred
// pass (every pixel loops over every light) and the tiled path (depth range per tile, binning,
// shading from each tile's list), beside two floors: a frame that only clears the light buffer,
// and one that also draws one plain full-screen pass into it (a texel copy, the least any pass
// over every pixel costs). The deferred pass is also measured with 1 and 1024 lights.
// Each iteration records one frame of the executor, submits it and waits for the device, so it
// measures recording, submission, GPU work and the wait. On lavapipe (8 threads, loaded):
// floor 0.36 ms; 64 lights deferred 263 ms, tiled 146 ms; 512 lights deferred 1556 ms, tiled
// 844 ms (each light reaches about a sixth of the wall). Another run (loaded, one iteration
// each): clear 1.3 ms, full-screen pass 18.7 ms; deferred 1 light 12.9 ms, 1024 lights 1111 ms.
//
//     xvfb-run -a build/bench/bench_light_shading [--benchmark_min_time=2]
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/lighting/DeferredLights.h"
#include "rl/lighting/TiledLightShading.h"
#include "rl/targets/GBuffer.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "rhi/ClearInfo.h"
#include "rhi/Texture2D.h"
#include "world/lights/LightDataManager.h"
#include "world/lights/PointLight.h"

#include "BenchDevice.h"
#include "FullScreenCopy.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <bit>
#include <cstring>
#include <memory>
#include <random>

namespace {

using namespace vistrel::renderer;

constexpr glm::uvec2 Size{1280, 720};

enum class Path { ClearOnly, FullScreenPass, Deferred, Tiled };

// The wall's depth and normal, as the depth-and-normals cache holds them: the reversed depth's
// bits and the normal towards the camera (+Z) in octahedral form.
glm::uvec4 wallDepthNormal(const world::Camera& camera)
{
    const glm::vec4 clip = camera.getUnjitteredViewProjectionMat4() * glm::vec4(0.0f, 0.0f, -6.0f, 1.0f);
    const float depth = clip.z / clip.w;
    uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof(bits));
    return glm::uvec4(bits, world::detail::encodeOctahedral(glm::vec3(0.0f, 0.0f, 1.0f)), 0u, 0u);
}

void LightShading(benchmark::State& state, Path path)
{
    vistrel::bench::BenchDevice device("vistrel-bench-light-shading", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    vulkan::VulkanExecutor& executor = *device.executor;
    const auto& allocator = device.allocator;
    const auto lightCount = static_cast<size_t>(state.range(0));
    {
        world::Camera camera{1.5707964f, CameraParams::HORIZONTAL, Size, {0.1f, 200.0f}};
        camera.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        world::CameraUbo::CameraBuffer cameraBuffer = world::CameraUbo::makeCameraBuffer(camera, allocator, "Bench");

        rl::GBuffer gBuffer(executor, device.targets);
        gBuffer.initialize(Size, false);
        executor.clearRenderTargets(glm::uvec4(0x00FFFFFFu), gBuffer[rl::GBufferTarget::ALBEDO_MATERIAL]);
        rhi::TextureDefinitionParameters wordTexture;
        wordTexture.texFormat = rhi::TextureFormat::RG_32UI;
        const rhi::RenderTarget depthNormalTarget =
            device.targets->getTextureForRenderTarget(rhi::RenderTargetParameters(
                "BenchDepthNormals", wordTexture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        executor.clearRenderTargets(wallDepthNormal(camera), depthNormalTarget);
        // The wall in the G-buffer's depth too, marked as a surface, for the volumes' tests.
        rhi::RenderTarget wallDepth = gBuffer[rl::GBufferTarget::DEPTH];
        rhi::ClearInfo wall;
        wall.aspectMask = rhi::ClearInfo::DEPTH | rhi::ClearInfo::STENCIL;
        wall.depth = std::bit_cast<float>(wallDepthNormal(camera).x);
        wall.stencil = 0x80;
        executor.clearRenderTargets(wall, &wallDepth, 1);
        const auto depthNormals = std::dynamic_pointer_cast<rhi::Texture2D>(depthNormalTarget.getTexture());
        rhi::TextureDefinitionParameters lightTexture;
        lightTexture.texFormat = rhi::TextureFormat::RGBA_16F;
        rhi::RenderTargetParameters lightParameters("BenchLightBuffer", lightTexture,
                                                    rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f));
        lightParameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        const rhi::RenderTarget lightBuffer = device.targets->getTextureForRenderTarget(lightParameters);
        const rhi::RenderTarget copySource =
            device.targets->getTextureForRenderTarget(rhi::SameAs(lightBuffer, "BenchFullScreenSource"));
        rhi::RenderTarget sourceToClear = copySource;
        rhi::ClearInfo grey;
        grey.aspectMask = rhi::ClearInfo::COLOR;
        grey.color = glm::vec4(0.25f);
        executor.clearRenderTargets(grey, &sourceToClear, 1);
        const rhi::DrawCall copy = vistrel::bench::fullScreenCopy(lightBuffer, copySource);

        // Lights of radius 2 scattered over the wall, half a metre to two in front of it.
        world::LightDataManager points(allocator, device.registry, executor, world::LightType::Point);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> x(-6.0f, 6.0f);
        std::uniform_real_distribution<float> y(-3.4f, 3.4f);
        std::uniform_real_distribution<float> z(-5.5f, -4.0f);
        for (size_t i = 0; i < lightCount; ++i) {
            auto light = std::make_shared<world::PointLight>();
            light->setXForm(XForm(glm::mat3(1.0f), glm::vec3(x(random), y(random), z(random))));
            light->setRadius(2.0f);
            light->setIntensity(5.0f);
            light->setColor(Color(1.0f, 0.9f, 0.8f));
            points.addLight(light);
        }
        points.updateLightGpuData();
        rl::lighting::TiledLightShading tiled(allocator, cameraBuffer, device.registry, executor);
        rl::lighting::TiledLightShading::LightDataManagers managers;
        managers[world::LightType::Point] = &points;

        const auto frame = [&] {
            executor.startFrame(glm::uvec2(0));
            executor.clearRenderTargets(lightBuffer);
            if (path == Path::FullScreenPass) {
                executor.executeDrawCall(copy);
            } else if (path == Path::Deferred) {
                const world::LightDataManager* culled[] = {&points};
                rl::lighting::cullLightVolumes(executor, culled, gBuffer, cameraBuffer);
                rl::lighting::deferredLightsShading(executor, lightBuffer, points, device.registry, gBuffer,
                                                    depthNormals, cameraBuffer);
            } else if (path == Path::Tiled) {
                tiled.tiledShading(lightBuffer, gBuffer, depthNormals, managers);
            }
            executor.endFrame();
            device.initializer.getDevice()->waitIdle();
        };
        frame(); // shader compilation and pipeline creation stay out of the measurement
        for (auto _ : state) {
            frame();
        }
        state.counters["lights"] = double(lightCount);
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x * Size.y));
        executor.executePendingDrawCommands();
    }
}

BENCHMARK_CAPTURE(LightShading, ClearFrameFloor, Path::ClearOnly)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LightShading, FullScreenPassFloor, Path::FullScreenPass)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(LightShading, Deferred, Path::Deferred)
    ->Arg(1)
    ->Arg(64)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(LightShading, Tiled, Path::Tiled)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
