#include "foundation/system/ThreadName.h"

#include "foundation/Log.h"

#include <fmt/format.h>

#include <pthread.h>

#include <cstring>

namespace vistrel::system {

namespace detail {
thread_local std::string t_threadName;
} // namespace detail

std::string systemThreadName(std::string_view name)
{
    if (name.size() <= MAX_SYSTEM_THREAD_NAME_BYTES) {
        return std::string(name);
    }
    size_t cut = MAX_SYSTEM_THREAD_NAME_BYTES;
    // Step back over continuation bytes so the cut falls before a whole character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(name.substr(0, cut));
}

void setCurrentThreadName(std::string_view name) noexcept
{
    try {
        detail::t_threadName.assign(name);
        const pthread_t self = pthread_self();
        const int result = pthread_setname_np(self, systemThreadName(name).c_str());
        if (result != 0) {
            PLOG_WARNING << "Could not give thread the system name '" << systemThreadName(name)
                         << "': " << std::strerror(result);
        }
        PLOG_INFO << "Thread 0x" << fmt::format("{:x}", static_cast<unsigned long>(self)) << " is '" << name << "'.";
    } catch (...) {
        // Naming is a diagnostic aid; a failure must not end the thread.
    }
}

std::string getCurrentThreadName()
{
    return detail::t_threadName;
}

} // namespace vistrel::system
