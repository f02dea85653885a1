/*
 * Opens the FFmpeg libraries with dlopen, binds the function pointers and passes FFmpeg's log
 * messages on to the program's log. Loading happens at once through Init, or is put off by
 * InitOnFirstUse until WasInitializedSuccessfully is first asked; both end in
 * FFmpegLibraries::open. One atomic flag, set as the last step of a complete load, tells whether
 * the pointers may be called. Unload closes the handles and clears that flag. The pending folder
 * and the last logged message each have their own mutex.
 */
#include "rhi/videotextures/FFmpegHelper.h"

#include "rhi/videotextures/FFmpegFunctions.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

extern "C" {
#define VISTREL_FFMPEG_DEFINE(library, function) decltype(&::function) vt_##function = nullptr;
VISTREL_FFMPEG_FUNCTIONS(VISTREL_FFMPEG_DEFINE)
#undef VISTREL_FFMPEG_DEFINE
}

namespace vistrel::renderer::rhi::video {

void* FFmpegDLLHelper::s_codecDll = nullptr;
void* FFmpegDLLHelper::s_deviceDll = nullptr;
void* FFmpegDLLHelper::s_filterDll = nullptr;
void* FFmpegDLLHelper::s_formatDll = nullptr;
void* FFmpegDLLHelper::s_utilDll = nullptr;
void* FFmpegDLLHelper::s_resampleDll = nullptr;
void* FFmpegDLLHelper::s_scaleDll = nullptr;
std::atomic<bool> FFmpegDLLHelper::s_areFFmpegFunctionsLoaded{false};

struct FFmpegLibraries {
    struct Library {
        // A reference to the static member itself, so assigning through a copied entry still
        // changes FFmpegDLLHelper's handle.
        void*& handle;
        const char* member;
        const char* file;
    };
    static std::vector<Library> all()
    {
        // This is the order of opening. If s_formatDll fails, the codec, device and filter handles
        // are already set, while util, resample and scale are not tried.
        return {{FFmpegDLLHelper::s_codecDll, "s_codecDll", FFmpegDLLHelper::CodecFile},
                {FFmpegDLLHelper::s_deviceDll, "s_deviceDll", FFmpegDLLHelper::DeviceFile},
                {FFmpegDLLHelper::s_filterDll, "s_filterDll", FFmpegDLLHelper::FilterFile},
                {FFmpegDLLHelper::s_formatDll, "s_formatDll", FFmpegDLLHelper::FormatFile},
                {FFmpegDLLHelper::s_utilDll, "s_utilDll", FFmpegDLLHelper::UtilFile},
                {FFmpegDLLHelper::s_resampleDll, "s_resampleDll", FFmpegDLLHelper::ResampleFile},
                {FFmpegDLLHelper::s_scaleDll, "s_scaleDll", FFmpegDLLHelper::ScaleFile}};
    }

    // Opens the libraries and binds their functions; the flag says whether all went well.
    static void open(const std::filesystem::path& folder);
    // Reads the flag without taking pendingFolderMutex. A deferred load runs open with that mutex
    // held, so asking WasInitializedSuccessfully from inside it would lock the mutex twice on one
    // thread.
    static bool opened() noexcept { return FFmpegDLLHelper::s_areFFmpegFunctionsLoaded; }

    // Stops at the first missing function: pointers earlier in the list are then already set and
    // later ones are not, so a non-null pointer does not prove a complete load. Needs all handles
    // open, as a null handle can mean a search of the global scope to dlsym.
    static bool bindAll()
    {
#define VISTREL_FFMPEG_BIND(library, function)                                                                         \
    vt_##function = reinterpret_cast<decltype(vt_##function)>(dlsym(FFmpegDLLHelper::library, #function));             \
    if (vt_##function == nullptr) {                                                                                    \
        const char* error = dlerror();                                                                                 \
        PLOG_ERROR << "[FFmpegHelper] vt_" #function " could not be loaded. " << (error ? error : "(null)");           \
        return false;                                                                                                  \
    }
        VISTREL_FFMPEG_FUNCTIONS(VISTREL_FFMPEG_BIND)
#undef VISTREL_FFMPEG_BIND
        return true;
    }
};

namespace {

std::mutex previousMessageMutex;

// The folder InitOnFirstUse named, until the first use opens the libraries from it.
std::mutex pendingFolderMutex;
// Optional rather than an empty path, because an empty folder is a valid request: it means the
// system's libraries.
std::optional<std::filesystem::path> pendingFolder;
// Lets WasInitializedSuccessfully skip the mutex when no load is waiting.
std::atomic<bool> loadPending{false};

void forgetPendingFolder()
{
    const std::lock_guard lock(pendingFolderMutex);
    pendingFolder.reset();
    loadPending = false;
}

std::string& previousFFmpegMessage()
{
    static std::string message;
    return message;
}

} // namespace

void FFmpegDLLHelper::Init(const std::filesystem::path& folder)
{
    // An earlier InitOnFirstUse must not open its folder later on top of this one.
    forgetPendingFolder();
    FFmpegLibraries::open(folder);
}

void FFmpegDLLHelper::InitOnFirstUse(const std::filesystem::path& folder)
{
    const std::lock_guard lock(pendingFolderMutex);
    pendingFolder = folder;
    loadPending = true;
}

// Not a plain query: the first call after InitOnFirstUse loads the libraries and may take a while.
// Threads arriving meanwhile wait on the mutex.
bool FFmpegDLLHelper::WasInitializedSuccessfully() noexcept
{
    if (loadPending) {
        const std::lock_guard lock(pendingFolderMutex);
        // Checked again under the lock, since another thread may have finished the load while this
        // one waited.
        if (pendingFolder) {
            FFmpegLibraries::open(*pendingFolder);
            // Cleared whether or not the load succeeded, so a failure is not retried at each
            // query. The atomic flag falls only after open has returned; until then other threads
            // go to the mutex instead of reading an unfinished result.
            pendingFolder.reset();
            loadPending = false;
        }
    }
    return s_areFFmpegFunctionsLoaded;
}

// Works in three stages: handles, pointers, logging. A failure in the first two returns before the
// flag is set and leaves the handles opened so far for Unload to close.
void FFmpegLibraries::open(const std::filesystem::path& folder)
{
    for (const FFmpegLibraries::Library& library : FFmpegLibraries::all()) {
        // The libraries of the installation's folder when it holds them, else the system's.
        const std::filesystem::path beside = folder.empty() ? std::filesystem::path() : folder / library.file;
        // With the error code overload, a folder that cannot be examined counts as not holding the
        // file instead of throwing. The choice is made per library, so some may come from the
        // folder and others, by bare name, from the loader's search path.
        std::error_code ignored;
        const std::string file =
            !beside.empty() && std::filesystem::exists(beside, ignored) ? beside.string() : std::string(library.file);
        // Kept mapped after dlclose: what they keep until the process ends stays readable to
        // whoever looks at the process's memory then (a leak checker's report).
        library.handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NODELETE);
        if (library.handle == nullptr) {
            const char* error = dlerror();
            PLOG_ERROR << "[FFmpegHelper] " << library.member << " could not be loaded. " << (error ? error : "(null)");
            return;
        }
    }
    if (!FFmpegLibraries::bindAll()) {
        return;
    }
    // Possible only now that the pointers are bound. The callback below compares against this
    // level.
    vt_av_log_set_level(AV_LOG_ERROR);
    vt_av_log_set_callback(&detail::logFFmpegError);
    // Set last, so that a thread reading true also sees the pointers written before it.
    FFmpegDLLHelper::s_areFFmpegFunctionsLoaded = true;
}

void FFmpegDLLHelper::Unload()
{
    // Otherwise the next WasInitializedSuccessfully could load the libraries again.
    forgetPendingFolder();
    for (const FFmpegLibraries::Library& library : FFmpegLibraries::all()) {
        // Skips libraries that were never opened, which makes Unload valid after a partial load or
        // a second time. The vt_ pointers keep their old values; only the flag marks them
        // unusable.
        if (library.handle != nullptr) {
            dlclose(library.handle);
            library.handle = nullptr;
        }
    }
    s_areFFmpegFunctionsLoaded = false;
}

// Hands the result back unchanged, so it can wrap a call in place. Negative values are FFmpeg's
// errors; zero and above pass without a log line.
int FFmpegDLLHelper::LogFFmpegCallError(int result, const std::filesystem::path& sourceFile, const char* functionName,
                                        int line)
{
    if (result >= 0) {
        return result;
    }
    char buffer[2048] = {};
    // The flag is read directly, so reporting an error does not start a deferred load. Without the
    // libraries the message stays empty and the second line below is logged as well.
    const int described = s_areFFmpegFunctionsLoaded ? vt_av_strerror(result, buffer, sizeof buffer) : -1;
    std::string stem = util::convertToUtf8String(sourceFile.filename());
    // Cuts at the first dot: FFmpegDemuxer.cpp becomes FFmpegDemuxer. A name without a dot is kept
    // whole, as find then returns npos.
    stem = stem.substr(0, stem.find('.'));
    PLOG_ERROR << stem << ": " << (functionName ? functionName : "") << " at " << line << ". libav message: " << buffer;
    if (described < 0) {
        PLOG_ERROR << stem << ": trying to decode error code resulted in error.";
    }
    return result;
}

namespace detail {

void logFFmpegError(void*, int level, const char* format, va_list arguments)
{
    // The flag itself, not WasInitializedSuccessfully: FFmpeg may call while its libraries are opened.
    if (!FFmpegLibraries::opened() || format == nullptr || vt_av_log_get_level() < level) {
        // Larger numbers are less severe: at the level open sets, AV_LOG_ERROR (16), a warning
        // (24) is dropped.
        return;
    }
    va_list measure;
    // Measuring consumes an argument list, so it works on a copy and leaves the original for the
    // real formatting.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        return;
    }
    // One more than the measured length, for the terminating zero that vsnprintf writes.
    std::vector<char> buffer(size_t(length) + 1, '\0');
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    for (char& c : buffer) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    // A message ends in its line feed: the blank it became is not part of the text.
    std::string message(buffer.data());
    while (!message.empty() && message.back() == ' ') {
        message.pop_back();
    }
    // Held until the message is logged and remembered, so that threads logging at once compare and
    // replace the previous text one at a time.
    std::lock_guard lock(previousMessageMutex);
    std::string& previous = previousFFmpegMessage();
    // Drops only direct repeats, whatever their level: A, A, B, A is logged as A, B, A.
    if (!previous.empty() && previous == message) {
        return;
    }
    if (level == AV_LOG_PANIC || level == AV_LOG_FATAL || level == AV_LOG_ERROR) {
        PLOG_ERROR << "[FFmpeg] " << message;
    } else if (level == AV_LOG_WARNING) {
        PLOG_WARNING << "[FFmpeg] " << message;
    } else if (level == AV_LOG_DEBUG || level == AV_LOG_TRACE) {
        PLOG_DEBUG << "[FFmpeg] " << message;
    } else {
        // Also takes levels without a branch of their own, such as AV_LOG_VERBOSE.
        PLOG_INFO << "[FFmpeg] " << message;
    }
    previous = message;
}

} // namespace detail

} // namespace vistrel::renderer::rhi::video
