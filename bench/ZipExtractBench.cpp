// Unpacking an asset's render-data archive: a 50 MiB archive (a glTF document, its binary
// buffer and textures of mixed compressibility) through the zip helper, which checks every entry
// beside the folder before moving it in, beside the packaged unzip program unpacking the same
// archive (`unzip -qo`, its start included). The archive is made by the zip helper at start.
// Peers: scripts/setup-bench-peers.sh installs unzip.

#include "zip/ZipArchiveExtractor.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vistrel::bench::runProgram;

fs::path const& Folder()
{
    static fs::path const folder = fs::temp_directory_path() / ("vistrel-zip-bench-" + std::to_string(getpid()));
    return folder;
}

// 50 MiB of files: half random bytes (stored as they are), half repetitive (deflated well).
fs::path const& Archive()
{
    static fs::path const archive = [] {
        fs::path const source = Folder() / "source";
        fs::create_directories(source / "textures");
        std::mt19937 random(7);
        std::vector<fs::path> files;
        auto const write = [&files](fs::path const& file, std::string const& bytes) {
            std::ofstream(file, std::ios::binary) << bytes;
            files.push_back(file);
        };
        std::string noise(5 << 20, '\0');
        for (int i = 0; i < 5; ++i) {
            for (char& byte : noise) {
                byte = static_cast<char>(random());
            }
            write(source / "textures" / ("noise" + std::to_string(i) + ".png"), noise);
        }
        std::string pattern;
        while (pattern.size() < (5u << 20)) {
            pattern += "{\"position\": [0.25, 1.5, -3.75], \"normal\": [0, 0, 1]}\n";
        }
        for (int i = 0; i < 4; ++i) {
            write(source / ("buffer" + std::to_string(i) + ".bin"), pattern);
        }
        write(source / "model.gltf", pattern);
        Vistrel::ZipArchiveExtractor().compressAll(files, source, (Folder() / "renderdata.zip").string());
        return Folder() / "renderdata.zip";
    }();
    return archive;
}

void BM_ZipArchiveExtractor(benchmark::State& state)
{
    fs::path const destination = Folder() / "ours";
    for (auto _ : state) {
        Vistrel::ZipArchiveExtractor().extractAll(Archive(), destination);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_ZipArchiveExtractor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackagedUnzipProgram(benchmark::State& state)
{
    fs::path const destination = Folder() / "theirs";
    for (auto _ : state) {
        if (runProgram({"unzip", "-qo", Archive().string(), "-d", destination.string()}) != 0) {
            state.SkipWithError("unzip is not installed (scripts/setup-bench-peers.sh)");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_PackagedUnzipProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
