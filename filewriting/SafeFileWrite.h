#pragma once

// Replaces a file's content so that a failure loses nothing: the bytes are written to a new file
// beside the target, every write, the flush to disk and the close are checked, and only the whole
// file is renamed over the target. What a write cut short by the end of its process left beside
// the target is removed by the next write of it. Any thread; takes no locks, throws nothing but
// std::bad_alloc.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::filewriting {

namespace detail {

inline std::string describe(const char* what, const std::filesystem::path& path, int error)
{
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// A name beside the target that no other writer (thread or process) picks at the same moment: the
// target's name with a suffix, the name cut short where both would pass the longest name a
// folder takes (255 bytes), so that a target of a name that long can be written too.
inline std::filesystem::path temporaryBeside(const std::filesystem::path& target)
{
    constexpr std::size_t LongestName = 255;
    // One counter for the process (the thread's id parts the threads): a thread-local one put a
    // 4-byte TLS block into the studio's executable, which mold laid out so that the loader's
    // read-only relocation step failed and the optimised program did not start.
    static std::atomic<unsigned> serial{0};
    const std::string suffix = ".writing-" + std::to_string(::getpid()) + "-" + std::to_string(::gettid()) + "-"
                               + std::to_string(serial.fetch_add(1) + 1);
    std::string name = target.filename().string();
    if (name.size() + suffix.size() > LongestName) {
        name.resize(LongestName - suffix.size());
    }
    return target.parent_path() / (name + suffix);
}

// Removes what writes of the target by processes that have ended left beside it (a save cut
// short by a kill): names as temporaryBeside gives them, of a process id no process has now.
// A name of a running process, or of anything else, stays.
inline void removeStaleTemporaries(const std::filesystem::path& target) noexcept
{
    try {
        const std::string name = target.filename().string();
        std::error_code error;
        const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string entry = it->path().filename().string();
            const std::size_t mark = entry.rfind(".writing-");
            if (mark == std::string::npos || (entry.substr(0, mark) != name && entry.size() != 255)
                || name.compare(0, mark, entry, 0, mark) != 0) {
                continue;
            }
            // "<pid>-<thread>-<serial>", digits only.
            const std::string numbers = entry.substr(mark + 9);
            std::size_t dashes = 0;
            bool digits = !numbers.empty();
            for (const char c : numbers) {
                dashes += c == '-';
                digits = digits && (c == '-' || (c >= '0' && c <= '9'));
            }
            if (!digits || dashes != 2 || numbers.front() == '-') {
                continue;
            }
            const long pid = std::strtol(numbers.c_str(), nullptr, 10);
            if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                ::unlink(it->path().c_str());
            }
        }
    } catch (...) {
        // What cannot be listed stays; the write goes on.
    }
}

// False with the reason when the target names a folder, which no file may replace.
inline bool targetIsWritable(const std::filesystem::path& target, struct stat& existing, bool& replaces,
                             std::string& reason)
{
    replaces = ::stat(target.c_str(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode)) {
        reason = "cannot write " + target.string() + ": it is a folder";
        return false;
    }
    return true;
}

// Gives the open temporary file the permissions of the file it replaces, flushes it to disk,
// closes it and renames it over the target. On failure the temporary file is removed.
inline bool finish(int descriptor, const std::filesystem::path& temporary, const std::filesystem::path& target,
                   const struct stat* replaced, std::string& reason)
{
    const auto fail = [&](const char* what, const std::filesystem::path& path, int error) {
        reason = describe(what, path, error);
        ::unlink(temporary.c_str());
        return false;
    };
    if (replaced != nullptr && ::fchmod(descriptor, replaced->st_mode & 07777) != 0) {
        const int error = errno;
        ::close(descriptor);
        return fail("cannot set the permissions of", temporary, error);
    }
    if (::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        return fail("cannot flush", temporary, error);
    }
    if (::close(descriptor) != 0) {
        return fail("cannot close", temporary, errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail("cannot replace", target, errno);
    }
    return true;
}

} // namespace detail

// Writes `size` bytes from `data` as the whole content of `target` and answers true. The new file
// gets the permissions of the file it replaces (a new one those of a new file under the umask).
// On failure the target is left as it was, nothing is left beside it, and `reason` says which
// step failed, on which file, and why ("cannot write /x/a.png.writing-…: No space left on device").
inline bool replaceFileContent(const std::filesystem::path& target, const void* data, std::size_t size,
                               std::string& reason)
{
    if (size > 0 && data == nullptr) {
        reason = "no data to write to " + target.string();
        return false;
    }
    struct stat existing {};
    bool replaces = false;
    if (!detail::targetIsWritable(target, existing, replaces, reason)) {
        return false;
    }
    detail::removeStaleTemporaries(target);
    const std::filesystem::path temporary = detail::temporaryBeside(target);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        reason = detail::describe("cannot create", temporary, errno);
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            reason = detail::describe("cannot write", temporary, written < 0 ? errno : ENOSPC);
            ::close(descriptor);
            ::unlink(temporary.c_str());
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return detail::finish(descriptor, temporary, target, replaces ? &existing : nullptr, reason);
}

inline bool replaceFileContent(const std::filesystem::path& target, std::string_view text, std::string& reason)
{
    return replaceFileContent(target, text.data(), text.size(), reason);
}

// For a writer that streams into a file it opens by name itself (an encoder, an archive library):
// it writes to `path()`, a new name beside the target, and once it has closed that file whole,
// `commit` puts it in the target's place as `replaceFileContent` does. A file not committed is
// removed when the object ends, and the target stays as it was. One thread at a time.
class FileReplacement {
public:
    explicit FileReplacement(std::filesystem::path target)
        : m_target(std::move(target))
        , m_temporary(detail::temporaryBeside(m_target))
    {
        detail::removeStaleTemporaries(m_target);
    }
    ~FileReplacement() { discard(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const std::filesystem::path& path() const noexcept { return m_temporary; }
    const std::filesystem::path& target() const noexcept { return m_target; }

    // True when the written file now stands at the target; false with the reason otherwise (the
    // written file is then removed).
    bool commit(std::string& reason)
    {
        if (m_done) {
            reason = "the file for " + m_target.string() + " was already finished";
            return false;
        }
        m_done = true;
        struct stat existing {};
        bool replaces = false;
        if (!detail::targetIsWritable(m_target, existing, replaces, reason)) {
            ::unlink(m_temporary.c_str());
            return false;
        }
        const int descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) {
            reason = detail::describe("cannot open", m_temporary, errno);
            ::unlink(m_temporary.c_str());
            return false;
        }
        return detail::finish(descriptor, m_temporary, m_target, replaces ? &existing : nullptr, reason);
    }

    // Removes what was written; the target stays as it was.
    void discard() noexcept
    {
        if (!m_done) {
            m_done = true;
            ::unlink(m_temporary.c_str());
        }
    }

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    bool m_done = false;
};

} // namespace vistrel::filewriting
