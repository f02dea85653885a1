#pragma once

// MP3 (MPEG audio layers II and III) for SFML's sound files: a reader of SFML's sound-file
// factory that decodes with mpg123 in its feed mode, pulling the compressed bytes from the
// stream SFML hands it. It serves whole-buffer loads: `open` reports the exact sample count
// (16-bit samples over all channels) by decoding the stream once, `read` decodes it again from
// the start. A stream that is not MPEG audio, is layer I, changes its format midway or decodes
// to nothing is refused by `check` and `open`.
//
// Threads: a reader lives on the thread that loads the file. One process-wide lock keeps the
// library's initialisation and handle creation of different readers apart; the library is
// initialised once per process and never shut down while a reader may still use it.

#include <SFML/Audio/SoundFileReader.hpp>

#include <mpg123.h>

#include <cstdint>
#include <vector>

namespace sf {
class InputStream;
}

namespace vistrel::renderer::sound {

// What a first decoded frame says about the stream.
long getFrameSizeInBytesIncludingHeader(const mpg123_frameinfo& info) noexcept;
long getFrameSizeInBytesNoHeader(const mpg123_frameinfo& info) noexcept;
long getExpectedNumberOfSamples(const mpg123_frameinfo& info) noexcept;
long getSamplingRateInHz(const mpg123_frameinfo& info) noexcept;
// Stereo, joint stereo and dual channel 2, mono 1, anything else 0.
unsigned getNumberOfChannels(const mpg123_frameinfo& info) noexcept;

class SfmlSoundFileReaderMp3 : public sf::SoundFileReader {
public:
    SfmlSoundFileReaderMp3();
    ~SfmlSoundFileReaderMp3() override;
    SfmlSoundFileReaderMp3(const SfmlSoundFileReaderMp3&) = delete;
    SfmlSoundFileReaderMp3& operator=(const SfmlSoundFileReaderMp3&) = delete;

    // SFML's format test: MPEG audio of layer II or III.
    static bool check(sf::InputStream& stream);

    bool open(sf::InputStream& stream, Info& info) override;
    // Does nothing: whole-buffer loads never seek.
    void seek(sf::Uint64 sampleOffset) override;
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

    static bool libmpg1234Initialized;

private:
    static void initializeLibrary();
    bool createHandle();
    void freeHandle() noexcept;
    // Feeds the stream until the decoder knows the first frame's format; false when it never
    // does within 256 KiB past a leading ID3v2 tag, or the stream is not layer II or III.
    bool probeFirstFrame(sf::InputStream& stream);
    void setSfmlInfoData(Info& info) const;
    // Decodes the whole stream from its start; the number of 16-bit samples, or -1 when the
    // stream changes its format midway or is too long to hold.
    std::int64_t determineSize(sf::InputStream& stream);
    // A fresh decoder at the stream's start.
    bool rewind(sf::InputStream& stream);

    mpg123_handle* handle = nullptr;
    sf::InputStream* stream = nullptr;
    std::vector<unsigned char> inputBuffer;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_frameinfo frameInfo{};
};

} // namespace vistrel::renderer::sound
