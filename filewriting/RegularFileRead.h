#pragma once

// Reads the whole of a regular file, the reading side of the same rule: whatever else a path
// names (a folder, a FIFO, a device) is refused without waiting on it, and so is a file larger
// than the caller's bound, before anything is read. The file is opened without blocking (a FIFO
// would wait for a writer) and checked as opened, so that nothing swapped in after a check of the
// name is read. Any thread; takes no locks, throws nothing but std::bad_alloc.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::filewriting {

// Fills `out` (a std::string or std::vector of bytes) with the file. False, with `out` untouched
// and `error` saying what was refused and why ("<path> is not a regular file[ that can be opened:
// <cause>]", "<path> holds N bytes, more than M"), otherwise.
template <typename Bytes>
bool readRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, Bytes& out, std::string& error)
{
    const std::string name = path.string();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        error = name + " is not a regular file that can be opened: " + std::strerror(errno);
        return false;
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        error = "cannot tell what " + name + " is: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = name + " is not a regular file";
        return false;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > maxBytes) {
        error = name + " holds " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes);
        return false;
    }
    Bytes bytes(static_cast<std::size_t>(size), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = "cannot read " + name + ": "
                    + (got < 0 ? std::string(std::strerror(errno))
                               : "it ended after " + std::to_string(done) + " of " + std::to_string(size) + " bytes");
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    out = std::move(bytes);
    return true;
}

} // namespace vistrel::filewriting
