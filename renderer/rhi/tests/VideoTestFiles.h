#pragma once

// Small video files for the tests of the video side, written through the bound FFmpeg functions:
// `frames` pictures of `size` at `fps`, MPEG-4 Part 2 in the container of the file's extension;
// picture i is one grey level, 64 + 8 i (up to 235), so that a decoder's order can be checked;
// its chroma is `chroma` (Cb, Cr), grey by default; its pixels are `sampleAspect` (width to
// height) wide, square by default. With `bFrames` above 0 up to that many pictures in a row are
// coded after the one they lead to, so that a decoder holds pictures back to reorder them;
// `codecId` names another encoder than MPEG-4 Part 2's.

#include "rhi/videotextures/FFmpegFunctions.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

namespace vistrel::renderer::rhi::video_test_files {

inline int greyOfFrame(int index)
{
    return std::min(64 + 8 * index, 235);
}

// False when a step failed (the file may then be partial).
inline bool writeTestVideo(const std::filesystem::path& file, glm::ivec2 size, int fps, int frames,
                           glm::ivec2 chroma = {128, 128}, glm::ivec2 sampleAspect = {1, 1}, int bFrames = 0,
                           AVCodecID codecId = AV_CODEC_ID_MPEG4)
{
    AVFormatContext* format = nullptr;
    if (vt_avformat_alloc_output_context2(&format, nullptr, nullptr, file.string().c_str()) < 0 || !format) {
        return false;
    }
    const AVCodec* codec = vt_avcodec_find_encoder(codecId);
    AVCodecContext* encoder = codec ? vt_avcodec_alloc_context3(codec) : nullptr;
    bool ok = encoder != nullptr;
    AVStream* stream = ok ? vt_avformat_new_stream(format, nullptr) : nullptr;
    ok = ok && stream != nullptr;
    if (ok) {
        encoder->width = size.x;
        encoder->height = size.y;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = AVRational{1, fps};
        encoder->framerate = AVRational{fps, 1};
        encoder->gop_size = 5;
        encoder->max_b_frames = bFrames;
        encoder->sample_aspect_ratio = AVRational{sampleAspect.x, sampleAspect.y};
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        ok = vt_avcodec_open2(encoder, codec, nullptr) >= 0;
    }
    if (ok) {
        stream->time_base = encoder->time_base;
        stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
        ok = vt_avcodec_parameters_from_context(stream->codecpar, encoder) >= 0
             && vt_avio_open(&format->pb, file.string().c_str(), AVIO_FLAG_WRITE) >= 0
             && vt_avformat_write_header(format, nullptr) >= 0;
    }
    AVFrame* frame = vt_av_frame_alloc();
    AVPacket* packet = vt_av_packet_alloc();
    const auto drain = [&] {
        while (vt_avcodec_receive_packet(encoder, packet) >= 0) {
            vt_av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (vt_av_interleaved_write_frame(format, packet) < 0) {
                ok = false;
            }
        }
    };
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = size.x;
        frame->height = size.y;
        ok = vt_av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < frames; ++i) {
        ok = vt_av_frame_make_writable(frame) >= 0;
        for (int plane = 0; ok && plane < 3; ++plane) {
            const int rows = plane == 0 ? size.y : size.y / 2;
            const int value = plane == 0 ? greyOfFrame(i) : plane == 1 ? chroma.x : chroma.y;
            for (int y = 0; y < rows; ++y) {
                std::fill_n(frame->data[plane] + y * frame->linesize[plane], plane == 0 ? size.x : size.x / 2,
                            static_cast<uint8_t>(value));
            }
        }
        frame->pts = i;
        ok = ok && vt_avcodec_send_frame(encoder, frame) >= 0;
        drain();
    }
    if (ok) {
        vt_avcodec_send_frame(encoder, nullptr);
        drain();
        ok = vt_av_write_trailer(format) >= 0;
    }
    vt_av_packet_free(&packet);
    vt_av_frame_free(&frame);
    vt_avcodec_free_context(&encoder);
    if (format->pb) {
        vt_avio_close(format->pb);
    }
    vt_avformat_free_context(format);
    return ok;
}

} // namespace vistrel::renderer::rhi::video_test_files
