// Time from VistrelStudio's start, as the plug-in starts it, to its main window shown with the
// first frame presented in the render view inside; beside it the floor: the renderer's own start to its first frame in a bare
// program (this one), without the application around it.
//
// Run from the build folder: bench/bench_studio_start (the plug-in peer and the application
// bundle are found beside it in the build tree).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "ChildProcess.h"
#include "HeadlessRendering.h"

namespace {

using namespace std::chrono_literals;

std::filesystem::path buildFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

void StudioStartToFirstPresentedFrame(benchmark::State& state)
{
    std::filesystem::path const build = buildFolder();
    for (auto _ : state) {
        auto const started = std::chrono::steady_clock::now();
        Vistrel::testing::ChildProcess peer(
            (build / "tests" / "app_plugin_peer").string(),
            {"launch", (build / "VistrelStudio.app" / "Contents" / "MacOS" / "VistrelStudio").string()},
            // Its information lines on the terminal, which the peer passes on.
            {{"VISTREL_LOG_TERMINAL_LEVEL", "2"}});
        peer.writeLine("send WindowManagement::openMainView -");
        // Logged once the main window is shown, its render view having presented its first frame.
        // "Main window <number> presents".
        auto const presents = [](std::string const& line) {
            std::string_view const prefix = "Main window ";
            for (std::size_t start = line.find(prefix); start != std::string::npos;
                 start = line.find(prefix, start + 1)) {
                std::size_t const digits = start + prefix.size();
                std::size_t const end = line.find_first_not_of("0123456789", digits);
                if (end != std::string::npos && end > digits && line.compare(end, 9, " presents") == 0) {
                    return true;
                }
            }
            return false;
        };
        bool presented = false;
        while (!presented) {
            auto const line = peer.readLine(120s);
            if (!line) {
                break;
            }
            presented = presents(*line);
        }
        auto const elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!presented) {
            state.SkipWithError("the main window never presented");
            break;
        }
        state.SetIterationTime(elapsed);
        peer.writeLine("send WindowManagement::close -");
        peer.writeLine("wait-exit");
        peer.readLineStartingWith("EXIT ", 60s);
        peer.writeLine("quit");
    }
}
BENCHMARK(StudioStartToFirstPresentedFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The floor: the renderer started from its installation folder (the bundle's Contents) and its
// first frame, without a display.
void RendererStartToFirstFrame(benchmark::State& state)
{
    std::wstring const root = (buildFolder() / "VistrelStudio.app" / "Contents").wstring() + L"/";
    for (auto _ : state) {
        auto const started = std::chrono::steady_clock::now();
        IVistrel* handle = nullptr;
        if (Vistrel_Initialize_WithRawInitParams(&handle, 0, root.c_str(), nullptr, 0) != OK) {
            state.SkipWithError("the renderer did not start");
            break;
        }
        startHeadlessRendering(handle, 800, 600);
        Vistrel_WaitForNumFramesRendered(handle, 1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        Vistrel_Uninitialize(&handle);
    }
}
BENCHMARK(RendererStartToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
