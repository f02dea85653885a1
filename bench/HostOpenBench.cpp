// A person's large model from its file to the studio's first frame of it whole: a generated glTF
// of N triangles (a floor of 800-triangle tiles, plugin/host/tests/triangle_model.rb) opened by
// the stand-in host, the real plug-in and VistrelStudio started through it as the toolbar's
// start button does (bench/host_open.rb), until the renderer logs the first frame drawn after it
// switched to the model with nothing of it loading. The time is the host's own from its start;
// the counters are its phases: the document opened (file read, faces built), the plug-in's export
// sent (it starts the studio), the update ended in the application, the renderer switched to it;
// and the host's peak resident memory.
//
// Run from the build folder under an X display: xvfb-run -a build-bench/bench/bench_host_open

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HostRun.h"

namespace {

using namespace std::chrono_literals;

std::filesystem::path buildFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

// The number on the host's line "NAME NUMBER" (its phases are "phase NAME SECONDS").
std::optional<double> secondsOn(vistrel::mainjob::testing::HostRun& run, std::string const& name)
{
    std::optional<std::string> const line = run.waitForLine(name + " ", 240s);
    if (!line) {
        return std::nullopt;
    }
    std::size_t const at = line->find(name + " ");
    return std::strtod(line->c_str() + at + name.size() + 1, nullptr);
}

void ModelFileToFirstWholeFrame(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    std::filesystem::path const build = buildFolder();
    std::filesystem::path const source = VISTREL_DEFAULT_SOURCE_DIR;
    setenv("VISTREL_BINARY_DIR", build.c_str(), 0);
    setenv("VISTREL_TEST_SOURCE_DIR", (source / "mainjob" / "tests").c_str(), 0);
    std::filesystem::path const scratch = std::filesystem::temp_directory_path() / "vistrel-bench-host-open";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    long const triangles = state.range(0);
    std::filesystem::path const model = scratch / ("floor-" + std::to_string(triangles) + ".glb");
    std::string const write = "ruby " + (source / "plugin" / "host" / "tests" / "triangle_model.rb").string() + " "
                              + std::to_string(triangles) + " " + model.string() + " >/dev/null";
    if (std::system(write.c_str()) != 0) {
        state.SkipWithError("the model could not be written");
        return;
    }
    // In the order the host reaches them.
    std::vector<std::pair<std::string, double>> phases{
        {"opened", 0.0}, {"started", 0.0}, {"arrived", 0.0}, {"switched", 0.0}};
    double peakMib = 0.0;
    for (auto _ : state) {
        vistrel::mainjob::testing::HostRun run(source / "bench" / "host_open.rb", {model.string()}, scratch / "logs",
                                               {{"VISTREL_HOST_WINDOW", "0"}});
        bool complete = true;
        for (auto& [name, sum] : phases) {
            std::optional<double> const at = secondsOn(run, "phase " + name);
            complete = complete && at.has_value();
            sum += at.value_or(0.0);
        }
        std::optional<double> const shown = secondsOn(run, "shown");
        std::optional<double> const memory = secondsOn(run, "host_peak_mib");
        peakMib = std::max(peakMib, memory.value_or(0.0));
        std::optional<int> const exit = run.waitForExit(120s);
        if (!complete || !shown || exit != 0) {
            std::string const logs = run.logs();
            std::fprintf(stderr, "%s\n", logs.substr(logs.size() > 4000 ? logs.size() - 4000 : 0).c_str());
            state.SkipWithError("the model was not shown, or the host did not end cleanly");
            break;
        }
        state.SetIterationTime(*shown);
    }
    for (auto const& [name, sum] : phases) {
        state.counters[name + "_s"] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["host_peak_mib"] = peakMib;
    std::filesystem::remove_all(scratch);
}
BENCHMARK(ModelFileToFirstWholeFrame)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

} // namespace
