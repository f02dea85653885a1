#include "sound/QuietAudioBackend.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace vistrel::renderer::sound {

namespace {

// ALSA's error handler: file, line, function, error number, format and its arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void QuietAudioBackend() noexcept
{
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // The same library (by its name) that OpenAL Soft loads for its ALSA back end; kept loaded,
        // so that the handler stays set. Without ALSA there is nothing to silence.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NODELETE)) {
            if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
                set(&IgnoreAlsaError);
            }
        }
    });
}

} // namespace vistrel::renderer::sound
