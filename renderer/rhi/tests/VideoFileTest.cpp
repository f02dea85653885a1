// The video side without a device: the FFmpeg libraries loaded at run time (a missing one refuses
// the whole load, loading again works; or opened at their first use), FFmpeg's messages and failed calls in the renderer's
// log; and video files read packet by packet with rising time stamps that go on across the
// wraps at the end of the file (a round as long as the container presents), refused with a
// clear error when they are not video files or declare frames larger than a video may have.

#include "RhiTestSupport.h"
#include "VideoTestFiles.h"

#include "rhi/videotextures/FFmpegDemuxer.h"
#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <fstream>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace vistrel::renderer::rhi::video_file_test {

using video::FFmpegDLLHelper;
using videotextures::FFmpegDemuxer;
using videotextures::VideoCheckResult;

// The callback takes a va_list, as FFmpeg passes it, so this wrapper turns ordinary arguments into
// one and calls the callback without FFmpeg.
void logThroughFFmpeg(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    video::detail::logFFmpegError(nullptr, level, format, arguments);
    va_end(arguments);
}

class VideoFiles : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The libraries have to be bound before the
    // videos are written, since the writer calls FFmpeg through the bound functions.
    static void SetUpTestSuite()
    {
        FFmpegDLLHelper::Init({});
        ASSERT_TRUE(FFmpegDLLHelper::WasInitializedSuccessfully());
        // A folder of this process's own: each case runs in a process of its own, and another
        // one writing its videos at the same time would change these under the readers.
        folder = vistrel::testing::runRoot() / "video-files" / std::to_string(::getpid());
        // Process ids come round again, so a folder left behind by an earlier process is emptied
        // first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Two seconds at ten frames a second.
        ASSERT_TRUE(video_test_files::writeTestVideo(folder / "grey.mp4", {32, 24}, 10, 20));
        // The same pictures go into three containers, because containers differ in the durations
        // and time stamps they store. Each round lasts 20 / 10 = 2 seconds, which the wrap test
        // relies on.
        ASSERT_TRUE(video_test_files::writeTestVideo(folder / "grey.avi", {32, 24}, 10, 20));
        ASSERT_TRUE(video_test_files::writeTestVideo(folder / "grey.mkv", {32, 24}, 10, 20));
    }
    static void TearDownTestSuite()
    {
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not disturb the results.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Static because the suite's set-up fills it before a fixture object exists.
    static std::filesystem::path folder;
};

std::filesystem::path VideoFiles::folder;

TEST_F(VideoFiles, AMissingLibraryRefusesTheWholeLoadAndALaterLoadWorks)
{
    rhi_test::LogCapture log;
    const std::filesystem::path broken = folder / "broken-libraries";
    std::filesystem::create_directories(broken);
    // A text file under the name of the device library is found but cannot be opened as a library,
    // which makes just this one fail.
    std::ofstream(broken / FFmpegDLLHelper::DeviceFile) << "not a library";
    // The suite has already loaded the libraries, so they are dropped before the broken folder is
    // tried.
    FFmpegDLLHelper::Unload();
    EXPECT_FALSE(FFmpegDLLHelper::WasInitializedSuccessfully());
    FFmpegDLLHelper::Init(broken);
    EXPECT_FALSE(FFmpegDLLHelper::WasInitializedSuccessfully());
    EXPECT_TRUE(log.contains("[FFmpegHelper] s_deviceDll could not be loaded. ")) << "named although nothing is bound";
    // The failed attempt is cleared as well before the load that has to succeed.
    FFmpegDLLHelper::Unload();
    FFmpegDLLHelper::Init({});
    EXPECT_TRUE(FFmpegDLLHelper::WasInitializedSuccessfully());
}

// Tells whether the library is in this process without loading it, so that asking does not change
// the answer.
bool libraryIsOpen(const char* file)
{
    // RTLD_NOLOAD gives a handle only for a library that is already open. That handle counts as
    // one more reference, so it is closed again; otherwise the library would stay open after an
    // Unload.
    void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

// Outside the fixture, whose suite opens the libraries first: this process has not opened them.
// Threads that ask at once all wait for the one that opens them and get its answer; a folder
// forgotten by Unload opens nothing.
TEST(FFmpegLibraries, OpenAtTheirFirstUseWhenAskedTo)
{
    FFmpegDLLHelper::InitOnFirstUse({});
    // Unload comes before any use here, so the request to open later is withdrawn.
    FFmpegDLLHelper::Unload();
    // Asking for the success is itself a use that would open the libraries, so it has to come
    // before the check that they are still closed.
    EXPECT_FALSE(FFmpegDLLHelper::WasInitializedSuccessfully());
    EXPECT_FALSE(libraryIsOpen(FFmpegDLLHelper::DeviceFile));

    FFmpegDLLHelper::InitOnFirstUse({});
    EXPECT_FALSE(libraryIsOpen(FFmpegDLLHelper::DeviceFile)) << "opened before any use";
    // Each thread adds 1 only when it is told that the load worked, so 4 means that none of them
    // got an early "no".
    std::atomic<int> loaded{0};
    std::vector<std::thread> users;
    for (int t = 0; t < 4; ++t) {
        users.emplace_back([&loaded] { loaded += FFmpegDLLHelper::WasInitializedSuccessfully() ? 1 : 0; });
    }
    for (std::thread& user : users) {
        user.join();
    }
    EXPECT_EQ(loaded, 4);
    EXPECT_TRUE(libraryIsOpen(FFmpegDLLHelper::DeviceFile));
    EXPECT_TRUE(FFmpegDLLHelper::WasInitializedSuccessfully());
    FFmpegDLLHelper::Unload();
    // After this Unload the question does not open the libraries a second time.
    EXPECT_FALSE(FFmpegDLLHelper::WasInitializedSuccessfully());
}

TEST_F(VideoFiles, FFmpegsMessagesEnterTheLogOnceEachOnOneLine)
{
    rhi_test::LogCapture log;
    logThroughFFmpeg(AV_LOG_ERROR, "broken %s\n", "stream");
    logThroughFFmpeg(AV_LOG_ERROR, "broken %s\n", "stream");
    logThroughFFmpeg(AV_LOG_ERROR, "other\r\nline\n");
    logThroughFFmpeg(AV_LOG_ERROR, "broken %s\n", "stream");
    // FFmpeg's level numbers grow as messages become less serious: an error is 16, a warning 24.
    logThroughFFmpeg(AV_LOG_WARNING, "a warning below the level\n");
    EXPECT_EQ(log.count("[FFmpeg] broken stream"), 2u) << "A, A, B, A: the repetition in a row is dropped";
    // The carriage return and the line feed inside the text each become a space, hence the two
    // spaces; the line feed at the end is gone.
    EXPECT_TRUE(log.containsExactly("[FFmpeg] other  line"));
    EXPECT_FALSE(log.contains("a warning below the level"));
}

TEST_F(VideoFiles, AFailedCallIsLoggedWithFFmpegsTextAndItsResultKept)
{
    rhi_test::LogCapture log;
    // Results from 0 upwards are successes: they are passed through and nothing is logged. This is
    // what lets a call be wrapped in place and its result still be used.
    EXPECT_EQ(FFmpegDLLHelper::LogFFmpegCallError(0, "dir/VideoEncoder.cpp", "encode", 12), 0);
    EXPECT_EQ(FFmpegDLLHelper::LogFFmpegCallError(7, "dir/VideoEncoder.cpp", "encode", 12), 7);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(FFmpegDLLHelper::LogFFmpegCallError(AVERROR_EOF, "dir/VideoEncoder.cpp", "encode", 12), AVERROR_EOF);
    // The folder and the extension of the source file are cut off: "dir/VideoEncoder.cpp" is
    // logged as "VideoEncoder".
    EXPECT_TRUE(log.containsExactly("VideoEncoder: encode at 12. libav message: End of file"));
}

TEST_F(VideoFiles, OnlyTheVideoContainersExtensionsAreVideoFiles)
{
    for (const char* yes : {".mp4", ".mkv", ".mov", ".avi", ".mpg", ".m2v", ".3gp"}) {
        EXPECT_TRUE(FFmpegDemuxer::IsSupportedVideoFileExtension(yes)) << yes;
    }
    // The comparison is exact, so the dot is needed and upper case is not accepted; a caller has
    // to bring the extension into that form.
    for (const char* no : {".MP4", "mp4", ".webm", ".m4v", ".png", ""}) {
        EXPECT_FALSE(FFmpegDemuxer::IsSupportedVideoFileExtension(no)) << no;
    }
}

TEST_F(VideoFiles, APeekDescribesTheVideoStreamOrFindsNone)
{
    FFmpegDemuxer::VideoStreamInfo info;
    ASSERT_EQ(FFmpegDemuxer::PeekVideoStreamInfo(folder / "grey.mp4", info), VideoCheckResult::Supported);
    EXPECT_EQ(info.codecId, AV_CODEC_ID_MPEG4);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 24);
    EXPECT_EQ(info.format, AV_PIX_FMT_YUV420P);
    // The tag is the codec's four raw characters, so its length is the same for every codec.
    EXPECT_EQ(info.codecTag.size(), 4u);
    // The pair holds the denominator and then the numerator of the mean frame rate, about {1, 10}
    // here. The first one is checked because the next line divides by it.
    ASSERT_GT(info.frameDuration[0], 0);
    EXPECT_NEAR(double(info.frameDuration[1]) / info.frameDuration[0], 10.0, 1.0) << "about ten frames a second";

    // The extension is that of a video but the content is not, so the answer has to come from
    // opening the file.
    std::ofstream(folder / "text.mp4") << "this is no video at all";
    FFmpegDemuxer::VideoStreamInfo none;
    EXPECT_EQ(FFmpegDemuxer::PeekVideoStreamInfo(folder / "text.mp4", none), VideoCheckResult::NoVideoStream);
    EXPECT_EQ(FFmpegDemuxer::PeekVideoStreamInfo(folder / "missing.mp4", none), VideoCheckResult::NoVideoStream);
    EXPECT_EQ(none.width, 0) << "left as it was";
}

TEST_F(VideoFiles, PacketsComeWithRisingTimeStampsAcrossTheWrapsAtTheEnd)
{
    for (const char* name : {"grey.mp4", "grey.avi", "grey.mkv"}) {
        SCOPED_TRACE(name);
        FFmpegDemuxer demuxer(folder / name);
        // A time scale of 1000 units a second makes all time stamps below milliseconds.
        ASSERT_TRUE(demuxer.initializeAndReturnIfSuccessful(true, 1000));
        EXPECT_EQ(demuxer.getWidth(), 32);
        EXPECT_EQ(demuxer.getBitDepth(), 8);
        EXPECT_EQ(demuxer.getChromaFormat(), AV_PIX_FMT_YUV420P);
        std::vector<long long> times;
        // With 20 packets a round, 45 packets cover two whole rounds and 5 packets of a third. The
        // wraps happen while packets 20 and 40 are read, hence a loop count of 2.
        for (int i = 0; i < 45; ++i) {
            long long decode = 0;
            long long present = 0;
            ASSERT_TRUE(demuxer.demuxNextFrameAndReturnOptionalTimeStamp(&decode, &present)) << i;
            times.push_back(present);
        }
        // Demuxing only adds to the queue, so all 45 packets are still there, at the indices 0 to
        // 44.
        EXPECT_TRUE(demuxer.hasPreparedFrame(44));
        EXPECT_FALSE(demuxer.hasPreparedFrame(45));
        EXPECT_EQ(demuxer.getLoopCount(), 2u);
        for (size_t i = 0; i < times.size(); ++i) {
            // Packet 20 is the first picture again: its own time is 0 and the round before it adds
            // 2000, which gives 100 * 20. The tolerance covers containers that round their time
            // stamps.
            EXPECT_NEAR(double(times[i]), 100.0 * double(i), 1.0) << "packet " << i << " in presentation order";
        }
        MemoryAmount bytes;
        EXPECT_NE(demuxer.getNextFrame(bytes, 0), nullptr);
        EXPECT_GT(bytes.getBytes(), 0u);

        ASSERT_TRUE(demuxer.resetAndReturnWhetherSuccessful(true));
        EXPECT_FALSE(demuxer.hasPreparedFrame(0)) << "a clearing reset empties the queue";
        long long present = -1;
        ASSERT_TRUE(demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, &present));
        EXPECT_NEAR(double(present), 0.0, 1.0) << "and starts the time stamps again";
        // Just one packet was read since the reset, so one pop empties the queue.
        demuxer.popFrame();
        EXPECT_FALSE(demuxer.hasPreparedFrame(0));
    }
}

// Pictures coded after the ones they lead to: the MP4's edit list ends its presentation at
// 0.7 s, before the last packet (at 0.7 s, marked to be discarded): the next round starts at
// 0.7 s, not a frame later.
TEST_F(VideoFiles, APacketTheContainerCutsOffDoesNotLengthenTheRound)
{
    const std::filesystem::path file = folder / "cut.mp4";
    // Eight pictures at ten a second, with up to two in a row coded after the picture they lead
    // to.
    ASSERT_TRUE(video_test_files::writeTestVideo(file, {32, 24}, 10, 8, {128, 128}, {1, 1}, 2));
    FFmpegDemuxer demuxer(file);
    ASSERT_TRUE(demuxer.initializeAndReturnIfSuccessful(false, 1000));
    std::vector<long long> times;
    // The ninth packet is the first one of the second round.
    for (int i = 0; i < 9; ++i) {
        long long present = 0;
        ASSERT_TRUE(demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, &present)) << i;
        times.push_back(present);
    }
    // Seven pops bring the eighth packet to the front, where its flags can be looked at.
    for (int i = 0; i < 7; ++i) {
        demuxer.popFrame();
    }
    ASSERT_EQ(times[7], 700);
    ASSERT_TRUE(demuxer.getNextPacketAndLoopOffset().first->flags & AV_PKT_FLAG_DISCARD)
        << "the file's last packet lies past its edit list";
    EXPECT_EQ(demuxer.getLoopCount(), 1u);
    // Its own time is 0, so 700 is the length of the first round; had the discarded packet
    // counted, it would be 800.
    EXPECT_EQ(times[8], 700) << "the second round's first packet";
}

TEST_F(VideoFiles, TheFirstMpeg4PacketOfAnMp4CanBeHandedOutBehindTheExtraData)
{
    FFmpegDemuxer demuxer(folder / "grey.mp4");
    ASSERT_TRUE(demuxer.initializeAndReturnIfSuccessful(false, 1000));
    // Two packets are read because only the first may carry the extra data; the size of that one
    // is checked below.
    ASSERT_TRUE(demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, nullptr));
    ASSERT_TRUE(demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, nullptr));
    // This is the packet as it was read, without the extra data. It stays in the queue, so the
    // pointer holds until the packet is popped.
    const auto [packet, loopOffset] = demuxer.getNextPacketAndLoopOffset();
    EXPECT_EQ(loopOffset, 0);
    AVFormatContext* context = nullptr;
    // The file is opened a second time only to learn the size of its extra data. The writer makes
    // a single stream, so index 0 is the video.
    ASSERT_GE(vt_avformat_open_input(&context, (folder / "grey.mp4").string().c_str(), nullptr, nullptr), 0);
    vt_avformat_find_stream_info(context, nullptr);
    const int extra = context->streams[0]->codecpar->extradata_size;
    vt_avformat_close_input(&context);
    ASSERT_GT(extra, 0);
    MemoryAmount first;
    ASSERT_NE(demuxer.getNextFrame(first, 0), nullptr);
    // The extra data takes the place of the packet's first three bytes: 40 bytes of it and a
    // packet of 1000 would give 1037.
    EXPECT_EQ(first.getBytes(), uint64_t(extra + packet->size - 3));
}

TEST_F(VideoFiles, FilesThatAreNoVideosAreRefusedWithAClearError)
{
    rhi_test::LogCapture log;
    std::ofstream(folder / "text.mkv") << "no video";
    FFmpegDemuxer text(folder / "text.mkv");
    EXPECT_FALSE(text.initializeAndReturnIfSuccessful(false, 1000));
    EXPECT_TRUE(log.contains("[FFmpegDemuxer] Invalid AVFormatContext."));
    // Reading after a refused start fails as well instead of reaching for a context that was not
    // opened.
    EXPECT_FALSE(text.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, nullptr));

    // Seeds of the fuzz target: the videos and damaged copies of them.
    const std::filesystem::path corpus = vistrel::testing::fuzzCorpusDir("video_file_fuzz");
    for (const char* name : {"grey.mp4", "grey.avi"}) {
        std::ifstream in(folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 100u);
        // ".mp4" becomes "mp4", so the seeds are called mp4-whole, mp4-half and mp4-flipped.
        const std::string stem = std::filesystem::path(name).extension().string().substr(1);
        std::ofstream(corpus / (stem + "-whole"), std::ios::binary) << bytes;
        std::ofstream(corpus / (stem + "-half"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::string flipped = bytes;
        // Inverts every bit of the bytes 40, 137, 234 and so on, and leaves the first 40 bytes as
        // they are.
        for (size_t i = 40; i < flipped.size(); i += 97) {
            flipped[i] = static_cast<char>(~flipped[i]);
        }
        std::ofstream(corpus / (stem + "-flipped"), std::ios::binary) << flipped;
        // A damaged copy is refused or read without a crash.
        const std::filesystem::path damaged = folder / ("damaged-" + std::string(name));
        std::ofstream(damaged, std::ios::binary) << flipped;
        FFmpegDemuxer demuxer(damaged);
        if (demuxer.initializeAndReturnIfSuccessful(false, 1000)) {
            // Thirty packets are more than the twenty of one round, so a copy that can still be
            // read is followed past its end. How many are read is not checked.
            for (int i = 0; i < 30 && demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, nullptr); ++i) {}
        }
    }
}

TEST_F(VideoFiles, AVideoDeclaringFramesPastTheBoundIsRefusedBeforeDecoding)
{
    static_assert(FFmpegDemuxer::MaxFrameSide == 16384 && FFmpegDemuxer::MaxFramePixels == 16384 * 4096);
    // Uncompressed and without frames: the container alone declares the size.
    const struct {
        glm::ivec2 size;
        bool accepted;
    } cases[] = {{{16384, 4096}, true}, {{16384, 4098}, false}, {{16386, 2}, false}};
    // The first size is exactly at the bound of 67108864 pixels. The second has permitted sides
    // but 67141632 pixels. The third has only 32772 pixels but a side that is too long.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.x) + " x " + std::to_string(c.size.y));
        // The first two cases share a width and so a file name. Each round writes its file before
        // reading it, so the second replaces the first.
        const std::filesystem::path file = folder / ("declared-" + std::to_string(c.size.x) + ".avi");
        ASSERT_TRUE(video_test_files::writeTestVideo(file, c.size, 10, 0, {128, 128}, {1, 1}, 0, AV_CODEC_ID_RAWVIDEO));
        rhi_test::LogCapture log;
        FFmpegDemuxer demuxer(file);
        EXPECT_EQ(demuxer.initializeAndReturnIfSuccessful(false, 1000), c.accepted);
        // The message has to appear for the refused sizes and must be absent for the accepted one.
        EXPECT_EQ(log.contains("declares frames of " + std::to_string(c.size.x) + " x " + std::to_string(c.size.y)
                               + " pixels; at most 16384 a side and 67108864 pixels are read"),
                  !c.accepted);
    }
}

} // namespace vistrel::renderer::rhi::video_file_test
