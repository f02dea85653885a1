#pragma once

// Polls a folder on a thread of its own: every period it walks the folder recursively and
// raises its changed signal, on that thread, when some entry's last-write time is newer than
// the newest seen so far. Destruction stops and joins the thread (at most one scan of waiting).

#include "foundation/signals/Signal.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace vistrel::renderer::rhi::shader {

class DirectoryWatcher {
public:
    static constexpr std::chrono::milliseconds DefaultPeriod{100};

    // Scans once (a file-system error is logged and thrown) and starts the polling thread.
    explicit DirectoryWatcher(const std::filesystem::path& folder, std::chrono::milliseconds period = DefaultPeriod);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Raised on the polling thread, with the watcher's mutex held: handlers must not call back
    // into the watcher.
    lsignal::signal<void()>& getChangedSignal() noexcept { return m_changedSignal; }
    bool getAndResetHasChanged();

private:
    // True when an entry newer than the newest seen so far was found.
    bool scan();
    void poll();

    std::filesystem::path m_folder;
    std::chrono::milliseconds m_period;
    lsignal::signal<void()> m_changedSignal;
    std::condition_variable m_wakeUp;
    std::mutex m_flagsMutex;
    bool m_stop = false;
    bool m_hasChanged = false;
    std::filesystem::file_time_type m_latestWriteTime = std::filesystem::file_time_type::min();
    std::thread m_thread;
};

namespace detail {
// The last write time; no value when the path no longer exists. Other failures are thrown.
std::optional<std::filesystem::file_time_type> lastWriteTime(const std::filesystem::path& path);
void logFilesystemError(const std::filesystem::filesystem_error& error);
} // namespace detail

} // namespace vistrel::renderer::rhi::shader
