#pragma once

// FFmpeg at run time: the renderer does not link it. Init opens the seven FFmpeg libraries by
// their versioned file names (from the given folder when they lie there, else from the system's
// library path), binds the functions of FFmpegFunctions.h and routes FFmpeg's own messages into
// the renderer's log with the prefix "[FFmpeg] ". Every user asks WasInitializedSuccessfully
// before its first call and refuses its work when FFmpeg is not there.
//
// InitOnFirstUse names the folder and leaves the opening to the first WasInitializedSuccessfully,
// on whichever thread asks first (the others asking meanwhile wait for it): a process that neither
// shows nor records a video does not load FFmpeg and its hundred dependencies.
//
// Init, InitOnFirstUse and Unload run while no FFmpeg user runs; afterwards the pointers are read
// from any thread without a lock once WasInitializedSuccessfully said yes. The log callback may
// run on any thread.

#include <atomic>
#include <cstdarg>
#include <filesystem>
#include <string>

namespace vistrel::renderer::rhi::video {

class FFmpegDLLHelper {
public:
    static void Init(const std::filesystem::path& folder);
    static void InitOnFirstUse(const std::filesystem::path& folder);
    // Also forgets a folder InitOnFirstUse named.
    static void Unload();
    static bool WasInitializedSuccessfully() noexcept;
    // Logs a negative result with FFmpeg's text for it (the caller's file stem, function and
    // line first); returns the result unchanged.
    static int LogFFmpegCallError(int result, const std::filesystem::path& sourceFile, const char* functionName,
                                  int line);

    // The file names of the libraries, in the order of loading.
    static constexpr const char* CodecFile = "libavcodec.so.59";
    static constexpr const char* DeviceFile = "libavdevice.so.59";
    static constexpr const char* FilterFile = "libavfilter.so.8";
    static constexpr const char* FormatFile = "libavformat.so.59";
    static constexpr const char* UtilFile = "libavutil.so.57";
    static constexpr const char* ResampleFile = "libswresample.so.4";
    static constexpr const char* ScaleFile = "libswscale.so.6";

private:
    friend struct FFmpegLibraries;

    static void* s_codecDll;
    static void* s_deviceDll;
    static void* s_filterDll;
    static void* s_formatDll;
    static void* s_utilDll;
    static void* s_resampleDll;
    static void* s_scaleDll;
    static std::atomic<bool> s_areFFmpegFunctionsLoaded;
};

namespace detail {

// FFmpeg's log callback: messages at or above FFmpeg's log level, line breaks made blanks, a
// repetition of the previous message dropped.
void logFFmpegError(void* avClass, int level, const char* format, va_list arguments);

} // namespace detail

} // namespace vistrel::renderer::rhi::video

// Wraps an FFmpeg call whose result matters: VISTREL_FFMPEG_CHECK(vt_avcodec_open2(...)).
#define VISTREL_FFMPEG_CHECK(call)                                                                                     \
    ::vistrel::renderer::rhi::video::FFmpegDLLHelper::LogFFmpegCallError((call), __FILE__, __func__, __LINE__)
