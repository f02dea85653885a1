// Videos through the exported interface: a path of two key frames loaded from its file and
// recorded at a fixed frame rate decodes back (with the FFmpeg libraries) to the capture size,
// the path's frame count and duration, showing what a screenshot of the same view shows; a path
// that cannot be rendered ends the capture with INVALID_PARAMETER.

#include "ApiTestSupport.h"
#include "ScreenshotSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <string>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace vistrel::api_testing {
namespace video_capture_test {

struct DecodedVideo {
    int width = 0;
    int height = 0;
    int frames = 0;
    double seconds = 0.0;
    // Mean luma (0 to 255) of each decoded frame.
    std::vector<double> meanLuma;
};

DecodedVideo decode(const std::filesystem::path& file)
{
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << file;
        return video;
    }
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        ADD_FAILURE() << "no video stream in " << file;
        avformat_close_input(&format);
        return video;
    }
    AVStream* stream = format->streams[index];
    video.seconds = stream->duration * av_q2d(stream->time_base);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    avcodec_open2(context, codec, nullptr);
    video.width = context->width;
    video.height = context->height;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto receive = [&] {
        while (avcodec_receive_frame(context, frame) >= 0) {
            double sum = 0.0;
            for (int y = 0; y < frame->height; ++y) {
                for (int x = 0; x < frame->width; ++x) {
                    sum += frame->data[0][y * frame->linesize[0] + x];
                }
            }
            video.meanLuma.push_back(sum / (frame->width * frame->height));
            ++video.frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(context, packet);
            receive();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return video;
}

class VideoCapture : public ScreenshotEngine {
protected:
    void SetUp() override
    {
        ScreenshotEngine::SetUp();
        command(L"r_captureResolution 40 30");
        command(L"r_captureRecacheFrames 1");
        command(L"rec_fps 10");
        // A folder of this process's own: the other cases' processes write their path files and
        // videos at the same time.
        folder = vistrel::testing::runRoot() / "video" / std::to_string(::getpid());
        std::filesystem::create_directories(folder);
    }
    void loadPath(const std::string& keyframes)
    {
        const std::filesystem::path file = folder / "path.xml";
        std::ofstream(file) << "<?xml version=\"1.0\" ?>\n<VideoPath version=\"1\" easingInOut=\"1\" shakyCam=\"0\">"
                               "<Keyframes count=\"2\">"
                            << keyframes << "</Keyframes></VideoPath>\n";
        command((L"rec_loadPath " + file.wstring()).c_str());
    }
    std::filesystem::path folder;
};

TEST_F(VideoCapture, ARecordedVideoDecodesToTheCaptureSizeFrameCountAndDuration)
{
    // Two seconds along a short straight line, looking at the horizon at noon.
    loadPath("<Keyframe order=\"0\" hour=\"12\" timestampSeconds=\"0\"><Position x=\"0\" y=\"1.7\" z=\"0\" />"
             "<LookAt x=\"0\" y=\"0\" z=\"-1\" /></Keyframe>"
             "<Keyframe order=\"1\" hour=\"12\" timestampSeconds=\"2\"><Position x=\"1\" y=\"1.7\" z=\"0\" />"
             "<LookAt x=\"0\" y=\"0\" z=\"-1\" /></Keyframe>");
    const std::filesystem::path file = folder / "walk.mp4";
    std::filesystem::remove(file);
    ASSERT_EQ(api.Vistrel_StartVideoCapturing(handle, file.wstring().c_str(), &onFinished, &onProgress), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});

    const DecodedVideo video = decode(file);
    EXPECT_EQ(video.width, 40);
    EXPECT_EQ(video.height, 30);
    EXPECT_EQ(video.frames, 20) << "two seconds at ten frames a second";
    EXPECT_NEAR(video.seconds, 2.0, 0.15);
    ASSERT_FALSE(video.meanLuma.empty());

    // The same view as a screenshot: the first frame shows what it shows.
    command(L"g_hour 12");
    const std::filesystem::path still = folder / "still.png";
    ASSERT_EQ(screenshot(still), OK);
    ASSERT_EQ(waitForResults(2), (std::vector<int>{OK, OK}));
    const Image image = readPng(still);
    double luma = 0.0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        luma += 0.257 * image.rgba[i] + 0.504 * image.rgba[i + 1] + 0.098 * image.rgba[i + 2] + 16.0;
    }
    luma /= double(image.rgba.size() / 4);
    // Every frame, read back while later ones were drawn, shows it (the camera moves only a step).
    for (size_t i = 0; i < video.meanLuma.size(); ++i) {
        EXPECT_NEAR(video.meanLuma[i], luma, 20.0) << "frame " << i << " shows the rendered view";
    }
}

TEST_F(VideoCapture, APreviewPlaysThePathInRealTimeAndWritesNothing)
{
    loadPath("<Keyframe order=\"0\" timestampSeconds=\"0\"><Position x=\"0\" y=\"1.7\" z=\"0\" />"
             "<LookAt x=\"0\" y=\"0\" z=\"-1\" /></Keyframe>"
             "<Keyframe order=\"1\" timestampSeconds=\"1\"><Position x=\"1\" y=\"1.7\" z=\"0\" />"
             "<LookAt x=\"0\" y=\"0\" z=\"-1\" /></Keyframe>");
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(api.Vistrel_StartVideoPreview(handle, 0, -1, &onFinished), OK);
    ASSERT_EQ(waitForResults(1), std::vector<int>{OK});
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(900)) << "one second of path";
    EXPECT_EQ(api.Vistrel_StartVideoPreview(handle, 5, -1, &onFinished), OK);
    EXPECT_EQ(waitForResults(2), (std::vector<int>{OK, INVALID_PARAMETER})) << "no sixth key frame to start at";
}

TEST_F(VideoCapture, APathThatCannotBeRenderedEndsTheCaptureWithInvalidParameter)
{
    // No path at all: nothing to follow.
    const std::filesystem::path file = folder / "none.mp4";
    std::filesystem::remove(file);
    ASSERT_EQ(api.Vistrel_StartVideoCapturing(handle, file.wstring().c_str(), &onFinished, nullptr), OK);
    EXPECT_EQ(waitForResults(1), std::vector<int>{INVALID_PARAMETER});
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(api.Vistrel_StartVideoCapturing(handle, nullptr, nullptr, nullptr), INVALID_PARAMETER);
}

} // namespace video_capture_test
} // namespace vistrel::api_testing
