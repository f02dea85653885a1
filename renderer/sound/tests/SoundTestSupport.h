#pragma once

// What the sound tests share: sound files written by the test (a sine as a WAV file, encoded
// to MP3 layer III or II by the packaged encoders, hand-made layer I frames), and the choice of
// OpenAL's back end. OpenAL reads its configuration once per process at its first call, and
// ctest runs every case in a process of its own: a case picks its back end before it makes any
// sound object. By default the silent null device is used.

#include "TestEnvironment.h"
#include "world/entities/EntityId.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::sound::testing {

// A source of the C interface's kind.
inline world::EntityId api(std::uint32_t id)
{
    return world::EntityId(world::EntityIDType::Api, id, 0);
}

// The silent device, unless a case chose another back end first.
inline void useNullAudioDevice()
{
    ::setenv("ALSOFT_DRIVERS", "null", 0);
}

// OpenAL's wave-file writer: everything mixed goes to `output` (stereo, 16-bit, 44.1 kHz).
inline void useWaveFileAudioDevice(const std::filesystem::path& config, const std::filesystem::path& output)
{
    std::ofstream file(config);
    file << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\nhrtf = false\n"
         << "[wave]\nfile = " << output.string() << "\n";
    file.close();
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
}

// A driver list that names no usable back end: no device opens.
inline void useNoAudioDevice()
{
    ::setenv("ALSOFT_DRIVERS", "nosuchdevice", 1);
}

inline void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A 16-bit PCM WAV file of a sine at `amplitude` (0 to 1) in every channel.
inline void writeSineWav(const std::filesystem::path& path, unsigned channels, unsigned rate, unsigned frames,
                         double amplitude = 0.5, double frequency = 440.0)
{
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = frames * channels * 2;
    out.write("RIFF", 4);
    writeLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 1, 2);
    writeLittleEndian(out, channels, 2);
    writeLittleEndian(out, rate, 4);
    writeLittleEndian(out, rate * channels * 2, 4);
    writeLittleEndian(out, channels * 2, 2);
    writeLittleEndian(out, 16, 2);
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
    for (unsigned i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
        const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
        for (unsigned c = 0; c < channels; ++c) {
            writeLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
        }
    }
}

inline void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("test command failed: " + command);
    }
}

// Layer III by lame (mono or joint stereo after the WAV's channels).
inline void encodeMp3(const std::filesystem::path& wav, const std::filesystem::path& mp3)
{
    run("lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'");
}

// Layer II by twolame.
inline void encodeMp2(const std::filesystem::path& wav, const std::filesystem::path& mp2, bool mono)
{
    run(std::string("twolame --quiet ") + (mono ? "-m m " : "") + "'" + wav.string() + "' '" + mp2.string() + "'");
}

// Silent MPEG-1 layer I frames (32 kbit/s, 44.1 kHz, mono): no packaged encoder writes layer I.
inline std::vector<char> layerOneFrames(int count)
{
    std::vector<char> bytes;
    for (int i = 0; i < count; ++i) {
        const char header[4] = {char(0xFF), char(0xFF), char(0x10), char(0xC0)};
        bytes.insert(bytes.end(), header, header + 4);
        bytes.insert(bytes.end(), 28, 0);
    }
    return bytes;
}

inline std::vector<char> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The MP3 reader's seed corpus.
inline std::filesystem::path fuzzCorpus()
{
    return vistrel::testing::fuzzCorpusDir("mp3_fuzz");
}

// A fresh folder of the test's own below its run root.
inline std::filesystem::path scratchFolder(const std::string& name)
{
    const auto folder = vistrel::testing::runRoot() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace vistrel::renderer::sound::testing
