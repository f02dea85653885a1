// A panorama beside a still of the same size: the time from the request to the file and the
// memory the capture takes, for a panorama of 2R x R pixels (`pa_resolution` R) and a still of
// 2R x R (`r_captureResolution`), each in a renderer of its own drawing the main job's sample house
// into a headless 1280x720 surface. Memory is the process's resident set (VmRSS, its peak VmHWM
// reset before the capture) and its shared part (RssShmem: the software GPU's device memory),
// sampled every 10 ms while the capture runs:
// - "peak_MiB": the highest resident set during the capture;
// - "extra_MiB": that peak over the resident set just before the request;
// - "shm_MiB": the highest shared part over the one before;
// - "kept_MiB", "kept_shm_MiB": what stays resident (and of it shared) over the one before, once
//   the view rests after the capture;
// - for a panorama, "x_still_mem" and "x_still_time": its extra memory and its time over the
//   still's of the same size, measured just before it (the goal: memory at most 2);
//   "x_window_stills": its time over a still of the window's size (1280x720, `WindowStill`, run
//   first), and "x_default_stills" over a still of the studio's default size (1920x1080,
//   `DefaultStill`), a person's usual stills;
// - "first_move_s": the time from the request to the first report of progress above 0, and
//   "first_step_s" to the report that the panorama's first step (its metered starting view, one
//   of seventeen at the default copy ratio) is done;
// `PanoramaCancelled` cancels a panorama half way and gives what it keeps.
//
// Run: xvfb-run -a build/bench/bench_panorama [--benchmark_filter=/1024]
// (a first small capture of each kind makes the capture's pipelines and is not counted);
// VISTREL_BENCH_COMMANDS="r_fog 0;sys_spec 0" runs console lines first; VISTREL_BENCH_KEEP=1 keeps
// the pictures (vistrel-bench-still.jpg, vistrel-bench-panorama.jpg in the temporary folder) to
// look at, VISTREL_BENCH_KEEP=png as PNG files (without the JPEG's blocks).

#include <benchmark/benchmark.h>

#include "BenchMeshes.h"
#include "CaptureFinish.h"
#include "HeadlessRendering.h"

#include "Vistrel.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int Width = 1280, Height = 720;
// The studio's default still.
constexpr int DefaultStillWidth = 1920, DefaultStillHeight = 1080;
constexpr double MiB = 1024.0 * 1024.0;
// The longest a capture may take: a panorama of 8192 x 4096 on seven loaded cores takes most of
// an hour.
constexpr auto CaptureLimit = std::chrono::hours(3);

// Read once: a benchmark run outlives a rebuild of its program.
std::filesystem::path const& buildFolder()
{
    static std::filesystem::path const folder =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    return folder;
}

// The highest resident set and shared part while it lives, polled every 10 ms; the kernel's own
// peak (VmHWM, reset at the start) catches what falls between two polls.
class MemoryPeak {
public:
    MemoryPeak()
        : m_rss(processStatusBytes("VmRSS:"))
        , m_shm(processStatusBytes("RssShmem:"))
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_poll = std::thread([this] {
            while (!m_stop.load()) {
                sample();
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    ~MemoryPeak() { stop(); }

    void stop()
    {
        if (m_poll.joinable()) {
            m_stop = true;
            m_poll.join();
            sample();
            std::lock_guard const lock(m_peaksMutex);
            m_peakRss = std::max(m_peakRss, processStatusBytes("VmHWM:"));
        }
    }
    double peakRss() const { return m_peakRss; }
    double peakShm() const { return m_peakShm; }

private:
    void sample()
    {
        double const rss = processStatusBytes("VmRSS:");
        double const shm = processStatusBytes("RssShmem:");
        std::lock_guard const lock(m_peaksMutex);
        m_peakRss = std::max(m_peakRss, rss);
        m_peakShm = std::max(m_peakShm, shm);
    }

    double m_rss;
    double m_shm;
    std::mutex m_peaksMutex;
    double m_peakRss = m_rss;
    double m_peakShm = m_shm;
    std::atomic<bool> m_stop = false;
    std::thread m_poll;
};

std::atomic<float> captureProgress = 0.0f;
// When the running capture's bar first moved, and when it first reached the share of its first
// step (a panorama's metered starting view), in seconds since the request; negative until then.
std::atomic<double> firstMoveSeconds = -1.0;
std::atomic<double> firstStepSeconds = -1.0;
std::atomic<float> firstStepShare = 1.0f;
std::chrono::steady_clock::time_point captureStarted;

void progressed(float share)
{
    captureProgress = share;
    double const since = std::chrono::duration<double>(std::chrono::steady_clock::now() - captureStarted).count();
    if (share > 0.0f && firstMoveSeconds.load() < 0.0) {
        firstMoveSeconds = since;
    }
    if (share >= firstStepShare.load() && firstStepSeconds.load() < 0.0) {
        firstStepSeconds = since;
    }
}

enum class Kind { Still, WindowStill, DefaultStill, Panorama };

struct Figures {
    double seconds = 0;
    double firstMove = -1;
    double firstStep = -1;
    double peakRss = 0;
    double extra = 0;
    double shm = 0;
    double kept = 0;
    double keptShm = 0;
};

// A renderer with the sample house, seen from its front garden.
class House {
public:
    House()
    {
        std::wstring const root = (buildFolder() / "VistrelStudio.app" / "Contents").wstring() + L"/";
        if (Vistrel_Initialize_WithRawInitParams(&m_handle, 0, root.c_str(), nullptr, 0) != OK
            || startHeadlessRendering(m_handle, Width, Height) != OK) {
            m_error = "the renderer did not start";
            return;
        }
        Vistrel_WaitForNumFramesRendered(m_handle, 1);
        command(L"g_displayLoadingScreen 0");
        // Console lines to try a setting, run before the house is added.
        runBenchCommands(m_handle);
        if (!addMesh(m_handle, sampleHouse())) {
            m_error = "the renderer refused the house";
            return;
        }
        CameraParams camera;
        camera.setPosition(5.0f, 1.7f, 9.0f);
        camera.setPitchYawRoll(0.0f, 0.0f, 0.0f);
        Vistrel_SetCamera(m_handle, &camera, CAMERA_TRANSITION_NONE, nullptr);
        Vistrel_WaitForNumFramesRendered(m_handle, 3);
    }
    ~House()
    {
        if (m_handle != nullptr) {
            Vistrel_Uninitialize(&m_handle);
        }
    }
    House(House const&) = delete;
    House& operator=(House const&) = delete;

    std::string const& error() const noexcept { return m_error; }

    void command(wchar_t const* line) { Vistrel_ExecuteConsoleCommand(m_handle, line, true); }

    // A capture of 2 R x R pixels from the request to the file, of a view at rest; cancelled once
    // half done when asked. None when it did not finish as expected.
    std::optional<Figures> capture(Kind kind, int resolution, bool cancelHalfWay = false)
    {
        if (kind == Kind::Still) {
            command((L"r_captureResolution " + std::to_wstring(2 * resolution) + L" " + std::to_wstring(resolution))
                        .c_str());
        } else if (kind == Kind::WindowStill) {
            command((L"r_captureResolution " + std::to_wstring(Width) + L" " + std::to_wstring(Height)).c_str());
        } else if (kind == Kind::DefaultStill) {
            command((L"r_captureResolution " + std::to_wstring(DefaultStillWidth) + L" "
                     + std::to_wstring(DefaultStillHeight))
                        .c_str());
        } else {
            command((L"pa_resolution " + std::to_wstring(resolution)).c_str());
            // As the application asks for a panorama: no effect that depends on the slice's frame.
            for (wchar_t const* line :
                 {L"r_bloomIntensity 0", L"r_vignette 0", L"r_lensFlare 0", L"r_chromaticAberration 0"}) {
                command(line);
            }
        }
        char const* const keep = std::getenv("VISTREL_BENCH_KEEP");
        std::filesystem::path const file =
            std::filesystem::temp_directory_path()
            / ((kind == Kind::Panorama ? "vistrel-bench-panorama." : "vistrel-bench-still.")
               + std::string(keep != nullptr && std::string(keep) == "png" ? "png" : "jpg"));
        std::filesystem::remove(file);
        if (Vistrel_WaitForLoopModeIdle(m_handle) != OK) {
            return std::nullopt;
        }
        std::promise<int> done;
        std::future<int> result = done.get_future();
        vistrel::bench::CaptureFinish::await(&done);
        captureProgress = 0.0f;
        Figures figures;
        double const before = processStatusBytes("VmRSS:");
        double const shmBefore = processStatusBytes("RssShmem:");
        std::optional<MemoryPeak> peak(std::in_place);
        auto const started = std::chrono::steady_clock::now();
        captureStarted = started;
        firstMoveSeconds = -1.0;
        firstStepSeconds = -1.0;
        // A mono panorama of the default copy ratio: the metered view and sixteen slices.
        firstStepShare = kind == Kind::Panorama ? 1.0f / 17.0f : 1.0f;
        auto const start = kind == Kind::Panorama ? Vistrel_StartPanoramaCapturing : Vistrel_StartScreenshotCapturing;
        if (start(m_handle, file.wstring().c_str(), vistrel::bench::CaptureFinish::finished, progressed) != OK) {
            vistrel::bench::CaptureFinish::await(nullptr);
            return std::nullopt;
        }
        if (cancelHalfWay) {
            while (captureProgress.load() < 0.5f && result.wait_for(10ms) != std::future_status::ready) {}
            Vistrel_CancelCapturing(m_handle);
        }
        bool const finished = result.wait_for(CaptureLimit) == std::future_status::ready;
        int const code = finished ? result.get() : -1;
        vistrel::bench::CaptureFinish::await(nullptr);
        figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        figures.firstMove = firstMoveSeconds.load();
        figures.firstStep = firstStepSeconds.load();
        peak->stop();
        if (code != (cancelHalfWay ? CANCELLED : OK)) {
            return std::nullopt;
        }
        // What stays once the view rests again, as a person's does after the capture.
        Vistrel_WaitForLoopModeIdle(m_handle);
        figures.peakRss = peak->peakRss();
        figures.extra = peak->peakRss() - before;
        figures.shm = peak->peakShm() - shmBefore;
        figures.kept = processStatusBytes("VmRSS:") - before;
        figures.keptShm = processStatusBytes("RssShmem:") - shmBefore;
        if (keep == nullptr) {
            std::filesystem::remove(file);
        }
        return figures;
    }

private:
    IVistrel* m_handle = nullptr;
    std::string m_error;
};

// The still's figures by resolution, for the panorama's ratios; and the still of the window's
// size, a person's usual still.
std::map<int, Figures> stills;
std::optional<Figures> windowStill;
std::optional<Figures> defaultStill;

void report(benchmark::State& state, Figures const& figures)
{
    state.SetIterationTime(figures.seconds);
    state.counters["peak_MiB"] = figures.peakRss / MiB;
    state.counters["extra_MiB"] = figures.extra / MiB;
    state.counters["shm_MiB"] = figures.shm / MiB;
    state.counters["kept_MiB"] = figures.kept / MiB;
    state.counters["kept_shm_MiB"] = figures.keptShm / MiB;
    state.counters["first_move_s"] = figures.firstMove;
    state.counters["first_step_s"] = figures.firstStep;
}

void run(benchmark::State& state, Kind kind, bool cancelHalfWay)
{
    auto const resolution = static_cast<int>(state.range(0));
    House house;
    if (!house.error().empty()) {
        state.SkipWithError(house.error().c_str());
        return;
    }
    if (!house.capture(kind == Kind::Panorama ? kind : Kind::Still, 64)) {
        state.SkipWithError("the first small capture did not finish");
        return;
    }
    for (auto _ : state) {
        std::optional<Figures> const figures = house.capture(kind, resolution, cancelHalfWay);
        if (!figures) {
            state.SkipWithError("the capture did not end as expected");
            return;
        }
        report(state, *figures);
        if (kind == Kind::Still) {
            stills[resolution] = *figures;
        } else if (kind == Kind::WindowStill) {
            windowStill = *figures;
        } else if (kind == Kind::DefaultStill) {
            defaultStill = *figures;
        } else if (!cancelHalfWay) {
            if (stills.count(resolution) != 0) {
                Figures const& still = stills[resolution];
                state.counters["x_still_mem"] = figures->extra / std::max(still.extra, 1.0);
                state.counters["x_still_time"] = figures->seconds / still.seconds;
            }
            if (windowStill) {
                state.counters["x_window_stills"] = figures->seconds / windowStill->seconds;
            }
            if (defaultStill) {
                state.counters["x_default_stills"] = figures->seconds / defaultStill->seconds;
            }
        }
    }
}

void DefaultStill(benchmark::State& state)
{
    run(state, Kind::DefaultStill, false);
}
void Still(benchmark::State& state)
{
    run(state, Kind::Still, false);
}
void WindowStill(benchmark::State& state)
{
    run(state, Kind::WindowStill, false);
}
void Panorama(benchmark::State& state)
{
    run(state, Kind::Panorama, false);
}
void PanoramaCancelled(benchmark::State& state)
{
    run(state, Kind::Panorama, true);
}

// The stills of the window's and the default size first (their argument is not used), then each
// still just before the panorama of its size.
BENCHMARK(WindowStill)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(DefaultStill)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Still)->Arg(512)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Panorama)->Arg(512)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Still)->Arg(1024)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Panorama)->Arg(1024)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Still)->Arg(2048)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Panorama)->Arg(2048)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PanoramaCancelled)->Arg(2048)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Still)->Arg(4096)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Panorama)->Arg(4096)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
