// Fuzz target of the video file reader: any file is refused or read packet by packet, across
// the wraps at its end, without a crash; its stream is also peeked.

#include "rhi/videotextures/FFmpegDemuxer.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include "FuzzScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vistrel::renderer::rhi;
    // A static, so the libraries are bound once per process and not for each input.
    static const bool loaded = [] {
        video::FFmpegDLLHelper::Init({});
        return video::FFmpegDLLHelper::WasInitializedSuccessfully();
    }();
    if (!loaded) {
        // Without the libraries every input would be refused and the run would prove nothing, so
        // it stops at once.
        __builtin_trap();
    }
    static const vistrel::testing::FuzzScratchFolder scratch("video_fuzz");
    const std::filesystem::path& folder = scratch.path();
    const std::filesystem::path file = folder / "input.mp4";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is opened below.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    videotextures::FFmpegDemuxer::VideoStreamInfo info;
    videotextures::FFmpegDemuxer::PeekVideoStreamInfo(file, info);
    videotextures::FFmpegDemuxer demuxer(file);
    if (demuxer.initializeAndReturnIfSuccessful(false, 1000)) {
        // A file that can be read starts over at its end, so the number of packets has to be
        // bounded here.
        for (int i = 0; i < 64 && demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, nullptr); ++i) {
            vistrel::MemoryAmount bytes;
            // The demux call has just queued a packet, so index 0 exists.
            demuxer.getNextFrame(bytes, 0);
            demuxer.isNextFrameOutOfOrderPacket();
            // Popping only every third time lets the queue grow, so the order check also sees two
            // or more packets.
            if (i % 3 == 0) {
                demuxer.popFrame();
            }
        }
        demuxer.resetAndReturnWhetherSuccessful(true);
    }
    return 0;
}
