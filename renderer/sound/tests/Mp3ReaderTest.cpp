// The MP3 reader inside SFML's sound files: layer III and II files made by the packaged encoders
// decode to the length and level of the sine they were made from; layer I, damaged and empty
// files are refused; SFML's own formats still load. The cases write the reader's seed corpus.

#include "SoundTestSupport.h"
#include "foundation/tests/LogCapture.h"
#include "sound/SfmlSoundFileReaderMp3.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Audio/SoundFileFactory.hpp>
#include <SFML/System/MemoryInputStream.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel::renderer::sound {
namespace {

constexpr unsigned Rate = 44100;
// Half a second of sound at 44100 Hz. With a slack of 2304, the length test accepts 19746 to 24354
// decoded frames in each channel.
constexpr unsigned Frames = 22050;
// The encoders' delay and padding that gapless decoding may leave: at most two frames.
constexpr unsigned FrameSlack = 2 * 1152;

class Mp3ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because SFML opens the audio device with the first audio object, and every
        // test of this fixture builds its sf::SoundBuffer objects later.
        testing::useNullAudioDevice();
        // The factory's list of readers is static and outlives the fixture, so TearDown takes the
        // reader out again. While it is registered, loadFromFile reaches it for files that SFML's
        // own readers do not claim.
        sf::SoundFileFactory::registerReader<SfmlSoundFileReaderMp3>();
        // Two tests both write a "tone.mp3"; a folder named after the running test keeps their
        // files apart.
        folder = testing::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { sf::SoundFileFactory::unregisterReader<SfmlSoundFileReaderMp3>(); }

    std::filesystem::path sine(const std::string& name, unsigned channels)
    {
        const auto wav = folder / (name + ".wav");
        testing::writeSineWav(wav, channels, Rate, Frames);
        return wav;
    }

    // Root mean square over the interleaved samples of all channels, scaled so that full level is
    // 1. A stereo file with one silent channel would give 0.25 instead of 0.354 and miss the
    // tolerance of 0.05. The buffer must hold samples: with none, 0/0 gives NaN, which fails the
    // comparison.
    static double rms(const sf::SoundBuffer& buffer)
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < buffer.getSampleCount(); ++i) {
            const double v = buffer.getSamples()[i] / 32767.0;
            sum += v * v;
        }
        return std::sqrt(sum / static_cast<double>(buffer.getSampleCount()));
    }

    std::filesystem::path folder;
};

TEST_F(Mp3ReaderTest, LayerThreeAndTwoDecodeToTheLengthAndLevelOfTheirSource)
{
    const struct {
        const char* name;
        unsigned channels;
        bool layerTwo;
    } cases[] = {{"mono", 1, false}, {"stereo", 2, false}, {"mono-layer2", 1, true}, {"stereo-layer2", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto encoded = folder / (std::string(c.name) + (c.layerTwo ? ".mp2" : ".mp3"));
        if (c.layerTwo) {
            testing::encodeMp2(sine(c.name, c.channels), encoded, c.channels == 1);
        } else {
            testing::encodeMp3(sine(c.name, c.channels), encoded);
        }
        sf::SoundBuffer buffer;
        // SFML takes the buffer only when the samples read equal the count the reader reported.
        ASSERT_TRUE(buffer.loadFromFile(encoded.string()));
        EXPECT_EQ(buffer.getChannelCount(), c.channels);
        EXPECT_EQ(buffer.getSampleRate(), Rate);
        // SFML counts the samples of all channels together, so a stereo count is halved before it
        // is compared with the length of the source.
        const auto frames = static_cast<long>(buffer.getSampleCount() / c.channels);
        EXPECT_GE(frames, static_cast<long>(Frames) - static_cast<long>(FrameSlack));
        EXPECT_LE(frames, static_cast<long>(Frames + FrameSlack));
        EXPECT_NEAR(rms(buffer), 0.5 / std::sqrt(2.0), 0.05) << "a sine of amplitude 0.5";
        testing::writeBytes(testing::fuzzCorpus() / (std::string(c.name) + ".seed"), testing::readBytes(encoded));
    }
}

TEST_F(Mp3ReaderTest, LayerOneDamagedAndEmptyStreamsAreRefused)
{
    foundation_test::LogCapture log;
    const auto mp3 = folder / "tone.mp3";
    testing::encodeMp3(sine("tone", 1), mp3);
    const std::vector<char> valid = testing::readBytes(mp3);
    std::vector<char> garbage(4000);
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        // The values run 13, 151, 38 and so on and stay within 0 to 250. The byte 0xFF, with which
        // every MPEG frame header starts, therefore never occurs, and the refusal does not depend
        // on luck.
        garbage[i] = static_cast<char>((i * 7919u + 13u) % 251u);
    }
    std::vector<char> flipped(valid);
    // Bytes 600, 697, 794 and so on get all their bits inverted. The first 600 stay as encoded, so
    // the damage lies behind the start of the file.
    for (std::size_t i = 600; i < flipped.size(); i += 97) {
        flipped[i] = static_cast<char>(~flipped[i]);
    }
    // The table owns the bytes of each case, which matters because the memory stream below only
    // points at them. The last case keeps three bytes, one fewer than an MPEG frame header needs.
    const struct {
        const char* name;
        std::vector<char> bytes;
        bool passesCheck;
    } cases[] = {
        {"layer1", testing::layerOneFrames(40), false},
        {"empty", {}, false},
        {"garbage", garbage, false},
        {"truncated-header", std::vector<char>(valid.begin(), valid.begin() + 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sf::MemoryInputStream stream;
        stream.open(c.bytes.data(), c.bytes.size());
        // The format test is asked directly first; the load below then takes the same bytes from a
        // file through the whole SFML factory.
        EXPECT_EQ(SfmlSoundFileReaderMp3::check(stream), c.passesCheck);
        const auto path = folder / (std::string(c.name) + ".mp3");
        testing::writeBytes(path, c.bytes);
        sf::SoundBuffer buffer;
        EXPECT_FALSE(buffer.loadFromFile(path.string()));
        testing::writeBytes(testing::fuzzCorpus() / (std::string(c.name) + ".seed"), c.bytes);
    }
    // Damaged in the middle or cut short: decoded as far as it goes, never beyond what it holds.
    for (const auto& [name, bytes] :
         {std::pair{"flipped", flipped},
          std::pair{"cut", std::vector<char>(valid.begin(), valid.begin() + valid.size() / 2)}}) {
        SCOPED_TRACE(name);
        const auto path = folder / (std::string(name) + ".mp3");
        testing::writeBytes(path, bytes);
        sf::SoundBuffer buffer;
        // Either outcome of the load is accepted. Only a successful one is bounded, at 24354
        // samples, which equals the frames because the tone is mono.
        if (buffer.loadFromFile(path.string())) {
            EXPECT_LE(buffer.getSampleCount(), Frames + FrameSlack);
        }
        testing::writeBytes(testing::fuzzCorpus() / (std::string(name) + ".seed"), bytes);
    }
}

// Bytes of a file held in memory, `pad` zero bytes put at `at`, counting what is read.
class PaddedStream : public sf::InputStream {
public:
    // `at` lies between 0 and the number of bytes: 0 puts the zeros in front, the full size puts
    // them behind. The zeros are computed while reading and take no memory, however large `pad`
    // is.
    PaddedStream(std::vector<char> bytes, std::size_t at, std::uint64_t pad)
        : m_bytes(std::move(bytes))
        , m_at(at)
        , m_pad(pad)
    {
    }
    sf::Int64 read(void* data, sf::Int64 size) override
    {
        auto* out = static_cast<char*>(data);
        sf::Int64 n = 0;
        for (; n < size && m_position < total(); ++n, ++m_position) {
            // With `at` 10 and a pad of 3 MiB, position 9 gives byte 9, the next 3 MiB give zeros,
            // and position 10 + 3 MiB gives byte 10. At the end of the stream the loop stops and
            // read returns fewer bytes, or 0.
            out[n] = m_position < m_at           ? m_bytes[m_position]
                     : m_position < m_at + m_pad ? '\0'
                                                 : m_bytes[m_position - m_pad];
        }
        // Bytes read again after a seek count again, and nothing resets the sum, so a limit on it
        // covers all the work done on the stream so far.
        m_read += static_cast<std::uint64_t>(n);
        return n;
    }
    sf::Int64 seek(sf::Int64 position) override
    {
        // Positions past the end stop at the end. A negative one becomes a huge unsigned number
        // and lands there too.
        m_position = std::min<std::uint64_t>(static_cast<std::uint64_t>(position), total());
        return static_cast<sf::Int64>(m_position);
    }
    sf::Int64 tell() override { return static_cast<sf::Int64>(m_position); }
    sf::Int64 getSize() override { return static_cast<sf::Int64>(total()); }
    std::uint64_t bytesRead() const { return m_read; }

private:
    std::uint64_t total() const { return m_bytes.size() + m_pad; }
    std::vector<char> m_bytes;
    std::uint64_t m_at;
    std::uint64_t m_pad;
    std::uint64_t m_position = 0;
    std::uint64_t m_read = 0;
};

// The format test and the decoding stop within a bounded read where the audio is not there: a
// stream of zeros, or zeros after the first frames, is not read to its end. A long ID3v2 tag in
// front of the audio is still looked past.
TEST_F(Mp3ReaderTest, ZerosAreNotReadToTheirEnd)
{
    const auto mp3 = folder / "tone.mp3";
    testing::encodeMp3(sine("tone", 1), mp3);
    const std::vector<char> valid = testing::readBytes(mp3);
    constexpr std::uint64_t Zeros = 64ull << 20;
    {
        SCOPED_TRACE("zeros only");
        PaddedStream zeros({}, 0, Zeros);
        EXPECT_FALSE(SfmlSoundFileReaderMp3::check(zeros));
        // 2 MiB is a thirty-second of the 64 MiB stream, so a search that ran through all the
        // zeros would fail clearly.
        EXPECT_LT(zeros.bytesRead(), 2u << 20);
    }
    {
        SCOPED_TRACE("zeros after the audio");
        PaddedStream padded(valid, valid.size(), Zeros);
        ASSERT_TRUE(SfmlSoundFileReaderMp3::check(padded));
        // The format test has moved the read position, and open has to meet the audio from its
        // first byte.
        padded.seek(0);
        SfmlSoundFileReaderMp3 reader;
        sf::SoundFileReader::Info info{};
        ASSERT_TRUE(reader.open(padded, info));
        EXPECT_GE(info.sampleCount, Frames);
        // The budget is for check and open together: the audio may be read up to three times over,
        // plus less than 4 MiB of zeros.
        EXPECT_LT(padded.bytesRead(), 3 * valid.size() + (4u << 20));
    }
    {
        SCOPED_TRACE("a 3 MiB tag in front");
        constexpr std::uint64_t Tag = 3u << 20;
        std::vector<char> tagged = {'I', 'D', '3', 3, 0, 0};
        // An ID3v2 size is stored in four bytes of seven bits each, highest first. 3 MiB is
        // 3145728, which gives 1, 64, 0, 0, since 1 * 2097152 + 64 * 16384 is 3145728.
        for (int shift = 21; shift >= 0; shift -= 7) {
            tagged.push_back(static_cast<char>((Tag >> shift) & 0x7F));
        }
        tagged.insert(tagged.end(), valid.begin(), valid.end());
        // Ten is the length of the tag header just built: three letters, three bytes of version
        // and flags, four of size. The zeros go in behind it as the body of the tag, and the audio
        // follows.
        PaddedStream stream(tagged, 10, Tag);
        ASSERT_TRUE(SfmlSoundFileReaderMp3::check(stream));
        stream.seek(0);
        SfmlSoundFileReaderMp3 reader;
        sf::SoundFileReader::Info info{};
        ASSERT_TRUE(reader.open(stream, info));
        std::vector<sf::Int16> samples(static_cast<std::size_t>(info.sampleCount));
        // Reading must deliver exactly the count that open reported, not merely a similar one,
        // because SFML refuses a buffer whose counts differ.
        EXPECT_EQ(reader.read(samples.data(), info.sampleCount), info.sampleCount);
        EXPECT_GE(info.sampleCount, Frames);
    }
}

TEST_F(Mp3ReaderTest, OpenOnAStreamThatIsNotMpegLogsAndRefuses)
{
    foundation_test::LogCapture log;
    const std::vector<char> layerOne = testing::layerOneFrames(40);
    sf::MemoryInputStream stream;
    stream.open(layerOne.data(), layerOne.size());
    SfmlSoundFileReaderMp3 reader;
    sf::SoundFileReader::Info info{};
    // open is called without check before it, so it has to refuse the stream on its own.
    EXPECT_FALSE(reader.open(stream, info));
    EXPECT_TRUE(log.contains("Could not open mp3 file"));
}

TEST_F(Mp3ReaderTest, SfmlsOwnFormatsStillLoadAndFilesLoadOneAfterTheOther)
{
    sf::SoundBuffer wav;
    ASSERT_TRUE(wav.loadFromFile(sine("plain", 2).string()));
    // A WAV file has no encoder delay or padding, so the count is exact: 22050 frames in two
    // channels, 44100 samples.
    EXPECT_EQ(wav.getSampleCount(), Frames * 2u);
    const auto first = folder / "first.mp3";
    const auto second = folder / "second.mp3";
    testing::encodeMp3(sine("first", 1), first);
    testing::encodeMp3(sine("second", 2), second);
    sf::SoundBuffer a;
    sf::SoundBuffer b;
    EXPECT_TRUE(a.loadFromFile(first.string()));
    EXPECT_TRUE(b.loadFromFile(second.string()));
    // The flag is static and so shared by all readers; it must still be set after two files have
    // been loaded in turn.
    EXPECT_TRUE(SfmlSoundFileReaderMp3::libmpg1234Initialized);
}

TEST(Mp3FrameInfo, ChannelsFollowTheModeAndSizesTheFrame)
{
    mpg123_frameinfo info{};
    info.framesize = 418;
    info.rate = 44100;
    const struct {
        // The mode is kept as an int so that the last row can hold 7, which is none of mpg123's
        // modes and must give 0 channels.
        int mode;
        unsigned channels;
    } modes[] = {{MPG123_M_STEREO, 2}, {MPG123_M_JOINT, 2}, {MPG123_M_DUAL, 2}, {MPG123_M_MONO, 1}, {7, 0}};
    for (const auto& m : modes) {
        info.mode = static_cast<decltype(info.mode)>(m.mode);
        EXPECT_EQ(getNumberOfChannels(info), m.channels);
    }
    // info.mode is still 7 from the last row, so the sizes are checked with an unknown mode. 418
    // bytes less the 4 of the header leave 414, and half of that is the 207 samples expected.
    EXPECT_EQ(getFrameSizeInBytesIncludingHeader(info), 418);
    EXPECT_EQ(getFrameSizeInBytesNoHeader(info), 414);
    EXPECT_EQ(getExpectedNumberOfSamples(info), 207);
    EXPECT_EQ(getSamplingRateInHz(info), 44100);
}

} // namespace
} // namespace vistrel::renderer::sound
