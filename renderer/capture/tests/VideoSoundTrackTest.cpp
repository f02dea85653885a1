// The files of recorded videos: the sound track, the scene's sounds mixed per video frame (a
// mono sound into both channels, scaled by its volume, clamped) and written as the file's audio
// stream, whose packets cover the video's duration from time stamp 0 in every capture, also when
// some sound could not be converted; a video without sound has no audio stream and refuses
// sound; the lossless mode writes every frame as a numbered PNG file of the capture's own size,
// numbered from 0 again in every capture; frames the encoder cannot take are refused with their
// reason; an encoder dropped during a capture still finishes its file, and one that recorded
// nothing does not load FFmpeg; a video that cannot be written whole (a full disk) keeps the
// earlier video of its name.

#include "capture/VideoEncoder.h"
#include "capture/VideoSoundSources.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/tests/LogCapture.h"
#include "textures/ImageLoader.h"
#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include "DiskFull.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <dlfcn.h>
#include <unistd.h>

namespace vistrel::renderer::capture::video_sound_track_test {

TEST(VideoSoundMix, MonoGoesToBothChannelsScaledByItsVolumeAndClamped)
{
    struct Case {
        std::vector<int16_t> source;
        unsigned channels;
        float volume;
        std::vector<int16_t> expected;
    };
    const std::vector<Case> cases{
        {{1000, -2000}, 1, 50.0f, {600, 600, -900, -900}},
        {{1000, -2000, 30000, 30000}, 2, 100.0f, {1100, -1900, 30100, 30100}},
        {{32000, 32000, -32000, -32000}, 2, 100.0f, {32100, 32100, -31900, -31900}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> stereo{100, 100, 100, 100};
        detail::mixAudioSource(stereo, 0, c.source, c.channels, c.volume);
        std::vector<int16_t> expected = c.expected;
        for (int16_t& v : expected) {
            v = static_cast<int16_t>(std::clamp(int(v), -32768, 32767));
        }
        EXPECT_EQ(stereo, expected) << "channels " << c.channels;
    }
    std::vector<int16_t> loud{30000, 30000};
    detail::mixAudioSource(loud, 0, {30000}, 1, 100.0f);
    EXPECT_EQ(loud, (std::vector<int16_t>{32767, 32767})) << "clamped, not wrapped";
    std::vector<int16_t> shortBuffer{0, 0};
    detail::mixAudioSource(shortBuffer, 1, {5, 5}, 2, 100.0f);
    EXPECT_EQ(shortBuffer, (std::vector<int16_t>{0, 0})) << "nothing past the buffer's end";
}

struct Streams {
    int audio = 0;
    int video = 0;
    int audioChannels = 0;
    int64_t firstAudioPts = -1;
    double audioSeconds = 0.0;
    // Where the last audio packet ends, in seconds.
    double audioEnd = 0.0;
};

Streams readStreams(const std::filesystem::path& file)
{
    Streams streams;
    AVFormatContext* format = nullptr;
    if (vt_avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << file;
        return streams;
    }
    vt_avformat_find_stream_info(format, nullptr);
    int audioIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* codec = format->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++streams.audio;
            audioIndex = int(i);
            streams.audioChannels = codec->ch_layout.nb_channels;
        } else if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++streams.video;
        }
    }
    AVPacket* packet = vt_av_packet_alloc();
    while (vt_av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == audioIndex) {
            const AVRational base = format->streams[audioIndex]->time_base;
            if (streams.firstAudioPts < 0) {
                streams.firstAudioPts = packet->pts;
            }
            streams.audioSeconds += double(packet->duration) * base.num / base.den;
            streams.audioEnd = std::max(streams.audioEnd, double(packet->pts + packet->duration) * base.num / base.den);
        }
        vt_av_packet_unref(packet);
    }
    vt_av_packet_free(&packet);
    vt_avformat_close_input(&format);
    return streams;
}

class VideoSoundTrack : public ::testing::Test {
protected:
    void SetUp() override
    {
        rhi::video::FFmpegDLLHelper::Init({});
        ASSERT_TRUE(rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully());
        // A folder of this process's own: other cases' processes write theirs at the same time.
        folder = vistrel::testing::runRoot() / "video-sound" / std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        filesystem = std::make_unique<FilesystemBase>(folder / "data", folder / "user", 1);
        encoder = std::make_unique<VideoEncoder>(*filesystem);
    }
    void TearDown() override
    {
        encoder.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A 2 s video of 10 frames a second; with sound, a 440 Hz tone at half volume, each video
    // frame's sound appended after the frame as the recorder does (`beforeSound` runs first).
    void record(const std::filesystem::path& file, bool audio, const std::function<void(int)>& beforeSound = {},
                bool withSound = true)
    {
        IVideoEncoder::OutputConfig config;
        config.fps = 10;
        config.resolution = {16, 16};
        config.bitrate = 1.0f;
        config.audio = audio;
        config.path = file.string();
        auto position = std::make_shared<uint64_t>(0);
        encoder->setAudioSources({});
        if (withSound) {
            encoder->setAudioSources({VideoAudioSource{[position](uint64_t count) {
                                                           std::vector<int16_t> samples(count);
                                                           for (int16_t& s : samples) {
                                                               s = int16_t(8000.0
                                                                           * std::sin(double((*position)++) * 0.0627));
                                                           }
                                                           return samples;
                                                       },
                                                       1, [] { return 50.0f; }}});
        }
        ASSERT_EQ(encoder->initialize(config, FileType::Data), OK);
        EXPECT_EQ(encoder->supportsAudio(), audio);
        const std::vector<uint8_t> rgba(16 * 16 * 4, 128);
        for (int frame = 0; frame < 20; ++frame) {
            ASSERT_EQ(encoder->appendFrame(rgba), OK);
            if (!encoder->supportsAudio()) {
                continue;
            }
            if (beforeSound) {
                beforeSound(frame);
            }
            ASSERT_EQ(encoder->appendAudioFrame(), OK);
            EXPECT_LT(encoder->getBufferedAudioSampleFrames(), 1024u + 4410u) << "whole audio frames are encoded";
        }
        encoder->endCapture();
        EXPECT_EQ(encoder->getBufferedAudioSampleFrames(), 0u);
    }

    std::filesystem::path folder;
    std::unique_ptr<FilesystemBase> filesystem;
    std::unique_ptr<VideoEncoder> encoder;
};

TEST_F(VideoSoundTrack, ARecordedVideoHasTheScenesSoundAsItsAudioStream)
{
    for (const char* name : {"first.mp4", "second.mp4"}) {
        const std::filesystem::path file = folder / name;
        record(file, true);
        const Streams streams = readStreams(file);
        EXPECT_EQ(streams.video, 1) << name;
        ASSERT_EQ(streams.audio, 1) << name;
        EXPECT_EQ(streams.audioChannels, 2);
        EXPECT_LE(streams.firstAudioPts, 0) << name << ": every capture's sound starts at 0";
        EXPECT_NEAR(streams.audioSeconds, 2.0, 0.1) << name << ": the sound lasts as long as the video";
    }
}

// At 60 frames a second a video frame's sound is less than one audio frame: it waits, said in
// the log, and goes out with the next frame's.
TEST_F(VideoSoundTrack, SoundShorterThanAnAudioFrameWaitsForTheNextVideoFrame)
{
    foundation_test::LogCapture log(plog::debug);
    IVideoEncoder::OutputConfig config;
    config.fps = 60;
    config.resolution = {16, 16};
    config.bitrate = 1.0f;
    config.audio = true;
    config.path = (folder / "short.mp4").string();
    encoder->setAudioSources(
        {VideoAudioSource{[](uint64_t count) { return std::vector<int16_t>(count, 1000); }, 1, [] { return 100.0f; }}});
    ASSERT_EQ(encoder->initialize(config, FileType::Data), OK);
    ASSERT_TRUE(encoder->supportsAudio());
    encoder->setIsCaptureActive(true);
    const std::vector<uint8_t> rgba(16 * 16 * 4, 128);
    ASSERT_EQ(encoder->appendFrame(rgba), OK);
    ASSERT_EQ(encoder->appendAudioFrame(), OK);
    const size_t perVideoFrame = encoder->getBufferedAudioSampleFrames();
    ASSERT_GT(perVideoFrame, 0u);
    ASSERT_LT(perVideoFrame, 1024u) << "the test needs less than one audio frame of the encoder";
    EXPECT_TRUE(log.contains("less than one audio frame")) << "the wait is logged";
    ASSERT_EQ(encoder->appendFrame(rgba), OK);
    ASSERT_EQ(encoder->appendAudioFrame(), OK);
    EXPECT_EQ(encoder->getBufferedAudioSampleFrames(), 2 * perVideoFrame - 1024u) << "one audio frame went out";
    encoder->endCapture();
}

TEST_F(VideoSoundTrack, AVideoThatCannotBeWrittenWholeKeepsTheEarlierVideo)
{
    const std::filesystem::path file = folder / "kept.mp4";
    record(file, false);
    const auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string earlier = bytes();
    ASSERT_GT(earlier.size(), 1000u);
    foundation_test::LogCapture log(plog::error);
    {
        const vistrel::testing::DiskFull full;
        IVideoEncoder::OutputConfig config;
        config.fps = 10;
        config.resolution = {16, 16};
        config.bitrate = 1.0f;
        config.path = file.string();
        if (encoder->initialize(config, FileType::Data) == OK) {
            for (int frame = 0; frame < 20; ++frame) {
                encoder->appendFrame(std::vector<uint8_t>(16 * 16 * 4, 200));
            }
        }
        encoder->endCapture();
    }
    EXPECT_EQ(bytes(), earlier);
    EXPECT_TRUE(log.contains("VideoEncoder")) << "the failure is logged";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().string().find(".writing-"), std::string::npos) << "left behind: " << entry.path();
    }
    // The next capture replaces it whole.
    record(file, false);
    EXPECT_EQ(readStreams(file).video, 1);
}

// A video without sound has no audio stream, and sound handed to it is refused, not taken in
// silence.
TEST_F(VideoSoundTrack, AVideoWithoutSoundHasNoAudioStreamAndRefusesSound)
{
    foundation_test::LogCapture log(plog::error);
    EXPECT_EQ(encoder->appendAudioFrame(), INVALID_OPERATION) << "before any capture";
    const std::filesystem::path file = folder / "silent.mp4";
    record(file, false);
    const Streams streams = readStreams(file);
    EXPECT_EQ(streams.video, 1);
    EXPECT_EQ(streams.audio, 0);

    IVideoEncoder::OutputConfig config;
    config.resolution = {16, 16};
    config.bitrate = 1.0f;
    config.path = (folder / "silent-again.mp4").string();
    ASSERT_EQ(encoder->initialize(config, FileType::Data), OK);
    ASSERT_EQ(encoder->appendFrame(std::vector<uint8_t>(16 * 16 * 4, 128)), OK);
    EXPECT_EQ(encoder->appendAudioFrame(), INVALID_OPERATION) << "during a capture without a sound track";
    encoder->endCapture();
    EXPECT_TRUE(log.contains("VideoEncoder: Tried to append audio frame to uninitialized encoder."));
}

// A video recorded while no sound plays still gets its audio stream, and no samples go into it
// (the file's container leaves a track without samples out, so the file holds no sound).
TEST_F(VideoSoundTrack, AVideoRecordedWithoutSoundHasAnEmptyAudioStream)
{
    const std::filesystem::path file = folder / "quiet.mp4";
    bool streamOpen = true;
    size_t buffered = 0;
    record(
        file, true,
        [&](int) {
            streamOpen = streamOpen && encoder->supportsAudio();
            buffered += encoder->getBufferedAudioSampleFrames();
        },
        false);
    EXPECT_TRUE(streamOpen) << "the audio stream exists while the video is recorded";
    EXPECT_EQ(buffered, 0u) << "no samples";
    const Streams streams = readStreams(file);
    EXPECT_EQ(streams.video, 1);
    EXPECT_EQ(streams.audioSeconds, 0.0) << "the file holds no sound";
}

// Conversions into the encoder's sample format fail while one lives.
class FailingConversions {
public:
    FailingConversions()
        : m_bound(vt_swr_convert)
    {
        vt_swr_convert = &fail;
    }
    ~FailingConversions() { vt_swr_convert = m_bound; }
    FailingConversions(const FailingConversions&) = delete;
    FailingConversions& operator=(const FailingConversions&) = delete;

private:
    static int fail(SwrContext*, uint8_t**, int, const uint8_t**, int) { return AVERROR(EINVAL); }
    decltype(vt_swr_convert) m_bound;
};

// Half a second of sound cannot be converted: it is lost, and the sound after it still plays
// with its own pictures (it came half a second early, and the track ended before the video).
TEST_F(VideoSoundTrack, SoundThatCannotBeConvertedIsLostButWhatFollowsKeepsItsTime)
{
    foundation_test::LogCapture log(plog::error);
    const std::filesystem::path file = folder / "gap.mp4";
    std::unique_ptr<FailingConversions> failing;
    record(file, true, [&failing](int frame) {
        if (frame == 5) {
            failing = std::make_unique<FailingConversions>();
        } else if (frame == 10) {
            failing.reset();
        }
    });
    failing.reset();
    EXPECT_TRUE(log.contains("VideoEncoder: Conversion error with error code "));
    const Streams streams = readStreams(file);
    ASSERT_EQ(streams.audio, 1);
    EXPECT_NEAR(streams.audioEnd, 2.0, 0.1) << "the sound ends with the video";
}

TEST(LosslessFrames, AreNamedAfterTheVideoWithSevenDigits)
{
    EXPECT_EQ(detail::losslessFramePath("/out/clip.mp4", 0), std::filesystem::path("/out/clip0000000.png"));
    EXPECT_EQ(detail::losslessFramePath("/out/clip.mp4", 42), std::filesystem::path("/out/clip0000042.png"));
    EXPECT_EQ(detail::losslessFramePath("/out/clip.mp4", 123456789), std::filesystem::path("/out/clip123456789.png"));
}

TEST_F(VideoSoundTrack, TheLosslessModeWritesEveryFrameAsAPngFile)
{
    IVideoEncoder::OutputConfig config;
    config.fps = 10;
    config.resolution = {15, 9};
    config.path = (folder / "frames.mp4").string();
    config.audio = true;
    for (int capture = 0; capture < 2; ++capture) {
        ASSERT_EQ(encoder->initialize(config, FileType::Data), OK);
        EXPECT_FALSE(encoder->supportsAudio()) << "lossless frames have no sound";
        // Rows from the bottom: the bottom row red, the rest blue.
        std::vector<uint8_t> rgba(15 * 9 * 4, 0);
        for (size_t i = 0; i < 15 * 9; ++i) {
            rgba[4 * i + (i < 15 ? 0 : 2)] = 255;
            rgba[4 * i + 3] = 255;
        }
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_EQ(encoder->appendFrame(rgba), OK);
        }
        encoder->endCapture();
        for (uint32_t frame = 0; frame < 3; ++frame) {
            const std::filesystem::path file = detail::losslessFramePath(folder / "frames.mp4", frame);
            TextureUtils::ImageLoader image;
            ASSERT_TRUE(image.loadImage(file)) << file;
            EXPECT_EQ(image.getResolution(), glm::uvec2(15, 9)) << "odd sizes kept";
        }
        EXPECT_FALSE(std::filesystem::exists(detail::losslessFramePath(folder / "frames.mp4", 3)));
        EXPECT_FALSE(std::filesystem::exists(folder / "frames.mp4"));
    }
}

// The number of times one channel of the signal crosses zero upwards.
size_t upwardCrossings(const std::vector<int16_t>& samples, size_t channels, size_t channel)
{
    size_t crossings = 0;
    for (size_t i = channel + channels; i < samples.size(); i += channels) {
        crossings += samples[i - channels] < 0 && samples[i] >= 0 ? 1 : 0;
    }
    return crossings;
}

TEST(VideoSoundResampling, ASoundAtAnotherRateKeepsItsPitchLengthLoudnessAndChannels)
{
    rhi::video::FFmpegDLLHelper::Init({});
    ASSERT_TRUE(rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully());
    // Half a second of a 500 Hz tone: mono at 22050 Hz, stereo at 48000 Hz with the right
    // channel silent.
    struct Case {
        unsigned channels;
        unsigned rate;
    };
    for (const Case c : {Case{1, 22050}, Case{2, 48000}}) {
        SCOPED_TRACE(c.rate);
        std::vector<int16_t> samples;
        for (unsigned i = 0; i < c.rate / 2; ++i) {
            samples.push_back(int16_t(10000.0 * std::sin(2.0 * M_PI * 500.0 * i / c.rate)));
            if (c.channels == 2) {
                samples.push_back(0);
            }
        }
        const std::vector<int16_t> out = detail::resample(samples.data(), samples.size(), c.channels, c.rate, 44100);
        ASSERT_FALSE(out.empty());
        EXPECT_NEAR(double(out.size()) / c.channels, 22050.0, 64.0) << "as long as before";
        EXPECT_NEAR(double(upwardCrossings(out, c.channels, 0)), 250.0, 2.0) << "at the same pitch";
        int loudest = 0;
        for (size_t i = 0; i < out.size(); i += c.channels) {
            loudest = std::max(loudest, int(out[i]));
        }
        EXPECT_NEAR(double(loudest), 10000.0, 600.0) << "as loud";
        if (c.channels == 2) {
            for (size_t i = 1; i < out.size(); i += 2) {
                ASSERT_LT(std::abs(int(out[i])), 50) << "the channels stay apart";
            }
        }
    }
    foundation_test::LogCapture log(plog::error);
    EXPECT_TRUE(detail::resample(nullptr, 0, 1, 22050, 44100).empty());
    const std::vector<int16_t> three{1, 2, 3};
    EXPECT_TRUE(detail::resample(three.data(), three.size(), 3, 22050, 44100).empty()) << "three channels";
    EXPECT_TRUE(detail::resample(three.data(), three.size(), 1, 0, 44100).empty()) << "no rate";
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("VideoEncoder: Error in SoundBuffer conversion, invalid soundbuffer source!"));

    // The resampled copy plays over and over from its start.
    VideoAudioSource source = detail::loopingSource({1, 2, 3, 4}, 2, [] { return 100.0f; });
    EXPECT_EQ(source.channels, 2u);
    EXPECT_EQ(source.nextSamples(6), (std::vector<int16_t>{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(source.nextSamples(2), (std::vector<int16_t>{3, 4}));
}

// Frames the encoder cannot take are refused with their reason: before a capture is set up, and
// a frame of fewer pixels than the capture's, in either output kind.
TEST_F(VideoSoundTrack, FramesThatCannotBeEncodedAreRefusedWithTheirReason)
{
    foundation_test::LogCapture log(plog::error);
    const std::vector<uint8_t> frame(16 * 16 * 4, 128);
    EXPECT_EQ(encoder->appendFrame(frame), INVALID_OPERATION);
    EXPECT_TRUE(log.contains("VideoEncoder: Failed to append frame: context is not ready."));

    for (const bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "compressed");
        IVideoEncoder::OutputConfig config;
        config.fps = 10;
        config.resolution = {16, 16};
        if (!lossless) {
            config.bitrate = 1.0f;
        }
        config.path = (folder / (lossless ? "frames.mp4" : "short.mp4")).string();
        ASSERT_EQ(encoder->initialize(config, FileType::Data), OK);
        EXPECT_EQ(encoder->appendFrame(std::vector<uint8_t>(16 * 15 * 4, 128)), INVALID_OPERATION);
        EXPECT_TRUE(log.contains("VideoEncoder: The captured frame is not in the expected resolution."));
        EXPECT_EQ(encoder->appendFrame(frame), OK) << "a whole frame is taken after a short one";
        encoder->endCapture();
    }
}

// Outside the fixture, which loads FFmpeg first: every renderer owns an encoder, and one that
// recorded nothing ends without loading FFmpeg; one dropped in the middle of a capture still
// drains it into a complete file.
TEST(VideoEncoderEnd, NothingRecordedLoadsNoFFmpegAndADroppedCaptureIsFinished)
{
    const auto codecOpen = [] {
        void* handle = dlopen(rhi::video::FFmpegDLLHelper::CodecFile, RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
        return handle != nullptr;
    };
    const std::filesystem::path folder = vistrel::testing::runRoot() / "video-end" / std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    FilesystemBase filesystem(folder / "data", folder / "user", 1);
    rhi::video::FFmpegDLLHelper::InitOnFirstUse({});
    std::make_unique<VideoEncoder>(filesystem).reset();
    EXPECT_FALSE(codecOpen()) << "an encoder that recorded nothing loaded FFmpeg";

    auto encoder = std::make_unique<VideoEncoder>(filesystem);
    IVideoEncoder::OutputConfig config;
    config.fps = 10;
    config.resolution = {16, 16};
    config.bitrate = 1.0f;
    config.path = (folder / "dropped.mp4").string();
    ASSERT_EQ(encoder->initialize(config, FileType::Data), OK);
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(encoder->appendFrame(std::vector<uint8_t>(16 * 16 * 4, 128)), OK);
    }
    encoder.reset();
    EXPECT_EQ(readStreams(folder / "dropped.mp4").video, 1) << "the trailer was written";
    rhi::video::FFmpegDLLHelper::Unload();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace vistrel::renderer::capture::video_sound_track_test
