// MP3 decoding: a whole file into a sound buffer through our reader (counted once, decoded once),
// beside the packaged mpg123 program decoding the same file without output (`mpg123 -q -t`, its
// start included). The file (60 s of stereo tone at 192 kbit/s) is encoded by lame at start.
// Peers: scripts/setup-bench-peers.sh installs mpg123; lame comes with the test packages.

#include "sound/SfmlSoundFileReaderMp3.h"

#include "BenchProgram.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Audio/SoundFileFactory.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using vistrel::bench::runProgram;

const std::filesystem::path& sampleFile()
{
    // Made on the first call and reused. Both benchmarks call this before their timed loops, so
    // writing and encoding the tone is not measured. The process id in the folder name keeps runs
    // going on at once from sharing files.
    static const std::filesystem::path mp3 = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("vistrel-mp3-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const auto wav = folder / "tone.wav";
        const std::uint32_t rate = 44100;
        const std::uint32_t frames = rate * 60;
        std::ofstream out(wav, std::ios::binary);
        // Writes the lowest bytes of v, least significant first, as WAV needs whatever the host's
        // byte order: put(44100, 4) gives 44 AC 00 00.
        auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
            }
        };
        out.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 36 more header bytes plus 4 per frame
        // (two 16-bit channels), here 36 + 10,584,000.
        put(36 + frames * 4, 4);
        out.write("WAVEfmt ", 8);
        put(16, 4), put(1, 2), put(2, 2), put(rate, 4), put(rate * 4, 4), put(4, 2), put(16, 2);
        out.write("data", 4);
        put(frames * 4, 4);
        for (std::uint32_t i = 0; i < frames; ++i) {
            const auto s = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
            // The same sample goes to the left and then the right channel.
            put(static_cast<std::uint16_t>(s), 2);
            put(static_cast<std::uint16_t>(s), 2);
        }
        // lame reads the file from another process, so the buffered tail must be on disk before it
        // starts.
        out.close();
        const auto encoded = folder / "tone.mp3";
        runProgram({"lame", "--quiet", "-b", "192", wav.string(), encoded.string()});
        return encoded;
    }();
    return mp3;
}

void BM_LoadIntoSoundBuffer(benchmark::State& state)
{
    // Has to precede the first load, since the factory picks among the readers registered by then.
    sf::SoundFileFactory::registerReader<vistrel::renderer::sound::SfmlSoundFileReaderMp3>();
    const std::string path = sampleFile().string();
    for (auto _ : state) {
        // A new buffer per pass, so its allocation and release are timed too.
        sf::SoundBuffer buffer;
        if (!buffer.loadFromFile(path)) {
            state.SkipWithError("the sample file did not load (is lame installed?)");
            break;
        }
        benchmark::DoNotOptimize(buffer.getSampleCount());
    }
    // Counts the encoded MP3 bytes, not the decoded samples; the other benchmark does the same, so
    // the two rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(std::filesystem::file_size(sampleFile())));
}
BENCHMARK(BM_LoadIntoSoundBuffer)->Unit(benchmark::kMillisecond);

void BM_PackagedMpg123Program(benchmark::State& state)
{
    const std::string path = sampleFile().string();
    for (auto _ : state) {
        if (runProgram({"mpg123", "-q", "-t", path}) != 0) {
            state.SkipWithError("mpg123 is not installed (scripts/setup-bench-peers.sh)");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(std::filesystem::file_size(sampleFile())));
}
// The decoding runs in a child process, whose work is missing from this process's CPU time; wall
// time is needed for a meaningful rate and iteration count.
BENCHMARK(BM_PackagedMpg123Program)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
