/*
 * Turns one macro list into a set of typed function pointers, so that the renderer calls FFmpeg
 * without being linked against it. The list is expanded three times: here to declare the pointers,
 * in FFmpegHelper.cpp to define them as null, and in FFmpegLibraries::bindAll to fill them through
 * dlsym. Because all three share the list, a function added to it gets its declaration, definition
 * and binding together. The FFmpeg headers supply only the types; the addresses come from the
 * libraries opened at run time, and a single name not found there makes the whole binding fail.
 */
#pragma once

// The FFmpeg functions the renderer calls, each through a process-wide pointer named after the
// function with the prefix vt_ (vt_av_strerror, ...), bound at run time by FFmpegDLLHelper. The
// list names, in binding order, the library each function comes from. No pointer may be called
// while FFmpegDLLHelper::WasInitializedSuccessfully() is false.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// X(library, function) for every bound function; the library is the member of FFmpegDLLHelper
// that holds its handle.
#define VISTREL_FFMPEG_FUNCTIONS(X)                                                                                    \
    X(s_utilDll, av_strerror)                                                                                          \
    X(s_utilDll, av_log_get_level)                                                                                     \
    X(s_utilDll, av_log_set_level)                                                                                     \
    X(s_utilDll, av_log_set_callback)                                                                                  \
    X(s_utilDll, av_dict_set)                                                                                          \
    X(s_utilDll, av_dict_free)                                                                                         \
    X(s_formatDll, avformat_find_stream_info)                                                                          \
    X(s_formatDll, av_find_best_stream)                                                                                \
    X(s_formatDll, avio_alloc_context)                                                                                 \
    X(s_formatDll, avformat_open_input)                                                                                \
    X(s_formatDll, avformat_close_input)                                                                               \
    X(s_formatDll, avformat_network_init)                                                                              \
    X(s_formatDll, avformat_alloc_context)                                                                             \
    X(s_formatDll, av_read_frame)                                                                                      \
    X(s_formatDll, avio_seek)                                                                                          \
    X(s_formatDll, avio_flush)                                                                                         \
    X(s_formatDll, avformat_seek_file)                                                                                 \
    X(s_codecDll, av_bsf_alloc)                                                                                        \
    X(s_codecDll, av_bsf_free)                                                                                         \
    X(s_codecDll, av_bsf_init)                                                                                         \
    X(s_codecDll, av_bsf_get_by_name)                                                                                  \
    X(s_codecDll, av_bsf_send_packet)                                                                                  \
    X(s_codecDll, av_bsf_receive_packet)                                                                               \
    X(s_codecDll, avcodec_parameters_copy)                                                                             \
    X(s_codecDll, av_packet_unref)                                                                                     \
    X(s_codecDll, av_packet_move_ref)                                                                                  \
    X(s_utilDll, av_malloc)                                                                                            \
    X(s_utilDll, av_freep)                                                                                             \
    X(s_utilDll, av_free)                                                                                              \
    X(s_codecDll, avcodec_find_decoder)                                                                                \
    X(s_codecDll, avcodec_alloc_context3)                                                                              \
    X(s_codecDll, avcodec_free_context)                                                                                \
    X(s_codecDll, avcodec_open2)                                                                                       \
    X(s_codecDll, avcodec_send_packet)                                                                                 \
    X(s_codecDll, avcodec_receive_frame)                                                                               \
    X(s_codecDll, avcodec_flush_buffers)                                                                               \
    X(s_codecDll, av_packet_alloc)                                                                                     \
    X(s_codecDll, av_packet_free)                                                                                      \
    X(s_codecDll, avcodec_parameters_to_context)                                                                       \
    X(s_utilDll, av_frame_alloc)                                                                                       \
    X(s_utilDll, av_frame_free)                                                                                        \
    X(s_utilDll, av_frame_clone)                                                                                       \
    X(s_utilDll, av_frame_get_buffer)                                                                                  \
    X(s_codecDll, av_packet_rescale_ts)                                                                                \
    X(s_codecDll, avcodec_find_encoder)                                                                                \
    X(s_codecDll, avcodec_send_frame)                                                                                  \
    X(s_codecDll, avcodec_receive_packet)                                                                              \
    X(s_formatDll, avio_open)                                                                                          \
    X(s_formatDll, avio_close)                                                                                         \
    X(s_formatDll, avformat_free_context)                                                                              \
    X(s_formatDll, avformat_new_stream)                                                                                \
    X(s_formatDll, avformat_write_header)                                                                              \
    X(s_formatDll, avformat_flush)                                                                                     \
    X(s_formatDll, av_interleaved_write_frame)                                                                         \
    X(s_formatDll, av_write_trailer)                                                                                   \
    X(s_formatDll, av_guess_format)                                                                                    \
    X(s_formatDll, av_dump_format)                                                                                     \
    X(s_formatDll, avformat_alloc_output_context2)                                                                     \
    X(s_scaleDll, sws_getContext)                                                                                      \
    X(s_scaleDll, sws_scale)                                                                                           \
    X(s_scaleDll, sws_freeContext)                                                                                     \
    X(s_utilDll, av_channel_layout_default)                                                                            \
    X(s_utilDll, av_opt_set_int)                                                                                       \
    X(s_utilDll, av_frame_make_writable)                                                                               \
    X(s_utilDll, av_rescale_rnd)                                                                                       \
    X(s_utilDll, av_samples_alloc_array_and_samples)                                                                   \
    X(s_utilDll, av_get_bytes_per_sample)                                                                              \
    X(s_codecDll, avcodec_parameters_from_context)                                                                     \
    X(s_resampleDll, swr_get_delay)                                                                                    \
    X(s_resampleDll, swr_convert)                                                                                      \
    X(s_resampleDll, swr_alloc)                                                                                        \
    X(s_resampleDll, swr_init)                                                                                         \
    X(s_resampleDll, swr_close)                                                                                        \
    X(s_resampleDll, swr_free)

extern "C" {
// For avio_open this yields extern decltype(&::avio_open) vt_avio_open. The operand of decltype is
// not evaluated, so the pointer takes the function's signature from the header without leaving a
// reference for the linker to resolve. The library argument is ignored here and matters only when
// binding. The semicolon is part of the macro because the list puts nothing between its entries.
// Without extern, every source file that includes this header would define the pointers itself,
// and linking would fail on the duplicates.
#define VISTREL_FFMPEG_DECLARE(library, function) extern decltype(&::function) vt_##function;
// A name the FFmpeg headers do not declare stops compilation here, since decltype needs the
// declaration; a name that only the opened library lacks is noticed at run time, in bindAll. The
// enclosing extern "C" has to match the one around the definitions in FFmpegHelper.cpp, so that
// both give the variables the same language linkage. A new entry needs the FFmpegDLLHelper member
// of the library that exports the function, because dlsym is asked through that handle, and its
// header must be among the includes above.
VISTREL_FFMPEG_FUNCTIONS(VISTREL_FFMPEG_DECLARE)
#undef VISTREL_FFMPEG_DECLARE
}
