/*
 * Detects changes by remembering a single newest write time for the whole folder tree. The
 * constructor sets that baseline, then a thread repeats the scan and reports through both a
 * latched flag and a signal. The mutex guards the stop and changed flags, while the baseline needs
 * no lock: it is touched by the constructor before the thread starts and by that thread
 * afterwards.
 */
#include "rhi/shader/DirectoryWatcher.h"

#include "foundation/Log.h"
#include "foundation/system/ThreadName.h"

#include <sstream>

namespace vistrel::renderer::rhi::shader {

namespace detail {

std::optional<std::filesystem::file_time_type> lastWriteTime(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
    if (!error) {
        return time;
    }
    // An entry can vanish between being listed and being queried. The second query tells that
    // case, which gives no value, from a real failure, which is thrown.
    std::error_code statusError;
    const std::filesystem::file_type type = std::filesystem::status(path, statusError).type();
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) {
        return std::nullopt;
    }
    throw std::filesystem::filesystem_error("last_write_time", path, error);
}

void logFilesystemError(const std::filesystem::filesystem_error& error)
{
    std::ostringstream path1;
    std::ostringstream path2;
    path1 << error.path1();
    path2 << error.path2();
    PLOG_ERROR << "DirectoryWatcher: " << error.what() << "\nPath1: " << path1.str() << "\nPath2: " << path2.str()
               << "\nErrorCode: " << error.code().value() << "\nErrorMessage: " << error.code().message()
               << "\n ErrorCategory: " << error.code().category().name();
}

} // namespace detail

DirectoryWatcher::DirectoryWatcher(const std::filesystem::path& folder, std::chrono::milliseconds period)
    : m_folder(folder)
    , m_period(period)
{
    try {
        // The result is ignored: this scan only sets the baseline, so files already present do not
        // count as changes.
        scan();
    } catch (const std::filesystem::filesystem_error& error) {
        detail::logFilesystemError(error);
        throw;
    }
    // Started last, when every member the thread uses is ready and the first scan has succeeded.
    m_thread = std::thread([this] { poll(); });
}

DirectoryWatcher::~DirectoryWatcher()
{
    {
        std::lock_guard lock(m_flagsMutex);
        m_stop = true;
    }
    // Cuts the current wait short, so that destruction need not sit out the period.
    m_wakeUp.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool DirectoryWatcher::getAndResetHasChanged()
{
    std::lock_guard lock(m_flagsMutex);
    const bool changed = m_hasChanged;
    m_hasChanged = false;
    return changed;
}

bool DirectoryWatcher::scan()
{
    bool changed = false;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(m_folder)) {
        const std::optional<std::filesystem::file_time_type> time = detail::lastWriteTime(entry.path());
        // Strictly newer only: deleting a file, or adding one with an older time, does not count
        // by itself. With a baseline of 10, entries at 9, 12 and 11 move it to 12 and report one
        // change.
        if (time && *time > m_latestWriteTime) {
            m_latestWriteTime = *time;
            changed = true;
        }
    }
    return changed;
}

void DirectoryWatcher::poll()
{
    vistrel::system::setCurrentThreadName("Shader directory watcher");
    std::unique_lock lock(m_flagsMutex);
    while (true) {
        // The predicate filters out spurious wake-ups and returns at once if stop was set during
        // the scan.
        m_wakeUp.wait_for(lock, m_period, [this] { return m_stop; });
        if (m_stop) {
            return;
        }
        // The folder walk can be slow, so it runs unlocked and does not hold up the destructor's
        // stop request or a reader of the flag.
        lock.unlock();
        bool changed = false;
        try {
            changed = scan();
        } catch (const std::filesystem::filesystem_error& error) {
            // A folder that vanishes or cannot be read is tried again at the next period.
            detail::logFilesystemError(error);
        }
        lock.lock();
        if (changed) {
            // Stays set until getAndResetHasChanged reads it, so several changes between two reads
            // show up as one.
            m_hasChanged = true;
            m_changedSignal();
        }
    }
}

} // namespace vistrel::renderer::rhi::shader
