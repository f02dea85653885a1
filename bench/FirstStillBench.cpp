// What a renderer's first still costs beside its second of the same size: the first one also
// makes the capture's pipelines and whatever else a capture keeps. The sample house of the main
// job, seen from its garden, drawn 1280x720 headless; each still 16:9 of the given width, of a view
// at rest. Memory is the process's resident set (VmRSS; its peak VmHWM, reset before each still)
// and its shared part (RssShmem: the software GPU's device memory, polled every 10 ms):
// - "first_extra_MiB", "second_extra_MiB": the still's peak over the resident set before it;
// - "first_shm_MiB", "second_shm_MiB": the highest shared part over the one before;
// - "first_kept_MiB", "second_kept_MiB": what stays resident over the one before, once the view
//   rests after the still;
// - "first_s", "second_s": the time from the request to the file.
//
// Run: xvfb-run -a build/bench/bench_first_still [--benchmark_filter=/1920]
// VISTREL_BENCH_COMMANDS="sys_spec 3" runs console lines first (there: the Ultra detail level);
// vram_logUsage is logged before and after each still (the renderer's own books, "[GPUMEM]").

#include <benchmark/benchmark.h>

#include "BenchMeshes.h"
#include "CaptureFinish.h"
#include "HeadlessRendering.h"

#include "Vistrel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr double MiB = 1024.0 * 1024.0;

void progressed(float) {}

struct Still {
    bool finished = false;
    double seconds = 0, extra = 0, shm = 0, kept = 0;
};

class Renderer {
public:
    Renderer()
    {
        std::filesystem::path const build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
        std::wstring const root = (build / "VistrelStudio.app" / "Contents").wstring() + L"/";
        if (Vistrel_Initialize_WithRawInitParams(&m_handle, 0, root.c_str(), nullptr, 0) != OK
            || startHeadlessRendering(m_handle, 1280, 720) != OK) {
            return;
        }
        Vistrel_WaitForNumFramesRendered(m_handle, 1);
        command(L"g_displayLoadingScreen 0");
        runBenchCommands(m_handle);
        CameraParams camera;
        camera.setPosition(5.0f, 1.7f, 9.0f);
        camera.setPitchYawRoll(0.0f, 0.0f, 0.0f);
        m_ready = addMesh(m_handle, sampleHouse())
                  && Vistrel_SetCamera(m_handle, &camera, CAMERA_TRANSITION_NONE, nullptr) == OK;
        Vistrel_WaitForNumFramesRendered(m_handle, 3);
    }
    ~Renderer()
    {
        if (m_handle != nullptr) {
            Vistrel_Uninitialize(&m_handle);
        }
    }
    Renderer(Renderer const&) = delete;
    Renderer& operator=(Renderer const&) = delete;

    bool ready() const noexcept { return m_ready; }
    void command(std::wstring const& line) { Vistrel_ExecuteConsoleCommand(m_handle, line.c_str(), true); }

    Still still(int width, int height)
    {
        command(L"r_captureResolution " + std::to_wstring(width) + L" " + std::to_wstring(height));
        std::filesystem::path const file = std::filesystem::temp_directory_path() / "vistrel-bench-first-still.jpg";
        Still still;
        if (Vistrel_WaitForLoopModeIdle(m_handle) != OK) {
            return still;
        }
        command(L"vram_logUsage");
        std::promise<int> done;
        std::future<int> result = done.get_future();
        vistrel::bench::CaptureFinish::await(&done);
        double const rss = processStatusBytes("VmRSS:");
        double const shm = processStatusBytes("RssShmem:");
        std::ofstream("/proc/self/clear_refs") << "5";
        std::atomic<bool> stop = false;
        double peakShm = shm;
        std::thread poll([&] {
            while (!stop.load()) {
                peakShm = std::max(peakShm, processStatusBytes("RssShmem:"));
                std::this_thread::sleep_for(10ms);
            }
        });
        auto const started = std::chrono::steady_clock::now();
        int code = -1;
        if (Vistrel_StartScreenshotCapturing(m_handle, file.wstring().c_str(), vistrel::bench::CaptureFinish::finished,
                                             progressed)
            == OK) {
            code = result.wait_for(1800s) == std::future_status::ready ? result.get() : -1;
        }
        vistrel::bench::CaptureFinish::await(nullptr);
        stop = true;
        poll.join();
        still.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        still.extra = processStatusBytes("VmHWM:") - rss;
        still.shm = peakShm - shm;
        Vistrel_WaitForLoopModeIdle(m_handle);
        command(L"vram_logUsage");
        still.kept = processStatusBytes("VmRSS:") - rss;
        still.finished = code == OK;
        std::filesystem::remove(file);
        return still;
    }

private:
    IVistrel* m_handle = nullptr;
    bool m_ready = false;
};

void FirstAndSecondStill(benchmark::State& state)
{
    auto const width = static_cast<int>(state.range(0));
    Renderer renderer;
    if (!renderer.ready()) {
        state.SkipWithError("the renderer did not start with the house");
        return;
    }
    for (auto _ : state) {
        Still const first = renderer.still(width, width * 9 / 16);
        Still const second = renderer.still(width, width * 9 / 16);
        if (!first.finished || !second.finished) {
            state.SkipWithError("a still did not finish");
            return;
        }
        state.SetIterationTime(first.seconds);
        for (auto const& [name, still] : {std::pair{"first", first}, std::pair{"second", second}}) {
            std::string const prefix = name;
            state.counters[prefix + "_extra_MiB"] = still.extra / MiB;
            state.counters[prefix + "_shm_MiB"] = still.shm / MiB;
            state.counters[prefix + "_kept_MiB"] = still.kept / MiB;
            state.counters[prefix + "_s"] = still.seconds;
        }
    }
}

BENCHMARK(FirstAndSecondStill)->Arg(1920)->Arg(3840)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
