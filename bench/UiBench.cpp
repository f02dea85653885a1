// The in-viewport UI of a 1280 x 720 window on this machine's Vulkan device: the main menu with
// the settings menu open, laid out and tessellated anew (the CPU work of a frame in which the
// menu changed), beside a 60 Hz frame's 16.7 ms; and the drawn menu's GPU time (its batches
// through the render device into the window-sized target, submitted and waited for) beside one
// full-screen copy, the least a pass over the window costs.
//
//     xvfb-run -a build/bench/bench_ui [--benchmark_min_time=2]
// The installation folder (shaders, "UI") is the "lib" folder beside this program's folder.

#include "rl/gui/kit/View.h"
#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"

#include "BenchDevice.h"
#include "FullScreenCopy.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vistrel::renderer;
using namespace vistrel::renderer::rl::gui::noesis;

constexpr glm::uvec2 Size{1280, 720};

class BenchCommands : public GuiCommandQueue {
public:
    void enqueueLambda(const std::function<void()>& function) override { function(); }
};

class BenchCapture : public GuiCaptureState {
public:
    bool isCaptureActive() const override { return false; }
    lsignal::signal<void()>& getOnCaptureStarted() override { return signal; }
    lsignal::signal<void()>& getOnCaptureFinished() override { return signal; }
    lsignal::signal<void()> signal;
};

// The layer on the bench device, drawing into a window-sized target.
struct MenuOnDevice {
    explicit MenuOnDevice(vistrel::bench::BenchDevice& device)
        : m_device(device)
    {
        localization.loadFile(device.filesystem.getDirectory(FileType::UI, DirType::ReadOnly) / "displayText.csv");
        layer.init(device.registry, device.allocator, *device.executor, localization, nullptr, nullptr, nullptr,
                   device.filesystem, nullptr, capture, commands);
        layer.setSize(glm::ivec2(Size));
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_8;
        target = device.targets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "UiBenchWindow", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        copy = device.targets->getTextureForRenderTarget(rhi::RenderTargetParameters(
            "UiBenchCopy", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
        layer.setScreenRenderTarget(target);
    }
    ~MenuOnDevice()
    {
        m_device.executor->executePendingDrawCommands();
        m_device.initializer.getDevice()->waitIdle();
        layer.uninitialize();
        target = copy = rhi::RenderTarget();
    }
    template <typename Record>
    void inFrame(const Record& record)
    {
        m_device.executor->startFrame(glm::uvec2(0));
        record();
        m_device.executor->endFrame();
        m_device.initializer.getDevice()->waitIdle();
    }
    Noesis::View& view() const { return dynamic_cast<Noesis::View&>(*layer.getMainView()); }

    vistrel::bench::BenchDevice& m_device;
    vistrel::ui::Localization localization;
    BenchCommands commands;
    BenchCapture capture;
    NoesisGuiLayer layer;
    rhi::RenderTarget target;
    rhi::RenderTarget copy;
};

void MenuLayoutAndTessellation(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-ui", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        MenuOnDevice menu(device);
        menu.inFrame([&] { menu.layer.update(0.0, *device.executor); });
        double time = 0.0;
        for (auto _ : state) {
            menu.view().InvalidateLayout();
            menu.view().Update(time += 1.0 / 60.0);
            benchmark::DoNotOptimize(menu.view().GetRenderer()->UpdateRenderTree());
        }
        state.counters["batches"] = double(menu.view().GetLastBatchCount());
    }
    state.counters["frame_ms_at_60Hz"] = 1000.0 / 60.0;
}

void DrawnMenuGpu(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-ui", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        MenuOnDevice menu(device);
        menu.inFrame([&] { menu.layer.update(0.0, *device.executor); });
        for (auto _ : state) {
            menu.inFrame([&] { menu.layer.update(0.0, *device.executor); });
        }
        state.counters["batches"] = double(menu.view().GetLastBatchCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x) * int64_t(Size.y));
}

void FullScreenCopy(benchmark::State& state)
{
    vistrel::bench::BenchDevice device("vistrel-bench-ui", Size);
    if (!device.ready()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        MenuOnDevice menu(device);
        const rhi::DrawCall copy = vistrel::bench::fullScreenCopy(menu.copy, menu.target);
        menu.inFrame([&] { device.executor->executeDrawCall(copy); });
        for (auto _ : state) {
            menu.inFrame([&] { device.executor->executeDrawCall(copy); });
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Size.x) * int64_t(Size.y));
}

} // namespace

BENCHMARK(MenuLayoutAndTessellation)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawnMenuGpu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FullScreenCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
