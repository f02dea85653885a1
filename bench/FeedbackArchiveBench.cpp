// Packing a feedback report of 100 MiB of log files into its zip archive (deflate level 9),
// beside the packaged `zip` program packing the same files at the same level as the floor.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "BenchProgram.h"
#include "windows/uploads/ZipArchiveWriter.h"

namespace {

constexpr std::size_t LogBytes = 100u << 20;
constexpr int LogFiles = 4;

std::filesystem::path Folder()
{
    static std::filesystem::path const folder = [] {
        std::filesystem::path const path =
            std::filesystem::temp_directory_path() / ("vistrel-feedback-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "plain");
        return path;
    }();
    return folder;
}

// Log files as the application writes them: time-stamped lines with varying numbers and words.
std::vector<std::filesystem::path> const& Logs()
{
    static std::vector<std::filesystem::path> const files = [] {
        std::mt19937 engine(7);
        auto random = [&engine] { return static_cast<unsigned>(engine()); };
        char const* const words[] = {"frame", "upload", "texture", "shader", "world", "switch", "link", "task"};
        std::vector<std::filesystem::path> made;
        for (int i = 0; i < LogFiles; ++i) {
            std::filesystem::path const file = Folder() / "plain" / ("VistrelStudio_" + std::to_string(i) + ".log");
            std::ofstream out(file, std::ios::binary);
            std::size_t written = 0;
            char line[160];
            while (written < LogBytes / LogFiles) {
                int const n =
                    std::snprintf(line, sizeof(line), "2026-12-19 14:%02u:%02u.%03u [info] %s %s %u took %u us\n",
                                  random() % 60, random() % 60, random() % 1000, words[random() % 8],
                                  words[random() % 8], random() % 100000, random() % 5000);
                out.write(line, n);
                written += static_cast<std::size_t>(n);
            }
            made.push_back(file);
        }
        return made;
    }();
    return files;
}

void FeedbackArchive(benchmark::State& state)
{
    std::vector<std::filesystem::path> const& files = Logs();
    for (auto _ : state) {
        Vistrel::ZipArchiveWriter().compressAll(files, Folder() / "plain", "feedbackArchive.zip");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(LogBytes));
    state.counters["archive_MiB"] =
        static_cast<double>(std::filesystem::file_size(Folder() / "plain" / "feedbackArchive.zip")) / (1 << 20);
}

// The floor: the packaged zip, same files, same level, no directory entries.
void PackagedZip(benchmark::State& state)
{
    std::vector<std::filesystem::path> const& files = Logs();
    std::filesystem::path const archive = Folder() / "floor.zip";
    for (auto _ : state) {
        std::filesystem::remove(archive);
        std::vector<std::string> words{"zip", "-q", "-9", "-j", "-D", archive.string()};
        for (std::filesystem::path const& file : files) {
            words.push_back(file.string());
        }
        if (vistrel::bench::runProgram(words) != 0) {
            state.SkipWithError("zip is not installed or failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(LogBytes));
    state.counters["archive_MiB"] = static_cast<double>(std::filesystem::file_size(archive)) / (1 << 20);
}

// The zip program's work is not this process's CPU time: both are timed by the clock.
BENCHMARK(FeedbackArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PackagedZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The generated logs and archives go when the program ends.
struct RemoveFolder {
    ~RemoveFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
} const s_removeFolder;

} // namespace
