// The post passes of one 1280 x 720 view on this machine's Vulkan device, each against the floor
// of one full-screen copy of the scene colour (the least a pass over the whole view costs):
// ambient occlusion (half resolution with its spatial and temporal filters and upsample, and the
// full-resolution capture variant), edge outlines, depth of field (still image and interactive
// with its stabilisation), motion blur (with and without depth weighting, weighted over a sky
// everywhere, as in an empty world, and the weighted ones with every pixel moving fast, as while
// the view turns) and the focal plane's
// marking; one pass of the diffuse GI's spatial filter at its first two steps; the reflections'
// filter and outlier removal; the height fog's full-resolution pass (with and without the clouds'
// sun occlusion texel); the display end of the frame: tone mapping (with a bloom image, as every
// frame has), the interactive sharpening of its 8-bit image, the bloom and lens flare chain and
// the draw of the final image into a window's image. The scene is a
// wall and a floor meeting in a corner, its G-buffer filled once by a render instance. Each iteration records the pass in a frame of the executor, submits it and
// waits for the device.
//
//     xvfb-run -a build/bench/bench_post_passes [--benchmark_min_time=2]
// "cpu_ms" is the whole process's processor time a run (the software GPU's threads included),
// steadier than the run's time on a busy machine. VISTREL_BENCH_PASSES=1 prints, after each case,
// the GPU time of each of its passes over ten more runs (the executor's timed zones, summed by
// shader file).
// The installation folder (shaders) is the "lib" folder beside this program's folder.

#include "rl/fog/Fog.h"
#include "rl/frame/RenderingMode.h"
#include "rl/gi/GIBase.h"
#include "rl/instance/RenderInstance.h"
#include "rl/outlines/Outlines.h"
#include "rl/renderer/OnScreenDraw.h"
#include "rl/post/Dof.h"
#include "rl/post/DofIndicator.h"
#include "rl/post/Bloom.h"
#include "rl/post/MotionBlurPost.h"
#include "rl/post/SSAO.h"
#include "rl/post/Sharpening.h"
#include "rl/post/TonemapParameters.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/sky/AtmosphereRenderer.h"

#include "control/camera/Camera.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include "BenchSceneWorld.h"
#include "FullScreenCopy.h"
#include "PassTimes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <time.h>

namespace {

using namespace vistrel::renderer;

constexpr glm::uvec2 Size{1280, 720};

// A corner of a wall and a floor seen by one render instance with depth of field on, its G-buffer
// filled; the camera of the frame before stood a little to the left.
class View {
public:
    explicit View(vistrel::bench::BenchDevice& device)
        : m_device(device)
    {
        CVarRegistry& registry = device.registry;
        m_sceneWorld = std::make_unique<vistrel::bench::BenchSceneWorld>(device);
        build();
        m_mode = std::make_unique<rl::RenderingMode>(registry);
        m_instance = std::make_unique<rl::RenderInstance>(*device.executor, device.targets, *m_sceneWorld->scene,
                                                          device.allocator, registry, *m_mode, nullptr);
        m_instance->initialize(Size);
        m_mode->processInterruptions(0.0f, false, false, true, 1.0f);
        world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.1f, 100.0f});
        CameraParams lens;
        lens.setDepthOfFieldAmount(1.0f);
        lens.setDepthOfFieldAutofocus(false);
        lens.setDepthOfFieldFocusDist(2.0f);
        camera.updateFromParams(lens);
        camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        m_lastCamera = camera;
        m_lastCamera.setupViewMatrix(glm::vec3(-0.05f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                                     glm::vec3(0.0f, 1.0f, 0.0f));
        inFrame([&] {
            m_instance->setCamera(camera, nullptr, 1.0f, 1.0f);
            m_instance->fillGBuffer();
            m_gBuffer.emplace(m_instance->fillGBuffer());
        });
        const auto target = [&](const char* name, rhi::TextureFormat format) {
            rhi::TextureDefinitionParameters texture;
            texture.texFormat = format;
            return device.targets->getTextureForRenderTarget(
                rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        };
        m_scene = target("PostBenchScene", rhi::TextureFormat::RGBA_16F);
        m_copy = target("PostBenchCopy", rhi::TextureFormat::RGBA_16F);
        m_ldr = target("PostBenchLdr", rhi::TextureFormat::RGBA_8);
        m_outlined = target("PostBenchOutlined", rhi::TextureFormat::RGBA_16F);
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
        inFrame([&] {
            device.executor->clearRenderTargets(clear, &m_scene, 1);
            device.executor->clearRenderTargets(clear, &m_ldr, 1);
        });
        m_exposure = m_instance->getAutoExposure().getCurrentExposureTexture();
    }
    ~View()
    {
        m_device.executor->executePendingDrawCommands();
        m_device.initializer.getDevice()->waitIdle();
        m_gBuffer.reset();
        m_scene = m_copy = m_ldr = m_outlined = rhi::RenderTarget();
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

    vistrel::bench::BenchDevice& device() { return m_device; }
    rl::RenderingMode& mode() { return *m_mode; }
    rl::GBuffer& gBuffer() { return *m_gBuffer; }
    const world::CameraUbo::CameraBuffer& camera() const { return m_instance->getCameraBuffer(); }
    const world::Camera& lastCamera() const { return m_lastCamera; }
    const rhi::RenderTarget& scene() const { return m_scene; }
    const rhi::RenderTarget& ldr() const { return m_ldr; }
    rhi::RenderTarget& outlined() { return m_outlined; }
    const std::shared_ptr<rhi::Texture2D>& exposure() const { return m_exposure; }
    rl::ISceneRenderingManager& sceneManager() { return *m_sceneWorld->scene; }
    world::TextureDataManager& textures() { return *m_sceneWorld->textures; }
    std::shared_ptr<rhi::Texture2D> texture(const rhi::RenderTarget& target) const
    {
        return std::dynamic_pointer_cast<rhi::Texture2D>(target.getTexture());
    }

    void copyScene()
    {
        inFrame([&] { m_device.executor->executeDrawCall(vistrel::bench::fullScreenCopy(m_copy, m_scene)); });
    }

private:
    void addQuad(uint32_t id, glm::vec3 origin, glm::vec3 u, glm::vec3 v)
    {
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateParallelogram(origin, u, v, 1);
        raw.mesh.materialIndexGroups.clear();
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, "BenchGrey", LevelOfDetail(0, 2)});
        m_sceneWorld->theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), raw);
        m_sceneWorld->theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), glm::mat3(1.0f),
                                                 glm::vec3(0.0f));
    }

    void build()
    {
        world::MaterialParams grey;
        grey.albedoColor = Color(0.6f, 0.6f, 0.6f);
        m_sceneWorld->theWorld->addMaterial(world::Material::GenerateMaterialId("BenchGrey"), grey, {});
        addQuad(1, glm::vec3(-8.0f, -0.6f, -2.0f), glm::vec3(16.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f));
        addQuad(2, glm::vec3(-8.0f, -0.6f, 4.0f), glm::vec3(16.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -6.0f));
        m_sceneWorld->switchWorld();
    }

    vistrel::bench::BenchDevice& m_device;
    std::unique_ptr<vistrel::bench::BenchSceneWorld> m_sceneWorld;
    std::unique_ptr<rl::RenderingMode> m_mode;
    std::unique_ptr<rl::RenderInstance> m_instance;
    std::optional<rl::GBuffer> m_gBuffer;
    world::Camera m_lastCamera{1.5707964f, CameraParams::HORIZONTAL, Size, {0.1f, 100.0f}};
    rhi::RenderTarget m_scene;
    rhi::RenderTarget m_copy;
    rhi::RenderTarget m_ldr;
    rhi::RenderTarget m_outlined;
    std::shared_ptr<rhi::Texture2D> m_exposure;
};

// The processor time of the whole process (the software GPU's threads included), seconds.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Makes the pass (its objects live in the returned function, released before the view), runs it
// once outside the measurement (shader compilation, pipelines, new pool targets), then once per
// iteration, each in a frame of its own.
using Pass = std::function<void(View&)>;
void measure(benchmark::State& state, const std::function<Pass(View&)>& makePass)
{
    vistrel::bench::BenchDevice device("vistrel-bench-post-passes", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        View view(device);
        const Pass pass = makePass(view);
        view.inFrame([&] { pass(view); });
        const double cpu = processCpuSeconds();
        for (auto _ : state) {
            view.inFrame([&] { pass(view); });
        }
        state.counters["cpu_ms"] =
            (processCpuSeconds() - cpu) * 1000.0 / double(std::max<int64_t>(1, state.iterations()));
        if (std::getenv("VISTREL_BENCH_PASSES") != nullptr) {
            auto times = std::make_shared<vistrel::bench::PassTimes>(*device.executor);
            device.executor->addListener(times);
            times->setRecording(true);
            for (int i = 0; i < 10; ++i) {
                view.inFrame([&] { pass(view); });
            }
            times->setRecording(false);
            // The zones' times are read back at the starts of the frames that follow.
            for (int i = 0; i < 2; ++i) {
                view.inFrame([] {});
            }
            device.executor->removeListener(times);
            times->print("passes of the case per run");
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x) * int64_t(Size.y));
}

void FullScreenCopy(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-post-passes", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        View view(device);
        view.copyScene();
        for (auto _ : state) {
            view.copyScene();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x) * int64_t(Size.y));
}

void AmbientOcclusion(benchmark::State& state, int qualityMode)
{
    measure(state, [qualityMode](View& view) -> Pass {
        view.device().registry.r_forceQualityMode.value = qualityMode;
        // Interactive: the temporal filter runs too.
        view.mode().interrupt(rl::InterruptionRequest::MOVEMENT);
        view.mode().processInterruptions(0.0f, false, false, true, 1.0f);
        auto ssao = std::make_shared<rl::post::SSAO>(*view.device().executor, view.device().registry,
                                                     view.device().targets, view.device().allocator, view.mode());
        return [ssao](View& v) { ssao->draw(v.gBuffer(), v.camera(), v.lastCamera(), false, true); };
    });
}

void Outlines(benchmark::State& state, float thickness)
{
    measure(state, [thickness](View&) -> Pass {
        return [thickness](View& v) {
            rl::outlines::renderOutlines(v.outlined(), *v.device().executor, thickness, v.camera(),
                                         v.texture(v.gBuffer()[rl::GBufferTarget::DEPTH]),
                                         v.texture(v.gBuffer()[rl::GBufferTarget::GEOMETRIC_NORMAL]),
                                         v.texture(v.scene()));
        };
    });
}

void DepthOfField(benchmark::State& state, bool interactive)
{
    measure(state, [interactive](View& view) -> Pass {
        if (interactive) {
            view.mode().interrupt(rl::InterruptionRequest::MOVEMENT);
            view.mode().processInterruptions(0.0f, false, false, true, 1.0f);
        }
        auto dof = std::make_shared<rl::post::Dof>(*view.device().executor, view.device().registry,
                                                   view.device().targets, view.device().allocator, nullptr);
        return [dof](View& v) {
            dof->render(v.scene(), v.gBuffer()[rl::GBufferTarget::DEPTH], v.gBuffer()[rl::GBufferTarget::VELOCITY],
                        v.gBuffer().getResolution(), v.camera(), v.lastCamera(), v.exposure(), v.mode());
        };
    });
}

void FocalPlaneMarking(benchmark::State& state)
{
    measure(state, [](View& view) -> Pass {
        auto indicator =
            std::make_shared<rl::post::DofIndicator>(*view.device().executor, view.mode(), [] { return 10.0; });
        indicator->notifyAmountChanged(1.0f);
        indicator->notifyFocusChanged();
        return [indicator](View& v) {
            indicator->render(v.ldr(), *v.camera().camera, v.camera().buffer, v.gBuffer()[rl::GBufferTarget::DEPTH]);
        };
    });
}

// A storage target of the view's size times `ratio` cleared to `value`.
rhi::RenderTarget storageTarget(View& view, const char* name, rhi::TextureFormat format, float value, float ratio)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(ratio));
    parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    rhi::RenderTarget made = view.device().targets->getTextureForRenderTarget(parameters);
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = glm::vec4(value);
    view.inFrame([&] { view.device().executor->clearRenderTargets(clear, &made, 1); });
    return made;
}

// Motion blur of the view at `sysSpec`; `sky`: with a depth of sky everywhere (an empty world's);
// `turning`: every pixel moving further than the largest radius (a view turning fast).
void MotionBlur(benchmark::State& state, int sysSpec, bool sky, bool turning)
{
    measure(state, [sysSpec, sky, turning](View& view) -> Pass {
        view.device().registry.sys_spec.value = sysSpec;
        auto blur = std::make_shared<rl::post::MotionBlurPost>(*view.device().executor, view.device().registry,
                                                               view.device().targets, view.sceneManager());
        const rhi::RenderTarget depth = sky ? storageTarget(view, "SkyDepth", rhi::TextureFormat::R_32F, 0.0f, 1.0f)
                                            : view.gBuffer()[rl::GBufferTarget::DEPTH];
        const rhi::RenderTarget velocity =
            turning ? storageTarget(view, "TurningVelocity", rhi::TextureFormat::RGBA_16F, 0.05f, 1.0f)
                    : view.gBuffer()[rl::GBufferTarget::VELOCITY];
        return [blur, depth, velocity](View& v) {
            blur->render(v.ldr(), depth, velocity, v.camera(), 1.0 / 60.0, v.lastCamera());
        };
    });
}

// One pass of the diffuse GI's spatial filter over the view's pixels, packed once beforehand as
// the filter packs them: the capture filter's (its 25 Gaussian taps at `step`), or with `step` 0
// the interactive filter's last pass (8 wide samples a pixel, and 8 fine ones where those find no
// surface like its own). `guided`: the capture filter guided by the variance of the samples' mean
// (packed with it, a variance in and out).
void GiDiffuseFilter(benchmark::State& state, int step, bool guided)
{
    measure(state, [step, guided](View& view) -> Pass {
        const auto target = [&view](const char* name, rhi::TextureFormat format, float value) {
            return storageTarget(view, name, format, value, 1.0f);
        };
        auto targets = std::make_shared<std::array<rhi::RenderTarget, 6>>(std::array<rhi::RenderTarget, 6>{
            target("GiBenchCache", rhi::TextureFormat::RGBA_32F, 0.5f),
            target("GiBenchFiltered", rhi::TextureFormat::RGBA_32F, 0.0f),
            target("GiBenchDistance", rhi::TextureFormat::R_32F, 2.0f),
            target("GiBenchPacked", rhi::TextureFormat::RGBA_32UI, 0.0f),
            guided ? target("GiBenchVariance", rhi::TextureFormat::R_32F, 0.0f) : rhi::RenderTarget(),
            guided ? target("GiBenchVarianceOut", rhi::TextureFormat::R_32F, 0.0f) : rhi::RenderTarget()});
        // The samples' mean squared brightness.
        const rhi::RenderTarget lumaSq =
            guided ? target("GiBenchLumaSq", rhi::TextureFormat::R_32F, 0.3f) : rhi::RenderTarget();
        view.inFrame([&] {
            rl::gi::GIBase::PackForFilter(*view.device().executor, (*targets)[0], (*targets)[2],
                                          view.gBuffer()[rl::GBufferTarget::NORMAL], (*targets)[3], Size, lumaSq,
                                          (*targets)[4]);
        });
        auto taps = std::make_shared<std::vector<rl::gi::SamplePosition>>(rl::gi::GIBase::SvgfSamplePositions());
        auto positions = std::make_shared<rl::gi::GIBase::SamplePositions>();
        if (step == 0) {
            const std::vector<glm::ivec4> offsets =
                rl::gi::GIBase::SampleOffsets(rl::gi::GIBase::SamplePositionTypes::Realtime, 1);
            positions->buffer = view.device().allocator->allocateBufferPtr<rhi::UniformBuffer>(
                "GiBench", "GiBenchOffsets", unsigned(offsets.size() * sizeof(glm::ivec4)), offsets.data(),
                rhi::BufferUsageFlags(int(rhi::BufferUsageFlagBits::TRANSFER_DST)
                                      | int(rhi::BufferUsageFlagBits::UNIFORM)),
                rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
            positions->sampleCount = rl::gi::GIBase::InteractiveSamples;
        }
        return [targets, taps, positions, step](View& v) {
            rl::gi::GIBase::FilterPassSetup setup;
            setup.lastPass = true;
            setup.capturing = step > 0;
            setup.step = step;
            setup.taps = taps.get();
            setup.positions = positions.get();
            setup.fineFallback = step == 0;
            setup.variance = (*targets)[4];
            setup.varianceOut = (*targets)[5];
            rl::gi::GIBase::FilterPass(*v.device().executor, (*targets)[3], (*targets)[1], (*targets)[0],
                                       *v.camera().camera, setup);
        };
    });
}

// The diffuse history carried over from the last camera to the view's, with the squared
// brightness of its samples beside (`lumaSq`: the frames that converge) or without.
void GiDiffuseReprojection(benchmark::State& state, bool lumaSq)
{
    measure(state, [lumaSq](View& view) -> Pass {
        const auto target = [&view](const char* name, rhi::TextureFormat format, float value) {
            return storageTarget(view, name, format, value, 1.0f);
        };
        auto inputs = std::make_shared<rl::gi::GIBase::ReprojectionInputs>();
        inputs->history = target("GiBenchHistory", rhi::TextureFormat::RGBA_32F, 0.5f);
        inputs->lumaSq = lumaSq ? target("GiBenchLumaSq", rhi::TextureFormat::R_32F, 0.3f) : rhi::RenderTarget();
        // The words of both frames from the view's normals (the same surface in both).
        inputs->lastDepthNormals = view.gBuffer()[rl::GBufferTarget::NORMAL];
        inputs->depthNormals = view.gBuffer()[rl::GBufferTarget::NORMAL];
        inputs->cameraUbo = view.camera().buffer;
        inputs->velocity = view.gBuffer()[rl::GBufferTarget::VELOCITY];
        auto outputs = std::make_shared<std::array<rhi::RenderTarget, 2>>(std::array<rhi::RenderTarget, 2>{
            target("GiBenchReprojected", rhi::TextureFormat::RGBA_32F, 0.0f),
            lumaSq ? target("GiBenchReprojectedLumaSq", rhi::TextureFormat::R_32F, 0.0f) : rhi::RenderTarget()});
        return [inputs, outputs](View& v) {
            const rl::gi::GIBase::GiInvalidateParams params =
                rl::gi::GIBase::InvalidateParameters(*v.camera().camera, v.lastCamera(), 1.0f);
            rl::gi::GIBase::ReprojectionPass(*v.device().executor, *inputs, params, (*outputs)[0], (*outputs)[1]);
        };
    });
}

// The traced reflections' spatial filter from a half-resolution cache (the interactive case), from
// a sparsely traced one (one texel of each 2 x 2 block: the moving view's) and from a full one,
// and their outlier removal, over the view's pixels.
void GiSpecularPass(benchmark::State& state, int kind)
{
    measure(state, [kind](View& view) -> Pass {
        const auto target = [&view](const char* name, rhi::TextureFormat format, float value, float ratio) {
            return storageTarget(view, name, format, value, ratio);
        };
        auto targets = std::make_shared<std::array<rhi::RenderTarget, 3>>(std::array<rhi::RenderTarget, 3>{
            target("GiBenchSpecularCache", rhi::TextureFormat::RGBA_32F, 0.5f, kind == 0 || kind == 3 ? 0.5f : 1.0f),
            target("GiBenchSpecularDistance", rhi::TextureFormat::R_32F, 2.0f, 1.0f),
            target("GiBenchSpecularOut", rhi::TextureFormat::RGBA_16F, 0.0f, 1.0f)});
        return [targets, kind](View& v) {
            const auto& [cache, distances, output] = *targets;
            if (kind == 2) {
                rl::gi::GIBase::CleanupSpecular(*v.device().executor, cache, distances, output, Size, 3);
                return;
            }
            // A turn whose texel and pixel are both off the block's corner.
            const std::optional<uint32_t> sparse = kind == 3 ? std::optional<uint32_t>(5u) : std::nullopt;
            rl::gi::GIBase::SpecularFilterPass(*v.device().executor, v.gBuffer()[rl::GBufferTarget::NORMAL], cache,
                                               distances, output, *v.camera().camera, Size, 3, sparse);
        };
    });
}

// The height fog's full-resolution pass over the view, from its half-resolution pass drawn once
// beforehand; `sunOcclusion`: the sun reaches the fog through a 1 x 1 texel of the clouds' sun
// occlusion, as in a frame with clouds.
void FogFullResolution(benchmark::State& state, bool sunOcclusion)
{
    measure(state, [sunOcclusion](View& view) -> Pass {
        vistrel::bench::BenchDevice& device = view.device();
        auto atmosphere = std::make_shared<rl::AtmosphereRenderer>(*device.executor, device.targets);
        auto fog = std::make_shared<rl::Fog>(*device.executor, device.targets, *atmosphere, device.registry);
        std::shared_ptr<rhi::Texture2D> occlusion;
        if (sunOcclusion) {
            rhi::TextureDefinitionParameters texture;
            texture.texFormat = rhi::TextureFormat::RGBA_8;
            texture.resolution = glm::uvec3(1, 1, 0);
            rhi::RenderTarget texel = device.targets->getTextureForRenderTarget(rhi::RenderTargetParameters(
                "FogBenchSunOcclusion", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
            rhi::ClearInfo clear;
            clear.aspectMask = rhi::ClearInfo::COLOR;
            clear.color = glm::vec4(0.5f);
            view.inFrame([&] { device.executor->clearRenderTargets(clear, &texel, 1); });
            occlusion = view.texture(texel);
        }
        auto lazy = std::make_shared<rl::FogResult>();
        return [atmosphere, fog, occlusion, lazy](View& v) {
            if (!lazy->drawTarget) {
                const Aabb bounds(glm::vec3(-8.0f, -0.6f, -2.0f), glm::vec3(8.0f, 7.4f, 4.0f));
                *lazy = fog->drawFogLazily(v.gBuffer()[rl::GBufferTarget::DEPTH], v.camera(), nullptr, occlusion, 3,
                                           bounds, false);
            }
            lazy->drawTarget();
        };
    });
}

// Tone mapping of the scene with a half-resolution bloom image into an 8-bit target, with the
// console variables' defaults.
void ToneMapping(benchmark::State& state)
{
    measure(state, [](View& view) -> Pass {
        const rhi::RenderTarget bloom =
            storageTarget(view, "ToneMappingBenchBloom", rhi::TextureFormat::RGBA_16F, 0.05f, 0.5f);
        return [bloom](View& v) {
            const rl::post::TonemapParameters parameters = rl::post::TonemapParameters::createTonemapParameters(
                v.device().registry, v.exposure(), bloom, 0, nullptr);
            rl::post::tonemap(*v.device().executor, v.ldr(), v.scene(), 1, parameters);
        };
    });
}

// The bloom and lens flare chain of the scene (five levels down from half resolution and up
// again, the last step with the lens flare), with the console variables' defaults.
void BloomAndLensFlare(benchmark::State& state)
{
    measure(state, [](View& view) -> Pass {
        auto bloom = std::make_shared<rl::post::Bloom>(*view.device().executor, view.device().registry, view.textures(),
                                                       view.device().targets);
        return [bloom](View& v) {
            bloom->renderIntoRT(*v.camera().camera, nullptr, v.scene(), rl::post::Bloom::BloomFlags::Default);
        };
    });
}

// The draw of the 8-bit final image into a window's image of the same size.
void IntoTheWindow(benchmark::State& state)
{
    measure(state, [](View& view) -> Pass {
        const rhi::RenderTarget window =
            storageTarget(view, "IntoTheWindowBenchWindow", rhi::TextureFormat::RGBA_8, 0.0f, 1.0f);
        return [window](View& v) {
            v.device().executor->executeDrawCall(
                rl::makeFrameOnScreenDrawCall(*v.device().executor, v.ldr(), nullptr, window, Size));
        };
    });
}

// The interactive sharpening of the 8-bit image at the console variable's default strength.
void Sharpening(benchmark::State& state)
{
    measure(state, [](View& view) -> Pass {
        const rhi::RenderTarget sharpened =
            storageTarget(view, "SharpeningBenchOutput", rhi::TextureFormat::RGBA_8, 0.0f, 1.0f);
        return [sharpened](View& v) {
            rl::post::sharpening(sharpened, v.ldr(), *v.device().executor, v.device().registry.r_sharpening.value);
        };
    });
}

BENCHMARK(FullScreenCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiDiffuseFilter, StepOne, 1, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiDiffuseFilter, StepOneVarianceGuided, 1, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiDiffuseFilter, StepTwo, 2, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiDiffuseFilter, Interactive, 0, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiDiffuseReprojection, Interactive, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiDiffuseReprojection, WithLumaSq, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiSpecularPass, FilterFromHalf, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiSpecularPass, FilterFromSparseHalf, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiSpecularPass, FilterFromFull, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GiSpecularPass, Cleanup, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AmbientOcclusion, Interactive, -1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AmbientOcclusion, CaptureFullRes, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
// Lines of 1.27 pixels (a neighbourhood of 2) and of 2.5 pixels (4).
BENCHMARK_CAPTURE(Outlines, Half, 0.5f)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Outlines, Full, 1.0f)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DepthOfField, Still, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DepthOfField, Interactive, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MotionBlur, DepthWeighted, 2, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MotionBlur, DepthWeightedSky, 2, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MotionBlur, DepthWeightedTurning, 2, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MotionBlur, DepthWeightedSkyTurning, 2, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MotionBlur, Plain, 0, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MotionBlur, PlainTurning, 0, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FocalPlaneMarking)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FogFullResolution, Clear, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FogFullResolution, SunOcclusion, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ToneMapping)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sharpening)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BloomAndLensFlare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IntoTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
